/*
 * Brings a restored database to the current schema inside one savepoint. RunSteps drops the old
 * group index, then ReadMsgShape reads the contact table's columns and key; that shape decides
 * whether M_CallName is added and whether Msg is rebuilt. After that come the indexes, the
 * Custom_F row and the birthdays. Each step runs only if every earlier one succeeded, and the
 * first failing Status is handed to EndSavepoint.
 */
#include "shell/db/SchemaUpgrade.h"

#include "shell/db/BirthdayFormat.h"
#include "shell/db/ContactStatements.h"
#include "shell/db/DbSchema.h"

#include "core/log/Logger.h"

#include <QRegularExpression>

#include <limits>

namespace shell {

using platform::db::Connection;
using platform::db::QueryResult;
using platform::db::Status;

namespace {

// Filled by ReadMsgShape and read by RunSteps and RebuildMsg.
struct MsgShape {
    QStringList columns;  // as the file names them
    bool hasCallName = false;
    bool idIsKey = false;  // ID is the auto-numbered integer key already
};

// Doubles any quote inside, so the name a"b becomes "a""b" and can be spliced into DDL whatever
// the file called its columns.
QString Quote(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

Status ReadMsgShape(Connection& db, MsgShape* shape)
{
    const QueryResult info = db.Query(QStringLiteral("PRAGMA table_info(Msg)"));
    if (!info.status) {
        return info.status;
    }
    bool idIntegerPk = false;
    int keyColumns = 0;
    for (int i = 0; i < info.rows.size(); ++i) {
        const QString name = info.rows.text(i, u"name");
        shape->columns << name;
        const int pk = info.rows.integer(i, u"pk");
        keyColumns += pk > 0 ? 1 : 0;
        if (name.compare(u"M_CallName", Qt::CaseInsensitive) == 0) {
            shape->hasCallName = true;
        }
        if (name.compare(u"ID", Qt::CaseInsensitive) == 0 && pk == 1 &&
            info.rows.text(i, u"type").compare(u"INTEGER", Qt::CaseInsensitive) == 0) {
            idIntegerPk = true;
        }
    }
    // keyColumns counts every column with pk > 0, so a composite key such as (ID, GID) gives 2 and
    // fails here. An INTEGER ID key without AUTOINCREMENT in the table's CREATE text also leaves
    // idIsKey false, so such a table is rebuilt too.
    if (idIntegerPk && keyColumns == 1) {
        const QueryResult sql = db.Query(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'Msg' COLLATE NOCASE"));
        if (!sql.status) {
            return sql.status;
        }
        // Never destroyed: a thread may still use it while exit() runs.
        static const auto& autoincrement = *new QRegularExpression(QStringLiteral("\\bAUTOINCREMENT\\b"),
                                                                   QRegularExpression::CaseInsensitiveOption);
        // No sqlite_master row leaves idIsKey false; the word-boundary match keeps a column merely
        // containing the word from counting.
        shape->idIsKey = !sql.rows.empty() && autoincrement.match(sql.rows.text(0, u"sql")).hasMatch();
    }
    return Status::Ok();
}

// Finds the index case-insensitively and drops it under the name the file stores. An absent index
// is only logged and counts as success.
Status DropOldGroupIndex(Connection& db)
{
    const QueryResult r = db.Query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'G_Code' COLLATE NOCASE "
        "AND tbl_name = 'T_Group' COLLATE NOCASE"));
    if (!r.status) {
        return r.status;
    }
    if (r.rows.empty()) {
        QLOG_INFO(" INDEX GroupUID is not in");
        return Status::Ok();
    }
    return ExecuteLogged(db, QStringLiteral("DROP INDEX IF EXISTS ") + Quote(r.rows.text(0, u"name")));
}

// A new contact table with ID as its key. An ID is kept by the first row that holds it when
// it is a whole number within the 32-bit range the client reads; the other rows are numbered
// after the highest ID. Columns the client does not know are carried over untyped.
Status RebuildMsg(Connection& db, const MsgShape& shape)
{
    // Dropping the temporary name first clears a table left by an earlier run, which would make
    // its CREATE fail.
    const QString temp = QStringLiteral("Msg_upgrade");
    Status st = db.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + temp);
    if (st) {
        st = ExecuteLogged(db, MsgTableDefinition(temp));
    }
    QStringList carried;
    bool hasId = false;
    // The check at the top stops the loop after a failed ADD COLUMN; the check after the loop
    // catches a failure on the last column. ID stays out of `carried` because it is copied
    // separately.
    for (const QString& column : shape.columns) {
        if (!st) {
            return st;
        }
        if (column.compare(u"ID", Qt::CaseInsensitive) == 0) {
            hasId = true;
            continue;
        }
        if (!MsgColumns().contains(column, Qt::CaseInsensitive)) {
            st = ExecuteLogged(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(temp, Quote(column)));
        }
        carried << Quote(column);
    }
    if (!st) {
        return st;
    }
    const QString columns = carried.join(QStringLiteral(", "));
    // For each whole-number ID in 1..2147483647, this gives the smallest rowid holding it.
    // Example: rowid 1 ID 5, rowid 2 ID 5.0, rowid 3 ID NULL, rowid 4 ID 'x' keep only rowid 1,
    // since 5.0 falls in the same group as 5.
    const QString kept = QStringLiteral(
        "SELECT MIN(rowid) FROM Msg WHERE typeof(ID) IN ('integer', 'real') AND ID = CAST(ID AS INTEGER) "
        "AND ID BETWEEN 1 AND %1 GROUP BY CAST(ID AS INTEGER)")
                             .arg(std::numeric_limits<qint32>::max());
    if (hasId) {
        // Kept rows go in first with their own IDs, so the rows inserted after them are numbered
        // above the highest kept ID. In the example, rowids 2, 3 and 4 follow ID 5.
        st = ExecuteLogged(db, QStringLiteral("INSERT INTO %1(ID, %2) SELECT CAST(ID AS INTEGER), %2 FROM Msg "
                                              "WHERE rowid IN (%3) ORDER BY rowid")
                                   .arg(temp, columns, kept));
        if (st) {
            st = ExecuteLogged(db, QStringLiteral("INSERT INTO %1(%2) SELECT %2 FROM Msg WHERE rowid NOT IN (%3) "
                                                  "ORDER BY rowid")
                                       .arg(temp, columns, kept));
        }
    } else {
        // Without an ID column every row is numbered afresh, in rowid order.
        st = ExecuteLogged(db, QStringLiteral("INSERT INTO %1(%2) SELECT %2 FROM Msg ORDER BY rowid").arg(temp, columns));
    }
    if (st) {
        // Msg is dropped only after every row has been copied; the rename then gives the new table
        // its name.
        st = ExecuteLogged(db, QStringLiteral("DROP TABLE Msg"));
    }
    if (st) {
        st = ExecuteLogged(db, QStringLiteral("ALTER TABLE %1 RENAME TO Msg").arg(temp));
    }
    return st;
}

Status AddCallNameField(Connection& db)
{
    const QueryResult r = db.Query(QStringLiteral("SELECT C_Custom, C_Name, C_ShowFlag, C_ShowOrder FROM Custom_F "
                                                  "where C_Custom = ?"),
                                   {QStringLiteral("M_CallName")});
    // An existing row returns Ok, so a second run changes nothing here; a failed query returns its
    // error.
    if (!r.status || !r.rows.empty()) {
        return r.status;
    }
    // C_ID is given explicitly so that an older table without an auto-numbered C_ID gets one.
    Status st = ExecuteLogged(db,
                              QStringLiteral("INSERT INTO Custom_F(C_ID, C_Custom, C_Name, C_ShowFlag, C_ShowOrder) "
                                             "VALUES ((SELECT IFNULL(MAX(C_ID), 0) + 1 FROM Custom_F), ?, ?, ?, ?)"),
                              {QStringLiteral("M_CallName"), QStringLiteral("称呼"), QStringLiteral("是"), 4});
    static const char* const kOrder[] = {"M_Birthday", "M_IDCard", "M_Phone",   "M_Email",   "M_QQ",
                                         "M_Addr",     "M_IncN",   "M_Job",     "M_Integral", "M_Else",
                                         "M_custom1",  "M_custom2", "M_custom3", "M_custom4", "M_custom5"};
    // M_CallName takes order 4, and the fifteen listed fields move to 5 through 19.
    int order = 5;
    for (const char* column : kOrder) {
        if (!st) {
            break;
        }
        st = ExecuteLogged(db, QStringLiteral("UPDATE Custom_F SET C_ShowOrder = ? WHERE C_Custom = ?"),
                           {order++, QString::fromLatin1(column)});
    }
    return st;
}

// Skips empty values, values NormalizeBirthday rejects, and values already in normal form. It
// stops at the first update that fails.
Status RewriteBirthdays(Connection& db)
{
    const QueryResult r = SelectBirthdays(db);
    if (!r.status) {
        return r.status;
    }
    for (int i = 0; i < r.rows.size(); ++i) {
        const QString stored = r.rows.text(i, u"M_Birthday");
        QString normal;
        if (stored.isEmpty() || !NormalizeBirthday(stored, &normal) ||
            normal.compare(stored, Qt::CaseInsensitive) == 0) {
            continue;
        }
        if (Status st = UpdateBirthday(db, r.rows.value(i, u"ID").toLongLong(), normal); !st) {
            return st;
        }
    }
    return Status::Ok();
}

Status RunSteps(Connection& db)
{
    Status st = DropOldGroupIndex(db);
    MsgShape shape;
    if (st) {
        st = ReadMsgShape(db, &shape);
    }
    if (st && !shape.hasCallName) {
        st = ExecuteLogged(db, QStringLiteral("ALTER TABLE Msg ADD COLUMN M_CallName VARCHAR(20) COLLATE NOCASE"));
        // The name is added even though the shape was read earlier, so that RebuildMsg carries the
        // new column over.
        shape.columns << QStringLiteral("M_CallName");
    }
    // Column types need no change here: M_Birthday and Context take any length already.
    if (st && !shape.idIsKey) {
        st = RebuildMsg(db, shape);
    }
    // Runs after the rebuild, because dropping the old Msg also dropped its indexes.
    if (st) {
        st = db.ExecuteScript(MsgIndexScript());
    }
    if (st) {
        st = AddCallNameField(db);
    }
    if (st) {
        st = RewriteBirthdays(db);
    }
    return st;
}

} // namespace

Status UpgradeRestoredDatabase(Connection& db)
{
    // A SAVEPOINT rather than BEGIN, so the upgrade also nests inside a transaction that is
    // already open.
    Status st = db.Execute(QStringLiteral("SAVEPOINT upgrade"));
    if (!st) {
        return st;
    }
    st = platform::db::EndSavepoint(db, QStringLiteral("upgrade"), RunSteps(db));
    if (!st) {
        QLOG_INFO("UpgradeRestoredDatabase failed: (%d) %s", st.code, qUtf8Printable(st.message));
    }
    return st;
}

} // namespace shell
