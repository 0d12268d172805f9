/*
 * Draws a one-pixel frame over a list as a child widget covering the list's rect, raised above its
 * siblings and letting clicks pass through. It repaints only when SetTop moves where the side
 * edges start.
 */
#include "shell/controls/ListFrame.h"

#include <QPainter>

namespace shell {

ListFrame::ListFrame(QWidget* list, QColor colour) : QWidget(list), m_colour(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(list->rect());
    raise();
}

void ListFrame::SetTop(int top)
{
    if (top == m_top)
        return;
    m_top = top;
    update();
}

void ListFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(m_colour, 1));
    const int right = qMax(width() - 1, 0);
    const int bottom = qMax(height() - 1, 0);
    // The top is clamped to the last pixel row so the bottom edge is still drawn. For example,
    // height 10 with m_top 25 gives top 9, and the side edges shrink to one pixel.
    const int top = qMin(m_top, bottom);
    painter.drawLine(0, top, 0, bottom);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, bottom, right, top);
}

} // namespace shell
