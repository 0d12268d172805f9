/*
 * Runs the blacklist manager. OnCreate builds the list control, limits the two edits and fills the
 * list through SearchBlacklist. Adding, searching and deleting each open their own database
 * session, then refill or trim the list. RefillList records the filter of every successful fill in
 * m_shownFilter, so a failed delete can restore the rows the user was viewing. Each row's ID rides
 * in its item data and is what deletes send to the table.
 */
#include "addressbook/blacklist/CAddrBlackMgrDlg.h"

#include "addressbook/blacklist/BlacklistEntry.h"

#include "shell/db/ListStatements.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CShowMsgDlg.h"

#include "core/log/Logger.h"
#include "platform/ui/DigitsOnly.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TypedTextLimit.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace addressbook {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;
using shell::CRSListCtrl;

// Skin control names bound to handlers; the all-null row ends the table.
const platform::ui::SkinEventRow<CAddrBlackMgrDlg> CAddrBlackMgrDlg::kSkinEventMap[] = {
    {u"btn_addblackbook", SKIN_EVENT_CLICK, &CAddrBlackMgrDlg::AddBlacklistNumber},
    {u"btn_checkblackbook", SKIN_EVENT_CLICK, &CAddrBlackMgrDlg::SearchBlacklist},
    {u"btn_closewin", SKIN_EVENT_CLICK, &CAddrBlackMgrDlg::OnBtnCloseWin},
    {nullptr, 0, nullptr},
};

namespace {

// True only when the yes/no box reports result 1; closing it any other way counts as no.
bool AskYes(const QString& text)
{
    shell::CShowMsgDlg box(text, false);
    box.DoModal();
    return box.m_nResult == 1;
}

} // namespace

CAddrBlackMgrDlg::CAddrBlackMgrDlg(QWidget* parent) : SkinDialog(parent) {}

int CAddrBlackMgrDlg::OnCreate()
{
    if (!AttachSkin(QStringLiteral("blackaddrbook_win")))
        return 0;
    CreateBlacklistList();
    for (const char* name : {"edit_addblackbook", "edit_checkblackbook"}) {
        if (SkinControl* edit = FindControl(QString::fromLatin1(name))) {
            platform::ui::AcceptDigitsOnly(edit->GetEditHwnd());
            platform::ui::LimitTypedText(edit->GetEditHwnd(), kNumberLimit);
        }
    }
    // The first fill, under the filter built from the search edit's current text.
    SearchBlacklist(nullptr, 0, 0);
    return 0;
}

void CAddrBlackMgrDlg::CreateBlacklistList()
{
    SkinControl* holder = FindControl(QStringLiteral("black_listview"));
    if (!holder)
        return;
    auto* list = new CRSListCtrl();
    list->Create(0, QRect(), GetHwnd(), kListId);
    list->SetExtendedStyle(list->GetExtendedStyle() | shell::LVS_EX_FULLROWSELECT);
    holder->AttachChild(list);
    list->show();
    // The list is the connection's context object, so the connection ends with the list.
    QObject::connect(list, &CRSListCtrl::listNotify, list, [this](const shell::ListNotify& notify) {
        if (notify.code == shell::NM_RCLICK)
            ShowBlacklistMenu(notify);
    });
    // m_listBlack is a QPointer and reads null once the list is destroyed, which is why each user
    // of it checks first.
    m_listBlack = list;
    // With true this only inserts the columns; the rows come from the SearchBlacklist call in
    // OnCreate.
    FillBlacklist(*list, true);
}

QString CAddrBlackMgrDlg::EditText(const char* name) const
{
    SkinControl* edit = FindControl(QString::fromLatin1(name));
    return edit ? edit->GetText().trimmed() : QString();
}

bool CAddrBlackMgrDlg::FillBlacklist(CRSListCtrl& list, bool createColumns, const shell::SqlFilter& filter)
{
    // Column creation returns before any query, so it needs no open connection.
    if (createColumns) {
        list.InsertColumn(0, QStringLiteral("序号"), shell::LVCFMT_LEFT, 85);
        list.InsertColumn(1, QStringLiteral("黑名单"), shell::LVCFMT_CENTER, 280);
        return true;
    }
    const platform::db::QueryResult result = shell::SelectBlacklist(*shell::g_pConnection, filter);
    if (!result.status) {
        shell::LogDatabaseError("blacklist fill", result.status);
        return false;
    }
    // The old rows are cleared only after the query succeeded.
    list.DeleteAllItems();
    const platform::db::RowSet& rows = result.rows;
    for (int row = 0; row < rows.size(); ++row) {
        // Column 0 shows the 1-based position, so the third row reads 3. A row with a null ID
        // keeps no item data.
        const int item = list.InsertItem(row, QString::number(row + 1));
        list.SetItemText(item, 1, rows.text(row, u"BlackSim"));
        if (!rows.isNull(row, u"ID"))
            list.SetItemData(item, quintptr(rows.value(row, u"ID").toLongLong()));
    }
    return true;
}

bool CAddrBlackMgrDlg::RefillList(const shell::SqlFilter& filter, bool reportFailure)
{
    if (!m_listBlack)
        return false;
    bool filled = false;
    {
        shell::LocalDatabaseSession session;
        // A session that fails to open short-circuits, so FillBlacklist only runs on an open
        // connection.
        filled = session && FillBlacklist(*m_listBlack, false, filter);
    }
    // The filter is stored only on success, so m_shownFilter keeps describing the last rows
    // actually filled.
    if (filled)
        m_shownFilter = filter;
    else if (reportFailure)
        shell::ShowMessageAndWait(shell::LocalDatabaseFailedText());
    return filled;
}

int CAddrBlackMgrDlg::AddBlacklistNumber(SkinControl*, intptr_t, intptr_t)
{
    const QString number = EditText("edit_addblackbook");
    // Rejects, before any database work, anything not 11 characters long or starting with '0',
    // such as a 10-digit entry.
    if (!IsBlacklistNumberForm(number)) {
        shell::ShowMessageAndWait(QStringLiteral("手机号码输入不正确，请重新输入！"));
        return 0;
    }
    // Stays Failed when the session does not open, which leads to the database failure text.
    BlacklistAddResult added = BlacklistAddResult::Failed;
    {
        shell::LocalDatabaseSession session;
        if (session)
            added = AddBlacklistEntry(session.connection(), number);
    }
    switch (added) {
    case BlacklistAddResult::Added:
        // The whole table, whatever the search edit holds.
        RefillList({});
        break;
    case BlacklistAddResult::AlreadyListed:
        shell::ShowMessageAndWait(QStringLiteral("此号码已在黑名单中！"));
        break;
    case BlacklistAddResult::Failed:
        shell::ShowMessageAndWait(shell::LocalDatabaseFailedText());
        break;
    }
    return 0;
}

int CAddrBlackMgrDlg::SearchBlacklist(SkinControl*, intptr_t, intptr_t)
{
    RefillList(shell::BlacklistSearchFilter(EditText("edit_checkblackbook")));
    return 0;
}

void CAddrBlackMgrDlg::OnOK()
{
    // Any text in the add edit, even too short, takes the add path and meets its form check there.
    if (EditText("edit_addblackbook").isEmpty())
        SearchBlacklist(nullptr, 0, 0);
    else
        AddBlacklistNumber(nullptr, 0, 0);
}

void CAddrBlackMgrDlg::ShowBlacklistMenu(const shell::ListNotify& notify)
{
    // A right click outside any row (item below 0) shows no menu.
    if (notify.item < 0 || !m_listBlack)
        return;
    QMenu menu(m_listBlack);
    // The delete action carries ID_BLACKLIST_DELETE as its data, and OnCommand matches the picked
    // action by that value.
    menu.setObjectName(QString::number(kMenuId));
    menu.setTitle(QStringLiteral("黑名单管理"));
    menu.addAction(QStringLiteral("删除(&D)"))->setData(ID_BLACKLIST_DELETE);
    if (QAction* picked = platform::ui::RunPopupMenu(&menu, QCursor::pos()))
        OnCommand(picked->data().toInt());
}

void CAddrBlackMgrDlg::OnCommand(int id)
{
    if (id == ID_BLACKLIST_DELETE)
        DeleteSelectedBlacklist();
}

void CAddrBlackMgrDlg::DeleteSelectedBlacklist()
{
    if (!m_listBlack || m_listBlack->GetSelectedCount() == 0)
        return;
    if (!AskYes(QStringLiteral("确定删除吗,点[否]取消删除?")))
        return;
    QList<int> rows;
    QList<qint64> ids;
    // Walks the selection forward from -1, so rows holds ascending indices paired with their IDs.
    for (int item = m_listBlack->GetNextItem(-1, shell::LVNI_SELECTED); item >= 0;
         item = m_listBlack->GetNextItem(item, shell::LVNI_SELECTED)) {
        rows << item;
        ids << qint64(m_listBlack->GetItemData(item));
    }
    // The rows leave the list only once the table has lost them.
    const platform::db::Status deleted = DeleteAddrItemFromDB(ids);
    // On failure the list is refilled under the last filter with no second failure box (false), so
    // it matches the table again.
    if (!deleted) {
        QLOG_ERROR("BlackSim DeleteAddrItemFromDB is failed. error code:(%d)", deleted.code);
        shell::ShowMessageAndWait(QStringLiteral("删除黑名单失败，请重新尝试！"));
        RefillList(m_shownFilter, false);
        return;
    }
    // Rows go from last to first so each deletion leaves the indices still to remove unchanged.
    // For selected rows 2 and 5, deleting 2 first would shift row 5 to 4, and deleting 5 would
    // then remove the row that was 6.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        m_listBlack->DeleteItem(*row);
    // Closes gaps in the position column: after removing the second of three rows, 1 and 3 become
    // 1 and 2.
    RenumberBlacklist();
}

platform::db::Status CAddrBlackMgrDlg::DeleteAddrItemFromDB(const QList<qint64>& ids)
{
    shell::LocalDatabaseSession session;
    // A session that fails to open becomes the returned status, so the caller sees one failure
    // path for both cases.
    platform::db::Status st = session.status();
    if (st)
        st = shell::DeleteBlacklistByIds(session.connection(), ids);
    if (!st)
        QLOG_INFO("DELETE BlackSim Info error to catch, error code:(%d)", st.code);
    return st;
}

void CAddrBlackMgrDlg::RenumberBlacklist()
{
    if (!m_listBlack)
        return;
    for (int item = 0; item < m_listBlack->GetItemCount(); ++item)
        m_listBlack->SetItemText(item, 0, QString::number(item + 1));
}

} // namespace addressbook
