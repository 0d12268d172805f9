#pragma once
// The rows of a report list as plain strings: one vector of texts per row, its item data and its
// first-column image. The list (CRSListCtrl) serves its view from it; a page of a big list is
// handed over in one call (SetRows), which costs one model reset instead of a signal per cell.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <vector>

namespace shell {

struct ListRow {
    std::vector<QString> texts; // cells from column 0; missing cells read as empty
    quintptr data = 0;
    int image = -1;
};

class ListRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool InsertColumn(int column, const QString& heading);
    bool RemoveColumn(int column);
    int InsertRow(int row, ListRow value);
    bool RemoveRows(int row, int count);
    void SetRows(std::vector<ListRow> rows);
    // Cells answer their text as their tooltip too (a cut text can be read whole).
    void SetToolTips(bool on) { m_toolTips = on; }

    const ListRow& Row(int row) const { return m_rows[size_t(row)]; }
    QString Text(int row, int column) const;
    void SetText(int row, int column, const QString& text);
    void SetData(int row, quintptr data) { m_rows[size_t(row)].data = data; }

private:
    bool m_toolTips = false;
    QStringList m_headings;
    std::vector<ListRow> m_rows;
};

} // namespace shell
