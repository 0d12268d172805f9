#pragma once
// The statements on table T_Group (contact groups). Group names are bound as given: the
// name dialogs apply ToStoredText themselves, and a name looked up is compared as typed.
#include "platform/db/Connection.h"

#include <QString>

namespace shell {

// G_Code of every group the client inserts.
inline constexpr const char* kNewGroupCode = "100200300";

// ID, GroupName, GroupUID, G_UPID, G_Code of the children of one group, by GroupName.
platform::db::QueryResult SelectGroupChildren(platform::db::Connection& db, qint64 parentId);
// ID, GroupName of every group, in the table's order.
platform::db::QueryResult SelectAllGroups(platform::db::Connection& db);
// ID, GroupName of every group "order by ID".
platform::db::QueryResult SelectGroupsById(platform::db::Connection& db);
platform::db::QueryResult SelectGroupById(platform::db::Connection& db, qint64 id);
platform::db::QueryResult SelectGroupsByName(platform::db::Connection& db, const QString& name);
// The text of SelectGroupsByNameUnder, for the log line of the name check.
inline constexpr const char* kGroupsByNameUnderSql =
    "SELECT ID, GroupName FROM T_Group where GroupName = ? AND (G_UPID = ?)";
platform::db::QueryResult SelectGroupsByNameUnder(platform::db::Connection& db, const QString& name,
                                                  qint64 parentId);

platform::db::Status InsertGroup(platform::db::Connection& db, const QString& name, const QString& creatorUid,
                                 qint64 parentId, qint64* newId = nullptr);
platform::db::Status RenameGroup(platform::db::Connection& db, qint64 id, const QString& name);
platform::db::Status DeleteGroupById(platform::db::Connection& db, qint64 id);

} // namespace shell
