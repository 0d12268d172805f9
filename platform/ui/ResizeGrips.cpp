/*
 * Gives a frameless window eight invisible child strips, four edges and four corners, which resize
 * it. The strips are hidden until SetEnabled(true). Place lays them along the window's current
 * border kThickness pixels deep, so it must run again after every resize. A press first asks the
 * window system to do the resize. If it refuses, the grip follows the mouse itself from the
 * geometry saved at the press, and never shrinks the window below its minimum size.
 */
#include "platform/ui/ResizeGrips.h"

#include <QMouseEvent>
#include <QWindow>

namespace platform::ui {

class ResizeGrip : public QWidget {
public:
    // Parented to the window, so the strip moves with it. With no system background it paints
    // nothing, and it starts hidden until SetEnabled.
    ResizeGrip(QWidget* window, Qt::Edges edges) : QWidget(window), m_edges(edges)
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("resizeGrip"));
        setCursor(CursorFor(edges));
        hide();
    }
    Qt::Edges Edges() const { return m_edges; }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        QWidget* top = window();
        // When startSystemResize accepts, the window system owns the drag and the move events
        // below must do nothing.
        if (QWindow* handle = top->windowHandle(); handle && handle->startSystemResize(m_edges)) {
            m_dragging = false;
            return;
        }
        // The window system does not drag for us: follow the mouse.
        m_dragging = true;
        // Each move is measured from the press point and the starting geometry, not from the
        // previous move, so rounding never builds up.
        m_pressGlobal = event->globalPosition().toPoint();
        m_startGeometry = top->geometry();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_dragging)
            return;
        QWidget* top = window();
        const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
        QRect g = m_startGeometry;
        const QSize minimum = top->minimumSize();
        // QRect's right and bottom are inclusive, hence the ±1. For example, left=100, right=499
        // and a minimum width of 150: a +300 drag would put left at 400, but the cap is
        // 499-150+1=350, leaving a width of exactly 150.
        if (m_edges & Qt::LeftEdge)
            g.setLeft(std::min(g.left() + delta.x(), g.right() - minimum.width() + 1));
        if (m_edges & Qt::RightEdge)
            g.setRight(std::max(g.right() + delta.x(), g.left() + minimum.width() - 1));
        if (m_edges & Qt::TopEdge)
            g.setTop(std::min(g.top() + delta.y(), g.bottom() - minimum.height() + 1));
        if (m_edges & Qt::BottomEdge)
            g.setBottom(std::max(g.bottom() + delta.y(), g.top() + minimum.height() - 1));
        top->setGeometry(g);
    }
    // Any release ends a manual drag; after a system resize m_dragging is already false.
    void mouseReleaseEvent(QMouseEvent*) override { m_dragging = false; }

private:
    static Qt::CursorShape CursorFor(Qt::Edges edges)
    {
        // Corners pick a diagonal: top-left and bottom-right give SizeFDiagCursor, the other two
        // give SizeBDiagCursor. A single edge gives the horizontal or vertical cursor.
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        if (horizontal && vertical) {
            const bool falling = (edges & Qt::LeftEdge) ? bool(edges & Qt::TopEdge) : bool(edges & Qt::BottomEdge);
            return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
        }
        return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    }

    Qt::Edges m_edges;
    bool m_dragging = false;
    QPoint m_pressGlobal;
    QRect m_startGeometry;
};

ResizeGrips::ResizeGrips(QWidget* window) : m_window(window)
{
    // Indices 0-3 are edges and 4-7 corners; Place's final loop relies on this order.
    const Qt::Edges edges[8] = {Qt::LeftEdge,
                                Qt::RightEdge,
                                Qt::TopEdge,
                                Qt::BottomEdge,
                                Qt::LeftEdge | Qt::TopEdge,
                                Qt::RightEdge | Qt::TopEdge,
                                Qt::LeftEdge | Qt::BottomEdge,
                                Qt::RightEdge | Qt::BottomEdge};
    for (int i = 0; i < 8; ++i)
        m_grips[i] = new ResizeGrip(window, edges[i]);
}

void ResizeGrips::SetEnabled(bool enabled)
{
    // Disabling hides every strip and makes Place a no-op until re-enabled.
    m_enabled = enabled;
    for (ResizeGrip* grip : m_grips)
        grip->setVisible(enabled);
    Place();
}

void ResizeGrips::Place()
{
    if (!m_enabled)
        return;
    // Edges stop t short of each end and corners fill t×t squares. For a 300×200 window with t=4:
    // right edge at (296,4,4,192), bottom edge at (4,196,292,4), bottom-right corner at
    // (296,196,4,4).
    const int t = kThickness;
    const int w = m_window->width();
    const int h = m_window->height();
    for (ResizeGrip* grip : m_grips) {
        const Qt::Edges e = grip->Edges();
        const int x = (e & Qt::RightEdge) ? w - t : 0;
        const int y = (e & Qt::BottomEdge) ? h - t : 0;
        const bool horizontal = e & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = e & (Qt::TopEdge | Qt::BottomEdge);
        if (horizontal && vertical)
            grip->setGeometry(x, y, t, t);
        else if (horizontal)
            grip->setGeometry(x, t, t, h - 2 * t);
        else
            grip->setGeometry(t, y, w - 2 * t, t);
        // Raising puts each strip above children added to the window since the last Place.
        grip->raise();
    }
    // Corners last: they win over the edges they overlap.
    for (int i = 4; i < 8; ++i)
        m_grips[i]->raise();
}

} // namespace platform::ui
