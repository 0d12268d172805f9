// The task runner: the starter protocol, cooperative stop with the 1000 ms bound, abandoning with
// refused UI work and an aborted transfer, the busy dialog closed on every path, the dispatch.
#include "shell/dialogs/CProgressGifDlg.h"
#include "shell/task/BusyDialogPort.h"
#include "shell/task/CTaskThread.h"
#include "shell/task/TaskBodies.h"
#include "shell/task/TaskStarter.h"

#include "core/download/DownloadUrlToFile.h"
#include "core/log/Logger.h"
#include "platform/db/Connection.h"
#include "platform/skin/SkinStyle.h"
#include "platform/skin/UiThread.h"
#include "platform/ui/ModalRunner.h"
#include "support/LogFolder.h"
#include "support/TestSupport.h"
#include "support/ThreadTimes.h"
#include "uisupport/ModalScript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using shell::TaskContext;
using shell::TaskStartOutcome;
using shell::TaskStartRequest;

using uitest::WaitUntil;

// The responder of the busy dialog: a user who waits until the task closes it, however long it
// takes. Counts the dialogs shown and records that each closed by itself.
uitest::ModalScript::Responder WaitForTheTask(std::vector<bool>* closedByTask, std::atomic<int>* shown)
{
    return [closedByTask, shown](uitest::ModalContext& m) {
        ++*shown;
        QWidget* window = m.Window();
        closedByTask->push_back(WaitUntil([window] { return !window->isVisible(); }));
    };
}

// Waits until the task is asked to stop (its owner asks every task it lets go of, TearDown too).
void WaitForTheStop(TaskContext& ctx)
{
    while (!ctx.WaitForStopRequest(1s)) {
    }
}

class TaskRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dialog.SetSkinFolder(testsupport::SourceDir() + QStringLiteral("/skin/blue/"));
        m_script.Always(WaitForTheTask(&m_closedByTask, &m_busyShown));
    }

    std::shared_ptr<shell::TaskBusyDialog> Busy() { return shell::BusyDialogPort(&m_dialog); }

    void TearDown() override
    {
        shell::ReleaseCurrentTask(m_current);
        shell::JoinAbandonedTaskThreads();
        for (const shell::TaskInfo& info : shell::TaskCatalogue())
            shell::SetTaskBody(QStringView(info.name), {});
    }

    QString Log() const { return m_logs.ClientLogText(); }

    TaskStartRequest Request(const QString& name, std::shared_ptr<shell::TaskBusyDialog> busy = {})
    {
        TaskStartRequest request;
        request.name = name;
        request.owner = &m_ownerWindow;
        request.busy = busy;
        return request;
    }

    testsupport::ScopedLogFolder m_logs;
    // The owner's busy dialog outlives its task: the owner releases the task first.
    shell::CProgressGifDlg m_dialog;
    std::vector<bool> m_closedByTask;
    std::atomic<int> m_busyShown{0};
    uitest::ModalScript m_script;
    shell::CTaskThread* m_current = nullptr;
    int m_ownerWindow = 0; // stands for the owner window's address
    // Counted by the test bodies; a member, so it outlives a task that TearDown stops.
    std::atomic<int> m_starts{0};
};

// Lets a body that runs until the test says so go on once the test ends, however it ends: the
// body holds the flag, so it may outlive the test (TearDown joins it).
struct GoOnAtTheEnd {
    std::shared_ptr<std::atomic<bool>> goOn = std::make_shared<std::atomic<bool>>(false);
    ~GoOnAtTheEnd() { *goOn = true; }
};

void WaitToGoOn(const std::atomic<bool>& goOn)
{
    while (!goOn)
        std::this_thread::sleep_for(1ms);
}

// Waits off the UI thread until `done` holds, as long as a busy machine takes short of a hang;
// false once testsupport::kHangSeconds passed.
template <class Pred>
bool WaitHereUntil(Pred done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(testsupport::kHangSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A body that runs until it is asked to stop.
shell::TaskBody UntilStopped(std::atomic<int>* starts)
{
    return [starts](TaskContext& ctx) {
        ++*starts;
        WaitForTheStop(ctx);
        return 0;
    };
}

TEST_F(TaskRunnerTest, RepeatedStartOfRunningTaskOnlyWritesItsLine)
{
    shell::SetTaskBody(shell::kTaskGetAfterSendSms, UntilStopped(&m_starts));
    shell::SetTaskBody(shell::kTaskGetChildAccout, UntilStopped(&m_starts));
    ASSERT_EQ(shell::RunTaskStarter(m_current, Request(QStringLiteral("GetAfterSendSms"))), TaskStartOutcome::Started);
    shell::CTaskThread* first = m_current;
    ASSERT_TRUE(WaitUntil([&] { return m_starts == 1; }));

    EXPECT_EQ(shell::RunTaskStarter(m_current, Request(QStringLiteral("getAfterSendSMS"))),
              TaskStartOutcome::RepeatClick);
    EXPECT_EQ(m_current, first);
    EXPECT_FALSE(first->IsStopRequested());
    EXPECT_EQ(Log().count(QStringLiteral("Repeat Click Button Of AfterSendSms Before Over The Thread.")), 1);

    // Another task stops the first (which honours its flag) and runs in its place.
    auto firstState = first->State();
    ASSERT_EQ(shell::RunTaskStarter(m_current, Request(QStringLiteral("GetChildAccout"))), TaskStartOutcome::Started);
    EXPECT_TRUE(firstState->IsFinished());
    EXPECT_FALSE(firstState->cancel.IsFired());
    ASSERT_TRUE(WaitUntil([&] { return m_starts == 2; }));

    // A starter may log with its own word.
    TaskStartRequest refresh = Request(QStringLiteral("GetChildAccout"));
    refresh.repeatWord = QString::fromUtf16(shell::kRepeatWordChildAccoutRefresh);
    EXPECT_EQ(shell::RunTaskStarter(m_current, refresh), TaskStartOutcome::RepeatClick);
    EXPECT_EQ(Log().count(QStringLiteral("Repeat Click Button Of ChildAccoutMgr Refresh Before Over The Thread.")), 1);
    EXPECT_EQ(m_starts, 2);
    EXPECT_EQ(shell::AbandonedTaskThreadCount(), 0);
}

TEST_F(TaskRunnerTest, ExemptTasksRestartInsteadOfRepeatTest)
{
    for (const char16_t* name : {shell::kTaskGetCurLoginUserInfo, shell::kTaskGetSendSmsToServer,
                                 shell::kTaskGetSendColorSmsToServer, shell::kTaskGetClientUpdatePack}) {
        m_starts = 0;
        shell::SetTaskBody(name, UntilStopped(&m_starts));
        // No busy dialog given, so the starter does not wait in one.
        ASSERT_NE(shell::RunTaskStarter(m_current, Request(QString::fromUtf16(name))), TaskStartOutcome::RepeatClick);
        ASSERT_TRUE(WaitUntil([&] { return m_starts == 1; }));
        EXPECT_NE(shell::RunTaskStarter(m_current, Request(QString::fromUtf16(name))), TaskStartOutcome::RepeatClick)
            << qPrintable(QString::fromUtf16(name));
        EXPECT_TRUE(WaitUntil([&] { return m_starts == 2; })) << qPrintable(QString::fromUtf16(name));
        shell::ReleaseCurrentTask(m_current);
    }
    EXPECT_FALSE(Log().contains(QStringLiteral("Repeat Click")));
}

TEST_F(TaskRunnerTest, NoSkinWindowLeavesTheRunningTaskAlone)
{
    shell::SetTaskBody(shell::kTaskGetTimingSms, UntilStopped(&m_starts));
    ASSERT_EQ(shell::RunTaskStarter(m_current, Request(QStringLiteral("GetTimingSms"))), TaskStartOutcome::Started);
    TaskStartRequest other = Request(QStringLiteral("GetReceiveSms"));
    bool pageSteps = false;
    other.hasSkinWindow = [] { return false; };
    other.pageSteps = [&] { pageSteps = true; };
    EXPECT_EQ(shell::RunTaskStarter(m_current, other), TaskStartOutcome::NoSkinWindow);
    EXPECT_FALSE(pageSteps);
    EXPECT_FALSE(m_current->IsStopRequested());
}

TEST_F(TaskRunnerTest, TaskHonouringTheStopFlagIsJoinedAndItsUiWorkApplied)
{
    bool applied = false;
    bool hidden = false;
    bool posted = false;
    std::atomic<bool> ranOnUi{false};
    shell::SetTaskBody(shell::kTaskGetAfterSendSms, [&](TaskContext& ctx) {
        WaitForTheStop(ctx);
        std::this_thread::sleep_for(300ms); // the request it was doing still finishes
        ctx.PostToUi([&] { posted = true; });
        ranOnUi = ctx.RunOnUi([&] { applied = true; });
        ctx.StopCheck([&] { hidden = true; });
        return 0;
    });
    ASSERT_EQ(shell::RunTaskStarter(m_current, Request(QStringLiteral("GetAfterSendSms"))), TaskStartOutcome::Started);
    auto state = m_current->State();
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(shell::StopTaskThread(m_current));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(state->IsFinished());
    EXPECT_FALSE(m_current->HasThread()); // joined
    EXPECT_TRUE(ranOnUi);
    EXPECT_TRUE(applied);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(WaitUntil([&] { return posted; }));
    EXPECT_EQ(m_current->ExitCode(), 0);
    EXPECT_EQ(shell::AbandonedTaskThreadCount(), 0);
    EXPECT_TRUE(Log().contains(QStringLiteral("The AfterSendSms thread had execute the stop thread fun.")));
}

TEST_F(TaskRunnerTest, TaskIgnoringTheStopFlagIsAbandonedAndItsUiWorkRefused)
{
    std::atomic<bool> ended{false};
    std::atomic<bool> ranOnUi{true};
    bool applied = false;
    bool postedApplied = false;
    GoOnAtTheEnd end;
    shell::SetTaskBody(shell::kTaskGetReceiveSms, [&, goOn = end.goOn](TaskContext& ctx) {
        WaitToGoOn(*goOn); // ignores the flag
        ctx.PostToUi([&] { postedApplied = true; });
        ranOnUi = ctx.RunOnUi([&] { applied = true; });
        ended = true;
        return 0;
    });
    ASSERT_EQ(shell::RunTaskStarter(m_current, Request(QStringLiteral("GetReceiveSms"))), TaskStartOutcome::Started);
    auto state = m_current->State();
    QElapsedTimer timer;
    timer.start();
    const testsupport::ThreadTimes before = testsupport::ThreadTimesNow();
    EXPECT_TRUE(shell::StopTaskThread(m_current));
    const std::chrono::milliseconds slept = testsupport::SleptBetween(before, testsupport::ThreadTimesNow());
    // The whole bound was waited, and then the task left running.
    EXPECT_GE(timer.elapsed(), 990);
    // The stop runs on the window's thread: it holds it asleep for its bound of about a second,
    // not longer, however busy the machine (the time the thread waited for a processor is not
    // counted).
    EXPECT_LT(slept, 1500ms);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(state->cancel.IsFired());
    EXPECT_TRUE(shell::IsTaskThreadFinished(m_current));
    EXPECT_EQ(shell::AbandonedTaskThreadCount(), 1);

    *end.goOn = true;
    ASSERT_TRUE(WaitUntil([&] { return ended.load(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranOnUi);
    EXPECT_FALSE(applied);
    EXPECT_FALSE(postedApplied);
    EXPECT_EQ(shell::JoinAbandonedTaskThreads(), 1);
    EXPECT_EQ(shell::AbandonedTaskThreadCount(), 0);
}

// After abandonment a task's direct skin call, its message box and its database work are all
// refused, also while the UI thread is blocked joining it: the join ends and nothing is applied.
TEST_F(TaskRunnerTest, AbandonedTaskTouchesNeitherUiNorData)
{
    platform::skin::SkinStyle* style = uitest::LoadSkin();
    ASSERT_NE(style, nullptr);
    QWidget host;
    ASSERT_TRUE(style->AttachSkinWindow(&host, QStringLiteral("showmsg_win")));
    platform::skin::SkinControl* text = uitest::Control(&host, QStringLiteral("msgtext"));
    text->SetText(QStringLiteral("before"));

    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("task.db"));
    ASSERT_TRUE(platform::db::CreateDatabaseFile(dbPath, QStringLiteral("CREATE TABLE t (x INTEGER);")));
    platform::db::Connection db;

    std::mutex mutex;
    std::condition_variable cv;
    bool go = false;
    platform::db::Status openedBefore, insertAfter, openAfter;
    int boxAnswer = -1;
    shell::SetTaskBody(shell::kTaskGetReceiveSms, [&](TaskContext&) {
        openedBefore = db.Open(dbPath); // holds the connection across the abandonment
        {
            std::unique_lock lock(mutex);
            cv.wait(lock, [&] { return go; }); // ignores the stop flag
        }
        text->SetText(QStringLiteral("written by an abandoned task"));
        platform::ui::MessageBoxSpec box;
        box.text = QStringLiteral("from an abandoned task");
        boxAnswer = platform::ui::ShowMessageBox(box);
        insertAfter = db.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        db.Close();
        openAfter = db.Open(dbPath);
        return 0;
    });
    ASSERT_EQ(shell::RunTaskStarter(m_current, Request(QStringLiteral("GetReceiveSms"))), TaskStartOutcome::Started);
    EXPECT_TRUE(shell::StopTaskThread(m_current));
    ASSERT_TRUE(m_current->State()->cancel.IsFired());
    {
        std::lock_guard lock(mutex);
        go = true;
    }
    cv.notify_all();
    EXPECT_EQ(shell::JoinAbandonedTaskThreads(), 1); // on the UI thread, while the task asks for it

    QCoreApplication::processEvents();
    EXPECT_TRUE(openedBefore);
    EXPECT_EQ(text->GetText(), QStringLiteral("before"));
    EXPECT_EQ(m_script.Count(platform::ui::ModalKind::MessageBox), 0);
    EXPECT_EQ(boxAnswer, platform::ui::IDCANCEL);
    EXPECT_FALSE(insertAfter);
    EXPECT_FALSE(openAfter);
    EXPECT_EQ(testsupport::RunProcess(QStringLiteral("sqlite3"), {dbPath, QStringLiteral("SELECT COUNT(*) FROM t;")})
                  .out.trimmed(),
              QByteArray("0"));
    style->DetachSkinWindow(&host);
}

TEST_F(TaskRunnerTest, AbandoningATaskAbortsItsTransferInFlight)
{
    // A server that accepts connections and never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1/package.rar").arg(ntohs(addr.sin_port));

    // The transfer idles until the test would take it for a hang; it is to end at once, by the
    // abort, which its log line tells from the idle time-out.
    struct LongIdle {
        LongIdle()
        {
            core::DownloadTimeouts timeouts;
            timeouts.idleMs = testsupport::kHangSeconds * 1000;
            core::SetDownloadTimeouts(timeouts);
        }
        ~LongIdle() { core::SetDownloadTimeouts(core::DownloadTimeouts{}); }
    } longIdle;

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("package.rar"));
    std::atomic<bool> ended{false};
    std::atomic<bool> downloaded{true};
    shell::SetTaskBody(shell::kTaskGetClientUpdatePack, [&](TaskContext&) {
        downloaded = core::DownloadUrlToFile(url, target);
        ended = true;
        return 0;
    });
    ASSERT_EQ(shell::RunTaskStarter(m_current, Request(QStringLiteral("GetClientUpdatePack"))),
              TaskStartOutcome::Started);
    // Stopped once its transfer has connected.
    pollfd connected{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&connected, 1, testsupport::kHangSeconds * 1000), 1) << "the transfer never connected";
    shell::StopTaskThread(m_current);
    ASSERT_TRUE(WaitUntil([&] { return ended.load(); }));
    EXPECT_FALSE(downloaded);
    EXPECT_FALSE(QFileInfo::exists(target));
    // libcurl's 42 is a transfer the program ended (the idle time-out would be 28).
    EXPECT_TRUE(Log().contains(QStringLiteral("Download failed: curl code 42,"))) << qPrintable(Log());
    ::close(listener);
}

TEST_F(TaskRunnerTest, BusyDialogClosesOnEveryPath)
{
    struct Case {
        const char* what;
        shell::TaskBody body;
    };
    const std::vector<Case> cases = {
        {"standard exception", [](TaskContext&) -> int { throw std::runtime_error("request failed"); }},
        {"other exception", [](TaskContext&) -> int { throw 42; }},
        {"early return", [](TaskContext&) { return -1; }},
        // A request that lasts until the busy dialog shows, however long that takes.
        {"slow request",
         [this](TaskContext&) {
             EXPECT_TRUE(WaitHereUntil([this] { return m_busyShown != 0; })) << "the busy dialog never showed";
             return 0;
         }},
        {"closes itself", [](TaskContext& ctx) { ctx.CloseBusy(); return 0; }},
    };
    for (const Case& c : cases) {
        m_busyShown = 0;
        shell::SetTaskBody(shell::kTaskGetAccoutInfo, c.body);
        EXPECT_EQ(shell::RunTaskStarter(m_current, Request(QStringLiteral("GetAccoutInfo"), Busy())),
                  TaskStartOutcome::BusyClosed) << c.what;
        EXPECT_FALSE(m_dialog.isVisible()) << c.what;
        EXPECT_EQ(m_dialog.m_strGifName, QStringLiteral("loading.gif")) << c.what;
        shell::ReleaseCurrentTask(m_current);
    }
    // Each run showed the dialog until the task closed it, or the close came first and the
    // dialog was never shown; the slow request was surely shown.
    ASSERT_GE(m_script.Shown().size(), 1u);
    EXPECT_LE(m_script.Shown().size(), cases.size());
    EXPECT_EQ(m_script.Shown().front().className, QStringLiteral("CProgressGifDlg"));
    for (size_t i = 0; i < m_closedByTask.size(); ++i)
        EXPECT_TRUE(m_closedByTask[i]) << i;
}

TEST_F(TaskRunnerTest, AbandonedTaskStillHasItsBusyDialogClosed)
{
    // Shared with the body, which runs on after the test body until TearDown joins it.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    GoOnAtTheEnd end;
    shell::SetTaskBody(shell::kTaskGetChildAccout, [ended, goOn = end.goOn](TaskContext&) {
        WaitToGoOn(*goOn); // ignores the stop flag
        *ended = true;
        return 0;
    });
    // While the busy dialog shows, the owner stops the task (as its end does); the user waits.
    bool stopped = false;
    m_script.Then([&](uitest::ModalContext& m) {
        shell::StopTaskThread(m_current);
        stopped = true;
        WaitForTheTask(&m_closedByTask, &m_busyShown)(m);
    });
    EXPECT_EQ(shell::RunTaskStarter(m_current, Request(QStringLiteral("GetChildAccout"), Busy())),
              TaskStartOutcome::BusyClosed);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(*ended);
    EXPECT_TRUE(m_current->State()->cancel.IsFired());
    ASSERT_EQ(m_closedByTask.size(), 1u);
    EXPECT_TRUE(m_closedByTask[0]); // closed for the abandoned task, not left to the user
    EXPECT_FALSE(m_dialog.isVisible());
}

// Stands for a busy dialog slow to come up: by the time it would show, the task has ended and
// its close has been delivered.
class SlowToShow : public shell::TaskBusyDialog {
public:
    SlowToShow(std::shared_ptr<shell::TaskBusyDialog> inner, shell::CTaskThread** task)
        : m_inner(std::move(inner)), m_task(task)
    {
    }
    void ArmClose() override { m_inner->ArmClose(); }
    void RunModal(const QString& gifName) override
    {
        // Serves the task's UI work (its close among it) while it runs, as a dialog's creation
        // would, but shows nothing until the task has ended.
        EXPECT_TRUE(WaitHereUntil([this] {
            platform::skin::DrainUiThreadQueue();
            return shell::IsTaskThreadFinished(*m_task);
        })) << "the task did not end";
        m_inner->RunModal(gifName);
    }
    void CloseBusy() override { m_inner->CloseBusy(); }

private:
    std::shared_ptr<shell::TaskBusyDialog> m_inner;
    shell::CTaskThread** m_task;
};

TEST_F(TaskRunnerTest, TaskEndingBeforeTheBusyDialogShowsStillClosesIt)
{
    for (bool throws : {false, true}) {
        shell::SetTaskBody(shell::kTaskGetSendColorSmsToServer, [throws](TaskContext&) {
            if (throws)
                throw std::runtime_error("send failed");
            return 0;
        });
        auto busy = std::make_shared<SlowToShow>(Busy(), &m_current);
        EXPECT_EQ(shell::RunTaskStarter(m_current, Request(QStringLiteral("GetSendColorSmsToServer"), busy)),
                  TaskStartOutcome::BusyClosed);
        EXPECT_FALSE(m_dialog.isVisible());
        EXPECT_EQ(m_dialog.m_strGifName, QStringLiteral("sending.gif"));
    }
    EXPECT_TRUE(m_script.Shown().empty()); // returned at once both times, never shown
}

TEST_F(TaskRunnerTest, CloseOfAnEarlierRunDoesNotEndTheNextOne)
{
    std::atomic<bool> secondClosing{false};
    shell::SetTaskBody(shell::kTaskGetMonthSendAmount, [](TaskContext& ctx) { ctx.CloseBusy(); return 0; });
    shell::SetTaskBody(shell::kTaskGetDaySendAmount, [&](TaskContext& ctx) {
        std::this_thread::sleep_for(100ms);
        secondClosing = true;
        ctx.CloseBusy();
        return 0;
    });
    ASSERT_EQ(shell::RunTaskStarter(m_current, Request(QStringLiteral("GetMonthSendAmount"), Busy())),
              TaskStartOutcome::BusyClosed);
    // The first task's second close (after its body) is still on its way.
    ASSERT_EQ(shell::RunTaskStarter(m_current, Request(QStringLiteral("GetDaySendAmount"), Busy())),
              TaskStartOutcome::BusyClosed);
    EXPECT_TRUE(secondClosing);
}

TEST_F(TaskRunnerTest, FailedThreadCreationShowsNoBusyDialog)
{
    bool pageSteps = false;
    TaskStartRequest request = Request(QStringLiteral("GetSendSuccRate"), Busy());
    request.pageSteps = [&] { pageSteps = true; };
    shell::FailNextTaskThreadCreationForTesting();
    EXPECT_EQ(shell::RunTaskStarter(m_current, request), TaskStartOutcome::StartFailed);
    EXPECT_TRUE(pageSteps);
    EXPECT_TRUE(m_script.Shown().empty());
    ASSERT_NE(m_current, nullptr);
    EXPECT_FALSE(m_current->HasThread());
    EXPECT_TRUE(shell::IsTaskThreadFinished(m_current));
    EXPECT_TRUE(Log().contains(QStringLiteral("[ERROR] - CreateThread is failed.")));
}

TEST_F(TaskRunnerTest, EveryTaskNameDispatchesToItsOwnBody)
{
    std::mutex mutex;
    QStringList ran;
    for (const shell::TaskInfo& info : shell::TaskCatalogue()) {
        const QString name = QString::fromUtf16(info.name);
        shell::SetTaskBody(name, [&, name](TaskContext& ctx) {
            std::lock_guard lock(mutex);
            ran << name + QLatin1Char('=') + ctx.Name();
            return name == QLatin1String("GetCurLoginUserInfo") ? -1 : 7;
        });
    }
    for (const shell::TaskInfo& info : shell::TaskCatalogue()) {
        const QString name = QString::fromUtf16(info.name);
        auto* task = shell::InitTaskThread(new shell::CTaskThread, name.toUpper(), &m_ownerWindow);
        const bool login = name == QLatin1String("GetClientUpdatePack");
        EXPECT_EQ(task->LoginOwner() != nullptr, login);
        EXPECT_EQ(task->Frame() != nullptr, !login);
        ASSERT_TRUE(shell::StartTaskThread(task));
        ASSERT_TRUE(WaitUntil([&] { return shell::IsTaskThreadFinished(task); }));
        EXPECT_EQ(task->ExitCode(), name == QLatin1String("GetCurLoginUserInfo") ? -1 : 7);
        shell::DeleteTaskThread(task);
    }
    QStringList expected;
    for (const shell::TaskInfo& info : shell::TaskCatalogue())
        expected << QString::fromUtf16(info.name) + QLatin1Char('=') + QString::fromUtf16(info.name).toUpper();
    EXPECT_EQ(ran, expected);

    // A name outside the list does nothing and ends with 0.
    auto* other = shell::InitTaskThread(new shell::CTaskThread, QStringLiteral("GetNothing"), &m_ownerWindow);
    ASSERT_TRUE(shell::StartTaskThread(other));
    ASSERT_TRUE(WaitUntil([&] { return shell::IsTaskThreadFinished(other); }));
    EXPECT_EQ(other->ExitCode(), 0);
    shell::DeleteTaskThread(other);
    EXPECT_EQ(ran.size(), shell::kTaskCount);
    EXPECT_FALSE(shell::SetTaskBody(u"GetNothing", [](TaskContext&) { return 0; }));
}

TEST_F(TaskRunnerTest, AddressBookProgressEndsThroughTheStopFlag)
{
    bool shown = false;
    shell::SetTaskBody(shell::kTaskGetLocalAddrBook, [&](TaskContext& ctx) {
        while (!ctx.WaitForStopRequest(50ms)) {
        }
        ctx.RunOnUi([&] { shown = true; });
        return 0;
    });
    // No busy dialog for this task even when the owner has one.
    ASSERT_EQ(shell::RunTaskStarter(m_current, Request(QStringLiteral("GetLocalAddrBook"), Busy())),
              TaskStartOutcome::Started);
    EXPECT_TRUE(m_script.Shown().empty());
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(shown);
    m_current->SetStopRequested(); // the address book has loaded
    ASSERT_TRUE(WaitUntil([&] { return shell::IsTaskThreadFinished(m_current); }));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(m_current->State()->cancel.IsFired());
}

// Set by the first of the exit's handlers, registered once the task was abandoned.
std::atomic<bool> g_exitBegun{false};

TEST_F(TaskRunnerTest, ProcessExitsCleanlyWithAnAbandonedTaskJoined)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            shell::SetTaskBody(shell::kTaskGetChildSendAmount, [](TaskContext& ctx) {
                // Past the stop wait, however slow the machine: until the process has begun to
                // end, and a moment more, in which an exit that did not join it would end it.
                while (!g_exitBegun)
                    std::this_thread::sleep_for(1ms);
                std::this_thread::sleep_for(200ms);
                const bool ran = ctx.RunOnUi([] {});
                std::fputs(ran ? "ui work applied\n" : "ui work refused, task thread joined\n", stderr);
                return 0;
            });
            shell::CTaskThread* task = nullptr;
            shell::RunTaskStarter(task, Request(QStringLiteral("GetChildSendAmount")));
            shell::ReleaseCurrentTask(task); // abandons it after the wait
            std::atexit([] { g_exitBegun = true; });
            std::exit(shell::AbandonedTaskThreadCount() == 1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "\nui work refused, task thread joined\n$");
}

} // namespace
