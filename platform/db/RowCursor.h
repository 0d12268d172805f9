#pragma once
// One row of a query as the engine steps through it, for results too large to copy into a
// RowSet first: fields by column index, valid only until the next row.
#include <QByteArrayView>
#include <QString>

struct sqlite3_stmt;

namespace platform::db {

class RowCursor {
public:
    explicit RowCursor(sqlite3_stmt* stmt) : m_stmt(stmt) {}

    int columnCount() const;
    bool isNull(int col) const;
    // The field's text as the engine holds it (UTF-8; numbers as their decimal text). The bytes
    // stay valid only while the row is current.
    QByteArrayView utf8(int col) const;
    QString text(int col) const { return QString::fromUtf8(utf8(col)); }

private:
    sqlite3_stmt* m_stmt;
};

} // namespace platform::db
