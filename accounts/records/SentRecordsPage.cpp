/*
 * The sent-records page. On the task thread, FillSentReportList reads the frame's m_nCheckSmsType,
 * picks SMS or colour, and fetches that report. SentRows then turns the reply into list rows.
 * QuerySentRecords starts the query task from the bar, and deleting a batch reruns that query to
 * refresh the list. The detail command reads counts from the selected row's visible and hidden
 * columns.
 */
#include "accounts/records/SentRecordsPage.h"

#include "accounts/detail/BatchCounts.h"
#include "accounts/detail/CAfterSendDetailDlg.h"
#include "accounts/detail/CSendColorDetailDlg.h"
#include "accounts/records/RecordDates.h"
#include "accounts/records/RecordFetch.h"
#include "accounts/records/RecordLists.h"
#include "accounts/records/RecordTask.h"
#include "core/log/Logger.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/frame/CMainFrame.h"
#include "shell/task/BusyDialogPort.h"
#include "shell/task/TaskContext.h"
#include "shell/task/TaskNames.h"
#include "shell/task/TaskStarter.h"

namespace accounts {

using platform::skin::SkinControl;
using platform::skin::SkinWindow;
using shell::CMainFrame;
using shell::CRSListCtrl;

namespace {

// Columns 9 to 11 (the carriers' counts) are hidden: the detail command hands them on.
constexpr RecordColumn kSentColumns[] = {
    {u"信息编号", shell::LVCFMT_LEFT, 100},  {u"信息类型", shell::LVCFMT_CENTER, 100},
    {u"信息内容", shell::LVCFMT_CENTER, 150}, {u"提交量", shell::LVCFMT_CENTER, 50},
    {u"成功量", shell::LVCFMT_CENTER, 50},    {u"失败量", shell::LVCFMT_CENTER, 50},
    {u"状态", shell::LVCFMT_CENTER, 50},      {u"发送时间", shell::LVCFMT_CENTER, shell::kDateTimeColumnWidth},
    {u"更新时间", shell::LVCFMT_CENTER, shell::kDateTimeColumnWidth},  {u"移动", shell::LVCFMT_CENTER, 0},
    {u"联通", shell::LVCFMT_CENTER, 0},       {u"电信", shell::LVCFMT_CENTER, 0},
    {u"发送人", shell::LVCFMT_CENTER, 70},
};
// Indexes of the zero-width carrier columns in kSentColumns. SentRows clears them for colour rows,
// so each colour row must have at least 12 fields.
constexpr int kCarrierColumns[] = {9, 10, 11};

CRSListCtrl* SentList(CMainFrame& frame)
{
    return RecordListsOf(frame).sent;
}

QString ControlText(SkinWindow* window, const QString& name)
{
    // Unlike the task bodies' version, this one needs a non-null window.
    SkinControl* control = window->FindControl(name);
    return control ? control->GetText() : QString();
}

} // namespace

void CreateSentReportList(CMainFrame& frame)
{
    // The list allows only one selection, so the first selected row is the selected row.
    RecordListsOf(frame).sent = CreateRecordList(frame, QStringLiteral("listview_hadSendSmsFirst"), kSentReportListId, true);
}

void ResetSentReportColumns(CRSListCtrl& list, int checkSmsType)
{
    list.DeleteAllItems();
    // Columns are removed from the last to the first, so the indexes still to be removed stay
    // valid.
    for (int c = list.GetColumnCount() - 1; c >= 0; --c)
        list.DeleteColumn(c);
    int index = 0;
    // Each entry is copied, so changing the heading leaves the constexpr table alone. For example,
    // a colour type sets column 2 to "彩信标题".
    for (RecordColumn column : kSentColumns) {
        // Column 2 names what the kind shows.
        if (index == 2 && checkSmsType != shell::TYPE_COMMON_SMS)
            column.heading = u"彩信标题";
        InsertRecordColumn(list, index++, column);
    }
}

void FillSentReportList(shell::TaskContext& ctx, bool resetColumns, const QString& keyword, const QString& startDate,
                        const QString& endDate, const QString& targetLoginName)
{
    // If the frame is gone, the type stays common SMS and an SMS report is still requested; its
    // fill is then skipped.
    int checkSmsType = shell::TYPE_COMMON_SMS;
    ctx.RunOnUi([&] {
        CMainFrame* frame = ctx.Frame();
        if (!frame)
            return;
        checkSmsType = frame->m_nCheckSmsType;
        if (CRSListCtrl* list = SentList(*frame); list && resetColumns)
            ResetSentReportColumns(*list, checkSmsType);
    });
    // Any type other than TYPE_COMMON_SMS is treated as colour.
    const SentKind kind = checkSmsType == shell::TYPE_COMMON_SMS ? SentKind::Sms : SentKind::Color;
    if (kind == SentKind::Sms)
        QLOG_INFO("普通短信 m_nCheckSmsType == TYPE_COMMON_SMS");
    else
        QLOG_INFO("彩信 m_nCheckSmsType == TYPE_COLOR_SMS");
    FetchAndFill(ctx, SentReportsRequest(kind, targetLoginName, startDate, endDate, keyword), QStringLiteral("SendRecord"),
                 SentRecordFields(kind), [kind](CMainFrame& frame, std::vector<QStringList>& replyRows) {
                     if (CRSListCtrl* list = SentList(frame))
                         list->SetRows(SentRows(kind, replyRows));
                 });
}

std::vector<shell::ListRow> SentRows(SentKind kind, std::vector<QStringList>& replyRows)
{
    std::vector<shell::ListRow> rows;
    rows.reserve(replyRows.size());
    for (QStringList& fields : replyRows) {
        if (kind == SentKind::Color)
            for (int c : kCarrierColumns)
                fields[c].clear();
        // Fields are moved into the row, which leaves replyRows holding moved-from strings.
        rows.push_back({std::vector<QString>(std::make_move_iterator(fields.begin()), std::make_move_iterator(fields.end()))});
    }
    return rows;
}

int QuerySentRecords(CMainFrame& frame)
{
    shell::TaskStartRequest request;
    request.name = QString::fromUtf16(shell::kTaskGetAfterSendSmsByCheck);
    request.owner = &frame;
    request.busy = shell::BusyDialogPort(&frame.m_dlgBusy);
    // A repeat of the task that is already running returns 0 and changes nothing.
    if (shell::IsRepeatStart(frame.m_pTaskThread, request))
        return 0;
    // Another page's task stops first, even when the days are refused.
    shell::ReleaseCurrentTask(frame.m_pTaskThread);
    SkinWindow* window = frame.GetSkinWindow();
    if (!window)
        return -1;
    // Refused days return 0 after the running task was already released, so the list keeps its
    // rows and no busy dialog opens.
    if (!AcceptQueryDays(ControlText(window, QStringLiteral("edit_hadSendSmsFirst_sendBday")),
                         ControlText(window, QStringLiteral("edit_hadSendSmsFirst_sendEday"))))
        return 0;
    // The pointer to the window is captured for the page steps, which hide the record page and
    // show the redrawn progress layout.
    request.pageSteps = [window] {
        if (SkinControl* page = window->FindControl(QStringLiteral("layout_hadSendSmsFirst")); page && page->IsVisible())
            page->Show(false);
        if (SkinControl* progress = window->FindControl(QStringLiteral("layout_progress"))) {
            progress->Show(true);
            progress->Redraw();
        }
    };
    frame.m_dlgBusy.m_strGifName = QString::fromUtf16(shell::kBusyGifLoading);
    // Only StartFailed gives -1; every other outcome gives 0.
    return shell::RunTaskStarter(frame.m_pTaskThread, request) == shell::TaskStartOutcome::StartFailed ? -1 : 0;
}

void OnSentListDblClk(CMainFrame& frame)
{
    // A double-click on empty space leaves notifiedRow at -1 and opens nothing.
    if (RecordListsOf(frame).notifiedRow != -1)
        ShowSentRecordDetail(frame);
}

void OnSentListRClick(CMainFrame& frame)
{
    if (RecordListsOf(frame).notifiedRow == -1)
        return;
    RunRecordMenu(frame, QStringLiteral("已发送明细"),
                  {{ID_SENT_RECORD_DETAIL, QStringLiteral("查看明细(&C)")}, {ID_SENT_RECORD_DELETE, QStringLiteral("删除(&D)")}});
}

// The detail follows the selection, not notifiedRow. The selection check must come first, because
// GetItemText is read without checking the row.
void ShowSentRecordDetail(CMainFrame& frame)
{
    CRSListCtrl* list = SentList(frame);
    if (!HasSelectedRow(list))
        return;
    const int row = FirstSelectedRow(list);
    const QString sendId = list->GetItemText(row, 0).trimmed();
    if (frame.m_nCheckSmsType == shell::TYPE_COMMON_SMS) {
        const auto cell = [list, row](int column) { return list->GetItemText(row, column); };
        // Columns 3 to 5 are the visible counts and 9 to 11 the hidden carrier counts of that row.
        const SendBatchCounts counts = MakeSendBatchCounts(cell(3), cell(4), cell(5), cell(9), cell(10), cell(11));
        CAfterSendDetailDlg dialog(sendId, &counts);
        dialog.DoModal();
        return;
    }
    // A type that is neither common nor colour opens no dialog.
    if (frame.m_nCheckSmsType == shell::TYPE_COLOR_SMS) {
        CSendColorDetailDlg dialog(sendId);
        dialog.DoModal();
    }
}

void DeleteSentRecord(CMainFrame& frame)
{
    // Any type other than TYPE_COLOR_SMS uses the SMS delete.
    const QString apiType = frame.m_nCheckSmsType == shell::TYPE_COLOR_SMS ? QStringLiteral("DeleteSendMmsReport")
                                                                           : QStringLiteral("DeleteSendReport");
    // The refresh reruns the query with the bar's current values, so it may stop as a repeat start
    // or at refused days.
    DeleteSelectedBatch(SentList(frame), apiType, [&frame] { QuerySentRecords(frame); });
}

} // namespace accounts
