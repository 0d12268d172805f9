#include "shell/db/GroupTree.h"

#include "shell/db/GroupStatements.h"
#include "shell/db/LocalDatabase.h"

#include <QSet>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace shell {

using platform::db::Connection;
using platform::db::Status;

namespace {

static_assert(kGroupIdRole == Qt::UserRole);

QTreeWidgetItem* NewItem(const QString& name, qint32 id)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, kGroupIdRole, id);
    return item;
}

// Loads the groups below the root depth first, each level in the database's GroupName
// order. An explicit stack of open levels stands in for recursion, so that a deep chain of
// groups cannot exhaust the call stack.
Status LoadLevels(Connection& db, QTreeWidgetItem* root)
{
    struct Level {
        QTreeWidgetItem* parent;
        platform::db::RowSet rows;
        int next = 0;
    };
    QSet<qint32> shown;
    std::vector<Level> stack;
    auto open = [&](QTreeWidgetItem* parent, qint32 groupId) {
        platform::db::QueryResult r = SelectGroupChildren(db, groupId);
        if (r.status) {
            stack.push_back({parent, std::move(r.rows)});
        }
        return r.status;
    };
    if (Status st = open(root, 0); !st) {
        return st;
    }
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.rows.size()) {
            stack.pop_back();
            continue;
        }
        const int row = level.next++;
        const qint32 id = level.rows.integer(row, u"ID");
        if (shown.contains(id)) {
            continue;
        }
        shown.insert(id);
        QTreeWidgetItem* item = NewItem(level.rows.text(row, u"GroupName"), id);
        level.parent->addChild(item);
        // G_UPID 0 means "top level": a group with ID 0 has no children of its own.
        if (id == 0) {
            continue;
        }
        if (Status st = open(item, id); !st) {
            return st;
        }
    }
    return Status::Ok();
}

} // namespace

Status FillGroupTree(Connection& db, QTreeWidget* tree)
{
    std::unique_ptr<QTreeWidgetItem> root(NewItem(QString::fromUtf16(kAllContactsRoot), kRootGroupId));
    Status st = LoadLevels(db, root.get());
    if (st) {
        tree->addTopLevelItem(root.release());
    }
    return st;
}

Status FillGroupTree(QTreeWidget* tree, const QString& /*text*/)
{
    LocalDatabaseSession session;
    if (!session) {
        return session.status();
    }
    Status st = FillGroupTree(session.connection(), tree);
    if (!st) {
        LogDatabaseError("FillGroupTree", st);
    }
    return st;
}

qint32 GroupIdOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kGroupIdRole).toInt() : kRootGroupId;
}

} // namespace shell
