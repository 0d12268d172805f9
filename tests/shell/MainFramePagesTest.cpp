// Switching pages from the navigation pane: the record and account starters (repeat clicks, a
// running task stopped first, the refusal without received messages, the day presets), the
// address book and the dialogs of the pane; the database backup and restore of the tools menu;
// and the frame's end while a task still reads it.
#include "FrameTestSupport.h"

#include "core/time/Clock.h"
#include "shell/db/DbSchema.h"
#include "shell/db/LocalDatabase.h"

#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace shell;
using namespace std::chrono_literals;
using frametest::FrameTest;
using platform::skin::SkinControl;
using platform::skin::SKIN_EVENT_ITEMCLICK;

namespace {

// What the sqlite3 shell prints for `sql` on the file (an independent reader of our files).
QString Sqlite(const QString& path, const QString& sql)
{
    // A failed run returns "<error>" followed by stderr, so a failing query can never equal an
    // expected value.
    const auto r = testsupport::RunProcess(QStringLiteral("sqlite3"), {path, sql});
    return r.exitCode == 0 ? QString::fromUtf8(r.out).trimmed() : QStringLiteral("<error>") + QString::fromUtf8(r.err);
}

void ClickLeaf(QWidget* hwnd, int index)
{
    // Leaves are addressed by index in the control name: index 3 clicks
    // impane_item_template_user_name_3.
    uitest::Click(hwnd, QStringLiteral("impane_item_template_user_name_%1").arg(index));
}

// A task body that closes its busy dialog and then runs until it is asked to stop, however long
// that takes (the frame asks its task to stop when it goes).
TaskBody CloseBusyThenWait(std::atomic<int>* starts, std::atomic<int>* stopped)
{
    // The body keeps only pointers to the counters, so the atomics must outlive the task; the
    // tests that use it call Destroy before their locals go.
    return [starts, stopped](TaskContext& ctx) {
        ++*starts;
        ctx.CloseBusy();
        // Each wait lasts at most a second and the loop repeats until a stop is requested.
        while (!ctx.WaitForStopRequest(1s)) {
        }
        ++*stopped;
        return 0;
    };
}

using MainFramePagesTest = FrameTest;

TEST_F(MainFramePagesTest, ARepeatedClickOnlyWritesItsLineAndAnotherPageStopsTheRunningTaskFirst)
{
    std::atomic<int> sentStarts{0}, sentStopped{0}, timingStarts{0}, timingStopped{0};
    // The value -1 stays until the timed-record task starts.
    std::atomic<int> sentStoppedWhenTimingStarted{-1};
    SetTaskBody(kTaskGetAfterSendSms, CloseBusyThenWait(&sentStarts, &sentStopped));
    // The timed-record body first notes how many sent-record tasks had stopped, which shows
    // whether the earlier task was stopped before this one began.
    SetTaskBody(kTaskGetTimingSms, [&](TaskContext& ctx) {
        sentStoppedWhenTimingStarted = sentStopped.load();
        return CloseBusyThenWait(&timingStarts, &timingStopped)(ctx);
    });
    ASSERT_NE(Make(true), nullptr);
    // Filling the names first makes the click's clearing of them visible.
    m_frame->m_vecSubAccountNames = {"a1", "a2"};

    ClickLeaf(Hwnd(), 3);
    EXPECT_EQ(sentStarts.load(), 1);
    EXPECT_EQ(BusyRuns(), 1);
    EXPECT_TRUE(m_frame->m_vecSubAccountNames.empty());
    EXPECT_TRUE(uitest::IsChecked(Hwnd(), "TempTab_btn"));
    EXPECT_TRUE(uitest::IsVisible(Hwnd(), "layout_progress"));
    EXPECT_FALSE(uitest::IsVisible(Hwnd(), "layout_hadSendSmsFirst"));
    EXPECT_EQ(uitest::Text(Hwnd(), "combobox_subAccountInfo_hadSendSms"), "--所有--");

    // A second click on the same leaf while its task runs starts nothing and opens no busy dialog;
    // it only writes the log line.
    ClickLeaf(Hwnd(), 3);
    EXPECT_EQ(sentStarts.load(), 1);
    EXPECT_EQ(BusyRuns(), 1);
    EXPECT_TRUE(Log().contains("Repeat Click Button Of AfterSendSms Before Over The Thread."));

    ClickLeaf(Hwnd(), 4);
    ASSERT_TRUE(frametest::WaitUntil([&] { return timingStarts.load() == 1; }));
    // A value of 1 shows the sent-record task had already stopped when the timed-record task
    // began.
    EXPECT_EQ(sentStoppedWhenTimingStarted.load(), 1);
    EXPECT_EQ(BusyRuns(), 2);
    // Both tasks closed their own busy dialogs.
    EXPECT_EQ(m_busyClosedByTask, (std::vector<bool>{true, true}));
    EXPECT_EQ(m_frame->m_pTaskThread->Name(), "GetTimingSms");
    // The running task counts into this test's locals: it stops before they go.
    Destroy();
    EXPECT_EQ(timingStopped.load(), 1);
}

TEST_F(MainFramePagesTest, EachLeafStartsItsTaskWithItsOwnSettings)
{
    struct Case {
        int leaf;
        const char16_t* task;
        // Leaf 3 sets common, leaf 6 sets colour, and the others leave the previous value, so case
        // order matters: leaf 4 follows 6 and still reads colour, and the last case sets common
        // again.
        int checkSmsType;   // after the click
        bool keepsSubAccounts;
    };
    const Case cases[] = {
        {3, kTaskGetAfterSendSms, TYPE_COMMON_SMS, false}, {6, kTaskGetAfterSendColorSms, TYPE_COLOR_SMS, false},
        {4, kTaskGetTimingSms, TYPE_COLOR_SMS, false},     {5, kTaskGetReceiveSms, TYPE_COLOR_SMS, false},
        {7, kTaskGetAccoutInfo, TYPE_COLOR_SMS, true},     {8, kTaskGetChildAccout, TYPE_COLOR_SMS, true},
        {3, kTaskGetAfterSendSms, TYPE_COMMON_SMS, false},
    };
    QStringList ran;
    for (const Case& c : cases) {
        // The task pointer is captured by value because the stored body outlives this iteration;
        // leaf 3's second case simply registers the same body again.
        SetTaskBody(c.task, [&ran, task = c.task](TaskContext& ctx) {
            ctx.RunOnUi([&ran, task] { ran << QString::fromUtf16(task); });
            return 0;
        });
    }
    ASSERT_NE(Make(true), nullptr);
    for (const Case& c : cases) {
        const int runsBefore = BusyRuns();
        // The names are refilled on each pass so keepsSubAccounts checks only this click's effect.
        m_frame->m_vecSubAccountNames = {"a1"};
        ran.clear();
        ClickLeaf(Hwnd(), c.leaf);
        ASSERT_TRUE(frametest::WaitUntil([&] { return !ran.isEmpty(); })) << c.leaf;
        EXPECT_EQ(ran, QStringList{QString::fromUtf16(c.task)}) << c.leaf;
        EXPECT_EQ(BusyRuns(), runsBefore + 1) << c.leaf;
        EXPECT_EQ(m_frame->m_nCheckSmsType, c.checkSmsType) << c.leaf;
        EXPECT_EQ(m_frame->m_vecSubAccountNames.empty(), !c.keepsSubAccounts) << c.leaf;
    }
    // The timed and received pages' query buttons start their pages too.
    for (const char* button : {"btn_timingSms_check", "btn_receiveSms_check"}) {
        ran.clear();
        uitest::Click(Hwnd(), button);
        EXPECT_TRUE(frametest::WaitUntil([&] { return !ran.isEmpty(); })) << button;
    }
    // ran is cleared before each button, so only the received page's task remains here.
    EXPECT_EQ(ran, QStringList{"GetReceiveSms"});
    Destroy();
}

TEST_F(MainFramePagesTest, ReceivedMessagesRefusedWithoutTheService)
{
    std::atomic<int> starts{0};
    SetTaskBody(kTaskGetReceiveSms, [&](TaskContext&) {
        ++starts;
        return 0;
    });
    g_strSupportMoSms = QStringLiteral("n");
    ASSERT_NE(Make(false), nullptr);
    ClickLeaf(Hwnd(), 5);
    EXPECT_EQ(BoxTexts(), QStringList{"未开通此功能，如需要请联系客服！"});
    EXPECT_EQ(BusyRuns(), 0);
    EXPECT_EQ(starts.load(), 0);
    // The task thread still holds the login task from startup; the refused click replaced nothing.
    EXPECT_EQ(m_frame->m_pTaskThread->Name(), "GetCurLoginUserInfo");
    EXPECT_FALSE(uitest::IsVisible(Hwnd(), "layout_progress"));
}

TEST_F(MainFramePagesTest, SentRecordDayPresets)
{
    struct Case {
        QDate today;
        const char* year;
        const char* month;
        const char* begin;
        const char* end;
    };
    // The expected begin days match today's day minus three, floored at 1: day 10 gives 7 and day
    // 2 gives 1; the month is shown without a leading zero.
    const Case cases[] = {
        {QDate(2026, 3, 1), "2026-03", "3", "1", "1"},
        {QDate(2026, 3, 2), "2026-03", "3", "1", "2"},
        {QDate(2026, 3, 3), "2026-03", "3", "1", "3"},
        {QDate(2026, 3, 4), "2026-03", "3", "1", "4"},
        {QDate(2026, 11, 10), "2026-11", "11", "7", "10"},
    };
    // The clock is set before Make so the frame starts on the first case's date, and the scoped
    // clock is in use only for this test's scope.
    core::ManualClock clock(QDateTime(cases[0].today, QTime(12, 0)));
    core::ScopedClock scoped(clock);
    ASSERT_NE(Make(true), nullptr);
    for (const Case& c : cases) {
        clock.Set(QDateTime(c.today, QTime(12, 0)));
        ClickLeaf(Hwnd(), 6);
        // Waiting for the task to finish makes the next click a fresh start instead of a repeated
        // click that would only write its log line.
        ASSERT_TRUE(frametest::WaitUntil([&] { return IsTaskThreadFinished(m_frame->m_pTaskThread); }));
        EXPECT_EQ(uitest::Text(Hwnd(), "combobox_hadSendSmsFirst_sendyear"), c.year);
        EXPECT_EQ(uitest::Text(Hwnd(), "combobox_hadSendSmsFirst_sendmonth"), c.month);
        EXPECT_EQ(uitest::Text(Hwnd(), "edit_hadSendSmsFirst_sendBday"), c.begin) << c.today.toString().toStdString();
        EXPECT_EQ(uitest::Text(Hwnd(), "edit_hadSendSmsFirst_sendEday"), c.end);
    }
}

TEST_F(MainFramePagesTest, AddressBookLeafAndThePaneDialogs)
{
    QStringList reached;
    SetFrameEntry(FrameOp::OpenLocalAddrBook, [&](CMainFrame& frame, SkinControl*, intptr_t first, intptr_t) {
        // Only calls whose first value is 1 are recorded.
        if (first == 1)
            reached << QStringLiteral("OpenLocalAddrBook fromPane=%1").arg(frame.m_bAddrBookFromPane);
        return 0;
    });
    for (FrameHook h : {FrameHook::RunBlacklistManager, FrameHook::RunSystemSettings, FrameHook::UpdateTrayTip}) {
        SetFrameHook(h, [&reached, h](CMainFrame& frame, intptr_t arg) {
            reached << QStringLiteral("%1(%2) fields=%3")
                           .arg(QString::fromLatin1(FrameHookName(h)))
                           .arg(arg)
                           .arg(frame.m_vecCustomFields.size());
        });
    }
    UseDatabase();
    ASSERT_NE(Make(true), nullptr);
    EXPECT_EQ(m_frame->m_bAddrBookFromPane, 0);
    ClickLeaf(Hwnd(), 0);
    EXPECT_EQ(m_frame->m_bAddrBookFromPane, 1);
    EXPECT_TRUE(uitest::IsChecked(Hwnd(), "LocalAddrBook_btn"));
    ClickLeaf(Hwnd(), 1);
    ClickLeaf(Hwnd(), 9);
    // The settings dialog ran before the fields were read again from the database.
    EXPECT_EQ(reached, (QStringList{"OpenLocalAddrBook fromPane=1", "RunBlacklistManager(0) fields=0",
                                    "RunSystemSettings(1) fields=0", "UpdateTrayTip(0) fields=0"}));
    // After the settings dialog, the fields were read from the database: more than ten, with
    // M_Name first.
    EXPECT_GT(m_frame->m_vecCustomFields.size(), 10u);
    EXPECT_EQ(m_frame->m_vecCustomFields.front().C_Custom, "M_Name");
}

TEST_F(MainFramePagesTest, BackupWritesACopyTheShellOpensAndRestorePutsItBack)
{
    UseDatabase();
    int refreshes = 0;
    SetFrameHook(FrameHook::RefreshAfterRestore, [&](CMainFrame&, intptr_t) { ++refreshes; });
    ASSERT_NE(Make(true), nullptr);
    const QString backup = m_dbDir.filePath(QStringLiteral("backup.mdb"));

    m_script.Then([&](uitest::ModalContext& m) { m.ChoosePath(backup); });
    m_frame->OnCommand(ID_BACKUP_DATABASE);
    EXPECT_EQ(BoxTexts(), QStringList{"数据备份成功！"});
    // The sqlite3 shell reads the copy on its own, showing the backup is a real database file.
    EXPECT_EQ(Sqlite(backup, "SELECT C_Custom FROM Custom_F WHERE C_ShowOrder = 1"), "M_Name");

    // A path of 200 characters is refused with the plain box; nothing is written.
    const QString tooLong = m_dbDir.path() + QLatin1Char('/') + QString(200 - m_dbDir.path().size() - 5, QLatin1Char('b')) + ".mdb";
    ASSERT_EQ(tooLong.size(), 200);
    m_script.Then([&](uitest::ModalContext& m) { m.ChoosePath(tooLong); });
    m_frame->OnCommand(ID_BACKUP_DATABASE);
    EXPECT_FALSE(QFile::exists(tooLong));
    // The refusal is the only MessageBox-kind modal shown, while BoxTexts still holds just the
    // success text, so the two boxes arrive by different paths.
    EXPECT_EQ(m_script.Count(platform::ui::ModalKind::MessageBox), 1);
    EXPECT_EQ(BoxTexts().size(), 1);

    // The live file changes; the restore brings the backup back and refreshes the address book.
    EXPECT_EQ(Sqlite(m_dbPath, "UPDATE Custom_F SET C_Name = '改过' WHERE C_ShowOrder = 1"), "");
    m_script.Then([&](uitest::ModalContext& m) { m.ChoosePath(backup); });
    m_frame->OnCommand(ID_RESTORE_DATABASE);
    EXPECT_EQ(BoxTexts().last(), "数据还原成功！");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(Sqlite(m_dbPath, "SELECT C_Name FROM Custom_F WHERE C_ShowOrder = 1"), "姓名");
}

TEST_F(MainFramePagesTest, TheFrameStopsItsTaskBeforeAnythingTheTaskReadsGoes)
{
    std::atomic<int> reads{0};
    std::atomic<bool> menuThereAfterStop{false};
    std::atomic<bool> stopSeen{false};
    SetTaskBody(kTaskGetAfterSendSms, [&](TaskContext& ctx) {
        CMainFrame* frame = ctx.Frame();
        ctx.CloseBusy();
        while (!ctx.StopRequested()) {
            // The task reads the menu on the UI thread about every millisecond; a non-zero count
            // shows it is running.
            ctx.RunOnUi([&] { reads += static_cast<int>(frame->m_hMainMenu->actions().size()); });
            std::this_thread::sleep_for(1ms);
        }
        stopSeen = true;
        // Its last look at the frame, after the stop request.
        ctx.RunOnUi([&] {
            // This check runs after the stop request, so it is true only if the menu, the busy
            // dialog's state and the layout are all still there when the task is stopped.
            menuThereAfterStop = frame->m_hMainMenu && frame->m_dlgBusy.m_strGifName == "loading.gif" &&
                                 frame->FindControl(QStringLiteral("layout_hadSendSmsFirst")) != nullptr;
        });
        return 0;
    });
    ASSERT_NE(Make(true), nullptr);
    ClickLeaf(Hwnd(), 3);
    ASSERT_TRUE(frametest::WaitUntil([&] { return reads.load() > 0; }));
    Destroy();
    EXPECT_TRUE(stopSeen.load());
    EXPECT_TRUE(menuThereAfterStop.load());
    // The frame ended without leaving any task thread abandoned.
    EXPECT_EQ(AbandonedTaskThreadCount(), 0);
}

} // namespace
