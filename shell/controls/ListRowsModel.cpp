#include "shell/controls/ListRowsModel.h"

#include <utility>

namespace shell {

int ListRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant ListRowsModel::data(const QModelIndex& index, int role) const
{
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
    beginInsertColumns(QModelIndex(), column, column);
    m_headings.insert(column, heading);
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
    row = qBound(0, row, int(m_rows.size()));
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(m_rows.begin() + row, std::move(value));
    endInsertRows();
    return row;
}

bool ListRowsModel::RemoveRows(int row, int count)
{
    if (row < 0 || count <= 0 || size_t(row) + size_t(count) > m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    endRemoveRows();
    return true;
}

void ListRowsModel::SetRows(std::vector<ListRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString ListRowsModel::Text(int row, int column) const
{
    if (row < 0 || size_t(row) >= m_rows.size() || column < 0)
        return QString();
    const std::vector<QString>& texts = m_rows[size_t(row)].texts;
    return size_t(column) < texts.size() ? texts[size_t(column)] : QString();
}

void ListRowsModel::SetText(int row, int column, const QString& text)
{
    std::vector<QString>& texts = m_rows[size_t(row)].texts;
    if (texts.size() <= size_t(column))
        texts.resize(size_t(column) + 1);
    texts[size_t(column)] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

} // namespace shell
