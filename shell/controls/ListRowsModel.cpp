/*
 * Serves table cells either from owned ListRow vectors or, while a ListRowSource is set, straight
 * from that source, and never from both. Every mutator calls TakeSourceRows first, which turns
 * source mode into owned rows, so an edit never reaches the owner's storage. SetRows and
 * SetRowSource each replace all rows with one model reset. Columns exist only as m_headings and
 * fix columnCount. A row may hold fewer texts than there are columns, and its missing cells read
 * as empty.
 */
#include "shell/controls/ListRowsModel.h"

#include <utility>

namespace shell {

int ListRowsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_source ? m_source->RowCount() : int(m_rows.size());
}

int ListRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant ListRowsModel::data(const QModelIndex& index, int role) const
{
    // A cell's text doubles as its tooltip only after SetToolTips(true). Every other role gets an
    // empty QVariant.
    const bool tip = role == Qt::ToolTipRole && m_toolTips;
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && !tip))
        return QVariant();
    return Text(index.row(), index.column());
}

QVariant ListRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headings.size())
        return QVariant();
    return m_headings[section];
}

bool ListRowsModel::InsertColumn(int column, const QString& heading)
{
    if (column < 0 || column > m_headings.size())
        return false;
    // The source is copied in before the shift, so the copied rows get the new empty cell like the
    // owned ones.
    TakeSourceRows();
    beginInsertColumns(QModelIndex(), column, column);
    m_headings.insert(column, heading);
    // A row with no more than `column` texts needs no change, because its missing cells already
    // read as empty.
    for (ListRow& row : m_rows)
        if (size_t(column) < row.texts.size())
            row.texts.insert(row.texts.begin() + column, QString());
    endInsertColumns();
    return true;
}

bool ListRowsModel::RemoveColumn(int column)
{
    if (column < 0 || column >= m_headings.size())
        return false;
    TakeSourceRows();
    beginRemoveColumns(QModelIndex(), column, column);
    m_headings.removeAt(column);
    for (ListRow& row : m_rows)
        if (size_t(column) < row.texts.size())
            row.texts.erase(row.texts.begin() + column);
    endRemoveColumns();
    return true;
}

int ListRowsModel::InsertRow(int row, ListRow value)
{
    TakeSourceRows();
    // A position out of range is clamped, not refused. -1 prepends, and 9 on a list of 5 rows
    // appends at 5. The position actually used is returned.
    row = qBound(0, row, int(m_rows.size()));
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(m_rows.begin() + row, std::move(value));
    endInsertRows();
    return row;
}

bool ListRowsModel::RemoveRows(int row, int count)
{
    const int rows = rowCount();
    // The sum is taken in 64 bits so that a huge count cannot wrap past the check.
    if (row < 0 || count <= 0 || qint64(row) + count > rows)
        return false;
    // Clearing a whole source list drops the source in one reset instead of copying every row only
    // to delete it.
    if (m_source && count == rows) {
        SetRows({});
        return true;
    }
    TakeSourceRows();
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    endRemoveRows();
    return true;
}

void ListRowsModel::SetRows(std::vector<ListRow> rows)
{
    beginResetModel();
    m_source.reset();
    m_rows = std::move(rows);
    endResetModel();
}

void ListRowsModel::SetRowSource(std::shared_ptr<const ListRowSource> source)
{
    beginResetModel();
    m_rows.clear();
    m_source = std::move(source);
    endResetModel();
}

void ListRowsModel::TakeSourceRows()
{
    if (!m_source)
        return;
    // No model signal is sent. The copied texts equal what the view already shows. Each row gets
    // exactly columnCount() texts, data 0 and image -1, the values Data and Image answered while
    // the source was set.
    const std::shared_ptr<const ListRowSource> source = std::move(m_source);
    const int rows = source->RowCount();
    const int columns = columnCount();
    m_rows.resize(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        std::vector<QString>& texts = m_rows[size_t(row)].texts;
        texts.reserve(size_t(columns));
        for (int column = 0; column < columns; ++column)
            texts.push_back(source->Text(row, column));
    }
}

void ListRowsModel::SetData(int row, quintptr data)
{
    TakeSourceRows();
    // There is no bound check, so `row` must be a valid index. No signal is sent, since item data
    // is never shown.
    m_rows[size_t(row)].data = data;
}

QString ListRowsModel::Text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return QString();
    // A source is asked only for columns that have a heading.
    if (m_source)
        return column < columnCount() ? m_source->Text(row, column) : QString();
    const std::vector<QString>& texts = m_rows[size_t(row)].texts;
    return size_t(column) < texts.size() ? texts[size_t(column)] : QString();
}

void ListRowsModel::SetText(int row, int column, const QString& text)
{
    TakeSourceRows();
    std::vector<QString>& texts = m_rows[size_t(row)].texts;
    // A cell past the row's texts grows the row with empty strings. For example, column 4 on a row
    // of 2 texts makes 5 texts.
    if (texts.size() <= size_t(column))
        texts.resize(size_t(column) + 1);
    texts[size_t(column)] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

} // namespace shell
