/*
 * Wraps each statement on T_Group that the client runs. Reads go through db.Query with bound
 * parameters and return the whole row set. Writes go through ExecuteLogged, and InsertGroup can
 * also hand back the new row's ID.
 */
#include "shell/db/GroupStatements.h"

#include "shell/db/ContactStatements.h"

namespace shell {

using platform::db::Connection;
using platform::db::QueryResult;
using platform::db::Status;

QueryResult SelectGroupChildren(Connection& db, qint64 parentId)
{
    // With parentId 0 this returns the top-level groups.
    return db.Query(QStringLiteral("SELECT ID, GroupName, GroupUID, G_UPID, G_Code FROM T_Group where G_UPID = ? "
                                   "order by GroupName"),
                    {parentId});
}

QueryResult SelectAllGroups(Connection& db)
{
    return db.Query(QStringLiteral("SELECT ID, GroupName FROM T_Group"));
}

QueryResult SelectGroupsById(Connection& db)
{
    return db.Query(QStringLiteral("SELECT ID, GroupName FROM T_Group order by ID"));
}

QueryResult SelectGroupById(Connection& db, qint64 id)
{
    return db.Query(QStringLiteral("SELECT ID, GroupName FROM T_Group where ID = ?"), {id});
}

QueryResult SelectGroupsByName(Connection& db, const QString& name)
{
    // GroupName is COLLATE NOCASE, so "Work" also finds a group named "work".
    return db.Query(QStringLiteral("SELECT ID, GroupName FROM T_Group where GroupName = ?"), {name});
}

QueryResult SelectGroupsByNameUnder(Connection& db, const QString& name, qint64 parentId)
{
    // The statement text comes from the header constant, so the logged text and the executed text
    // are always the same.
    return db.Query(QString::fromLatin1(kGroupsByNameUnderSql),
                    {name, parentId});
}

Status InsertGroup(Connection& db, const QString& name, const QString& creatorUid, qint64 parentId, qint64* newId)
{
    Status st = ExecuteLogged(
        db, QStringLiteral("INSERT INTO T_Group(GroupName, GroupUID, G_UPID, G_Code) VALUES (?, ?, ?, ?)"),
        {name, creatorUid, parentId, QString::fromLatin1(kNewGroupCode)});
    // Read on the same connection right after the insert, and only when it succeeded and the
    // caller gave a pointer. AUTOINCREMENT guarantees the ID is new.
    if (st && newId) {
        *newId = db.LastInsertId();
    }
    return st;
}

Status RenameGroup(Connection& db, qint64 id, const QString& name)
{
    return ExecuteLogged(db, QStringLiteral("UPDATE T_Group SET GroupName = ? WHERE ID = ?"), {name, id});
}

Status DeleteGroupById(Connection& db, qint64 id)
{
    // Only this row is removed: child groups keep their G_UPID and contacts keep their GID.
    return ExecuteLogged(db, QStringLiteral("DELETE From T_Group where ID = ?"), {id});
}

} // namespace shell
