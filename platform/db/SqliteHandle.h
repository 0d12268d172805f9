#pragma once
// Thin helpers over a raw engine handle, shared by the connection and the file tools.
#include "platform/db/RowCursor.h"
#include "platform/db/RowSet.h"
#include "platform/db/Status.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db {

// Opens an existing file (never creates one) with `flags` (read-write or read-only), sets
// the busy time-out and the rollback-journal mode, and checks that it is a database.
Status OpenExisting(const QString& path, int flags, sqlite3** out);

// Prepares exactly one statement, binds `params` to its "?" in order, runs it to the end and,
// when `rows` is given, keeps every row.
Status RunStatement(sqlite3* db, const QString& sql, const QVariantList& params, RowSet* rows);
// As RunStatement, handing each row to `onRow` as it is read instead of keeping it.
Status RunStatementEach(sqlite3* db, const QString& sql, const QVariantList& params,
                        const std::function<void(const RowCursor&)>& onRow);

// Runs trusted statements without parameters.
Status RunScript(sqlite3* db, const QString& sql);

// Prepares one statement for repeated runs (finalised by the caller).
Status PrepareStatement(sqlite3* db, const QString& sql, sqlite3_stmt** out);
// Binds `params`, steps the statement to its end and resets it for the next run. `texts` holds
// the bound texts during the step; the caller keeps it between runs so its room is reused.
Status RunPrepared(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& params, QByteArray& texts);

// Online backup of every page of `src` into `dest`; retries while `src` is locked.
Status CopyDatabase(sqlite3* src, sqlite3* dest, int busyTimeoutMs);

} // namespace platform::db
