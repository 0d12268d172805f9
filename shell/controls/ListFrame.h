#pragma once
// The frame of a report list: its left, bottom and right edges, drawn over the whole list (rows,
// header and scroll bars) so a scroll bar lies inside it. The top edge is the header's own. It
// takes no clicks; the list places it over itself whenever its geometry changes.
#include <QColor>
#include <QWidget>

namespace shell {

class ListFrame : public QWidget {
public:
    // `list` is the widget to frame, drawn in `colour`.
    ListFrame(QWidget* list, QColor colour);
    // Where the side edges start: `top` pixels down (below the header).
    void SetTop(int top);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    int m_top = 0;
};

} // namespace shell
