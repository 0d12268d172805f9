// The group tree's context menu "组管理" and its commands on groups: add a subgroup or a
// sibling, add a contact into the group, rename, and delete a group with its subgroups (keeping
// or deleting their contacts). The import and export items are handed to the frame's commands.
#include "addressbook/contact/CAddAddressBookDlg.h"
#include "addressbook/group/CAddrGroupMgrDlg.h"
#include "addressbook/page/AddressBookPage.h"

#include "platform/ui/ModalRunner.h"
#include "shell/db/ContactStatements.h"
#include "shell/db/GroupStatements.h"
#include "shell/db/GroupTree.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"

#include <QCursor>
#include <QMenu>

namespace addressbook {

namespace {

using platform::db::Connection;
using platform::db::Status;

// The group a tree item's parent stands for: 0 (top level) for the root and for the root's own
// missing parent.
qint64 ParentGroupId(const QTreeWidgetItem* item)
{
    // Example: a group directly under the root has the root as parent, whose id is kRootGroupId,
    // so the result is 0, the same top level that a missing parent gives.
    const QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    const qint64 id = parent ? shell::GroupIdOf(parent) : 0;
    return id == shell::kRootGroupId ? 0 : id;
}

// These are thin wrappers over the statements, one for each step that DeleteGroup runs on every
// group of a subtree.
Status ClearContactsGroup(Connection& db, qint64 groupId)
{
    return shell::UngroupContacts(db, groupId);
}

Status DeleteGroupContacts(Connection& db, qint64 groupId)
{
    return shell::DeleteContactsOfGroup(db, groupId);
}

Status DeleteGroupRow(Connection& db, qint64 groupId)
{
    return shell::DeleteGroupById(db, groupId);
}

} // namespace

QTreeWidgetItem* AddressBookPage::SelectedGroupItem() const
{
    if (!m_treeAddrGroup)
        return nullptr;
    QTreeWidgetItem* item = m_treeAddrGroup->currentItem();
    // The current item counts only while it is also selected. After AddGroup clears the selection,
    // the group commands do nothing until a group is selected again.
    return item && item->isSelected() ? item : nullptr;
}

void AddressBookPage::ShowGroupMenu()
{
    QTreeWidget* tree = m_treeAddrGroup;
    if (!tree)
        return;
    // The menu opens only over an item. That item is made current so the commands, which read
    // SelectedGroupItem, act on the group that was right-clicked.
    QTreeWidgetItem* hit = tree->itemAt(m_groupMenuPos);
    if (!hit)
        return;
    tree->setCurrentItem(hit);
    QMenu menu(QStringLiteral("组管理"));
    auto add = [&menu](int id, const QString& text) { menu.addAction(text)->setData(id); };
    add(ID_ADD_SUB_GROUP, QStringLiteral("添加子组(&Q)"));
    add(ID_ADD_SIBLING_GROUP, QStringLiteral("添加同级组(&R)"));
    add(ID_ADD_CONTACT_TO_GROUP, QStringLiteral("添加联系人(&S)"));
    add(ID_RENAME_GROUP, QStringLiteral("重命名组(&T)"));
    add(ID_DELETE_GROUP, QStringLiteral("删除组(&U)"));
    add(ID_DELETE_GROUP_AND_CONTACTS, QStringLiteral("删除组及联系人(&V)"));
    menu.addSeparator();
    add(ID_IMPORT_CONTACTS, QStringLiteral("导入联系人(&W)"));
    add(ID_EXPORT_CONTACTS, QStringLiteral("导出联系人(&X)"));
    add(ID_EXPORT_NUMBERS, QStringLiteral("导出号码(&Y)"));
    menu.addSeparator();
    add(ID_CUSTOM_FIELDS, QStringLiteral("自定义字段(&Z)"));
    // Each action carries its command id. A chosen one is routed through the frame's OnCommand; a
    // dismissed menu does nothing.
    QAction* picked = platform::ui::RunPopupMenu(&menu, tree->viewport()->mapToGlobal(m_groupMenuPos),
                                                 QStringLiteral("组管理"));
    if (picked)
        m_frame.OnCommand(picked->data().toInt());
}

void AddressBookPage::AddGroup(int mode, qint64 parentId)
{
    CAddrGroupMgrDlg dialog(mode, parentId);
    dialog.DoModal();
    if (!dialog.m_bOk)
        return;
    Status status;
    {
        shell::LocalDatabaseSession session;
        status = session.status();
        // The tree is rebuilt in the same session only after the insert succeeds. The root's items
        // are then expanded and nothing is left selected.
        if (session)
            status = shell::InsertGroup(session.connection(), dialog.m_strGroupName, shell::g_strCpyNickname.Value(),
                                        parentId);
        if (status) {
            m_treeAddrGroup->clear();
            shell::FillGroupTree(session.connection(), m_treeAddrGroup);
            ExpandTreeItems(m_treeAddrGroup, m_treeAddrGroup->topLevelItem(0));
            m_treeAddrGroup->clearSelection();
            m_treeAddrGroup->setCurrentItem(nullptr);
        }
    }
    // This also covers a session that could not open, since status then holds the session's own
    // failure.
    if (!status) {
        shell::LogDatabaseError("AddGroup", status);
        shell::ShowMessageAndWait(shell::LocalDatabaseFailedText());
    }
}

void AddressBookPage::AddSubGroup()
{
    QTreeWidgetItem* item = SelectedGroupItem();
    if (!item)
        return;
    const qint64 id = shell::GroupIdOf(item);
    // A subgroup of the root is stored with parent 0, the top level.
    AddGroup(CAddrGroupMgrDlg::kAddSubGroup, id == shell::kRootGroupId ? 0 : id);
}

void AddressBookPage::AddSiblingGroup()
{
    QTreeWidgetItem* item = SelectedGroupItem();
    if (!item)
        return;
    // The root has no parent to share, so a sibling of it is refused.
    if (shell::GroupIdOf(item) == shell::kRootGroupId) {
        shell::ShowMessageAndWait(QStringLiteral("不能添加根节点！"));
        return;
    }
    AddGroup(CAddrGroupMgrDlg::kAddSiblingGroup, ParentGroupId(item));
}

void AddressBookPage::AddContactToGroup()
{
    QTreeWidgetItem* item = SelectedGroupItem();
    if (!item)
        return;
    CAddAddressBookDlg form(item->text(0), shell::GroupIdOf(item), nullptr);
    form.DoModal();
    // Only a saved contact sends the list back to its first page and reloads it.
    if (!form.m_bSaved)
        return;
    m_nAddrListCurPage = 1;
    Reload();
}

void AddressBookPage::RenameGroup()
{
    QTreeWidgetItem* item = SelectedGroupItem();
    if (!item)
        return;
    const qint64 id = shell::GroupIdOf(item);
    // The parent id lets the dialog check the new name against the group's siblings only.
    CAddrGroupMgrDlg dialog(item->text(0), ParentGroupId(item));
    dialog.DoModal();
    if (!dialog.m_bOk)
        return;
    Status status;
    {
        shell::LocalDatabaseSession session;
        status = session.status();
        if (session)
            status = shell::RenameGroup(session.connection(), id, dialog.m_strGroupName);
    }
    if (!status) {
        shell::LogDatabaseError("RenameGroup", status);
        shell::ShowMessageAndWait(shell::LocalDatabaseFailedText());
        return;
    }
    // The tree item is renamed only after the database write has succeeded.
    item->setText(0, dialog.m_strGroupName);
}

void AddressBookPage::DeleteGroup(bool withContacts)
{
    QTreeWidgetItem* item = SelectedGroupItem();
    if (!item)
        return;
    // The root is known by its text and by its item data: a renamed root is refused as well.
    if (item->text(0) == QString::fromUtf16(shell::kAllContactsRoot) || shell::GroupIdOf(item) == shell::kRootGroupId) {
        shell::ShowMessageAndWait(QStringLiteral("[所有联系人]分组不能被删除！"));
        return;
    }
    shell::CShowMsgDlg ask(withContacts ? QStringLiteral("是否删除选中的组及其子组，并且删除其联系人?")
                                        : QStringLiteral("是否删除选中的组及其子组，但不会删除其联系人，联系人将显示在所有联系人中?"),
                           false);
    ask.DoModal();
    // Only a result of 1 from the question goes on; anything else leaves everything as it was.
    if (ask.m_nResult != 1)
        return;
    // The ids are gathered as text: the chosen group first, then its whole subtree through
    // CollectSubGroups.
    m_vecDeleteGroupIds.clear();
    m_vecDeleteGroupIds << QString::number(shell::GroupIdOf(item));
    CollectSubGroups(item);

    // Every group of the subtree goes, or none does.
    Status status;
    {
        shell::LocalDatabaseSession session;
        status = session.status();
        if (session) {
            Connection& db = session.connection();
            const QString savepoint = QStringLiteral("delete_groups");
            status = db.Execute(QStringLiteral("SAVEPOINT ") + savepoint);
            if (status) {
                for (const QString& text : std::as_const(m_vecDeleteGroupIds)) {
                    const qint64 id = text.toLongLong();
                    // For each group, its contacts are deleted or have their group cleared first,
                    // then the group row goes. The first failure stops the loop, and EndSavepoint
                    // receives that status and returns the final one.
                    status = withContacts ? DeleteGroupContacts(db, id) : ClearContactsGroup(db, id);
                    if (status)
                        status = DeleteGroupRow(db, id);
                    if (!status)
                        break;
                }
                status = platform::db::EndSavepoint(db, savepoint, status);
            }
        }
    }
    if (!status) {
        shell::LogDatabaseError("DeleteGroup", status);
        shell::ShowMessageAndWait(QStringLiteral("删除分组失败，请重新尝试！"));
        return;
    }
    // Deleting the item takes its child items with it, so the tree matches the rows removed. The
    // contact list is then emptied.
    delete item;
    if (m_listAddr)
        m_listAddr->DeleteAllItems();
}

void AddressBookPage::CollectSubGroups(QTreeWidgetItem* item)
{
    // The walk is depth-first, parent before children: for A with children B (holding C) and D, it
    // adds B, C, D after A.
    for (int i = 0; item && i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        m_vecDeleteGroupIds << QString::number(shell::GroupIdOf(child));
        CollectSubGroups(child);
    }
}

} // namespace addressbook
