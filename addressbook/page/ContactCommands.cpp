// The address-book page's commands on contacts: the contact menu, moving a contact to a group,
// deleting the selected contacts and the advanced search.
#include "addressbook/page/AddressBookPage.h"

#include "addressbook/contact/CAddAddressBookDlg.h"
#include "addressbook/page/CAdvSearchAddrBook.h"
#include "core/log/Logger.h"
#include "platform/ui/ModalRunner.h"
#include "shell/db/ContactStatements.h"
#include "shell/db/GroupStatements.h"
#include "shell/db/GroupTree.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"

#include <QCursor>
#include <QMenu>

#include <cerrno>

namespace addressbook {

// Runs the advanced-search dialog modally. Only a search the dialog reports as done replaces the
// list with rows matching its where clause. Cancelling leaves the list as it was. Returns 0 either
// way.
int AddressBookPage::OpenAdvancedSearch()
{
    CAdvSearchAddrBook dialog;
    dialog.DoModal();
    if (!dialog.m_bSearchDone)
        return 0;
    ShowFiltered(dialog.m_strWhere);
    return 0;
}

// Returns 0 whether or not the form saved. An unsaved form leaves the list untouched.
int AddressBookPage::AddContact()
{
    CAddAddressBookDlg form;
    form.DoModal();
    if (!form.m_bSaved)
        return 0;
    // The list of the last saved contact's group (all contacts for no group); the tree's
    // selection stays as it is.
    ShowFiltered(form.m_nGroupId == 0 ? shell::SqlFilter{} : shell::GidFilter(form.m_nGroupId));
    return 0;
}

void AddressBookPage::ShowContactDetails()
{
    const QList<int> selected = SelectedRows();
    if (selected.isEmpty())
        return;
    // Only the first selected row is edited. Its contact ID comes from the row's item data.
    CAddAddressBookDlg form(static_cast<qint64>(m_listAddr->GetItemData(selected.first())));
    form.DoModal();
    if (!form.m_bSaved)
        return;
    // A saved edit restarts the list at page 1 before reloading it.
    m_nAddrListCurPage = 1;
    Reload();
}

void AddressBookPage::ShowContactMenu()
{
    // Only a right click on a row opens the menu.
    if (!m_listAddr || m_nContactMenuRow < 0)
        return;
    // The braces end the database session before the menu runs modally.
    platform::db::QueryResult groups;
    {
        shell::LocalDatabaseSession session;
        // Starts from the session's own status, so a session that failed to open reports its error
        // without running the query.
        groups.status = session.status();
        if (session)
            groups = shell::SelectAllGroups(session.connection());
    }
    if (!groups.status) {
        shell::LogDatabaseError("ShowContactMenu", groups.status);
        shell::ShowMessageAndWait(shell::LocalDatabaseFailedText());
        return;
    }
    QMenu menu(QStringLiteral("通讯录菜单"));
    auto add = [&menu](int id, const QString& text) { menu.addAction(text)->setData(id); };
    add(ID_CONTACT_DETAILS, QStringLiteral("详细信息(&V)"));
    // Each group's action carries 42000 + its ID in full: the pick is routed by belonging to this
    // submenu, so every listed group works and none can meet another command's id.
    QMenu* groupMenu = menu.addMenu(QStringLiteral("移动到组(&W)"));
    groupMenu->menuAction()->setData(ID_MOVE_TO_GROUP);
    for (int i = 0; i < groups.rows.size(); ++i) {
        // Rows lacking an ID or a name get no entry in the submenu.
        if (groups.rows.isNull(i, u"ID") || groups.rows.isNull(i, u"GroupName"))
            continue;
        // For example, group ID 7 becomes kMoveToGroupBase + 7, which MoveContactsToGroup turns
        // back into 7.
        const qint64 command = kMoveToGroupBase + groups.rows.value(i, u"ID").toLongLong();
        groupMenu->addAction(groups.rows.text(i, u"GroupName"))->setData(command);
    }
    add(ID_DELETE_CONTACTS, QStringLiteral("删除所选联系人(&D)"));
    menu.addSeparator();
    add(ID_SEND_SELECTED_SMS, QStringLiteral("发送行业信息(&Y)"));
    add(ID_SEND_SELECTED_PER_SMS, QStringLiteral("发送个性信息(&Z)"));

    QAction* picked = platform::ui::RunPopupMenu(&menu, QCursor::pos(), QStringLiteral("通讯录菜单"));
    if (!picked)
        return;
    // Group picks are told apart from other commands by the submenu they belong to, and their
    // 64-bit data is kept whole.
    if (picked->parent() == groupMenu || groupMenu->actions().contains(picked)) {
        MoveContactsToGroup(picked->data().toLongLong());
        return;
    }
    // Every other pick goes to the main frame's command handler as its int id.
    m_frame.OnCommand(picked->data().toInt());
}

bool AddressBookPage::MoveContactsToGroup(qint64 command)
{
    // Undoes the offset added in ShowContactMenu.
    const qint64 groupId = command - kMoveToGroupBase;
    // Moving into the group that is current and selected in the tree does nothing and returns
    // false.
    if (m_treeAddrGroup && m_treeAddrGroup->currentItem() && m_treeAddrGroup->currentItem()->isSelected()
        && shell::GroupIdOf(m_treeAddrGroup->currentItem()) == groupId)
        return false;
    const QList<int> selected = SelectedRows();
    if (selected.isEmpty())
        return false;
    // Only the first selected row is moved.
    const int row = selected.first();
    const qint64 contactId = static_cast<qint64>(m_listAddr->GetItemData(row));
    platform::db::Status status;
    {
        shell::LocalDatabaseSession session;
        status = session.status();
        if (session)
            status = shell::MoveContactToGroup(session.connection(), contactId, QString::number(groupId));
    }
    if (!status) {
        shell::LogDatabaseError("MoveContactsToGroup", status);
        shell::ShowMessageAndWait(QStringLiteral("移动联系人失败，请重新尝试！"));
        return false;
    }
    // On success the row leaves the list without a reload. On failure the list is unchanged and
    // the result is false.
    m_listAddr->DeleteItem(row);
    return true;
}

int AddressBookPage::DeleteSelectedContacts()
{
    if (SelectedRows().isEmpty())
        return 0;
    shell::CShowMsgDlg ask(QStringLiteral("确定删除吗,点[否]取消删除?"), false);
    ask.DoModal();
    // A result of 1 is the confirming answer. Any other result cancels without touching the
    // database.
    if (ask.m_nResult != 1)
        return 0;
    QList<qint64> ids;
    // The selection is read again after the modal dialog.
    for (int row : SelectedRows())
        ids.push_back(static_cast<qint64>(m_listAddr->GetItemData(row)));
    if (!DeleteAddrItemFromDB(ids)) {
        QLOG_ERROR("DeleteAddrItemFromDB is failed. error code:(%d)", errno);
        // The rows are still in the table: the page shows them again.
        shell::ShowMessageAndWait(QStringLiteral("删除联系人失败，请重新尝试！"));
        Reload();
        return 0;
    }
    platform::skin::SkinControl* edit = FindControl(QStringLiteral("edit_listPageNum_CurPage"));
    const int page = edit ? edit->GetText().trimmed().toInt() : 0;
    // Keeps the page number typed in the page box only when it lies within
    // 1..m_nAddrListTotalPage; the total is the one from before this reload. With 5 pages, "3"
    // stays 3, while "", "0" or "9" becomes 1.
    m_nAddrListCurPage = page >= 1 && page <= m_nAddrListTotalPage ? page : 1;
    Reload();
    return 0;
}

// An empty list fails without opening the database. Otherwise every ID is deleted in one call
// within one session. A failure is logged and returns false.
bool DeleteAddrItemFromDB(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return false;
    shell::LocalDatabaseSession session;
    platform::db::Status status = session.status();
    if (session)
        status = shell::DeleteContactsByIds(session.connection(), ids);
    if (!status) {
        QLOG_INFO("error to catch, error code:(%d)", errno);
        shell::LogDatabaseError("DeleteAddrItemFromDB", status);
        return false;
    }
    return true;
}

} // namespace addressbook
