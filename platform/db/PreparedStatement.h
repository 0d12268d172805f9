#pragma once
// One write statement prepared once and run for many rows: each Run binds the row's values,
// steps the statement to its end and resets it for the next row. Bulk inserts use it inside a
// transaction of their own; a statement prepared anew per row would spend half its time parsing.
#include "platform/db/Connection.h"

struct sqlite3_stmt;

namespace platform::db {

class PreparedStatement {
public:
    // Prepares `sql` on `db`, which the calling thread holds open for the statement's life.
    PreparedStatement(Connection& db, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Whether the statement could be prepared (and why not).
    const Status& status() const { return m_status; }
    // Runs the statement with one value per "?" (bound as Connection::Execute binds them).
    Status Run(const Params& params);

private:
    Connection& m_db;
    sqlite3_stmt* m_stmt = nullptr;
    Status m_status;
    // The texts bound for the current run, its room reused by the next.
    QByteArray m_texts;
};

} // namespace platform::db
