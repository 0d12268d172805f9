#pragma once
// The schema of the local database file as this client ships it.
#include "platform/db/Status.h"

#include <QString>
#include <QStringList>

namespace shell {

// The whole script that creates a new file: every table, the indexes and the Custom_F rows.
QString SchemaScript();

// CREATE TABLE for the contact table under `tableName` (the upgrade builds the new table
// under a temporary name), and the contact table's indexes.
QString MsgTableDefinition(const QString& tableName);
QString MsgIndexScript();
// The contact columns after ID, in table order.
const QStringList& MsgColumns();

// The tables a file must have to be this client's database.
const QStringList& RequiredTables();

// Creates a new database file from the script at `path` (mode 0600, replacing a file there).
platform::db::Status CreateLocalDatabase(const QString& path);

} // namespace shell
