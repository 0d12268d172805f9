/*
 * Reads and changes the Custom_F rows that define the contact fields, in order, their display
 * names and whether each is shown. SelectCustomFields returns the raw rows sorted by C_ShowOrder.
 * ReadCustomFields turns them into CustomFieldDef values on a connection the caller has open.
 * LoadCustomFields opens its own LocalDatabaseSession around ReadCustomFields and logs any
 * failure. Each update changes one column of one row, found by C_ID, and UpdateCustomFieldOrders
 * groups two order changes under one savepoint.
 */
#include "shell/db/CustomFields.h"

#include "shell/db/ContactStatements.h"
#include "shell/db/LocalDatabase.h"

namespace shell {

using platform::db::Connection;
using platform::db::QueryResult;
using platform::db::Status;

QueryResult SelectCustomFields(Connection& db)
{
    return db.Query(QStringLiteral("SELECT C_ID, C_Custom, C_Name, C_ShowFlag, C_ShowOrder FROM Custom_F "
                                   "order by C_ShowOrder"));
}

Status ReadCustomFields(Connection& db, std::vector<CustomFieldDef>& fields)
{
    // Emptied first, so a failed query returns with `fields` empty rather than holding rows from
    // an earlier read.
    fields.clear();
    const QueryResult r = SelectCustomFields(db);
    if (!r.status) {
        return r.status;
    }
    fields.reserve(static_cast<size_t>(r.rows.size()));
    for (int i = 0; i < r.rows.size(); ++i) {
        // The constructor takes the show order first. C_ID is selected but not passed on, so a
        // caller cannot get a row's C_ID from these definitions.
        fields.emplace_back(r.rows.integer(i, u"C_ShowOrder"), r.rows.text(i, u"C_Custom"), r.rows.text(i, u"C_Name"),
                            r.rows.text(i, u"C_ShowFlag"));
    }
    return Status::Ok();
}

Status LoadCustomFields(std::vector<CustomFieldDef>& fields)
{
    fields.clear();
    LocalDatabaseSession session;
    if (!session) {
        return session.status();
    }
    Status st = ReadCustomFields(session.connection(), fields);
    if (!st) {
        // Cleared again so that a failure always leaves `fields` empty, as the header promises.
        fields.clear();
        LogDatabaseError("LoadCustomFields", st);
    }
    return st;
}

Status UpdateCustomFieldOrder(Connection& db, qint32 order, qint32 cid)
{
    return ExecuteLogged(db, QStringLiteral("UPDATE Custom_F SET C_ShowOrder = ? WHERE C_ID = ?"), {order, cid});
}

Status UpdateCustomFieldOrders(Connection& db, qint32 orderA, qint32 cidA, qint32 orderB, qint32 cidB)
{
    // A savepoint, unlike BEGIN, also works inside a transaction the caller already holds. The
    // second update runs only if the first succeeded, and EndSavepoint then receives the combined
    // status.
    Status st = db.Execute(QStringLiteral("SAVEPOINT field_orders"));
    if (!st) {
        return st;
    }
    st = UpdateCustomFieldOrder(db, orderA, cidA);
    if (st) {
        st = UpdateCustomFieldOrder(db, orderB, cidB);
    }
    return platform::db::EndSavepoint(db, QStringLiteral("field_orders"), st);
}

Status UpdateCustomFieldName(Connection& db, const QString& name, qint32 cid)
{
    return ExecuteLogged(db, QStringLiteral("UPDATE Custom_F SET C_Name = ? WHERE C_ID = ?"), {name, cid});
}

Status UpdateCustomFieldShowFlag(Connection& db, const QString& flag, qint32 cid)
{
    return ExecuteLogged(db, QStringLiteral("UPDATE Custom_F SET C_ShowFlag = ? WHERE C_ID = ?"), {flag, cid});
}

} // namespace shell
