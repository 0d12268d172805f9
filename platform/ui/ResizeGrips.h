#pragma once
// Resize borders for a frameless window: thin invisible strips along the edges and corners that
// show the resize cursor and, when pressed, hand the drag to the window system
// (QWindow::startSystemResize), or follow the mouse themselves where the system cannot.
#include <QWidget>

#include <array>

namespace platform::ui {

class ResizeGrip;

class ResizeGrips {
public:
    static constexpr int kThickness = 4;

    explicit ResizeGrips(QWidget* window);
    // Places the strips for the window's current size and puts them above its children.
    void Place();
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }

private:
    QWidget* m_window;
    std::array<ResizeGrip*, 8> m_grips{};
    bool m_enabled = false;
};

} // namespace platform::ui
