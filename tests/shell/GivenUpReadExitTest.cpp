// The client's exit with an import read given up while it waits in the system for ever: the read
// of a file on a network folder whose server stopped answering, made here for real as a FUSE
// mount that no one serves.
#include "GivenUpListing.h"
#include "shell/app/ClientApp.h"
#include "shell/dialogs/GivenUpReads.h"
#include "support/StalledFolder.h"
#include "support/ThreadTimes.h"
#include "uisupport/UiTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include <dirent.h>
#include <unistd.h>

namespace {

// The stalled folder's device in the test's child process, once mounted.
int g_stalledServer = -1;

using testsupport::ThreadTimes;
using testsupport::ThreadTimesNow;

ThreadTimes g_exitBegan;

// The process's threads; counted without Qt, whose state the exit has freed when it is asked.
int ThreadCount()
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks))
        count += entry->d_name[0] != '.' ? 1 : 0;
    ::closedir(tasks);
    return count;
}

// The folder's server going away while the process's exit runs its handlers: the given-up read
// fails then and goes on as a failed read does (it logs, says the file is gone). Waits, a
// bounded time, for its thread to end.
void ReleaseStalledReadAtExit()
{
    if (g_stalledServer < 0)
        return;
    const int threads = ThreadCount();
    ::close(std::exchange(g_stalledServer, -1));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ThreadCount() >= threads && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Registered before main, so it runs after the handlers and static destructors registered
// since (the log's state, Qt's): whatever those free is freed by the time the read wakes.
const int g_releaseRegistered = std::atexit(ReleaseStalledReadAtExit);

// How long the exit took, and whether the time its thread slept in it is within the bound and the
// little else the exit waits for: a busy machine adds time the thread waits for a processor, and
// that is not counted.
void ReportExitTime()
{
    const ThreadTimes now = ThreadTimesNow();
    const long long tookMs = (now.wall - g_exitBegan.wall) / 1000000;
    const long long sleptMs = testsupport::SleptBetween(g_exitBegan, now).count();
    std::fprintf(stderr, "the exit took %lld ms, of which it slept %lld ms\n", tookMs, sleptMs);
    if (std::chrono::milliseconds(sleptMs) >= shell::kGivenUpReadExitWait + std::chrono::seconds(5))
        std::_Exit(4);
}

// 取消 on the read of the stalled file closes the busy dialog; the exit then waits for that read
// no longer than its bound and the process ends with the read still waiting. The read is
// released during the exit's handlers (a server that goes away as the process ends): it must
// touch nothing the exit frees, which a heap use after free shows under AddressSanitizer.
TEST(GivenUpReadExit, AReadThatNeverReturnsHoldsTheExitNoLongerThanItsBoundAndOutlivesNothing)
{
    ASSERT_EQ(g_releaseRegistered, 0);
    QTemporaryDir dir;
    const QString stalled = dir.filePath("network");
    ASSERT_TRUE(QDir().mkpath(stalled));
    if (!testsupport::CanMountStalledFolder(stalled))
        GTEST_SKIP() << "no FUSE mount can be made on this machine";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // An exit held for ever ends here, and the test fails.
            ::alarm(testsupport::kTestTimeoutSeconds);
            if (!testsupport::MountStalledFolder(stalled, &g_stalledServer))
                std::_Exit(2);
            std::at_quick_exit(ReportExitTime);
            uitest::LoadSkin();
            if (!shelltest::ListGivingUp(stalled + "/名单.csv"))
                std::_Exit(3);
            g_exitBegan = ThreadTimesNow();
            shell::ClientApp app;
            app.ExitInstance();
            // The exit went on as one without reads left would.
            ReportExitTime();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "the exit took [0-9]+ ms, of which it slept [0-9]+ ms");
}

} // namespace
