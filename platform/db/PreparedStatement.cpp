/*
 * Compiles one statement on the shared connection once and runs it with new parameters on each
 * Run. A failed prepare is kept and returned by every Run, and each Run rechecks that the calling
 * thread still owns the connection.
 */
#include "platform/db/PreparedStatement.h"

#include "platform/db/SqliteHandle.h"

#include <sqlite3.h>

namespace platform::db {

PreparedStatement::PreparedStatement(Connection& db, const QString& sql) : m_db(db)
{
    m_status = db.RequireOpen();
    if (m_status)
        m_status = PrepareStatement(db.m_db, sql, &m_stmt);
}

PreparedStatement::~PreparedStatement()
{
    sqlite3_finalize(m_stmt);
}

Status PreparedStatement::Run(const Params& params)
{
    if (!m_status)
        return m_status;
    if (Status open = m_db.RequireOpen(); !open)
        return open;
    return RunPrepared(m_db.m_db, m_stmt, params, m_texts);
}

} // namespace platform::db
