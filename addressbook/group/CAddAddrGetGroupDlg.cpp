/*
 * Runs the drop-down group picker. OnCreate places the window at the rectangle given to the
 * constructor, builds a QTreeWidget inside the skin holder and fills it from the database. A
 * filter on the tree's viewport sends left clicks and double clicks back into the dialog. A click
 * only selects a group. A double click on an item, or the OK button with a selection, goes through
 * TakeGroup, which records the group's name and id and sets m_bPicked before ending the dialog.
 * The opener then reads m_bPicked, m_nGroupId and m_strGroupName.
 */
#include "addressbook/group/CAddAddrGetGroupDlg.h"

#include "platform/ui/EditTextColour.h"
#include "platform/ui/TreeClick.h"
#include "shell/db/GroupTree.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/CShowMsgDlg.h"

#include <QMouseEvent>
#include <QTreeWidget>

namespace addressbook {

using platform::skin::SkinControl;
using platform::ui::SKIN_EVENT_CLICK;

namespace {

constexpr int IDCANCEL = 2;

// The tree's clicks and double clicks, wherever they land (Qt reports none on empty space).
class PickerClicks : public QObject {
public:
    PickerClicks(QObject* parent, CAddAddrGetGroupDlg& dialog) : QObject(parent), m_dialog(dialog) {}
    // A release is passed on after selecting, so the tree still handles it. A double click is
    // consumed, so the tree does nothing else with it. Buttons other than the left one are ignored
    // here.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonRelease) {
            m_dialog.OnTreeClick(mouse->position().toPoint());
            return false;
        }
        m_dialog.OnTreeDblClick(mouse->position().toPoint());
        return true;
    }

private:
    CAddAddrGetGroupDlg& m_dialog;
};

} // namespace

const platform::ui::SkinEventRow<CAddAddrGetGroupDlg> CAddAddrGetGroupDlg::kSkinEventMap[] = {
    {u"btn_true", SKIN_EVENT_CLICK, &CAddAddrGetGroupDlg::TakeSelectedGroup},
    {u"btn_winclose", SKIN_EVENT_CLICK, &CAddAddrGetGroupDlg::CancelGroupPicker},
    {nullptr, 0, nullptr},
};

// QRect's two-point form counts the bottom-right point as inside, hence the -1: left 10 and right
// 110 give a width of 100.
CAddAddrGetGroupDlg::CAddAddrGetGroupDlg(int left, int top, int right, int bottom)
    : CPickerDialog(nullptr), m_rcPlace(QPoint(left, top), QPoint(right - 1, bottom - 1))
{
}

int CAddAddrGetGroupDlg::OnCreate()
{
    if (!AttachSkin(QStringLiteral("addAddrGetGroup_win"), false))
        return 0;
    GetHwnd()->setGeometry(m_rcPlace);
    SkinControl* holder = FindControl(QStringLiteral("group_treectrl_Addr"));
    if (!holder)
        return 0;
    auto* tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("tree_%1").arg(kTreeId));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(true);
    tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setExpandsOnDoubleClick(false);
    platform::ui::SetEditTextColour(tree, QColor(0x50, 0x50, 0x50));
    // A refused tree is deleted here because nothing else owns it. m_tree then stays null, so the
    // click handlers do nothing and OK only closes.
    if (!holder->AttachChild(tree)) {
        delete tree;
        return 0;
    }
    m_tree = tree;
    // The filter is parented to the tree, so it goes when the tree does. It watches the viewport
    // because the mouse events land there, with positions in viewport coordinates.
    tree->viewport()->installEventFilter(new PickerClicks(tree, *this));
    if (tree->topLevelItemCount() == 0) {
        const platform::db::Status filled = shell::FillGroupTree(tree);
        if (!filled) {
            // The picker stays usable: it can still be closed.
            shell::CShowMsgDlg box(shell::LocalDatabaseFailedText());
            box.DoModal();
        }
        if (QTreeWidgetItem* root = tree->topLevelItem(0))
            root->setExpanded(true);
    }
    return 0;
}

void CAddAddrGetGroupDlg::OnTreeClick(const QPoint& viewportPos)
{
    if (m_tree)
        platform::ui::SelectTreeItemAt(m_tree, viewportPos);
}

void CAddAddrGetGroupDlg::OnTreeDblClick(const QPoint& viewportPos)
{
    if (!m_tree)
        return;
    QTreeWidgetItem* hit = m_tree->itemAt(viewportPos);
    // A double click on empty space drops the selection and the current item, so a later OK only
    // closes.
    if (!hit) {
        m_tree->clearSelection();
        m_tree->setCurrentItem(nullptr);
        return;
    }
    TakeGroup(hit);
}

int CAddAddrGetGroupDlg::TakeSelectedGroup(SkinControl* control, intptr_t first, intptr_t second)
{
    // The OK button takes the selected group as a double click does; with none selected it only
    // closes.
    const QList<QTreeWidgetItem*> selected = m_tree ? m_tree->selectedItems() : QList<QTreeWidgetItem*>();
    if (selected.isEmpty())
        return OnBtnCloseWin(control, first, second);
    TakeGroup(selected.first());
    return 0;
}

void CAddAddrGetGroupDlg::TakeGroup(QTreeWidgetItem* item)
{
    m_strGroupName = item->text(0);
    m_nGroupId = shell::GroupIdOf(item);
    m_bPicked = 1;
    // The end code is the same as for a cancel; m_bPicked, returned by PickerResult, is what tells
    // the opener a group was taken.
    EndDialog(IDCANCEL);
}

} // namespace addressbook
