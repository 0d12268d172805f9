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

struct SheetRows {
    // Columns from A to the last one used in any row (at most kMaxSheetColumns).
    int columnCount = 0;
    // From the first to the last non-empty row; rows in between may be empty. A row may hold
    // fewer cells than columnCount: the missing ones at its end are empty.
    std::vector<QStringList> rows;

    QString Cell(size_t row, int column) const
    {
        const QStringList& cells = rows.at(row);
        return column < cells.size() ? cells.at(column) : QString();
    }
};

} // namespace platform::sheet
