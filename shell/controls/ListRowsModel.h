#pragma once
// The rows of a report list as plain strings: one vector of texts per row, its item data and its
// first-column image. The list (CRSListCtrl) serves its view from it; a page of a big list is
// handed over in one call (SetRows), which costs one model reset instead of a signal per cell.
// A list that shows rows its owner already holds (a whole sheet's preview) can serve them from
// that storage instead (SetRowSource): no text is copied until the view paints it.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace shell {

struct ListRow {
    std::vector<QString> texts; // cells from column 0; missing cells read as empty
    quintptr data = 0;
    int image = -1;
};

// Rows served from their owner's storage: texts only, no item data or images. The first change
// to such a list (a cell, a row or a column) copies the rows in as ListRows first.
class ListRowSource {
public:
    virtual ~ListRowSource() = default;
    virtual int RowCount() const = 0;
    virtual QString Text(int row, int column) const = 0;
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
    void SetRowSource(std::shared_ptr<const ListRowSource> source);
    // Cells answer their text as their tooltip too (a cut text can be read whole).
    void SetToolTips(bool on) { m_toolTips = on; }

    quintptr Data(int row) const { return m_source ? 0 : m_rows[size_t(row)].data; }
    int Image(int row) const { return m_source ? -1 : m_rows[size_t(row)].image; }
    QString Text(int row, int column) const;
    void SetText(int row, int column, const QString& text);
    void SetData(int row, quintptr data);

private:
    // Copies a source's rows in as ListRows, before a change.
    void TakeSourceRows();

    bool m_toolTips = false;
    QStringList m_headings;
    std::vector<ListRow> m_rows;
    std::shared_ptr<const ListRowSource> m_source; // serves the rows instead of m_rows when set
};

} // namespace shell
