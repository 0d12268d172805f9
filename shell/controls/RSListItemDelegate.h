#pragma once
// Paints one cell of a report list row over the row colour the list has already filled: the
// first column's image at (4, 2) and its text 24 pixels in, the other columns' text across the
// whole cell in their column's alignment, each cell closed by a grid line at its right edge.
#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace shell {

class CRSListCtrl;

class RSListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 22;
    static constexpr int kTextIndent = 24;
    static constexpr QPoint kImageOffset{4, 2};

    explicit RSListItemDelegate(CRSListCtrl* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CRSListCtrl* m_list;
};

} // namespace shell
