#pragma once
// The group pickers' check-box tree: a QTreeWidget filled with the contact groups whose items
// carry a box with two states. The box is drawn by the tree's delegate from the skin's state
// images (image 1 unchecked, image 2 checked) or, without them, as the style's own check box;
// Qt toggles nothing by itself, the click rule below does.
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>

namespace platform::skin {
class SkinControl;
}

namespace messaging {

class GroupCheckTree {
public:
    // Makes the tree (control id `id`, text RGB(80, 80, 80)) and hosts it in `placeholder` of
    // the window; null when the placeholder is missing.
    static QTreeWidget* Create(platform::skin::SkinControl* placeholder, int id);

    // The skin's 16x16 state images from `bitmapPath`, RGB(255, 0, 128) transparent; false
    // (and the style's boxes kept) when the file cannot be read.
    static bool LoadStateImages(QTreeWidget* tree, const QString& bitmapPath);

    // Gives every item an unchecked box.
    static void ResetBoxes(QTreeWidget* tree);

    static bool IsChecked(const QTreeWidgetItem* item);
    static void SetChecked(QTreeWidgetItem* item, bool checked);

    // Where the item's box is drawn, in viewport coordinates.
    static QRect BoxRect(const QTreeWidget* tree, const QTreeWidgetItem* item);

    // A click at `pos` (viewport coordinates): the caret follows it (none on empty space); a
    // click on a box checks or unchecks the item's subtree, and every ancestor becomes checked
    // exactly when all its children are. Returns true when a box changed.
    static bool Click(QTreeWidget* tree, const QPoint& pos);

    // The checked items' group IDs in pre-order, "0" after the root's "-1".
    static QStringList CheckedGroupIds(const QTreeWidget* tree);
};

} // namespace messaging
