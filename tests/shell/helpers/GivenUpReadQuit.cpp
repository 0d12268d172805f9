// Test helper: a client that gives up an import read on a network folder whose server takes
// requests and answers none (UnansweredFolder.h), then quits. argv[1]: the lib folder whose
// client lock it takes; argv[2]: an empty folder to mount the network folder at; argv[3]: the
// file the folder server's process id is written to. The read is given up with 取消 on its busy
// dialog and the client's exit runs as the program's does. Its read stays in the kernel for as
// long as the server lives: the process then stays a zombie, not reaped, until the server ends.
// Exits 0 by the exit's end that leaves reads behind; else with the step that failed:
// 2 arguments, 3 mount, 4 lock, 5 the read was not given up, 6 the exit left no read behind.
#include "../GivenUpListing.h"
#include "core/sys/SingleInstance.h"
#include "shell/app/ClientApp.h"
#include "support/UnansweredFolder.h"
#include "uisupport/UiTestSupport.h"

#include <QApplication>
#include <QString>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    // A window's thread that waits on the folder ends here.
    ::alarm(testsupport::kTestTimeoutSeconds);
    // Before any thread starts (the server is forked) and before the lock is taken.
    pid_t server = -1;
    if (!testsupport::MountUnansweredFolderAt(argv[2], &server))
        return 3;
    if (std::FILE* file = std::fopen(argv[3], "w")) {
        std::fprintf(file, "%d\n", int(server));
        std::fclose(file);
    }
    if (core::TakeClientLock(QString::fromLocal8Bit(argv[1])) != core::LockState::Held)
        return 4;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    uitest::LoadSkin();
    if (!shelltest::ListGivingUp(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/名单.xlsx")))
        return 5;
    shell::ClientApp app;
    app.ExitInstance();
    return 6;
}
