// stage_config --config PATH --template PATH --version V   copies the shipped configuration to
//                                                           PATH unless a file is there already
// stage_config --config PATH --server HOST:PORT            points the three carriers' servers at
//                                                           HOST and PORT
#include "shell/config/InstallConfig.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int Fail(const char* message)
{
    std::fprintf(stderr, "stage_config: %s\n", message);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const auto value = [&args](const char* name) {
        const qsizetype at = args.indexOf(QString::fromLatin1(name));
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
    };
    const QString config = value("--config");
    if (config.isEmpty())
        return Fail("--config PATH is required");

    const QString templatePath = value("--template");
    if (!templatePath.isEmpty()) {
        if (!shell::InstallLocalConfig(templatePath, config, value("--version")))
            return Fail("cannot write the configuration file");
    }
    const QString server = value("--server");
    if (!server.isEmpty()) {
        const qsizetype colon = server.lastIndexOf(u':');
        if (colon <= 0 || colon + 1 >= server.size())
            return Fail("--server wants HOST:PORT");
        if (shell::PointCarriersAt(config, server.left(colon), server.mid(colon + 1)) != shell::ConfigWriteResult::Saved)
            return Fail("cannot write the servers into the configuration file");
    }
    return 0;
}
