/*
 * Paints and handles input for SkinPanel. Each paint draws the style-sheet background first, then
 * the text from textSource, then the image from imageSource, so the image lies on top of the text.
 * The image is either stretched over the whole panel or centred at its natural size, shrunk only
 * when it is too big. Left clicks become a clicked signal only when `clickable` is set, while
 * double clicks and whole wheel notches are always reported.
 */
#include "platform/skin/ControlWidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QWheelEvent>

namespace platform::skin {

SkinPanel::SkinPanel(QWidget* parent) : QWidget(parent)
{
    // Without this attribute a plain QWidget subclass gets no style-sheet background, and the
    // PE_Widget primitive in paintEvent has nothing to draw.
    setAttribute(Qt::WA_StyledBackground, true);
}

namespace {
// Room between a layout's edge and the text it shows.
constexpr int kTextMargin = 6;
} // namespace

void SkinPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // Overriding paintEvent replaces the default painting, so the style-sheet background has to be
    // drawn here by hand.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (textSource) {
        const QString text = textSource();
        if (!text.isEmpty()) {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(rect().adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
        }
    }
    if (!imageSource)
        return;
    const QImage img = imageSource();
    if (img.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Without `centre` the image is stretched to the panel's rectangle and its aspect ratio is
    // lost.
    if (!centre) {
        painter.drawImage(rect(), img);
        return;
    }
    // Images that fit are never enlarged. A 400x200 image in a 200x200 panel scales to 200x100 and
    // is drawn at (0,50).
    QSize size = img.size();
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, img);
}

void SkinPanel::mousePressEvent(QMouseEvent* event)
{
    // Only the press is recorded here. The click is decided on release, and unhandled presses
    // still reach QWidget.
    if (clickable && event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void SkinPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (clickable && m_pressed && event->button() == Qt::LeftButton) {
        m_pressed = false;
        // A release outside the panel cancels the click, so dragging off the panel does not
        // trigger it.
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SkinPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // This is emitted even when `clickable` is false.
    emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

void SkinPanel::wheelEvent(QWheelEvent* event)
{
    // A standard notch is 120 units. Integer division drops partial deltas, so 60 gives 0 and goes
    // to QWidget, while -240 gives -2.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
        emit wheelSteps(steps);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

} // namespace platform::skin
