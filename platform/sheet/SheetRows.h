#pragma once
// The rows of one sheet as text cells, the shape both import dialogs fill their preview from.
#include <QString>
#include <QStringList>
#include <vector>

namespace platform::sheet {

// Widest sheet read: columns A to IV, as the old Excel 97 format allowed.
inline constexpr int kMaxSheetColumns = 256;
// Highest row number a workbook may use (Excel 2007 and later).
inline constexpr int kMaxSheetRows = 1048576;
// Most cells (empty ones inside a row included) read from one sheet: a full .xls sheet,
// 65,536 rows of 256 columns. A bigger sheet is refused rather than filling the memory.
inline constexpr qint64 kMaxSheetCells = 65536LL * 256;

// From the first to the last non-empty row; rows in between may be empty. A row may hold fewer
// cells than columnCount: the missing ones at its end are empty. The cells of all rows sit in one
// array, so a sheet of 100,000 rows is a few allocations, not one per row.
class SheetRows {
public:
    // Columns from A to the last one used in any row (at most kMaxSheetColumns).
    int columnCount = 0;

    size_t RowCount() const { return m_rowEnds.size(); }
    bool Empty() const { return m_rowEnds.empty(); }
    // The cells row `row` holds (std::out_of_range past the last row).
    qsizetype CellCount(size_t row) const
    {
        const size_t end = m_rowEnds.at(row);
        return qsizetype(end - RowStart(row));
    }
    // Empty past the row's cells (std::out_of_range past the last row).
    QString Cell(size_t row, int column) const
    {
        const size_t end = m_rowEnds.at(row);
        const size_t at = RowStart(row) + size_t(column);
        return column >= 0 && at < end ? m_cells[at] : QString();
    }
    // The cells row `row` holds.
    QStringList Row(size_t row) const
    {
        const size_t end = m_rowEnds.at(row);
        return QStringList(m_cells.begin() + qsizetype(RowStart(row)), m_cells.begin() + qsizetype(end));
    }

    // Adds a row of the cells in `cells`, which are moved out (the list keeps its length).
    void TakeRow(QStringList& cells)
    {
        for (QString& cell : cells)
            m_cells.push_back(std::move(cell));
        m_rowEnds.push_back(m_cells.size());
    }
    void AppendRow(QStringList cells) { TakeRow(cells); }
    // Adds rows without cells until there are `count` rows.
    void PadRows(size_t count)
    {
        if (count > m_rowEnds.size())
            m_rowEnds.resize(count, m_cells.size());
    }
    void Reserve(size_t rows, size_t cells)
    {
        m_rowEnds.reserve(rows);
        m_cells.reserve(cells);
    }

    // Every row as a list of its cells (tests and whole-table comparisons).
    std::vector<QStringList> Rows() const
    {
        std::vector<QStringList> rows;
        rows.reserve(RowCount());
        for (size_t row = 0; row < RowCount(); ++row)
            rows.push_back(Row(row));
        return rows;
    }

private:
    size_t RowStart(size_t row) const { return row == 0 ? 0 : m_rowEnds[row - 1]; }

    std::vector<QString> m_cells;
    std::vector<size_t> m_rowEnds; // one past each row's last cell in m_cells
};

} // namespace platform::sheet
