/*
 * Builds and fills the timed-send page's list and handles its double-click, right-click, detail
 * and delete commands. CreateTimedSmsList stores the list in the frame's record lists, where
 * TimedList finds it later. FillTimedSmsList runs on a task and hands the reply rows to a UI
 * callback, which rewrites the task-type field and replaces the list's rows. The mouse handlers
 * act only when RecordListsOf(frame).notifiedRow is not -1, and the commands work on the first
 * selected row.
 */
#include "accounts/records/TimedSmsPage.h"

#include "accounts/detail/BatchCounts.h"
#include "accounts/detail/CSendTimingDetailDlg.h"
#include "accounts/records/RecordFetch.h"
#include "accounts/records/RecordLists.h"
#include "accounts/records/RecordTask.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/frame/CMainFrame.h"

namespace accounts {

using shell::CMainFrame;
using shell::CRSListCtrl;

namespace {

constexpr RecordColumn kTimedColumns[] = {
    {u"信息编号", shell::LVCFMT_LEFT, 100}, {u"发送时间", shell::LVCFMT_CENTER, shell::kDateTimeColumnWidth},
    {u"信息内容", shell::LVCFMT_CENTER, 200}, {u"信息类型", shell::LVCFMT_CENTER, 100},
    {u"任务类型", shell::LVCFMT_CENTER, 70},  {u"提交量", shell::LVCFMT_CENTER, 50},
    {u"完成量", shell::LVCFMT_CENTER, 50},    {u"发送人", shell::LVCFMT_CENTER, 70},
};
// This is the index of the task-type column, the fifth of kTimedColumns, whose field
// FillTimedSmsList rewrites with TimedTaskKind.
constexpr int kIsTimingColumn = 4;

CRSListCtrl* TimedList(CMainFrame& frame)
{
    return RecordListsOf(frame).timed;
}

} // namespace

void CreateTimedSmsList(CMainFrame& frame)
{
    CRSListCtrl* list = CreateRecordList(frame, QStringLiteral("listview_timingSmsInfo"), kTimedSmsListId, false);
    RecordListsOf(frame).timed = list;
    if (list)
        InsertTimedSmsColumns(*list);
}

void InsertTimedSmsColumns(CRSListCtrl& list)
{
    list.DeleteAllItems();
    InsertRecordColumns(list, kTimedColumns);
}

QString TimedTaskKind(const QString& isTiming)
{
    if (isTiming.compare(QLatin1String("1"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("定时");
    if (isTiming.compare(QLatin1String("2"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("提醒");
    return isTiming;
}

void FillTimedSmsList(shell::TaskContext& ctx, const QString& targetLoginName)
{
    // The reply's fields come in the columns' order.
    FetchAndFill(ctx, TimedReportsRequest(targetLoginName), QStringLiteral("SendRecord"), TimedRecordFields(),
                 [](CMainFrame& frame, std::vector<QStringList>& replyRows) {
                     CRSListCtrl* list = TimedList(frame);
                     if (!list)
                         return;
                     std::vector<shell::ListRow> rows;
                     rows.reserve(replyRows.size());
                     for (QStringList& fields : replyRows) {
                         // Each reply row needs at least five fields here. A row's "2" becomes 提醒
                         // before the row is copied into a ListRow.
                         fields[kIsTimingColumn] = TimedTaskKind(fields[kIsTimingColumn]);
                         rows.push_back({std::vector<QString>(fields.begin(), fields.end())});
                     }
                     // The converted rows replace the list's contents in one move, after the whole
                     // reply has been handled.
                     list->SetRows(std::move(rows));
                 });
}

void OnTimedListDblClk(CMainFrame& frame)
{
    if (RecordListsOf(frame).notifiedRow != -1)
        ShowTimedRecordDetail(frame);
}

void OnTimedListRClick(CMainFrame& frame)
{
    if (RecordListsOf(frame).notifiedRow == -1)
        return;
    RunRecordMenu(frame, QStringLiteral("定时短信明细"),
                  {{ID_TIMED_RECORD_DETAIL, QStringLiteral("查看明细(&C)")}, {ID_TIMED_RECORD_DELETE, QStringLiteral("删除(&D)")}});
}

void ShowTimedRecordDetail(CMainFrame& frame)
{
    CRSListCtrl* list = TimedList(frame);
    if (!HasSelectedRow(list))
        return;
    const int row = FirstSelectedRow(list);
    // Columns 7, 6 and 5 are the sender, the completed count and the submitted count, and they are
    // passed in that order.
    const TimedBatchCounts counts =
        MakeTimedBatchCounts(list->GetItemText(row, 7), list->GetItemText(row, 6), list->GetItemText(row, 5));
    // Column 0, the message number, is trimmed before it names the batch. counts is passed by
    // address and lives until the modal dialog returns.
    CSendTimingDetailDlg dialog(list->GetItemText(row, 0).trimmed(), &counts);
    dialog.DoModal();
}

void DeleteTimedRecord(CMainFrame& frame)
{
    // The callback given to DeleteSelectedBatch reopens the page through ShowTimingSmsPage, which
    // refreshes the list.
    DeleteSelectedBatch(TimedList(frame), QStringLiteral("DeleteWaitSmsReport"),
                        [&frame] { frame.ShowTimingSmsPage(nullptr, 0, 0); });
}

} // namespace accounts
