#pragma once
// The private keyring of a test as libsecret's own command line tool sees it (secret-tool, from
// libsecret-tools): the entries the program keeps under the service name "Quillet". Only for
// tests that run on a private session bus (PrivateSessionBus.h); QtKeychain files the service
// name under the attribute "server" and the entry's key under "user".
#include "PrivateSessionBus.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

struct SecretToolRun {
    int exitCode = -1;
    QString out;
};

inline SecretToolRun RunSecretTool(const QStringList& args)
{
    SecretToolRun run;
    if (!OnPrivateSessionBus())
        return run; // never the keyring of the user running the tests
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), args);
    if (!tool.waitForStarted(-1))
        return run;
    tool.closeWriteChannel();
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    return run;
}

// The secret of one entry, or nothing when there is none.
inline std::optional<QString> KeyringSecret(const QString& key)
{
    const SecretToolRun run = RunSecretTool({QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("Quillet"),
                                             QStringLiteral("user"), key});
    if (run.exitCode != 0)
        return std::nullopt;
    return run.out;
}

// How many entries `secret-tool search --all server Quillet` finds.
inline int KeyringEntryCount()
{
    const SecretToolRun run = RunSecretTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"),
                                             QStringLiteral("Quillet")});
    int entries = 0;
    for (const QString& line : run.out.split(u'\n'))
        entries += line.startsWith(QLatin1String("[/")) ? 1 : 0;
    return entries;
}

inline void ClearKeyring()
{
    RunSecretTool({QStringLiteral("clear"), QStringLiteral("server"), QStringLiteral("Quillet")});
}

} // namespace testsupport
