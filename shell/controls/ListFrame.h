#pragma once
// The frame of a report list: its left, bottom and right edges, drawn over the whole list (rows,
// header and scroll bars) so a scroll bar lies inside it. The top edge is the header's own. It
// takes no clicks and follows the list's size.
#include <QColor>
#include <QWidget>

namespace shell {

class ListFrame : public QWidget {
public:
    // `list` is the widget to frame; the frame starts `top` pixels down (below the header).
    ListFrame(QWidget* list, QColor colour);
    void SetTop(int top);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    int m_top = 0;
};

} // namespace shell
