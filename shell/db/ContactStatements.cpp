/*
 * Builds and runs the SQL on table Msg. Reads select a fixed column list, add the filter's clause
 * as it is, and bind the filter's params, plus any page bounds after them. Writes go through
 * ExecuteLogged so their text is logged first. The import and the ID-list delete run all their
 * statements inside a savepoint and hand the last status to EndSavepoint. Table and column names
 * that must be pasted into the SQL are first checked against fixed lists.
 */
#include "shell/db/ContactStatements.h"

#include "core/log/Logger.h"
#include "core/net/ApiReply.h"
#include "platform/db/PreparedStatement.h"

#include <algorithm>
#include <limits>

#include "shell/db/LocalDatabase.h"

namespace shell {

using platform::db::Connection;
using platform::db::Params;
using platform::db::QueryResult;
using platform::db::Status;

namespace {

// Shared by SelectContacts, SelectContactPage and SelectContactById, so all three return the same
// 22 columns in the same order.
const QString kListColumns = QStringLiteral(
    "ID, UID, GID, M_Name, M_IDCard, M_Sex, M_Handset, M_CallName, M_Birthday, M_Phone, M_Email, M_QQ, "
    "M_Addr, M_IncN, M_Job, M_Integral, M_Else, M_custom1, M_custom2, M_custom3, M_custom4, M_custom5");

// Joins head, filter clause and tail with single spaces. An empty filter or tail adds nothing. The
// filter's params are not handled here; the caller binds them.
QString WithFilter(const QString& head, const SqlFilter& filter, const QString& tail = {})
{
    QString sql = head;
    if (!filter.isEmpty()) {
        sql += QLatin1Char(' ') + filter.clause;
    }
    if (!tail.isEmpty()) {
        sql += QLatin1Char(' ') + tail;
    }
    return sql;
}

// The values after GID, in the column order of the INSERT and UPDATE below.
Params EditableValues(const ContactColumns& c)
{
    // These are 15 values plus the 5 custom texts, 20 parameters in all. They match
    // InsertContact's columns from GID on and UpdateContact's SET list. gid, handset and integral
    // are bound without ToStoredText.
    Params p;
    p << c.gid << ToStoredText(c.name) << ToStoredText(c.idCard) << ToStoredText(c.sex) << c.handset
      << ToStoredText(c.birthday) << ToStoredText(c.phone) << ToStoredText(c.email) << ToStoredText(c.qq)
      << ToStoredText(c.address) << ToStoredText(c.company) << ToStoredText(c.job) << c.integral
      << ToStoredText(c.other) << ToStoredText(c.callName);
    for (const QString& custom : c.custom) {
        p << ToStoredText(custom);
    }
    return p;
}

bool IsDateColumn(const QString& column)
{
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& allowed = *new QStringList{QStringLiteral("M_Birthday"), QStringLiteral("M_custom1"),
                                                  QStringLiteral("M_custom2"),  QStringLiteral("M_custom3"),
                                                  QStringLiteral("M_custom4"),  QStringLiteral("M_custom5")};
    // The match is case-insensitive, so "m_birthday" passes too. The name that passed is appended
    // to the SELECT as given, since a column name cannot be bound.
    return allowed.contains(column, Qt::CaseInsensitive);
}

// Stays below the engine's default limit of bound values per statement.
constexpr int kIdsPerStatement = 500;

} // namespace

// The statement is logged before it runs, so its text is recorded even when Execute fails.
Status ExecuteLogged(Connection& db, const QString& sql, const Params& params)
{
    LogStatement(sql);
    return db.Execute(sql, params);
}

QueryResult SelectContacts(Connection& db, const SqlFilter& filter)
{
    return db.Query(WithFilter(QStringLiteral("SELECT ") + kListColumns + QStringLiteral(" FROM Msg"), filter,
                               QStringLiteral("order by M_Name")),
                    filter.params);
}

QueryResult SelectContactPage(Connection& db, const SqlFilter& filter, int page, int pageSize)
{
    Params params = filter.params;
    // LIMIT and OFFSET are bound after the filter's values, matching their placeholders at the end
    // of the statement. A page or size below 1 counts as 1, and the offset is computed in 64 bits.
    // Page 3 of 1000 gives LIMIT 1000 OFFSET 2000.
    params << qMax(1, pageSize) << static_cast<qint64>(qMax(1, page) - 1) * qMax(1, pageSize);
    return db.Query(WithFilter(QStringLiteral("SELECT ") + kListColumns + QStringLiteral(" FROM Msg"), filter,
                               QStringLiteral("order by M_Name LIMIT ? OFFSET ?")),
                    params);
}

Status CountContacts(Connection& db, const SqlFilter& filter, qint64* count)
{
    // A failed query or an empty result leaves *count at 0. The status is returned so the caller
    // can tell a failure from zero contacts.
    QueryResult r = db.Query(WithFilter(QStringLiteral("SELECT COUNT(*) AS n FROM Msg"), filter), filter.params);
    *count = r.status && !r.rows.empty() ? r.rows.value(0, 0).toLongLong() : 0;
    return r.status;
}

QueryResult SelectContactById(Connection& db, qint64 id)
{
    return db.Query(QStringLiteral("SELECT ") + kListColumns + QStringLiteral(" FROM Msg WHERE ID=? order by M_Name"),
                    {id});
}

QueryResult SelectRecipientContacts(Connection& db, const SqlFilter& filter, const QString& dateColumn)
{
    QString columns = QStringLiteral(
        "ID, UID, GID, M_Name, M_Handset, M_Sex, M_CallName, M_custom1, M_custom2, M_custom3, M_custom4, M_custom5");
    if (!dateColumn.isEmpty()) {
        // A refused name returns error 1 with no rows, and no statement runs.
        if (!IsDateColumn(dateColumn)) {
            return {Status::Error(1, QStringLiteral("not a date column of Msg")), {}};
        }
        columns += QStringLiteral(", ") + dateColumn;
    }
    return db.Query(WithFilter(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Msg"), filter,
                               QStringLiteral("order by M_Name")),
                    filter.params);
}

QueryResult SelectContactNumbers(Connection& db, const SqlFilter& filter)
{
    return db.Query(WithFilter(QStringLiteral("SELECT ID, UID, GID, M_Name, M_Handset FROM Msg"), filter,
                               QStringLiteral("order by M_Name")),
                    filter.params);
}

QueryResult FindContactsByHandset(Connection& db, const QString& handset)
{
    return db.Query(QStringLiteral("SELECT ID, M_Name, M_IDCard, M_Handset FROM Msg WHERE M_Handset = ?"), {handset});
}

Status InsertContact(Connection& db, const ContactColumns& contact, qint64* newId)
{
    Params params;
    params << contact.uid << EditableValues(contact);
    Status st = ExecuteLogged(
        db,
        QStringLiteral("INSERT INTO Msg(UID, GID, M_Name, M_IDCard, M_Sex, M_Handset, M_Birthday, M_Phone, M_Email, "
                       "M_QQ, M_Addr, M_IncN, M_Job, M_Integral, M_Else, M_CallName, M_custom1, M_custom2, "
                       "M_custom3, M_custom4, M_custom5) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?)"),
        params);
    // newId is optional. It is read from the connection only after a successful insert.
    if (st && newId) {
        *newId = db.LastInsertId();
    }
    return st;
}

qint32 IntegralValue(const QString& text)
{
    // LeadingDecimal's result is clamped to the qint32 range before narrowing, so "99999999999"
    // gives 2147483647 rather than a wrapped value.
    return static_cast<qint32>(std::clamp<long long>(core::LeadingDecimal(text), std::numeric_limits<qint32>::min(),
                                                     std::numeric_limits<qint32>::max()));
}

Status InsertContacts(Connection& db, const std::vector<ContactColumns>& contacts)
{
    // The import's column order: M_CallName follows M_Handset.
    const QString sql = QStringLiteral(
        "INSERT INTO Msg(UID, GID, M_Name, M_IDCard, M_Sex, M_Handset, M_CallName, M_Birthday, M_Phone, M_Email, "
        "M_QQ, M_Addr, M_IncN, M_Job, M_Integral, M_Else, M_custom1, M_custom2, M_custom3, M_custom4, M_custom5) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The batch is logged once with its placeholders and row count, not per row through
    // ExecuteLogged.
    QLOG_INFO("strCmdText is %s; nRowCount = %d", qUtf8Printable(sql), static_cast<int>(contacts.size()));
    const QString savepoint = QStringLiteral("insert_contacts");
    // When the savepoint cannot be opened, the error is returned before any row is inserted.
    Status st = db.Execute(QStringLiteral("SAVEPOINT ") + savepoint);
    if (!st)
        return st;
    {
        // The block closes before EndSavepoint, so the prepared statement object is gone by the
        // time the savepoint ends.
        platform::db::PreparedStatement insert(db, sql);
        st = insert.status();
        Params row;
        // The loop stops at the first failed row, and st then carries that error into
        // EndSavepoint. If preparing failed, no row runs at all.
        for (size_t i = 0; st && i < contacts.size(); ++i) {
            const ContactColumns& c = contacts[i];
            row.clear();
            // These are the same values as EditableValues, but with callName right after handset
            // to match this statement's column order. `row` is cleared and refilled for each
            // contact.
            row << c.uid << c.gid << ToStoredText(c.name) << ToStoredText(c.idCard) << ToStoredText(c.sex) << c.handset
                << ToStoredText(c.callName) << ToStoredText(c.birthday) << ToStoredText(c.phone)
                << ToStoredText(c.email) << ToStoredText(c.qq) << ToStoredText(c.address) << ToStoredText(c.company)
                << ToStoredText(c.job) << c.integral << ToStoredText(c.other);
            for (const QString& custom : c.custom)
                row << ToStoredText(custom);
            st = insert.Run(row);
        }
    }
    return platform::db::EndSavepoint(db, savepoint, st);
}

Status UpdateContact(Connection& db, qint64 id, const ContactColumns& contact)
{
    Params params = EditableValues(contact);
    // The ID is bound last, for WHERE ID = ?.
    params << id;
    return ExecuteLogged(
        db,
        QStringLiteral("UPDATE Msg SET GID = ?, M_Name = ?, M_IDCard = ?, M_Sex = ?, M_Handset = ?, M_Birthday = ?, "
                       "M_Phone = ?, M_Email = ?, M_QQ = ?, M_Addr = ?, M_IncN = ?, M_Job = ?, M_Integral = ?, "
                       "M_Else = ?, M_CallName = ?, M_custom1 = ?, M_custom2 = ?, M_custom3 = ?, M_custom4 = ?, "
                       "M_custom5 = ? WHERE ID = ?"),
        params);
}

Status MoveContactToGroup(Connection& db, qint64 id, const QString& gid)
{
    return ExecuteLogged(db, QStringLiteral("UPDATE Msg SET GID = ? WHERE ID = ?"), {gid, id});
}

Status UngroupContacts(Connection& db, qint64 gid)
{
    // GID is stored as text, so the group number is bound as its decimal string. For example, 12
    // binds "12", and '0' marks no group.
    return ExecuteLogged(db, QStringLiteral("UPDATE Msg SET GID = '0' WHERE GID = ?"), {QString::number(gid)});
}

Status DeleteContactsOfGroup(Connection& db, qint64 gid)
{
    return ExecuteLogged(db, QStringLiteral("DELETE From Msg where GID = ?"), {QString::number(gid)});
}

Status DeleteContactsByIds(Connection& db, const QList<qint64>& ids)
{
    return DeleteRowsByIds(db, QStringLiteral("Msg"), ids);
}

Status DeleteRowsByIds(Connection& db, const QString& table, const QList<qint64>& ids)
{
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& tables = *new QStringList{QStringLiteral("Msg"), QStringLiteral("BlackSim"), QStringLiteral("SmsWords")};
    // The table name is pasted into the SQL, so only these three names are accepted, compared
    // case-sensitively.
    if (!tables.contains(table)) {
        return Status::Error(1, QStringLiteral("not a table with an ID list delete"));
    }
    // An empty list is refused before any savepoint is opened, so no statement with an empty IN ()
    // is run.
    if (ids.isEmpty()) {
        return Status::Error(1, QStringLiteral("no IDs to delete"));
    }
    Status st = db.Execute(QStringLiteral("SAVEPOINT delete_ids"));
    if (!st) {
        return st;
    }
    // IDs go in chunks of kIdsPerStatement. 1234 IDs run as three deletes of 500, 500 and 234, and
    // the loop stops at the first failed chunk.
    for (qsizetype start = 0; st && start < ids.size(); start += kIdsPerStatement) {
        const qsizetype n = qMin<qsizetype>(kIdsPerStatement, ids.size() - start);
        QStringList marks;
        Params params;
        for (qsizetype i = 0; i < n; ++i) {
            marks << QStringLiteral("?");
            params << ids[start + i];
        }
        // Each chunk gets one ? per ID. The table name is inserted with arg, while the IDs
        // themselves are bound.
        st = ExecuteLogged(db, QStringLiteral("DELETE From %1 where ID IN (%2)").arg(table, marks.join(u", ")),
                           params);
    }
    return platform::db::EndSavepoint(db, QStringLiteral("delete_ids"), st);
}

QueryResult SelectBirthdays(Connection& db)
{
    // There is no filter and no order, so every contact's birthday and five custom columns are
    // read.
    return db.Query(QStringLiteral("SELECT ID, M_Birthday, M_custom1, M_custom2, M_custom3, M_custom4, M_custom5 FROM Msg"));
}

Status UpdateBirthday(Connection& db, qint64 id, const QString& birthday)
{
    // Unlike the other writes here, this one goes straight to Execute and is not logged.
    return db.Execute(QStringLiteral("UPDATE Msg SET M_Birthday = ? WHERE ID = ?"), {birthday, id});
}

} // namespace shell
