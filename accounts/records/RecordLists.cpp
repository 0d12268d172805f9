/*
 * Shared helpers of the record pages. Each list is created inside a skin placeholder and attached
 * to it. The list's clicks become frame notifications, with the clicked row stored first in the
 * frame's single RecordLists. Context menus pass the picked command id to the frame's OnCommand.
 * DeleteSelectedBatch asks, checks the selection again, sends one delete and reports the result by
 * outcome.
 */
#include "accounts/records/RecordLists.h"

#include "accounts/records/RecordFetch.h"
#include "accounts/subaccounts/ChildAccountChange.h"
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "platform/ui/ModalRunner.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"

#include <QCursor>
#include <QMenu>

namespace accounts {
void ShowRecordMessage(const QString& text, bool forceQuit)
{
    shell::ShowMessageAndWait(text, forceQuit);
}

// Only an m_nResult of 1 counts as yes; every other result is taken as no.
bool ConfirmRecordAction(const QString& question)
{
    shell::CShowMsgDlg box(question, false);
    box.DoModal();
    return box.m_nResult == 1;
}

void InsertRecordColumn(shell::CRSListCtrl& list, int index, const RecordColumn& column)
{
    // The heading is a UTF-16 literal from a RecordColumn table, converted here for each insert.
    list.InsertColumn(index, QString::fromUtf16(column.heading), column.format, column.width);
}

RecordLists& RecordListsOf(shell::CMainFrame& frame)
{
    // The frame holds one RecordLists. The first call adds it and later calls find it, so every
    // page shares the same list pointers and notifiedRow.
    if (RecordLists* lists = frame.Part<RecordLists>())
        return *lists;
    return *frame.AddPart(std::make_unique<RecordLists>());
}

shell::CRSListCtrl* CreateRecordList(shell::CMainFrame& frame, const QString& placeholder, int id, bool singleSelection)
{
    platform::skin::SkinWindow* window = frame.GetSkinWindow();
    platform::skin::SkinControl* host = window ? window->FindControl(placeholder) : nullptr;
    if (!host)
        return nullptr;
    auto* list = new shell::CRSListCtrl;
    list->setObjectName(placeholder);
    list->Create(singleSelection ? shell::LVS_SINGLESEL : 0, QRect(), frame.GetHwnd(), id);
    list->SetExtendedStyle(list->GetExtendedStyle() | shell::LVS_EX_FULLROWSELECT);
    // When the attach fails, nothing else holds the new list, so it is deleted here and the caller
    // gets null.
    if (!host->AttachChild(list)) {
        delete list;
        return nullptr;
    }
    // The connection lives as long as the list, but the frame is captured by reference, so the
    // frame must outlive the list. Any code other than right-click or double-click is passed on as
    // Click.
    QObject::connect(list, &shell::CRSListCtrl::listNotify, list, [&frame, id](const shell::ListNotify& notify) {
        const shell::FrameNotify code = notify.code == shell::NM_RCLICK   ? shell::FrameNotify::RClick
                                        : notify.code == shell::NM_DBLCLK ? shell::FrameNotify::DblClk
                                                                          : shell::FrameNotify::Click;
        // The row is stored before OnNotify, so the frame's handlers (for example
        // OnSentListRClick) can read it; -1 there means the click hit no row.
        RecordListsOf(frame).notifiedRow = notify.item;
        frame.OnNotify(id, code);
    });
    return list;
}

int FirstSelectedRow(const shell::CRSListCtrl* list)
{
    // Searching from -1 starts at row 0, so this finds the lowest selected row; a null list gives
    // -1.
    return list ? list->GetNextItem(-1, shell::LVNI_SELECTED) : -1;
}

bool HasSelectedRow(const shell::CRSListCtrl* list)
{
    // A null list counts as having no selection, so the user still sees the prompt.
    if (list && list->GetSelectedCount() > 0)
        return true;
    ShowRecordMessage(QStringLiteral("请选择操作行！"));
    return false;
}

void RunRecordMenu(shell::CMainFrame& frame, const QString& title, std::initializer_list<std::pair<int, QString>> commands)
{
    QMenu menu(title);
    for (const auto& [id, text] : commands)
        menu.addAction(text)->setData(id);
    QAction* picked = platform::ui::RunPopupMenu(&menu, QCursor::pos(), title);
    // A dismissed menu gives a null action, and then no command runs.
    if (picked)
        frame.OnCommand(picked->data().toInt());
}

void DeleteSelectedBatch(shell::CRSListCtrl* list, const QString& apiType,
                         const std::function<void()>& refresh)
{
    if (!HasSelectedRow(list))
        return;
    if (!ConfirmRecordAction(QStringLiteral("确定删除吗,点[否]取消删除?")))
        return;
    // The question ran a loop: the rows may have changed meanwhile.
    const int row = FirstSelectedRow(list);
    if (row < 0)
        return;
    const QString sendId = list->GetItemText(row, 0).trimmed();
    // No item name and no fields are asked for, because only the reply's outcome is used here.
    const RecordReply reply = FetchRecords(DeleteRecordRequest(apiType, sendId), QString(), {});
    switch (reply.outcome) {
    // Without a reply nothing is refreshed, so the list keeps the row.
    case RecordReply::Outcome::NoReply:
        ShowRecordMessage(QStringLiteral("删除请求失败，请重试！"));
        return;
    case RecordReply::Outcome::Ok:
        refresh();
        ShowRecordMessage(QStringLiteral("删除成功"));
        return;
    case RecordReply::Outcome::Unreadable:
        // The service may have deleted it: the list shows what it now holds.
        refresh();
        ShowRecordMessage(UnreadableChangeText());
        return;
    case RecordReply::Outcome::Refused:
        ShowRecordMessage(reply.FailureText(QStringLiteral("删除")), reply.forceQuit);
        return;
    }
}

} // namespace accounts
