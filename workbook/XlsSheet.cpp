/*
 * Keeps the table dense and grows it on demand. CellForWriting first widens every existing row,
 * then appends new rows at the current width.
 */
#include "workbook/XlsSheet.h"

namespace workbook {

XlsCell* XlsSheet::CellForWriting(int row, int column)
{
    if (row < 0 || column < 0 || row >= kMaxRows || column >= kMaxColumns)
        return nullptr;
    if (column >= m_columnCount) {
        m_columnCount = column + 1;
        for (auto& cells : m_rows)
            cells.resize(size_t(m_columnCount));
    }
    if (row >= RowCount()) {
        // Capacity at least doubles, so filling row by row stays linear. Any growth can move rows
        // or cells, invalidating earlier cell pointers.
        if (size_t(row) >= m_rows.capacity())
            m_rows.reserve(std::max<size_t>(size_t(row) + 1, m_rows.capacity() * 2));
        m_rows.resize(size_t(row) + 1, std::vector<XlsCell>(size_t(m_columnCount)));
    }
    return &m_rows[size_t(row)][size_t(column)];
}

const XlsCell* XlsSheet::CellAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= RowCount() || column >= m_columnCount)
        return nullptr;
    return &m_rows[size_t(row)][size_t(column)];
}

} // namespace workbook
