#pragma once
// A mouse drag of a scroll bar's slider to the far end of its groove, as a user takes a long
// list to its last rows (or a wide one to its last columns): pressed on the slider, moved past
// the groove's end and released, all delivered to the top-level window so that its hit test
// decides what takes the press. Fails the test when the slider cannot be pressed there.
#include "uisupport/UiTestSupport.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace uitest {

inline void DragScrollBarToEnd(QScrollBar* bar)
{
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible()) << "no scroll bar to drag";
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    if (option.orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    ASSERT_FALSE(handle.isEmpty());
    const QPoint from = handle.center();
    ASSERT_TRUE(TakesTheMouseAt(bar, from)) << "the scroll bar's slider cannot be pressed";
    const QPoint to = option.orientation == Qt::Horizontal ? QPoint(bar->width() + handle.width(), from.y())
                                                           : QPoint(from.x(), bar->height() + handle.height());
    QWidget* top = bar->window();
    ASSERT_NE(top->windowHandle(), nullptr);
    QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, bar->mapTo(top, from));
    QTest::mouseMove(top->windowHandle(), bar->mapTo(top, to));
    QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, bar->mapTo(top, to));
    ProcessEvents();
}

} // namespace uitest
