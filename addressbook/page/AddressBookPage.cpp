/*
 * Builds and drives the address-book page. A group tree and a contact list are attached to skin
 * holders, and every change to the list goes through Reload() into FillContactPage. That rebuilds
 * the columns from the custom-field definitions, counts the contacts matching m_strAddrFilter and
 * fills one page of at most kContactsPerPage rows. Each fill rebuilds m_columnOf, which records
 * the list column showing each Msg column, so HandOverRows can read names and mobiles wherever the
 * settings placed them. Paging commands keep m_nAddrListCurPage within 1..m_nAddrListTotalPage.
 * Group clicks and the quick search go through ShowFiltered and restart at page 1.
 */
#include "addressbook/page/AddressBookPage.h"

#include "core/log/Logger.h"
#include "shell/db/ContactStatements.h"
#include "shell/db/CustomFields.h"
#include "platform/ui/TreeClick.h"
#include "shell/db/GroupTree.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/task/TaskNames.h"
#include "shell/task/TaskStarter.h"

#include <QEvent>
#include <QMouseEvent>

namespace addressbook {

using platform::skin::SkinControl;
using platform::skin::SkinWindow;

namespace {

// The Msg columns a Custom_F row may name, as the page statement reads them.
constexpr const char16_t* kContactColumns[] = {
    u"M_Name",    u"M_IDCard", u"M_Sex",  u"M_Handset", u"M_CallName", u"M_Birthday", u"M_Phone",
    u"M_Email",   u"M_QQ",     u"M_Addr", u"M_IncN",    u"M_Job",      u"M_Integral", u"M_Else",
    u"M_custom1", u"M_custom2", u"M_custom3", u"M_custom4", u"M_custom5",
};


// Qt reports no click on a tree's empty space: the page watches the viewport's releases itself.
class TreeClickFilter : public QObject {
public:
    TreeClickFilter(QObject* parent, AddressBookPage& page) : QObject(parent), m_page(page) {}
    // Only left-button releases are forwarded, with the viewport point, to SelectGroupFilter.
    // Returning false lets the tree handle the release itself, so its own selection and expansion
    // keep working.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                m_page.SelectGroupFilter(mouse->position().toPoint());
        }
        return false;
    }

private:
    AddressBookPage& m_page;
};

// The search box's edit getting the focus.
class FocusInFilter : public QObject {
public:
    FocusInFilter(QObject* parent, shell::CMainFrame& frame) : QObject(parent), m_frame(frame) {}
    // Focus-in is reported to the frame under kSearchEditId. Returning false leaves the edit's own
    // focus handling intact.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_frame.OnNotify(kSearchEditId, shell::FrameNotify::SetFocus);
        return false;
    }

private:
    shell::CMainFrame& m_frame;
};

// Trimmed and case-insensitive, so a box still showing the cue, even with spaces around it, counts
// as holding no query.
bool IsSearchCue(const QString& text)
{
    return text.trimmed().compare(QString::fromUtf16(kSearchCue), Qt::CaseInsensitive) == 0;
}

} // namespace

// Only a reference to the frame is kept, so the frame must outlive the page.
AddressBookPage::AddressBookPage(shell::CMainFrame& frame) : m_frame(frame) {}

// Null both when the frame has no skin window yet and when no control has that name.
SkinControl* AddressBookPage::FindControl(const QString& name) const
{
    SkinWindow* window = m_frame.GetSkinWindow();
    return window ? window->FindControl(name) : nullptr;
}

void AddressBookPage::CreateGroupTree()
{
    SkinControl* holder = FindControl(QStringLiteral("group_treectrl_Addr"));
    if (!holder)
        return;
    auto* tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("m_treeAddrGroup"));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(true);
    tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setStyleSheet(QStringLiteral("QTreeWidget { color: rgb(80, 80, 80); }"));
    // When the holder refuses the tree, nothing owns it, so it is deleted here and m_treeAddrGroup
    // stays null.
    if (!holder->AttachChild(tree)) {
        delete tree;
        return;
    }
    m_treeAddrGroup = tree;
    // The filter is parented to the tree and is deleted with it.
    tree->viewport()->installEventFilter(new TreeClickFilter(tree, *this));
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position is stored before the frame is notified, so the frame's handler can read
    // m_groupMenuPos. The tree as context ends the connection with the tree.
    QObject::connect(tree, &QWidget::customContextMenuRequested, tree, [this](const QPoint& pos) {
        m_groupMenuPos = pos;
        m_frame.OnNotify(kGroupTreeId, shell::FrameNotify::RClick);
    });
}

void AddressBookPage::CreateContactList()
{
    SkinControl* holder = FindControl(QStringLiteral("tool_listview_Addr"));
    if (!holder)
        return;
    auto* list = new shell::CRSListCtrl;
    list->Create(0, QRect(), nullptr, kContactListId);
    list->SetExtendedStyle(list->GetExtendedStyle() | shell::LVS_EX_FULLROWSELECT);
    // When the holder refuses the list, it is deleted here and m_listAddr stays null.
    if (!holder->AttachChild(list)) {
        delete list;
        return;
    }
    m_listAddr = list;
    // ShowPageNumbers skips these controls when they are null.
    m_pAddrPageEdit = FindControl(QStringLiteral("edit_listPageNum_CurPage"));
    m_pAddrPageNote = FindControl(QStringLiteral("static_listPageNum_BehindNote"));
    // A right click stores the hit row in m_nContactMenuRow before notifying, so the menu knows
    // which row it is for. A double click only notifies.
    QObject::connect(list, &shell::CRSListCtrl::listNotify, list, [this](const shell::ListNotify& notify) {
        if (notify.code == shell::NM_RCLICK) {
            m_nContactMenuRow = notify.item;
            m_frame.OnNotify(kContactListId, shell::FrameNotify::RClick);
        } else if (notify.code == shell::NM_DBLCLK) {
            m_frame.OnNotify(kContactListId, shell::FrameNotify::DblClk);
        }
    });
    if (SkinControl* search = FindControl(QStringLiteral("combobox_Search_Addr")))
        if (QWidget* edit = search->GetEditHwnd())
            edit->installEventFilter(new FocusInFilter(edit, m_frame));
    // Starts with no filter on page 1. With columnsOnly set, only the headings are built; rows are
    // first read by a later Reload.
    m_strAddrFilter = {};
    m_nAddrListCurPage = 1;
    FillContactPage(list, true, m_strAddrFilter);
}

bool AddressBookPage::FillContactPage(shell::CRSListCtrl* list, bool columnsOnly, const shell::SqlFilter& filter)
{
    if (!list)
        return false;
    // The frame's field list and record set and m_columnOf are emptied first, so a failed fill
    // leaves nothing of the previous page behind.
    m_frame.m_vecCustomFields.clear();
    m_frame.m_pRecordset = {};
    m_columnOf.clear();
    list->DeleteAllItems();
    // Columns are deleted from last to first so the remaining indices stay valid while deleting.
    for (int c = list->GetColumnCount() - 1; c >= 0; --c)
        list->DeleteColumn(c);
    list->InsertColumn(0, QStringLiteral("序号"), shell::LVCFMT_LEFT, 70);

    // If the session did not open, its status stands and the custom fields are not read.
    shell::LocalDatabaseSession session;
    platform::db::Status status = session.status();
    if (session)
        status = shell::ReadCustomFields(session.connection(), m_frame.m_vecCustomFields);
    // Each field gets the next column in C_ShowOrder's order: a file with gaps or repeated
    // orders still shows every value under its own heading.
    for (const shell::CustomFieldDef& field : m_frame.m_vecCustomFields) {
        const bool shown = field.C_ShowFlag.compare(QString::fromUtf8(shell::kFieldShown), Qt::CaseInsensitive) == 0;
        // Hidden fields still get a column, only with width 0, so every field keeps its own column
        // index and its values are still filled in.
        const int column = list->InsertColumn(list->GetColumnCount(), field.C_Name, shell::LVCFMT_CENTER, shown ? 80 : 0);
        // A Msg column is claimed by the first field naming it. A later field naming the same
        // column gets a heading but no values.
        for (const char16_t* name : kContactColumns) {
            const QString msgColumn = QString::fromUtf16(name);
            if (field.C_Custom.compare(msgColumn, Qt::CaseInsensitive) == 0 && !m_columnOf.contains(msgColumn))
                m_columnOf.insert(msgColumn, column);
        }
    }
    // Returns early only when the fields were read. A failed read falls through to the error path
    // below and its message.
    if (columnsOnly && status)
        return true;

    qint64 count = 0;
    if (status)
        status = shell::CountContacts(session.connection(), filter, &count);
    if (status) {
        QLOG_INFO("nAddrRecordCount = %ld", static_cast<long>(count));
        // Ceiling division. For example, 2500 contacts give (2500 + 999) / 1000 = 3 pages. Zero
        // contacts give 0, which is raised to 1, so the bar reads page 1 of 1.
        m_nAddrListTotalPage = static_cast<int>((count + kContactsPerPage - 1) / kContactsPerPage);
        QLOG_INFO("m_nAddrListTotalPage = %d", m_nAddrListTotalPage);
        if (m_nAddrListTotalPage == 0)
            m_nAddrListTotalPage = 1;
        // After a delete the stored page may lie past the end: the last page is shown.
        m_nAddrListCurPage = std::clamp(m_nAddrListCurPage, 1, m_nAddrListTotalPage);
    }
    platform::db::QueryResult page;
    // With no matching contacts, no page is queried and the empty result inserts no rows.
    if (status && count > 0) {
        page = shell::SelectContactPage(session.connection(), filter, m_nAddrListCurPage, kContactsPerPage);
        status = page.status;
    }
    // On any failure the bar is reset to 1 of 1 and the user is told by a modal message. The
    // frame's record set stays empty.
    if (!status) {
        shell::LogDatabaseError("FillContactPage", status);
        m_nAddrListCurPage = 1;
        m_nAddrListTotalPage = 1;
        ShowPageNumbers();
        shell::CShowMsgDlg box(shell::LocalDatabaseFailedText());
        box.DoModal();
        return false;
    }
    ShowPageNumbers();
    // The frame keeps the page's rows after the fill.
    m_frame.m_pRecordset = std::move(page.rows);
    const platform::db::RowSet& rows = m_frame.m_pRecordset;
    std::vector<std::pair<int, int>> cells; // (row set column, list column)
    // Each Msg column's position in the row set is looked up once per fill, not once per row.
    for (auto it = m_columnOf.cbegin(); it != m_columnOf.cend(); ++it)
        cells.emplace_back(rows.column(it.key()), it.value());
    const int integralColumn = rows.column(u"M_Integral");
    const int idColumn = rows.column(u"ID");
    // The serial numbers continue across pages. On page 3, first is 2000, so the first row shows
    // 2001.
    const int first = (m_nAddrListCurPage - 1) * kContactsPerPage;
    for (int n = 0; n < rows.size() && n < kContactsPerPage; ++n) {
        const int item = list->InsertItem(n, QString::number(first + n + 1));
        for (const auto& [from, to] : cells) {
            const QVariant value = rows.value(n, from);
            // Null cells, and cells that are empty after trimming, are left blank. M_Integral is
            // shown as an integer, every other value as trimmed text.
            if (!value.isValid() || value.isNull())
                continue;
            const QString text = from == integralColumn ? QString::number(platform::db::ToInt32(value))
                                                        : value.toString().trimmed();
            if (!text.isEmpty())
                list->SetItemText(item, to, text);
        }
        // The item data holds the row's Msg.ID, which HandOverRows reads back. Rows with a null ID
        // get no item data set.
        if (!rows.isNull(n, u"ID"))
            list->SetItemData(item, static_cast<quintptr>(platform::db::ToInt32(rows.value(n, idColumn))));
    }
    return true;
}

void AddressBookPage::ShowPageNumbers()
{
    if (m_pAddrPageEdit)
        m_pAddrPageEdit->SetText(QString::number(m_nAddrListCurPage));
    // The note after the edit shows the total page count from the last fill.
    if (m_pAddrPageNote) {
        m_pAddrPageNote->SetText(QStringLiteral("页/%1页").arg(m_nAddrListTotalPage));
        m_pAddrPageNote->Redraw();
    }
}

void AddressBookPage::Reload()
{
    if (m_listAddr)
        m_listAddr->DeleteAllItems();
    // A null list makes FillContactPage return false without a message.
    FillContactPage(m_listAddr, false, m_strAddrFilter);
}

void AddressBookPage::ShowFiltered(const shell::SqlFilter& filter)
{
    m_strAddrFilter = filter;
    m_nAddrListCurPage = 1;
    Reload();
}

// The task starter receives two callbacks. hasSkinWindow is false when `first` is 0 or no skin
// window exists. pageSteps marks the page as opened from the pane, hides the temporary tab pages
// and this page's layout, and shows the progress layout.
int AddressBookPage::OpenLocalAddrBook(intptr_t first)
{
    shell::TaskStartRequest request;
    request.name = QString::fromUtf16(shell::kTaskGetLocalAddrBook);
    request.owner = &m_frame;
    request.hasSkinWindow = [this, first] {
        if (first == 0 || !m_frame.GetSkinWindow())
            return false;
        return m_frame.m_bAddrBookFromPane != 0 || FindControl(QStringLiteral("listboxex_impane_qq2009")) != nullptr;
    };
    request.pageSteps = [this] {
        if (m_frame.m_bAddrBookFromPane == 0)
            FindControl(QStringLiteral("listboxex_impane_qq2009"))->SetSelection(0);
        m_frame.m_bAddrBookFromPane = 1;
        for (const char16_t* name : shell::kTemporaryTabPages)
            if (SkinControl* page = FindControl(QString::fromUtf16(name)); page && page->IsVisible())
                page->Show(false);
        if (SkinControl* own = FindControl(QStringLiteral("layout_LocalAddrBook")); own && own->IsVisible()) {
            own->Show(false);
            own->Redraw();
        }
        if (SkinControl* progress = FindControl(QStringLiteral("layout_progress")); progress && !progress->IsVisible()) {
            progress->Show(true);
            progress->Redraw();
        }
    };
    const shell::TaskStartOutcome outcome = shell::RunTaskStarter(m_frame.m_pTaskThread, request);
    // Any outcome other than Started or StartFailed returns without touching the list or the tree.
    if (outcome != shell::TaskStartOutcome::Started && outcome != shell::TaskStartOutcome::StartFailed)
        return 0;

    m_strAddrFilter = {};
    m_nAddrListCurPage = 1;
    Reload();
    // The tree is filled only when empty, so reopening the page keeps its current items and
    // expansion.
    if (m_treeAddrGroup && m_treeAddrGroup->topLevelItemCount() == 0) {
        shell::FillGroupTree(m_treeAddrGroup);
        ExpandTreeItems(m_treeAddrGroup, m_treeAddrGroup->topLevelItem(0));
    }
    // The task swaps the loading page for this one once it sees the request; every path sets it.
    if (m_frame.m_pTaskThread)
        m_frame.m_pTaskThread->SetStopRequested();
    return 0;
}

void AddressBookPage::RefreshAfterRestore()
{
    if (m_treeAddrGroup) {
        // The list is only emptied, not refilled: the page shows no rows until the next Reload.
        m_treeAddrGroup->clear();
        shell::FillGroupTree(m_treeAddrGroup);
        ExpandTreeItems(m_treeAddrGroup, m_treeAddrGroup->topLevelItem(0));
    }
    if (m_listAddr)
        m_listAddr->DeleteAllItems();
    m_nAddrListCurPage = 1;
    m_nAddrListTotalPage = 1;
    ShowPageNumbers();
}

void AddressBookPage::SelectGroupFilter(const QPoint& viewportPos)
{
    if (!m_treeAddrGroup)
        return;
    QTreeWidgetItem* hit = platform::ui::SelectTreeItemAt(m_treeAddrGroup, viewportPos);
    // A click on empty space hits no item, so the filter and the list stay as they were.
    if (!hit)
        return;
    const qint32 id = shell::GroupIdOf(hit);
    ShowFiltered(shell::GroupFilter(id));
}

int AddressBookPage::ShowFirstContactPage()
{
    // Each paging command reloads only when the page actually changes. The bounds come from the
    // total of the last fill.
    if (m_nAddrListCurPage != 1) {
        m_nAddrListCurPage = 1;
        Reload();
    }
    return 0;
}

int AddressBookPage::ShowPrevContactPage()
{
    if (m_nAddrListCurPage > 1) {
        --m_nAddrListCurPage;
        Reload();
    }
    return 0;
}

int AddressBookPage::ShowNextContactPage()
{
    if (m_nAddrListCurPage < m_nAddrListTotalPage) {
        ++m_nAddrListCurPage;
        Reload();
    }
    return 0;
}

int AddressBookPage::ShowLastContactPage()
{
    if (m_nAddrListCurPage != m_nAddrListTotalPage) {
        m_nAddrListCurPage = m_nAddrListTotalPage;
        Reload();
    }
    return 0;
}

int AddressBookPage::GoToContactPage()
{
    SkinControl* edit = FindControl(QStringLiteral("edit_listPageNum_CurPage"));
    // Text that is not a number gives 0. Like any page outside 1..total, for example 5 when there
    // are 3 pages, it is ignored silently and the edit keeps what was typed.
    const int page = edit ? edit->GetText().trimmed().toInt() : 0;
    if (page >= 1 && page <= m_nAddrListTotalPage) {
        m_nAddrListCurPage = page;
        Reload();
    }
    return 0;
}

void AddressBookPage::OnSearchEditSetFocus()
{
    SkinControl* search = FindControl(QStringLiteral("combobox_Search_Addr"));
    // The cue is removed only when it is what the box shows, so a real query stays for editing.
    if (search && IsSearchCue(search->GetText()))
        search->SetText(QString());
}

int AddressBookPage::OnSearchBoxKillFocus()
{
    SkinControl* search = FindControl(QStringLiteral("combobox_Search_Addr"));
    // The cue comes back only for text that is exactly empty. Spaces alone are kept.
    if (search && search->GetText().isEmpty())
        search->SetText(QString::fromUtf16(kSearchCue));
    return 0;
}

int AddressBookPage::SearchContacts()
{
    SkinControl* search = FindControl(QStringLiteral("combobox_Search_Addr"));
    const QString text = search ? search->GetText().trimmed() : QString();
    // An empty query or the cue leaves the filter and the page unchanged and only shows a message.
    if (text.isEmpty() || IsSearchCue(text)) {
        shell::CShowMsgDlg box(QStringLiteral("请输入要查询的信息!"));
        box.DoModal();
        return 0;
    }
    ShowFiltered(shell::QuickSearchFilter(text));
    return 0;
}

QList<int> AddressBookPage::SelectedRows() const
{
    QList<int> rows;
    if (!m_listAddr)
        return rows;
    // Starting from -1, GetNextItem walks the selected rows in ascending order until it returns
    // -1.
    for (int row = m_listAddr->GetNextItem(-1, shell::LVNI_SELECTED); row >= 0;
         row = m_listAddr->GetNextItem(row, shell::LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

std::vector<AddressBookPage::HandOverRow> AddressBookPage::HandOverRows(bool selectedOnly) const
{
    std::vector<HandOverRow> rows;
    if (!m_listAddr)
        return rows;
    QList<int> items = SelectedRows();
    // Without selectedOnly, every row of the current page is handed over, not every contact that
    // matches the filter.
    if (!selectedOnly) {
        items.clear();
        for (int row = 0; row < m_listAddr->GetItemCount(); ++row)
            items.push_back(row);
    }
    // A field with width 0 still holds its text, so a hidden name or mobile is still handed over.
    // A field not shown at all gives an empty string.
    const int nameColumn = m_columnOf.value(QStringLiteral("M_Name"), -1);
    const int mobileColumn = m_columnOf.value(QStringLiteral("M_Handset"), -1);
    for (int row : items) {
        HandOverRow out;
        out.name = nameColumn >= 0 ? m_listAddr->GetItemText(row, nameColumn) : QString();
        out.mobile = mobileColumn >= 0 ? m_listAddr->GetItemText(row, mobileColumn) : QString();
        out.id = static_cast<qint64>(m_listAddr->GetItemData(row));
        rows.push_back(out);
    }
    return rows;
}

// Depth-first: each item is expanded before its children. `tree` is only checked for null.
void ExpandTreeItems(QTreeWidget* tree, QTreeWidgetItem* item)
{
    if (!tree || !item)
        return;
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        ExpandTreeItems(tree, item->child(i));
}

} // namespace addressbook
