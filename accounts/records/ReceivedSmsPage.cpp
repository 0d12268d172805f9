/*
 * Runs the received-message page: it creates the list, fills it from the service on a task thread,
 * and handles the row commands and the buttons. FillListCtrl_ReceiveSms fetches Records;
 * NameSenders turns each Record into a row, with a name taken from the local address book; the
 * rows are then set on the UI thread. The menu commands act on the selection of the same list,
 * found through RecordListsOf. Delete and clear send DeleteSmsMo requests and then either drop a
 * row or reload the page. Export copies the list's shown text into a workbook.
 */
#include "accounts/records/ReceivedSmsPage.h"

#include "accounts/records/RecordFetch.h"
#include "accounts/subaccounts/ChildAccountChange.h"
#include "accounts/records/RecordLists.h"
#include "accounts/records/RecordTask.h"
#include "addressbook/blacklist/BlacklistEntry.h"
#include "core/log/Logger.h"
#include "messaging/SendPages.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/db/ContactStatements.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/dialogs/CShowSendErrorDes.h"
#include "shell/dialogs/FileChoosers.h"
#include "shell/frame/CMainFrame.h"
#include "shell/task/TaskContext.h"
#include "workbook/XlsBook.h"
#include "workbook/XlsCell.h"

namespace accounts {

using shell::CMainFrame;
using shell::CRSListCtrl;

namespace {

// The export's title row is also taken from this table. Its order matches the rows NameSenders
// builds and the column indexes 1 to 4 that detail, reply and blacklist read.
constexpr RecordColumn kReceivedColumns[] = {
    {u"序号", shell::LVCFMT_LEFT, 100},    {u"接收时间", shell::LVCFMT_CENTER, shell::kDateTimeColumnWidth},
    {u"姓名", shell::LVCFMT_CENTER, 120},  {u"手机号码", shell::LVCFMT_CENTER, 120},
    {u"内容", shell::LVCFMT_CENTER, 300},
};
// Export indexes kReceivedColumns up to this count, so it must equal the table's length.
constexpr int kColumnCount = 5;

// The fields of a received Record, as ReceivedRecordFields orders them.
enum Field { kId, kContext, kSim, kMoTime };

CRSListCtrl* ReceivedList(CMainFrame& frame)
{
    return RecordListsOf(frame).received;
}

// Any error other than a failed create is shown as a write failure.
QString ExportFailureReason(workbook::XlsError error)
{
    switch (error) {
    case workbook::XlsError::kCannotCreate:
        return QStringLiteral("无法创建文件");
    default:
        return QStringLiteral("写入失败");
    }
}

} // namespace

void CreateReceivedSmsList(CMainFrame& frame)
{
    CRSListCtrl* list = CreateRecordList(frame, QStringLiteral("listview_receiveSmsInfo"), kReceivedSmsListId, false);
    // The slot is written even with null, so later commands find that no list exists.
    RecordListsOf(frame).received = list;
    if (!list)
        return;
    InsertRecordColumns(*list, kReceivedColumns);
}

bool LookupContactNameByHandset(platform::db::Connection& db, const QString& number, QString& name)
{
    const platform::db::QueryResult found = shell::FindContactsByHandset(db, number);
    // No status, no row, or a null M_Name all count as not found. Only the first matching row is
    // used.
    if (!found.status || found.rows.size() == 0 || found.rows.isNull(0, u"M_Name"))
        return false;
    name = found.rows.text(0, u"M_Name").trimmed();
    return true;
}

bool NameSenders(const std::vector<QStringList>& records, std::vector<shell::ListRow>& rows)
{
    // One session serves every look-up. Without it, every sender becomes kUnknownSender and the
    // function returns false.
    shell::LocalDatabaseSession session;
    if (!session)
        QLOG_INFO("The local address book cannot be read; the senders stay unnamed.");
    rows.reserve(records.size());
    QStringList logLines; // written in one go: a file append per row would cost more than the look-ups
    logLines.reserve(static_cast<qsizetype>(records.size()));
    for (const QStringList& record : records) {
        QString name;
        // A failed look-up and an empty name both fall back to kUnknownSender.
        if (!session || !LookupContactNameByHandset(session.connection(), record[kSim], name) || name.isEmpty())
            name = QString::fromUtf16(kUnknownSender);
        // The row order (Id, MoTime, name, Sim, Context) follows kReceivedColumns.
        rows.push_back({{record[kId], record[kMoTime], name, record[kSim], record[kContext]}});
        // Logs the index of the row just added, so the first Record logs 0.
        logLines << QStringLiteral("nSendRecord = %1").arg(rows.size() - 1);
    }
    QLOG_INFO_LINES(logLines);
    return static_cast<bool>(session);
}

void FillListCtrl_ReceiveSms(shell::TaskContext& ctx, const QString& targetLoginName)
{
    // Each row's fields come in ReceivedRecordFields' order, which the Field enum indexes.
    const RecordReply reply = FetchRecords(ReceivedSmsRequest(targetLoginName), QStringLiteral("Record"), ReceivedRecordFields());
    if (!reply.Ok()) {
        ShowRecordFailure(ctx, reply);
        return;
    }
    std::vector<shell::ListRow> rows;
    // The names are looked up here on the task thread, before any UI work.
    const bool named = NameSenders(reply.rows, rows);
    ctx.RunOnUi([&] {
        // The frame and its list are checked on the UI thread; if either is missing, the rows are
        // dropped.
        if (CMainFrame* frame = ctx.Frame(); frame && ReceivedList(*frame))
            ReceivedList(*frame)->SetRows(std::move(rows));
    });
    if (!named) {
        // Said once the page is shown and the busy dialog closed.
        ctx.CloseBusy();
        ctx.RunOnUi([] { ShowRecordMessage(QStringLiteral("读取本地通讯录失败，姓名未能显示！")); });
    }
}

void OnReceivedListRClick(CMainFrame& frame)
{
    // -1 means the click hit no row, so no menu is shown.
    if (RecordListsOf(frame).notifiedRow == -1)
        return;
    RunRecordMenu(frame, QStringLiteral("接收短信"),
                  {{ID_RECEIVED_DETAIL, QStringLiteral("详细(&I)")},
                   {ID_RECEIVED_REPLY, QStringLiteral("回复(&R)")},
                   {ID_RECEIVED_DELETE, QStringLiteral("删除(&D)")},
                   {ID_RECEIVED_BLACKLIST, QStringLiteral("加入黑名单(&A)")}});
}

void ShowReceivedSmsDetail(CMainFrame& frame)
{
    CRSListCtrl* list = ReceivedList(frame);
    const int row = FirstSelectedRow(list);
    if (row < 0)
        return;
    // Columns 1 to 4 (time, name, number, content), separated by blank lines.
    const QString text = QStringLiteral("时间：") + list->GetItemText(row, 1) + QStringLiteral("\r\n\r\n姓名：") +
                         list->GetItemText(row, 2) + QStringLiteral("\r\n\r\n号码：") + list->GetItemText(row, 3) +
                         QStringLiteral("\r\n\r\n内容：") + list->GetItemText(row, 4);
    shell::CShowSendErrorDes viewer(text, text.size());
    viewer.DoModal();
}

void ReplyToReceivedSms(CMainFrame& frame)
{
    CRSListCtrl* list = ReceivedList(frame);
    // Switches to the send tab first. A missing window or button skips only that step.
    if (platform::skin::SkinWindow* window = frame.GetSkinWindow())
        if (platform::skin::SkinControl* tab = window->FindControl(QStringLiteral("SendBusiSms_btn")))
            tab->Select(1);
    messaging::SendPages& pages = messaging::SendPagesOf(frame);
    // The recipients are replaced, not appended to; each selected row adds its name and number, in
    // order.
    pages.m_vecRecipients.clear();
    // The null check on list guards every step. GetNextItem walks the selection until it returns a
    // negative row.
    for (int row = FirstSelectedRow(list); list && row >= 0; row = list->GetNextItem(row, shell::LVNI_SELECTED))
        pages.m_vecRecipients.emplace_back(list->GetItemText(row, 2), list->GetItemText(row, 3), -1);
    if (pages.m_listSmsRecipients)
        pages.RefreshRecipientPage(*pages.m_listSmsRecipients);
}

void DeleteReceivedSms(CMainFrame& frame)
{
    CRSListCtrl* list = ReceivedList(frame);
    // Nothing is sent without a selected row and a yes.
    if (!HasSelectedRow(list) || !ConfirmRecordAction(QStringLiteral("确定删除吗,点[否]取消删除?")))
        return;
    const int row = FirstSelectedRow(list);
    if (row < 0)
        return;
    // The Id in column 0 names the record to the service. Only the first selected row is deleted.
    const QString id = list->GetItemText(row, 0).trimmed();
    // No item name and no fields are given, since only the outcome is used.
    const RecordReply reply = FetchRecords(DeleteReceivedRequest(id, false), QString(), {});
    // With no reply, the list is left untouched and the user is asked to retry.
    if (reply.outcome == RecordReply::Outcome::NoReply) {
        ShowRecordMessage(QStringLiteral("删除请求失败，请重试！"));
        return;
    }
    if (reply.outcome == RecordReply::Outcome::Unreadable) {
        // The service may have deleted it: the list shows what it now holds.
        frame.OnBtnReceiveSmsClick(nullptr, 0, 0);
        ShowRecordMessage(UnreadableChangeText());
        return;
    }
    if (!reply.Ok()) {
        // The refusal text carries the service's reason, and forceQuit is passed on with it.
        ShowRecordMessage(reply.FailureText(QStringLiteral("删除")), reply.forceQuit);
        return;
    }
    // The row of the Id that was sent, wherever it is now.
    for (int r = 0; r < list->GetItemCount(); ++r) {
        if (list->GetItemText(r, 0).trimmed() == id) {
            // If no row holds the Id any more, nothing is removed, and success is still shown.
            list->DeleteItem(r);
            break;
        }
    }
    ShowRecordMessage(QStringLiteral("删除成功"));
}

void AddSenderToBlacklist(CMainFrame& frame)
{
    CRSListCtrl* list = ReceivedList(frame);
    if (!HasSelectedRow(list) || !ConfirmRecordAction(QStringLiteral("确定加入黑名单吗,点[否]取消操作?")))
        return;
    const int row = FirstSelectedRow(list);
    if (row < 0)
        return;
    // The number in column 3 is checked for the blacklist form before the database is opened.
    const QString number = list->GetItemText(row, 3).trimmed();
    if (!addressbook::IsBlacklistNumberForm(number)) {
        ShowRecordMessage(QStringLiteral("手机号码输入不正确，不能加入黑名单！"));
        return;
    }
    addressbook::BlacklistAddResult result = addressbook::BlacklistAddResult::Failed;
    {
        shell::LocalDatabaseSession session;
        if (session)
            result = addressbook::AddBlacklistEntry(session.connection(), number);
        else
            shell::LogDatabaseError("AddSenderToBlacklist", session.status());
    }
    switch (result) {
    case addressbook::BlacklistAddResult::Added:
        ShowRecordMessage(QStringLiteral("成功加入黑名单！"));
        return;
    case addressbook::BlacklistAddResult::AlreadyListed:
        ShowRecordMessage(QStringLiteral("此号码已在黑名单中！"));
        return;
    case addressbook::BlacklistAddResult::Failed:
        ShowRecordMessage(QStringLiteral("加入黑名单失败！"));
        return;
    }
}

int ClearReceivedSms(CMainFrame& frame)
{
    // One click would empty the service's whole inbox: asked first.
    if (!ConfirmRecordAction(QStringLiteral("确定要清空全部接收短信吗？")))
        return 0;
    // An empty Id with ClearAll set to true asks the service to clear everything.
    const RecordReply reply = FetchRecords(DeleteReceivedRequest(QString(), true), QString(), {});
    if (reply.outcome == RecordReply::Outcome::NoReply) {
        ShowRecordMessage(QStringLiteral("清空记录请求失败，请重试！"));
        return 0;
    }
    if (reply.outcome == RecordReply::Outcome::Unreadable) {
        // As in delete: the service may have cleared the records, so the list is reloaded.
        frame.OnBtnReceiveSmsClick(nullptr, 0, 0);
        ShowRecordMessage(UnreadableChangeText());
        return 0;
    }
    if (!reply.Ok()) {
        ShowRecordMessage(reply.FailureText(QStringLiteral("清空记录")), reply.forceQuit);
        return 0;
    }
    // On success the page is reloaded instead of emptied locally, so the list shows what the
    // service holds.
    frame.OnBtnReceiveSmsClick(nullptr, 0, 0);
    ShowRecordMessage(QStringLiteral("清空记录成功"));
    return 0;
}

int ExportReceivedSms(CMainFrame& frame)
{
    QString path;
    // A cancelled chooser returns -1; every other path returns 0.
    if (!shell::ChooseXlsSavePath(frame.GetHwnd(), path))
        return -1;
    CRSListCtrl* list = ReceivedList(frame);
    const int rows = list ? list->GetItemCount() : 0;
    workbook::XlsBook book;
    book.NewBook();
    book.RenameDefaultSheet(QStringLiteral("MyCommBook"));
    workbook::XlsSheet* sheet = book.FindSheet(QStringLiteral("MyCommBook"));
    // An empty list (or a missing list) writes no file and shows nothing.
    if (!sheet || rows == 0)
        return 0;
    for (int c = 0; c < kColumnCount; ++c)
        workbook::SetCellWideString(book.GetCell(sheet, 0, c), QString::fromUtf16(kReceivedColumns[c].heading));
    // Row 0 holds the titles, so list row r goes to sheet row r + 1. Filling stops at the first
    // cell the book refuses.
    for (int r = 0; r < rows && book.RefusedCellCount() == 0; ++r)
        for (int c = 0; c < kColumnCount; ++c)
            workbook::SetCellWideString(book.GetCell(sheet, r + 1, c), list->GetItemText(r, c).trimmed());
    // A list past the format's rows is not written at all, rather than cut.
    const QString failure = QStringLiteral("记录导出失败，原因：");
    if (book.RefusedCellCount() > 0)
        ShowRecordMessage(failure + QStringLiteral("超过65535行"));
    else if (!book.SaveBookAs(path))
        ShowRecordMessage(failure + ExportFailureReason(book.LastError()));
    return 0;
}

} // namespace accounts
