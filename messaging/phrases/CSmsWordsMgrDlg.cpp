/*
 * Runs the phrase library dialog: OnCreate attaches the skin, places a phrase list and a group
 * tree into the skin's holders, and opens on the style tab. The list is filled from the local
 * database under a filter, and the style tab's tree is filled from the group table. A tab switch,
 * a tree click or a deletion changes which phrases the list shows. A right-click deletes the
 * selected phrases, first from the table and then from the list. Confirming, or double-clicking a
 * phrase, closes the dialog with the trimmed text in m_strPhrase and m_bConfirmed set.
 */
#include "messaging/phrases/CSmsWordsMgrDlg.h"

#include "core/log/Logger.h"
#include "platform/skin/SkinControl.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TreeClick.h"
#include "shell/db/ListStatements.h"
#include "shell/db/LocalDatabase.h"
#include "messaging/MessageBoxes.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QSet>
#include <QTreeWidget>

#include <algorithm>

namespace messaging {

using platform::db::Status;
using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;
using platform::ui::SKIN_EVENT_SELECT;
using shell::CRSListCtrl;

// Tabs react to selection and buttons react to clicks; the all-null row ends the table.
const platform::ui::SkinEventRow<CSmsWordsMgrDlg> CSmsWordsMgrDlg::kSkinEventMap[] = {
    {u"tab_mywords", SKIN_EVENT_SELECT, &CSmsWordsMgrDlg::ShowMyPhrases},
    {u"tab_smswords", SKIN_EVENT_SELECT, &CSmsWordsMgrDlg::ShowStylePhrases},
    {u"btn_true", SKIN_EVENT_CLICK, &CSmsWordsMgrDlg::ConfirmPhrase},
    {u"btn_closewin", SKIN_EVENT_CLICK, &CSmsWordsMgrDlg::CancelPhraseDialog},
    {nullptr, 0, nullptr},
};

namespace {

constexpr qint64 kStylePhraseKind = 1; // the phrases shown when the style tab opens



// The new item has no owner until the caller adds it to a tree; its data holds a group W_ID or one
// of the special item values.
QTreeWidgetItem* NewItem(const QString& text, qint64 data)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, CSmsWordsMgrDlg::kItemDataRole, data);
    return item;
}

// Own phrases are kind 0 rows owned by the own-phrase uid.
shell::SqlFilter OwnPhrasesFilter()
{
    return shell::PhraseKindOwnerFilter(0, QString::fromLatin1(shell::kOwnPhraseUid));
}

// The tree's clicks as the dialog hears them: one per press-and-release of the left button.
class TreeClickFilter : public QObject {
public:
    TreeClickFilter(QObject* parent, CSmsWordsMgrDlg& dialog) : QObject(parent), m_dialog(dialog) {}
    // Installed on the tree's viewport, so the position is in viewport coordinates. The event is
    // still passed on, which lets the tree handle the release itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                m_dialog.OnPhraseTreeClick(mouse->position().toPoint());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CSmsWordsMgrDlg& m_dialog;
};

} // namespace

CSmsWordsMgrDlg::CSmsWordsMgrDlg(QWidget* owner) : SkinDialog(owner) {}

// The list is created first with only its column; the tree follows, and the style tab is then
// shown with selected = 1 so that its handler acts.
int CSmsWordsMgrDlg::OnCreate()
{
    if (!AttachSkin(QStringLiteral("smswordsdb_win")))
        return 0;
    CreatePhraseList();
    CreatePhraseTree();
    ShowStylePhrases(nullptr, 1, 0);
    return 0;
}

// Without the holder, m_listPhrases stays null and RefillList does nothing.
void CSmsWordsMgrDlg::CreatePhraseList()
{
    SkinControl* holder = FindControl(QStringLiteral("tool_listview_words"));
    if (!holder)
        return;
    auto* list = new CRSListCtrl();
    list->Create(0, QRect(), GetHwnd(), kPhraseListId);
    list->SetExtendedStyle(list->GetExtendedStyle() | shell::LVS_EX_FULLROWSELECT);
    list->EnableToolTips(true);
    holder->AttachChild(list);
    list->show();
    // The list is the connection's context, so notifications stop once the list is destroyed.
    QObject::connect(list, &CRSListCtrl::listNotify, list, [this](const shell::ListNotify& notify) {
        if (notify.code == shell::NM_RCLICK)
            ShowPhraseMenu(notify);
        else if (notify.code == shell::NM_DBLCLK)
            OnPhraseDblClick(notify);
    });
    m_listPhrases = list;
    FillPhraseList(*list, true);
}

void CSmsWordsMgrDlg::CreatePhraseTree()
{
    SkinControl* holder = FindControl(QStringLiteral("group_treectrl_words"));
    if (!holder)
        return;
    auto* tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("m_treePhraseGroups"));
    tree->setProperty("controlId", kGroupTreeId);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(true);
    tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setStyleSheet(QStringLiteral("QTreeWidget { color: rgb(80, 80, 80); }"));
    // If the attach fails, the tree is deleted and m_treePhraseGroups stays null, so
    // FillPhraseTree then returns true without doing anything.
    if (!holder->AttachChild(tree)) {
        delete tree;
        return;
    }
    // The filter is parented to the tree and is destroyed with it.
    tree->viewport()->installEventFilter(new TreeClickFilter(tree, *this));
    m_treePhraseGroups = tree;
}

bool CSmsWordsMgrDlg::FillPhraseList(CRSListCtrl& list, bool columnOnly, const shell::SqlFilter& filter)
{
    if (columnOnly) {
        list.InsertColumn(0, QStringLiteral("短语内容"), shell::LVCFMT_LEFT, 340);
        return true;
    }
    // The list is cleared before the read, so after any failure it stays empty.
    list.DeleteAllItems();
    platform::db::QueryResult result;
    {
        // The session is scoped to the query, so the connection is released before a message box
        // appears or rows are built.
        shell::LocalDatabaseSession session;
        if (!session) {
            ShowOneButtonMessage(GetHwnd(), shell::LocalDatabaseFailedText());
            return false;
        }
        result = shell::SelectPhrases(session.connection(), filter);
    }
    if (!result.status) {
        shell::LogDatabaseError("phrase list", result.status);
        ShowOneButtonMessage(GetHwnd(), shell::LocalDatabaseFailedText());
        return false;
    }
    const platform::db::RowSet& rows = result.rows;
    std::vector<shell::ListRow> shown;
    shown.reserve(size_t(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.isNull(row, u"Context"))
            continue;
        shell::ListRow& item = shown.emplace_back();
        item.texts.push_back(rows.text(row, u"Context"));
        // The row's ID becomes the item data, which DeleteSelectedPhrases reads back as the key to
        // delete.
        item.data = quintptr(rows.value(row, u"ID").toLongLong());
    }
    list.SetRows(std::move(shown));
    return true;
}

void CSmsWordsMgrDlg::RefillList(const shell::SqlFilter& filter)
{
    if (m_listPhrases)
        FillPhraseList(*m_listPhrases, false, filter);
}

// Example: if group 0 lists groups 5 and 7, group 5 is added and opened, and its rows are pushed
// onto the stack, so its children come before 7. A second row with W_ID 5 anywhere is skipped, and
// a row with W_ID 0 is added but never opened.
Status CSmsWordsMgrDlg::LoadPhraseTreeLevel(platform::db::Connection& db, QTreeWidgetItem* parent, qint64 parentId)
{
    // Depth first with an explicit stack; a group already shown (a cycle in a restored file) is
    // not entered again.
    struct Level {
        QTreeWidgetItem* parent;
        platform::db::RowSet rows;
        int next = 0;
    };
    QSet<qint64> shown;
    QSet<qint64> opened{parentId};
    std::vector<Level> stack;
    auto open = [&](QTreeWidgetItem* item, qint64 id) {
        platform::db::QueryResult r = shell::SelectPhraseCategories(db, id);
        if (r.status)
            stack.push_back({item, std::move(r.rows)});
        return r.status;
    };
    if (Status st = open(parent, parentId); !st)
        return st;
    while (!stack.empty()) {
        // After open pushes, `level` is no longer used, because push_back may move the stack's
        // elements.
        Level& level = stack.back();
        if (level.next >= level.rows.size()) {
            stack.pop_back();
            continue;
        }
        const int row = level.next++;
        const qint64 id = level.rows.value(row, u"W_ID").toLongLong();
        if (shown.contains(id))
            continue;
        shown.insert(id);
        QTreeWidgetItem* item = NewItem(level.rows.text(row, u"W_Name"), id);
        level.parent->addChild(item);
        // A group whose level is already open (W_ID 0 names the top level) has no own level.
        if (opened.contains(id))
            continue;
        opened.insert(id);
        // A failed query ends the whole load; the items added so far stay in the tree.
        if (Status st = open(item, id); !st)
            return st;
    }
    return Status::Ok();
}

bool CSmsWordsMgrDlg::FillPhraseTree()
{
    QTreeWidget* tree = m_treePhraseGroups;
    if (!tree)
        return true;
    tree->clear();
    auto* own = NewItem(QStringLiteral("我的短语"), kOwnPhrasesItem);
    auto* style = NewItem(QStringLiteral("样式短语"), kNoListItem);
    Status st = Status::Ok();
    {
        shell::LocalDatabaseSession session;
        // A session that cannot be opened reports its own status as the error.
        st = session ? LoadPhraseTreeLevel(session.connection(), style, 0) : session.status();
    }
    // Both roots are added even after a failure, so the tree shows whatever groups were loaded.
    tree->addTopLevelItem(own);
    tree->addTopLevelItem(style);
    if (!st) {
        shell::LogDatabaseError("phrase groups", st);
        ShowOneButtonMessage(GetHwnd(), shell::LocalDatabaseFailedText());
        return false;
    }
    return true;
}

int CSmsWordsMgrDlg::ShowStylePhrases(SkinControl*, intptr_t selected, intptr_t)
{
    // The tab also fires on deselection (selected = 0), which is ignored.
    if (!selected)
        return 0;
    if (!FillPhraseTree())
        return 0;
    if (QTreeWidget* tree = m_treePhraseGroups)
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tree->topLevelItem(i)->setExpanded(true);
    // The list shows kind 1 phrases, whichever group gets selected next.
    RefillList(shell::PhraseKindFilter(kStylePhraseKind));
    if (QTreeWidget* tree = m_treePhraseGroups)
        if (QTreeWidgetItem* style = tree->topLevelItem(1); style && style->childCount() > 0)
            tree->setCurrentItem(style->child(0));
    return 0;
}

int CSmsWordsMgrDlg::ShowMyPhrases(SkinControl*, intptr_t selected, intptr_t)
{
    if (!selected)
        return 0;
    if (QTreeWidget* tree = m_treePhraseGroups) {
        tree->clear();
        // The only root here carries kNoListItem, so clicking it leaves the own-phrase list as it
        // is.
        tree->addTopLevelItem(NewItem(QStringLiteral("我的短语"), kNoListItem));
    }
    RefillList(OwnPhrasesFilter());
    return 0;
}

void CSmsWordsMgrDlg::OnPhraseTreeClick(const QPoint& viewportPos)
{
    if (!m_treePhraseGroups)
        return;
    QTreeWidgetItem* hit = platform::ui::SelectTreeItemAt(m_treePhraseGroups, viewportPos);
    if (!hit)
        return;
    // Example: -2 lists the own phrases, -1 lists every phrase through an empty filter, 0 (a root)
    // changes nothing, and any other value lists the phrases of that kind, which is the group's
    // W_ID.
    const qint64 data = hit->data(0, kItemDataRole).toLongLong();
    if (data == kNoListItem)
        return;
    if (data == kOwnPhrasesItem)
        RefillList(OwnPhrasesFilter());
    else if (data == kAllPhrasesItem)
        RefillList({});
    else
        RefillList(shell::PhraseKindFilter(data));
}

void CSmsWordsMgrDlg::ShowPhraseMenu(const shell::ListNotify& notify)
{
    // The menu opens only for a right-click on an item.
    if (notify.item < 0 || !m_listPhrases)
        return;
    QMenu menu(m_listPhrases);
    menu.setObjectName(QString::number(kMenuId));
    menu.setTitle(QStringLiteral("短语库菜单"));
    menu.addAction(QStringLiteral("删除(&D)"))->setData(ID_PHRASE_DELETE);
    if (QAction* picked = platform::ui::RunPopupMenu(&menu, QCursor::pos()))
        if (picked->data().toInt() == ID_PHRASE_DELETE)
            DeleteSelectedPhrases();
}

bool CSmsWordsMgrDlg::DeleteAddrItemFromDB(const QList<qint64>& ids)
{
    Status st = Status::Ok();
    {
        shell::LocalDatabaseSession session;
        st = session ? shell::DeletePhrasesByIds(session.connection(), ids) : session.status();
    }
    if (!st)
        shell::LogDatabaseError("SmsWords delete", st);
    return bool(st);
}

void CSmsWordsMgrDlg::DeleteSelectedPhrases()
{
    if (!m_listPhrases || m_listPhrases->GetSelectedCount() == 0)
        return;
    if (!AskYesNo(GetHwnd(), QStringLiteral("确定删除吗,点[否]取消删除?")))
        return;
    QList<int> rows;
    QList<qint64> ids;
    // Every selected row is collected along with its stored ID, so one statement deletes them all.
    for (int item = m_listPhrases->GetNextItem(-1, shell::LVNI_SELECTED); item >= 0;
         item = m_listPhrases->GetNextItem(item, shell::LVNI_SELECTED)) {
        rows << item;
        ids << qint64(m_listPhrases->GetItemData(item));
    }
    // The database first: the rows leave the list only when they left the table.
    if (!DeleteAddrItemFromDB(ids)) {
        QLOG_ERROR("SmsWords DeleteAddrItemFromDB is failed. error code:(%d)", errno);
        ShowOneButtonMessage(GetHwnd(), QStringLiteral("删除失败，请重试！"));
        return;
    }
    // Rows are removed from the highest index down so that earlier removals do not shift later
    // indices; for example, with rows 2 and 5, row 5 goes first and then row 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        m_listPhrases->DeleteItem(row);
}

void CSmsWordsMgrDlg::CloseWith(const QString& phrase)
{
    // Callers read m_strPhrase and m_bConfirmed after the dialog has closed.
    m_strPhrase = phrase.trimmed();
    m_bConfirmed = 1;
    CloseSkinWindow();
}

int CSmsWordsMgrDlg::ConfirmPhrase(SkinControl*, intptr_t, intptr_t)
{
    // Only the first selected row counts; with nothing selected, the dialog closes unconfirmed,
    // just like a cancel.
    const int row = m_listPhrases ? m_listPhrases->GetNextItem(-1, shell::LVNI_SELECTED) : -1;
    if (row >= 0) {
        CloseWith(m_listPhrases->GetItemText(row, 0));
        return 0;
    }
    m_bConfirmed = 0;
    CloseSkinWindow();
    return 0;
}

void CSmsWordsMgrDlg::OnPhraseDblClick(const shell::ListNotify& notify)
{
    if (notify.item >= 0 && m_listPhrases)
        CloseWith(m_listPhrases->GetItemText(notify.item, 0));
}

int CSmsWordsMgrDlg::CancelPhraseDialog(SkinControl*, intptr_t, intptr_t)
{
    m_bConfirmed = 0;
    CloseSkinWindow();
    return 0;
}

} // namespace messaging
