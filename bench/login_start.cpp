// Start-up to the first paint of the login window, on a staged installation in a temporary
// folder, offscreen: InitInstance from its first step until the login window has painted once
// (then it is closed and the client ends). Beside it, in the same run, a plain QDialog built in
// code with as many widgets, shown and painted once.
#include "QtBenchMain.h"
#include "platform/ui/ModalRunner.h"
#include "shell/app/ClientApp.h"
#include "shell/config/InstallConfig.h"
#include "shell/frame/CMainFrame.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

int g_loginWidgetCount = 0;

// Paints the login window once and closes it; nothing else is expected.
class PaintOnceRunner : public platform::ui::ProductionModalRunner {
public:
    int RunDialog(QDialog* dialog, const platform::ui::ModalRequest&) override
    {
        dialog->show();
        benchmark::DoNotOptimize(dialog->grab());
        g_loginWidgetCount = static_cast<int>(dialog->findChildren<QWidget*>().size()) + 1;
        return platform::ui::IDCANCEL;
    }
};

struct StagedTree {
    QTemporaryDir dir;
    QString module;
    StagedTree()
    {
        const QString root = dir.path();
        QDir().mkpath(root + QStringLiteral("/lib"));
        const QString from = QStringLiteral(QUILLET_SOURCE_DIR "/skin/blue");
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString to = root + QStringLiteral("/skin/blue/") + QDir(from).relativeFilePath(file);
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(file, to);
        }
        const QString config = root + QStringLiteral("/lib/SmsLocalConfig.xml");
        shell::InstallLocalConfig(QStringLiteral(QUILLET_SOURCE_DIR "/app/install/SmsLocalConfig.xml"), config,
                                  QStringLiteral("0.1"));
        shell::PointCarriersAt(config, QStringLiteral("127.0.0.1"), QStringLiteral("9"));
        module = root + QStringLiteral("/lib/Quillet");
    }
};

void BM_StartToLoginPainted(benchmark::State& state)
{
    StagedTree tree;
    PaintOnceRunner runner;
    platform::ui::SetModalRunner(&runner);
    const QString cwd = QDir::currentPath();
    for (auto _ : state) {
        QDir::setCurrent(tree.dir.path() + QStringLiteral("/lib"));
        shell::ClientApp app;
        app.m_strModuleFileName = tree.module;
        benchmark::DoNotOptimize(app.InitInstance());
        app.ExitInstance();
    }
    QDir::setCurrent(cwd);
    platform::ui::SetModalRunner(nullptr);
    state.counters["widgets"] = g_loginWidgetCount;
}
BENCHMARK(BM_StartToLoginPainted)->Unit(benchmark::kMillisecond);

void BM_SkinLoadOnly(benchmark::State& state)
{
    StagedTree tree;
    for (auto _ : state) {
        auto* style = platform::skin::duLoadStyleW(tree.dir.path() + QStringLiteral("/skin/blue/config.xml"));
        style->Release();
    }
}
BENCHMARK(BM_SkinLoadOnly)->Unit(benchmark::kMillisecond);

void BM_PlainDialogPainted(benchmark::State& state)
{
    const int count = g_loginWidgetCount > 0 ? g_loginWidgetCount : 60;
    for (auto _ : state) {
        QDialog dialog;
        dialog.resize(440, 330);
        for (int i = 1; i < count; ++i) {
            QWidget* w = nullptr;
            switch (i % 3) {
            case 0: w = new QLabel(QStringLiteral("企业名称"), &dialog); break;
            case 1: w = new QLineEdit(&dialog); break;
            default: w = new QPushButton(QStringLiteral("登 录"), &dialog); break;
            }
            w->setGeometry((i * 37) % 400, (i * 23) % 300, 90, 24);
        }
        dialog.show();
        benchmark::DoNotOptimize(dialog.grab());
    }
    state.counters["widgets"] = count;
}
BENCHMARK(BM_PlainDialogPainted)->Unit(benchmark::kMillisecond);

} // namespace

QUILLET_QT_BENCHMARK_MAIN()
