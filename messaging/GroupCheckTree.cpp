/*
 * Keeps a two-state box on each item of a group tree, stored as a bool under a private item-data
 * role rather than Qt's check state, so Qt never toggles it on its own. The delegate that Create
 * installs reads that role and draws either the two skin images that LoadStateImages cuts into it
 * or the style's check box. BoxRect reuses the delegate's box geometry, so hit tests match what is
 * drawn. Click flips a whole subtree and then recomputes the ancestors, and CheckedGroupIds walks
 * the tree in pre-order to turn the checked items into group ID strings.
 */
#include "messaging/GroupCheckTree.h"

#include "platform/skin/SkinControl.h"
#include "platform/ui/TreeClick.h"
#include "shell/db/GroupTree.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>

#include <vector>

namespace messaging {
namespace {

constexpr int kBoxSize = 16;
constexpr int kBoxMargin = 2;
// The state an item's box shows.
constexpr int kCheckedRole = Qt::UserRole + 1;

// Draws each item's box in front of its text: a state image when the skin has them, otherwise
// the style's check box.
class GroupBoxDelegate : public QStyledItemDelegate {
public:
    explicit GroupBoxDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    // The bool read from kCheckedRole indexes this array directly: index 0 is drawn for unchecked
    // items and index 1 for checked ones.
    std::array<QPixmap, 2> images; // unchecked, checked; null: the style's boxes

    static QRect Box(const QRect& itemRect)
    {
        // Shared by paint and BoxRect. For an item rect at x 0, top 0 and height 20, the center y
        // is 9, so the box spans x 2..17 and y 2..17.
        return {itemRect.left() + kBoxMargin, itemRect.center().y() - kBoxSize / 2 + 1, kBoxSize, kBoxSize};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool checked = index.data(kCheckedRole).toBool();
        const QRect box = Box(option.rect);
        if (!images[checked].isNull()) {
            painter->drawPixmap(box, images[checked]);
        } else {
            QStyleOptionViewItem boxOption(option);
            boxOption.rect = box;
            // Only the enabled bit is kept from the row's state, so selection and hover flags are
            // not passed to the box.
            boxOption.state = (option.state & QStyle::State_Enabled) | (checked ? QStyle::State_On : QStyle::State_Off);
            const QWidget* widget = option.widget;
            QStyle* style = widget ? widget->style() : QApplication::style();
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &boxOption, painter, widget);
        }
        QStyleOptionViewItem text(option);
        // The text starts after the box and its right gap. box.right() is left + 17 in the example
        // above, so the text begins 20 pixels in, the same width sizeHint adds.
        text.rect.setLeft(box.right() + 1 + kBoxMargin);
        QStyledItemDelegate::paint(painter, text, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += kBoxSize + 2 * kBoxMargin;
        // Rows are at least 18 pixels high, so the 16-pixel box with its 1-pixel downward shift
        // fits.
        size.setHeight(qMax(size.height(), kBoxSize + 2));
        return size;
    }
};

// Null when the tree's delegate is not a GroupBoxDelegate, which makes LoadStateImages return
// false.
GroupBoxDelegate* DelegateOf(const QTreeWidget* tree)
{
    return dynamic_cast<GroupBoxDelegate*>(tree->itemDelegate());
}

// Sets the item and all its descendants, depth first.
void SetSubtree(QTreeWidgetItem* item, bool checked)
{
    GroupCheckTree::SetChecked(item, checked);
    for (int i = 0; i < item->childCount(); ++i)
        SetSubtree(item->child(i), checked);
}

// Pre-order: an item's ID is added before its children's IDs, and each checked item is added
// whether or not its parent is checked.
void CollectChecked(const QTreeWidgetItem* item, QStringList& ids)
{
    if (GroupCheckTree::IsChecked(item)) {
        const QString id = QString::number(shell::GroupIdOf(item));
        ids << id;
        // Contacts of no group carry GID 0.
        if (id == QStringLiteral("-1"))
            ids << QStringLiteral("0");
    }
    for (int i = 0; i < item->childCount(); ++i)
        CollectChecked(item->child(i), ids);
}

} // namespace

QTreeWidget* GroupCheckTree::Create(platform::skin::SkinControl* placeholder, int id)
{
    if (!placeholder)
        return nullptr;
    auto* tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("m_treeGroups"));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(true);
    tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setStyleSheet(QStringLiteral("QTreeWidget { color: rgb(80, 80, 80); }"));
    tree->setItemDelegate(new GroupBoxDelegate(tree));
    platform::skin::SetControlId(tree, id);
    // Without a host the tree has no parent, so it is deleted here. The delegate goes with it
    // because the tree is its QObject parent.
    if (!placeholder->AttachChild(tree)) {
        delete tree;
        return nullptr;
    }
    return tree;
}

bool GroupCheckTree::LoadStateImages(QTreeWidget* tree, const QString& bitmapPath)
{
    GroupBoxDelegate* delegate = tree ? DelegateOf(tree) : nullptr;
    QImage strip(bitmapPath);
    // The strip must hold at least three 16-pixel images side by side, since the slot at x 32 is
    // read.
    if (!delegate || strip.width() < 3 * kBoxSize || strip.height() < kBoxSize)
        return false;
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = qRgb(255, 0, 128);
    // Every pixel whose RGB matches the key colour becomes fully transparent black, whatever its
    // alpha. The ARGB32 conversion above makes each scan line an array of QRgb.
    for (int y = 0; y < strip.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF))
                line[x] = 0;
    }
    // Image 0 is not used; 1 is the unchecked box, 2 the checked one.
    delegate->images[0] = QPixmap::fromImage(strip.copy(kBoxSize, 0, kBoxSize, kBoxSize));
    delegate->images[1] = QPixmap::fromImage(strip.copy(2 * kBoxSize, 0, kBoxSize, kBoxSize));
    tree->viewport()->update();
    return true;
}

// Unchecks every item of every top-level subtree; FillTree calls it after refilling the tree.
void GroupCheckTree::ResetBoxes(QTreeWidget* tree)
{
    if (!tree)
        return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        SetSubtree(tree->topLevelItem(i), false);
}

bool GroupCheckTree::IsChecked(const QTreeWidgetItem* item)
{
    return item && item->data(0, kCheckedRole).toBool();
}

void GroupCheckTree::SetChecked(QTreeWidgetItem* item, bool checked)
{
    if (item)
        item->setData(0, kCheckedRole, checked);
}

QRect GroupCheckTree::BoxRect(const QTreeWidget* tree, const QTreeWidgetItem* item)
{
    if (!tree || !item)
        return {};
    return GroupBoxDelegate::Box(tree->visualItemRect(item));
}

bool GroupCheckTree::Click(QTreeWidget* tree, const QPoint& pos)
{
    if (!tree)
        return false;
    QTreeWidgetItem* item = platform::ui::SelectTreeItemAt(tree, pos);
    if (!item)
        return false;
    // A click outside the item's box changes no state and returns false.
    if (!BoxRect(tree, item).contains(pos))
        return false;
    // The new state is the inverse of the clicked item's own state, applied to its whole subtree
    // even where descendants differed.
    const bool checked = !IsChecked(item);
    SetSubtree(item, checked);
    // Ancestors are recomputed bottom up, so each parent sees its children's updated states.
    // Unchecking one leaf unchecks every ancestor, and checking the last unchecked sibling checks
    // the parent and possibly ancestors further up.
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent()) {
        bool all = true;
        for (int i = 0; i < parent->childCount() && all; ++i)
            all = IsChecked(parent->child(i));
        SetChecked(parent, all);
    }
    return true;
}

QStringList GroupCheckTree::CheckedGroupIds(const QTreeWidget* tree)
{
    QStringList ids;
    if (!tree)
        return ids;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        CollectChecked(tree->topLevelItem(i), ids);
    return ids;
}

} // namespace messaging
