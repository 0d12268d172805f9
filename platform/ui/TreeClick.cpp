/*
 * Makes a click at a viewport point give the tree focus and set the item under it as current, or
 * clear both the selection and the current item.
 */
#include "platform/ui/TreeClick.h"

#include <QTreeWidget>

namespace platform::ui {

QTreeWidgetItem* SelectTreeItemAt(QTreeWidget* tree, const QPoint& viewportPos)
{
    tree->setFocus(Qt::MouseFocusReason);
    QTreeWidgetItem* hit = tree->itemAt(viewportPos);
    if (!hit) {
        tree->clearSelection();
        tree->setCurrentItem(nullptr);
        return nullptr;
    }
    tree->setCurrentItem(hit);
    return hit;
}

} // namespace platform::ui
