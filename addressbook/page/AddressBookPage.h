#pragma once
// The address-book page of the main window: the group tree (6001) on the left, one page of
// 1000 contacts (3003) on the right, the paging bar, the quick and advanced searches and the
// contact commands. The page's state lives here, in one object the frame owns
// (CMainFrame::Part<AddressBookPage>()); the group and contact dialogs build on it.
//
// Every command that changes the list ends the same way: set the filter and the page (or leave
// them), then Reload(), which empties the list and fills the current page.
#include "shell/controls/CRSListCtrl.h"
#include "shell/db/SqlFilter.h"

#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include <vector>

namespace platform::skin {
class SkinControl;
}
namespace shell {
class CMainFrame;
}

namespace addressbook {

inline constexpr int kGroupTreeId = 6001;
inline constexpr int kContactListId = 3003;
inline constexpr int kSearchEditId = 5001;
inline constexpr int kContactsPerPage = 1000;
inline constexpr const char16_t* kSearchCue = u"请输入要查询的信息";

// Context menu 136 and its commands.
inline constexpr int ID_CONTACT_DETAILS = 32846;
inline constexpr int ID_MOVE_TO_GROUP = 32847;
inline constexpr int ID_DELETE_CONTACTS = 32849;
inline constexpr int ID_SEND_SELECTED_SMS = 32852;
inline constexpr int ID_SEND_SELECTED_PER_SMS = 32853;
// Context menu 135 of the group tree ("组管理") and its commands.
inline constexpr int ID_ADD_SUB_GROUP = 32821;
inline constexpr int ID_ADD_SIBLING_GROUP = 32823;
inline constexpr int ID_ADD_CONTACT_TO_GROUP = 32825;
inline constexpr int ID_RENAME_GROUP = 32827;
inline constexpr int ID_DELETE_GROUP = 32830;
inline constexpr int ID_DELETE_GROUP_AND_CONTACTS = 32831;
inline constexpr int ID_IMPORT_CONTACTS = 32834;
inline constexpr int ID_EXPORT_CONTACTS = 32837;
inline constexpr int ID_EXPORT_NUMBERS = 32839;
inline constexpr int ID_CUSTOM_FIELDS = 32842;
// A group's move command: this base + its T_Group.ID.
inline constexpr qint64 kMoveToGroupBase = 42000;

class AddressBookPage {
public:
    explicit AddressBookPage(shell::CMainFrame& frame);

    // ---- state ------------------------------------------------------------------------------
    QPointer<QTreeWidget> m_treeAddrGroup;
    QPointer<shell::CRSListCtrl> m_listAddr;
    int m_nAddrListCurPage = 1;
    int m_nAddrListTotalPage = 1;
    shell::SqlFilter m_strAddrFilter;
    platform::skin::SkinControl* m_pAddrPageEdit = nullptr;
    platform::skin::SkinControl* m_pAddrPageNote = nullptr;
    // The row the last right click on the list hit (-1: none).
    int m_nContactMenuRow = -1;
    // Where the last right click on the tree landed (viewport coordinates).
    QPoint m_groupMenuPos;
    // The IDs ("%ld") of the groups one deletion removes, the chosen group first.
    QStringList m_vecDeleteGroupIds;

    // ---- creation ---------------------------------------------------------------------------
    void CreateGroupTree();
    void CreateContactList();

    // ---- the page ---------------------------------------------------------------------------
    // Builds the columns from Custom_F and, unless `columnsOnly`, the current page's rows.
    // False when the database could not be read (the user has been told).
    bool FillContactPage(shell::CRSListCtrl* list, bool columnsOnly, const shell::SqlFilter& filter);
    // Empties the list and fills page m_nAddrListCurPage of m_strAddrFilter.
    void Reload();
    // Sets the filter and page 1, then reloads.
    void ShowFiltered(const shell::SqlFilter& filter);
    int OpenLocalAddrBook(intptr_t first);
    // After a restored database: tree refilled and expanded, list emptied, page 1 of 1.
    void RefreshAfterRestore();
    void SelectGroupFilter(const QPoint& viewportPos);
    int ShowFirstContactPage();
    int ShowPrevContactPage();
    int ShowNextContactPage();
    int ShowLastContactPage();
    int GoToContactPage();
    void OnSearchEditSetFocus();
    int OnSearchBoxKillFocus();

    // ---- contact commands -------------------------------------------------------------------
    int SearchContacts();
    int OpenAdvancedSearch();
    void ShowContactMenu();
    // `command` is kMoveToGroupBase + the group's ID. True when a contact moved.
    bool MoveContactsToGroup(qint64 command);
    int DeleteSelectedContacts();
    void OnDeleteContactsCommand() { DeleteSelectedContacts(); }
    // The page's add button: a new contact, then the list of its group from page 1.
    int AddContact();
    // The contact menu's details: the first selected contact in the form.
    void ShowContactDetails();

    // ---- group commands (menu 135) ----------------------------------------------------------
    void ShowGroupMenu();
    void AddSubGroup();
    void AddSiblingGroup();
    void AddContactToGroup();
    void RenameGroup();
    void DeleteGroupKeepContacts() { DeleteGroup(false); }
    void DeleteGroupWithContacts() { DeleteGroup(true); }
    // Appends every group below `item` to m_vecDeleteGroupIds, each before its own subgroups.
    void CollectSubGroups(QTreeWidgetItem* item);
    // Contacts from a spreadsheet into the selected group; the group's contacts to an .xls
    // workbook; its mobile numbers to a text file.
    void ImportContactsIntoGroup();
    void ExportContactsToXls();
    void ExportGroupNumbers();

    // Hand-overs to the send pages: the ordinary page takes each row's name and number as the
    // list shows them (its rows replace the page's); the personalised page reads the contacts
    // again with all their fields.
    int SendContactsToSmsPage() { HandToSmsPage(false); return 0; }
    void SendSelectedToSmsPage() { HandToSmsPage(true); }
    int SendContactsToPerSmsPage() { HandToPerSmsPage(false); return 0; }
    void SendSelectedToPerSmsPage() { HandToPerSmsPage(true); }

    // The selected rows, lowest first.
    QList<int> SelectedRows() const;

    // What the send pages take from the list: each row's name and mobile number as the fill put
    // them (wherever the settings placed those fields) and its Msg.ID; every row of the page or
    // the selected ones, in list order.
    struct HandOverRow {
        QString name;
        QString mobile;
        qint64 id = 0;
    };
    std::vector<HandOverRow> HandOverRows(bool selectedOnly) const;

private:
    void HandToSmsPage(bool selectedOnly);
    void HandToPerSmsPage(bool selectedOnly);
    platform::skin::SkinControl* FindControl(const QString& name) const;
    QTreeWidgetItem* SelectedGroupItem() const;
    // The selected group's ID (-1, all contacts, for the root or no selection).
    qint64 SelectedGroupId() const;
    // Adds a group under `parentId` named through the name dialog in `mode`, then refills the tree.
    void AddGroup(int mode, qint64 parentId);
    void DeleteGroup(bool withContacts);
    void ShowPageNumbers();

    shell::CMainFrame& m_frame;
    // The list column that shows each Msg column, as the last fill placed them (-1: not shown).
    QHash<QString, int> m_columnOf;
};

// Unfolds `item` and every level below it.
void ExpandTreeItems(QTreeWidget* tree, QTreeWidgetItem* item);

// Removes the contacts with these IDs in one transaction. False on any failure (logged).
bool DeleteAddrItemFromDB(const QList<qint64>& ids);

} // namespace addressbook
