// The client's exit with an import read given up while it waits in the system for ever: the read
// of a file on a network folder whose server stopped answering, made here for real as a FUSE
// mount that no one serves.
#include "shell/app/ClientApp.h"
#include "shell/dialogs/GivenUpReads.h"
#include "shell/dialogs/ImportFileReads.h"
#include "support/StalledFolder.h"
#include "uisupport/BusyReads.h"
#include "uisupport/ModalScript.h"
#include "uisupport/UiTestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// 取消 on the read of the stalled file closes the busy dialog; the exit then waits for that read
// no longer than its bound and the process ends with the read still waiting.
TEST(GivenUpReadExit, AReadThatNeverReturnsHoldsTheExitNoLongerThanItsBound)
{
#if defined(__SANITIZE_ADDRESS__)
    // LeakSanitizer's check at the process's end stops every thread first, and a thread in a file
    // request that is never answered cannot be stopped: the check would wait for ever.
    GTEST_SKIP() << "the leak check at exit cannot stop a thread held in a stalled file request";
#endif
    QTemporaryDir dir;
    const QString stalled = dir.filePath("network");
    ASSERT_TRUE(QDir().mkpath(stalled));
    if (!testsupport::CanMountStalledFolder(stalled))
        GTEST_SKIP() << "no FUSE mount can be made on this machine";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // An exit held for ever ends here, and the test fails.
            ::alarm(30);
            if (!testsupport::MountStalledFolder(stalled))
                std::_Exit(2);
            uitest::LoadSkin();
            uitest::ModalScript script;
            uitest::CancelledRead read;
            script.Then([&](uitest::ModalContext& busy) { read = uitest::CancelSlowRead(busy); });
            QWidget owner;
            owner.resize(300, 200);
            owner.show();
            const shell::ImportFileSheets file = shell::ListImportFile(&owner, stalled + "/名单.csv");
            if (!file.listed.cancelled || !read.closed)
                std::_Exit(3);
            const auto start = std::chrono::steady_clock::now();
            shell::ClientApp app;
            app.ExitInstance();
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            std::fprintf(stderr, "the exit took %lld ms\n", static_cast<long long>(took.count()));
            ::umount2(QFile::encodeName(stalled).constData(), MNT_DETACH);
            dir.remove();
            // The bound, and what a busy machine may add to it.
            std::exit(took < shell::kGivenUpReadExitWait + std::chrono::seconds(5) ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "the exit took [0-9]+ ms");
}

} // namespace
