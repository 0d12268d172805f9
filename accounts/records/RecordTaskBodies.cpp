/*
 * Task bodies of the record pages. Each one reads its page's inputs on the UI thread and empties
 * its list there. It then fetches on the task thread, and for an administrator also refreshes the
 * sub-account list. It finishes by swapping the loading page for the record page. A body returns
 * -1 when the frame or its skin window is gone, which skips the finish.
 */
#include "accounts/records/RecordTaskBodies.h"

#include "accounts/records/RecordDates.h"
#include "accounts/records/RecordLists.h"
#include "accounts/records/RecordTask.h"
#include "accounts/records/ReceivedSmsPage.h"
#include "accounts/records/SentRecordsPage.h"
#include "accounts/records/SubAccountFilter.h"
#include "accounts/records/TimedSmsPage.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"
#include "shell/task/TaskBodies.h"
#include "shell/task/TaskContext.h"
#include "shell/task/TaskNames.h"

namespace accounts {
namespace {

using platform::skin::SkinWindow;
using shell::CMainFrame;
using shell::TaskContext;

// Skin names of the pages that FinishRecordTask shows in place of "layout_progress".
const QString kSentPage = QStringLiteral("layout_hadSendSmsFirst");
const QString kTimedPage = QStringLiteral("layout_timingSmsInfo");
const QString kReceivedPage = QStringLiteral("layout_receiveSmsInfo");

void EmptyList(shell::CRSListCtrl* list)
{
    // A missing list is skipped; the list pointers are QPointers and may be null.
    if (list)
        list->DeleteAllItems();
}

QString ControlText(SkinWindow& window, const QString& name)
{
    platform::skin::SkinControl* control = window.FindControl(name);
    // A missing control reads as empty text.
    return control ? control->GetText() : QString();
}

// The first run of the sent SMS or colour page: the last few days of the whole company (an
// administrator) or of the user.
int ShowRecentSentRecords(TaskContext& ctx)
{
    const QString target = FixedTarget();
    ctx.RunOnUi([&ctx] {
        if (CMainFrame* frame = ctx.Frame())
            EmptyList(RecordListsOf(*frame).sent);
    });
    // The first run rebuilds the columns and has no keyword; its range runs from RecentStartDate
    // to TodayDate.
    FillSentReportList(ctx, true, QString(), RecentStartDate(), TodayDate(), target);
    if (shell::g_bIsAdmin)
        FetchSubAccountList(ctx);
    // This step does nothing; it only checks that the frame and skin window still exist after the
    // fetches, and returns -1 otherwise so the page is not swapped.
    if (!WithSkinWindow(ctx, [](CMainFrame&, SkinWindow&) {}))
        return -1;
    FinishRecordTask(ctx, kSentPage);
    return 0;
}

// The query of the sent page: the month, days, keyword and account of its bar.
int QueryChosenSentRecords(TaskContext& ctx)
{
    QString yearMonth, firstDay, lastDay, keyword, target;
    // All five bar values are read in one UI step, and the list is emptied in that same step.
    const bool found = WithSkinWindow(ctx, [&](CMainFrame& frame, SkinWindow& window) {
        yearMonth = ControlText(window, QStringLiteral("combobox_hadSendSmsFirst_sendyear"));
        firstDay = ControlText(window, QStringLiteral("edit_hadSendSmsFirst_sendBday"));
        lastDay = ControlText(window, QStringLiteral("edit_hadSendSmsFirst_sendEday"));
        keyword = ControlText(window, QStringLiteral("edit_hadSendSmsFirst_CheckText"));
        target = ChosenTarget(&window, QStringLiteral("combobox_subAccountInfo_hadSendSms"));
        EmptyList(RecordListsOf(frame).sent);
    });
    if (!found)
        return -1;
    // resetColumns is false, so the columns built by the first run are kept. QueryDate pairs each
    // day with the chosen month.
    FillSentReportList(ctx, false, keyword, QueryDate(yearMonth, firstDay), QueryDate(yearMonth, lastDay), target);
    FinishRecordTask(ctx, kSentPage);
    return 0;
}

int ShowTimedRecords(TaskContext& ctx)
{
    QString target;
    const bool found = WithSkinWindow(ctx, [&](CMainFrame& frame, SkinWindow& window) {
        target = ChosenTarget(&window, QStringLiteral("combobox_subAccountInfo_timingSms"));
        EmptyList(RecordListsOf(frame).timed);
    });
    if (!found)
        return -1;
    FillTimedSmsList(ctx, target);
    // The sub-account list is fetched only for an administrator, and only after the records are
    // filled.
    if (shell::g_bIsAdmin)
        FetchSubAccountList(ctx);
    FinishRecordTask(ctx, kTimedPage);
    return 0;
}

int ShowReceivedMessages(TaskContext& ctx)
{
    QString target;
    const bool found = WithSkinWindow(ctx, [&](CMainFrame& frame, SkinWindow& window) {
        target = ChosenTarget(&window, QStringLiteral("combobox_subAccountInfo_receiveSms"));
        EmptyList(RecordListsOf(frame).received);
    });
    if (!found)
        return -1;
    FillListCtrl_ReceiveSms(ctx, target);
    if (shell::g_bIsAdmin)
        FetchSubAccountList(ctx);
    FinishRecordTask(ctx, kReceivedPage);
    return 0;
}

} // namespace

void RegisterRecordTaskBodies()
{
    // The SMS and colour first runs share one body; FillSentReportList picks the report kind from
    // the frame's m_nCheckSmsType.
    shell::SetTaskBody(shell::kTaskGetAfterSendSms, ShowRecentSentRecords);
    shell::SetTaskBody(shell::kTaskGetAfterSendColorSms, ShowRecentSentRecords);
    shell::SetTaskBody(shell::kTaskGetAfterSendSmsByCheck, QueryChosenSentRecords);
    shell::SetTaskBody(shell::kTaskGetTimingSms, ShowTimedRecords);
    shell::SetTaskBody(shell::kTaskGetReceiveSms, ShowReceivedMessages);
}

} // namespace accounts
