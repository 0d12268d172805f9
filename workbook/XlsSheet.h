#pragma once
// One worksheet: its name and a dense table of cells (every row as wide as the widest).
#include "workbook/XlsCell.h"

#include <QString>
#include <vector>

namespace workbook {

class XlsBook;

// BIFF8 limits: rows 0 .. 65535, columns 0 .. 255.
inline constexpr int kMaxRows = 65536;
inline constexpr int kMaxColumns = 256;

class XlsSheet {
public:
    XlsSheet(XlsBook* book, int index, QString name) : m_book(book), m_index(index), m_name(std::move(name)) {}

    XlsBook* Book() const { return m_book; }
    int Index() const { return m_index; }
    const QString& Name() const { return m_name; }
    int RowCount() const { return int(m_rows.size()); }
    int ColumnCount() const { return m_columnCount; }

    // The cell at (row, column), growing the table to hold it; null beyond the BIFF8 limits.
    // The pointer stays valid until the table grows again.
    XlsCell* CellForWriting(int row, int column);
    // The cell at (row, column) without growing; null outside the table.
    const XlsCell* CellAt(int row, int column) const;
    // Row `row` (0 <= row < RowCount()), ColumnCount() cells wide.
    const std::vector<XlsCell>& Row(int row) const { return m_rows[size_t(row)]; }

private:
    friend class XlsBook;

    XlsBook* m_book;
    int m_index;
    QString m_name;
    int m_columnCount = 0;
    std::vector<std::vector<XlsCell>> m_rows;
};

} // namespace workbook
