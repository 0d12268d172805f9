#pragma once
// Small widgets the control kinds draw with (library-internal).
#include <QImage>
#include <QWidget>

#include <functional>

namespace platform::skin {

// A styled box that can paint an image resource over its background (stretched, or centred
// when `centre` is set) and report mouse clicks.
class SkinPanel : public QWidget {
    Q_OBJECT
public:
    explicit SkinPanel(QWidget* parent);
    std::function<QImage()> imageSource;
    // Text drawn over the background, wrapped, from the top left (layouts that show a preview).
    std::function<QString()> textSource;
    bool centre = false;
    bool clickable = false;

signals:
    void clicked();
    void doubleClicked();
    void wheelSteps(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace platform::skin
