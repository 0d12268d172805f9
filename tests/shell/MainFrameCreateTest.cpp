// The main window's object and window: made on the shipped layout, resizable by its edges,
// refused without its layout, and gone (object and all) once its window is destroyed.
#include "FrameTestSupport.h"
#include "platform/ui/CurrentSkin.h"
#include "shell/frame/CMainFrame.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace shell;

namespace {

class MainFrameCreateTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(uitest::LoadSkin(), nullptr); }
    void TearDown() override
    {
        delete MainFrameObject();
        SetMainFrameObject(nullptr);
        uitest::LoadSkin();
    }
};

QWidget* GripAt(QWidget* window, Qt::CursorShape shape, QPoint where)
{
    for (QWidget* child : window->findChildren<QWidget*>(QStringLiteral("resizeGrip"), Qt::FindDirectChildrenOnly))
        if (child->cursor().shape() == shape && child->geometry().contains(where))
            return child;
    return nullptr;
}

void Drag(QWidget* grip, QPoint from, QPoint to)
{
    QMouseEvent press(QEvent::MouseButtonPress, grip->mapFromGlobal(from), from, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grip, &press);
    QMouseEvent move(QEvent::MouseMove, grip->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, grip->mapFromGlobal(to), to, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(grip, &release);
}

TEST_F(MainFrameCreateTest, CreatesTheLayoutSizedAndResizableAndDeletesItselfWithItsWindow)
{
    auto* frame = new CMainFrame;
    SetMainFrameObject(frame);
    ASSERT_TRUE(frame->Create());
    QWidget* hwnd = frame->GetHwnd();
    ASSERT_NE(hwnd, nullptr);
    ASSERT_NE(frame->GetSkinWindow(), nullptr);
    EXPECT_EQ(frame->GetSkinWindow()->LayoutName(), "mainframe");
    EXPECT_EQ(hwnd->size(), QSize(980, 660));
    EXPECT_EQ(hwnd->minimumSize(), QSize(900, 600));
    EXPECT_EQ(frame->RuntimeClassName(), "CMainFrame");
    frame->CentreWindow();
    frame->ShowWindow();
    EXPECT_TRUE(hwnd->isVisible());

    // The right edge widens the window; the left-bottom corner cannot go below the minimum.
    const QPoint right = hwnd->mapToGlobal(QPoint(hwnd->width() - 2, hwnd->height() / 2));
    QWidget* rightGrip = GripAt(hwnd, Qt::SizeHorCursor, hwnd->mapFromGlobal(right));
    ASSERT_NE(rightGrip, nullptr);
    Drag(rightGrip, right, right + QPoint(40, 0));
    EXPECT_EQ(hwnd->size(), QSize(1020, 660));
    const QPoint corner = hwnd->mapToGlobal(QPoint(1, hwnd->height() - 2));
    QWidget* cornerGrip = GripAt(hwnd, Qt::SizeBDiagCursor, hwnd->mapFromGlobal(corner));
    ASSERT_NE(cornerGrip, nullptr);
    Drag(cornerGrip, corner, corner + QPoint(500, -500));
    EXPECT_EQ(hwnd->size(), QSize(900, 600));
    // The layout followed the new size.
    EXPECT_EQ(uitest::Control(hwnd, "layout_frame_status")->GetRect().bottom(), 599);

    // The system close destroys the window, and the object with it.
    uitest::SystemClose(hwnd);
    uitest::ProcessEvents();
    EXPECT_EQ(MainFrameObject(), nullptr);
}

TEST_F(MainFrameCreateTest, WithoutItsLayoutTheWindowIsNotMade)
{
    frametest::SkinCopy skin("windows/mainframe.xml", [](QByteArray text) {
        return text.replace("<window name=\"mainframe\"", "<window name=\"otherframe\"");
    });
    ASSERT_NE(uitest::LoadSkin(skin.Config()), nullptr);
    auto* frame = new CMainFrame;
    SetMainFrameObject(frame);
    EXPECT_FALSE(frame->Create());
    EXPECT_EQ(frame->GetHwnd(), nullptr);
    // The object stays for the application's end to delete.
    EXPECT_EQ(MainFrameObject(), frame);
}

} // namespace
