#pragma once
// A left click on a tree as the trees of this client take it: the tree gets the focus, the item
// under the pointer becomes the current one, and a click on empty space clears the selection.
#include <QPoint>

class QTreeWidget;
class QTreeWidgetItem;

namespace platform::ui {

// Returns the item clicked, or nullptr when the click met no item.
QTreeWidgetItem* SelectTreeItemAt(QTreeWidget* tree, const QPoint& viewportPos);

} // namespace platform::ui
