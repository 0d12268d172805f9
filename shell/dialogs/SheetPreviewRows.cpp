#include "shell/dialogs/SheetPreviewRows.h"

#include <utility>

namespace shell {

SheetPreviewRows::SheetPreviewRows(std::shared_ptr<const platform::sheet::SheetRows> rows, QString emptyCell,
                                   bool numbered)
    : m_rows(rows ? std::move(rows) : std::make_shared<const platform::sheet::SheetRows>()),
      m_emptyCell(std::move(emptyCell)), m_numbered(numbered)
{
}

int SheetPreviewRows::RowCount() const
{
    return int(m_rows->RowCount());
}

QString SheetPreviewRows::Text(int row, int column) const
{
    if (row < 0 || row >= RowCount())
        return QString();
    if (m_numbered) {
        if (column == 0)
            return QString::number(row + 1);
        --column;
    }
    if (column < 0 || column >= m_rows->columnCount)
        return QString();
    // A copy, not a string sharing the rows' text (SheetRows::Cell): the view keeps texts it drew
    // (a style may cache the last cell it painted), and one such string would keep the whole text of
    // rows let go alive. Only the cells drawn are made.
    QString cell = m_rows->CellView(size_t(row), column).toString();
    return cell.isEmpty() ? m_emptyCell : cell;
}

} // namespace shell
