#pragma once
// Fills a tree widget with the contact groups under the root "所有联系人".
#include "platform/db/Connection.h"

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace shell {

inline constexpr const char16_t* kAllContactsRoot = u"所有联系人";
// Item data of the root; every other item carries its group's T_Group.ID.
inline constexpr qint32 kRootGroupId = -1;
// The role (column 0) that holds an item's group ID.
inline constexpr int kGroupIdRole = 0x0100;  // Qt::UserRole

// Opens the local database unless the calling thread has it open already, adds the root and
// below it the groups level by level by G_UPID (0 under the root), each level by GroupName,
// depth first; then closes what it opened. `text` is not used. A group reached a second time
// (its G_UPID points at itself or a descendant, possible in a restored file) is shown once
// and not followed again. On a failure the tree is left as it was and the failure logged.
platform::db::Status FillGroupTree(QTreeWidget* tree, const QString& text = {});

// The same on a connection the caller has open.
platform::db::Status FillGroupTree(platform::db::Connection& db, QTreeWidget* tree);

// The group ID an item carries.
qint32 GroupIdOf(const QTreeWidgetItem* item);

} // namespace shell
