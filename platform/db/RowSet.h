#pragma once
// The rows of one query, fully read: fields by column name (case-insensitive, as ADO finds
// them), NULL read as an empty text or 0, integers read as 32-bit values.
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

namespace platform::db {

class RowSet {
public:
    RowSet() = default;
    // `cells` holds the rows one after the other, columns.size() values each.
    RowSet(QStringList columns, QVariantList cells);

    int size() const { return m_columns.isEmpty() ? 0 : static_cast<int>(m_cells.size() / m_columns.size()); }
    bool empty() const { return m_cells.isEmpty(); }
    const QStringList& columns() const { return m_columns; }

    // Index of a column by name, compared without regard to case; -1 when absent.
    int column(QStringView name) const;

    // The raw value (an invalid QVariant for NULL or an unknown column).
    QVariant value(int row, int col) const;
    QVariant value(int row, QStringView name) const { return value(row, column(name)); }
    bool isNull(int row, QStringView name) const;

    // Text of a field: NULL gives "", numbers give their decimal text.
    QString text(int row, QStringView name) const;
    // A field as a 32-bit integer: NULL or text that is not a number gives 0, values outside
    // the 32-bit range are held at its nearest end.
    qint32 integer(int row, QStringView name) const;

private:
    QStringList m_columns;
    QVariantList m_cells; // one block for all rows: a page of rows is one allocation, not one a row
};

// Converts any engine value to a 32-bit integer by the rule above.
qint32 ToInt32(const QVariant& value);

} // namespace platform::db
