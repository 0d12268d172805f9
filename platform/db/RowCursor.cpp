/*
 * Reads fields of the statement's current row straight from the engine, by column index, with no
 * copy.
 */
#include "platform/db/RowCursor.h"

#include <sqlite3.h>

namespace platform::db {

int RowCursor::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

bool RowCursor::isNull(int col) const
{
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

QByteArrayView RowCursor::utf8(int col) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    // A NULL field gives a null pointer and so an empty view; the length is asked for after the
    // text.
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, col)) : QByteArrayView();
}

} // namespace platform::db
