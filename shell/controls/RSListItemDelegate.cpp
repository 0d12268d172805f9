/*
 * Paints report list cells without the style's item painting. It reads the font, image list, row
 * images and column formats from the owning CRSListCtrl at every paint, so changes there show on
 * the next repaint. Every row is kRowHeight tall, while the width comes from the default hint.
 */
#include "shell/controls/RSListItemDelegate.h"

#include "shell/controls/CRSListCtrl.h"

#include <QPainter>

namespace shell {

RSListItemDelegate::RSListItemDelegate(CRSListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

QSize RSListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
}

void RSListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const QRect cell = option.rect;
    painter->save();
    painter->setFont(m_list->ListFont());

    QRect textRect = cell;
    int align = Qt::AlignLeft;
    if (index.column() == 0) {
        const QList<QPixmap>& images = m_list->GetImageList();
        const int image = m_list->GetItemImage(index.row());
        // An empty image list, an image of -1 or an index past the list draws nothing. The text
        // indent depends only on the list's setting, not on whether an image was drawn.
        if (!images.isEmpty() && image >= 0 && image < images.size())
            painter->drawPixmap(cell.topLeft() + kImageOffset, images[image]);
        if (m_list->IsFirstColumnIndented())
            textRect.setLeft(cell.left() + kTextIndent);
    } else {
        const int format = m_list->GetColumnFormat(index.column());
        // RIGHT is tested before CENTER, so a format with both bits aligns right. Column 0 is
        // always left-aligned.
        if (format & LVCFMT_RIGHT)
            align = Qt::AlignRight;
        else if (format & LVCFMT_CENTER)
            align = Qt::AlignHCenter;
    }

    // The grid line sits on the cell's right edge, where the next cell begins.
    painter->setPen(QPen(CRSListCtrl::kGridLine, 1));
    // left + width is one pixel past cell.right(), which is the first pixel of the next cell.
    const int edge = cell.left() + cell.width();
    painter->drawLine(edge, cell.top(), edge, cell.top() + cell.height() - 1);

    // An indent wider than the cell leaves no text rect, so no text is drawn. Longer text is cut
    // on the right with an ellipsis to fit.
    if (textRect.width() > 0) {
        painter->setPen(CRSListCtrl::kRowText);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, align | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    painter->restore();
}

} // namespace shell
