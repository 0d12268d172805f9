// CNoActiveWnd: the popup list of a skin combobox, with the blue skin's "combobox_list_window"
// beside a small owner window, through the scripted runner and through the real popup loop.
#include "platform/skin/SkinStyle.h"
#include "platform/ui/CurrentSkin.h"
#include "shell/dialogs/CNoActiveWnd.h"
#include "support/TestSupport.h"
#include "uisupport/ModalScript.h"
#include "uisupport/UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace shell;
using platform::skin::SkinControl;
using uitest::ModalContext;
using uitest::ModalScript;

namespace {

// The owner: a window with a skin combobox; it counts picks and keys.
class OwnerWindow : public QWidget, public platform::skin::SkinEventSink, public PopupListPickSink {
public:
    // Skin clicks on the owner are not under test, so every skin event is ignored with 0.
    int OnSkinEvent(SkinControl*, const platform::skin::SkinEventRecord&) override { return 0; }
    // Records the combobox, its text and whether any popup widget is still active at the moment of
    // the notice, so the tests can check that the text was set first and that the popup had
    // already gone.
    void OnPopupListPick(SkinControl* combo) override
    {
        picks.push_back(combo);
        textAtPick = combo->GetText();
        popupOpenAtPick = QApplication::activePopupWidget() != nullptr;
    }
    std::vector<SkinControl*> picks;
    QString textAtPick;
    // Starts true so that an expectation of false only holds if a real pick cleared it.
    bool popupOpenAtPick = true;
    // Counts the key presses that reach the owner; the real-loop test expects 0 because the open
    // popup takes them.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++keys;
        QWidget::keyPressEvent(event);
    }
};

// A skin of the repository's popup layout and an owner layout with a combobox.
class PopupListTest : public ::testing::Test {
protected:
    // Builds a throwaway skin in the temporary folder: the popup layout is copied into windows/
    // before config.xml, which includes it by that relative path, is loaded.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("windows"));
        ASSERT_TRUE(QFile::copy(testsupport::SourceDir() + "/skin/blue/windows/combobox_list_window.xml",
                                dir.filePath("windows/combobox_list_window.xml")));
        ASSERT_TRUE(testsupport::WriteAll(dir.filePath("config.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<skin name="popup" font="WenQuanYi Micro Hei" fontsize="12">
  <include file="windows/combobox_list_window.xml"/>
  <window name="popup_owner_win" width="320" height="240" title="owner">
    <combobox name="combobox_sendType" x="20" y="20" width="160" height="24" text="普通短信"/>
  </window>
</skin>
)"));
        style = platform::skin::duLoadStyleW(dir.filePath("config.xml"));
        ASSERT_NE(style, nullptr) << qUtf8Printable(platform::skin::LastSkinLoadError());
        // The previous current skin is kept so TearDown can put it back; the popup finds its
        // layout through the current skin, as MissingLayoutFails shows by swapping it.
        previous = platform::ui::CurrentSkin();
        platform::ui::SetCurrentSkin(style);
        ASSERT_TRUE(style->AttachSkinWindow(&owner, "popup_owner_win"));
        // A fixed owner position keeps Below's screen coordinates stable between the moment of
        // showing and the later comparison.
        owner.move(100, 100);
        owner.show();
        combo = style->GetSkinWindow(&owner)->FindControl("combobox_sendType");
        ASSERT_NE(combo, nullptr);
        // Three rows, so the tests can pick by index 0 to 2 and read rows 0 and 2 back.
        popup.m_listItems = {"普通短信", "会员短信", "营销短信"};
    }
    // Detaches before releasing, and restores the previous current skin first, so the current skin
    // never refers to a released style.
    void TearDown() override
    {
        style->DetachSkinWindow(&owner);
        platform::ui::SetCurrentSkin(previous);
        style->Release();
    }
    // Below the combobox, in screen coordinates, as the openers place it.
    QRect Below() const
    {
        // QRect::bottom() is top plus height minus one: for the combobox at y 20, height 24 it is
        // 43, so the popup starts at (20, 44) in owner coordinates, 160 wide and 80 high.
        const QRect r = combo->GetRect();
        return QRect(owner.mapToGlobal(QPoint(r.left(), r.bottom() + 1)), QSize(r.width(), 80));
    }
    // Returns ShowPopupList's result: 0 once the popup has been shown and closed, -1 when it is
    // refused.
    int Show()
    {
        const QRect at = Below();
        return popup.ShowPopupList(&owner, at.x(), at.y(), at.width(), at.height(), combo);
    }

    QTemporaryDir dir;
    platform::skin::SkinStyle* style = nullptr;
    platform::skin::SkinStyle* previous = nullptr;
    OwnerWindow owner;
    SkinControl* combo = nullptr;
    CNoActiveWnd popup;
};

} // namespace

// The script step runs while the popup's loop is running: it reads the geometry and two rows, then
// picks the third row.
TEST_F(PopupListTest, PickSetsTheTextThenNotifiesTheOwnerOnce)
{
    ModalScript script;
    QRect shownAt;
    QStringList rows;
    script.Then([&](ModalContext& m) {
        shownAt = m.Window()->geometry();
        rows = {uitest::Control(m.Window(), "combobox_popup_listbox")->GetItemText(0),
                uitest::Control(m.Window(), "combobox_popup_listbox")->GetItemText(2)};
        m.Pick("combobox_popup_listbox", 2);
    });
    EXPECT_EQ(Show(), 0);
    EXPECT_EQ(combo->GetText(), "营销短信");
    ASSERT_EQ(owner.picks.size(), 1u);
    EXPECT_EQ(owner.picks[0], combo);
    // The text read inside the notice equals the new text, so the combobox is set before the owner
    // is told.
    EXPECT_EQ(owner.textAtPick, "营销短信");
    EXPECT_TRUE(popup.m_bDone);
    EXPECT_EQ(popup.GetHwnd(), nullptr);  // destroyed at the end of the loop

    // The window lands exactly on the rectangle passed in, with no adjustment of its own.
    EXPECT_EQ(shownAt, Below());
    EXPECT_EQ(rows, (QStringList{"普通短信", "营销短信"}));
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].kind, platform::ui::ModalKind::PopupList);
    EXPECT_EQ(script.Shown()[0].className, "CNoActiveWnd");
    EXPECT_EQ(script.Shown()[0].layout, "combobox_list_window");
    EXPECT_EQ(script.Shown()[0].items, popup.m_listItems);
}

TEST_F(PopupListTest, DismissalChangesNothing)
{
    ModalScript script;
    // Dismissal still returns 0; only the combobox text and the pick list tell it apart from a
    // pick.
    script.Then([](ModalContext& m) { m.Dismiss(); });
    EXPECT_EQ(Show(), 0);
    EXPECT_EQ(combo->GetText(), "普通短信");
    EXPECT_TRUE(owner.picks.empty());

    // An empty list still shows (an empty popup); no owner at all is refused.
    CNoActiveWnd empty;
    // The same script answers the next popup shown, here one with no rows.
    script.Then([](ModalContext& m) {
        EXPECT_EQ(uitest::Control(m.Window(), "combobox_popup_listbox")->GetItemCount(), 0);
        m.Dismiss();
    });
    EXPECT_EQ(empty.ShowPopupList(&owner, 0, 0, 100, 50, combo), 0);
    // A null owner is refused with -1 and the owner hears of no pick.
    EXPECT_EQ(empty.ShowPopupList(nullptr, 0, 0, 100, 50, combo), -1);
    EXPECT_TRUE(owner.picks.empty());
}

TEST_F(PopupListTest, MissingLayoutFails)
{
    // A skin without the popup layout: showing fails with -1 and the script records nothing.
    platform::skin::SkinStyle* fixture =
        platform::skin::duLoadStyleW(testsupport::SourceDir() + "/tests/platform/fixtures/skin/config.xml");
    ASSERT_NE(fixture, nullptr);
    platform::ui::SetCurrentSkin(fixture);
    ModalScript script;
    EXPECT_EQ(Show(), -1);
    EXPECT_TRUE(script.Shown().empty());
    // The fixture's style is made current again before the other one is released, so TearDown
    // restores and detaches as usual.
    platform::ui::SetCurrentSkin(style);
    fixture->Release();
}

// The real popup loop: keys go to the popup, a click outside closes it without a pick.
TEST_F(PopupListTest, RealLoopKeepsKeysAndClosesOnAnOutsideClick)
{
    bool openDuringKey = false;
    // The timer fires inside the popup's own loop, because Show blocks until the popup closes.
    QTimer::singleShot(50, [&] {
        QWidget* shown = popup.GetHwnd();
        openDuringKey = shown && shown->isVisible();
        QTest::keyClick(owner.windowHandle(), Qt::Key_A);
        QTest::keyClick(owner.windowHandle(), Qt::Key_Down);
        // The popup must still be open after both keys, so keys alone never close it.
        openDuringKey = openDuringKey && popup.GetHwnd() && popup.GetHwnd()->isVisible();
        // Point (300, 220) is inside the 320 by 240 owner but outside the popup, which spans x 20
        // to 180 and y 44 to 124 in owner coordinates.
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, QPoint(300, 220));
    });
    EXPECT_EQ(Show(), 0);
    EXPECT_TRUE(openDuringKey);
    EXPECT_EQ(owner.keys, 0);
    EXPECT_TRUE(owner.picks.empty());
    EXPECT_EQ(combo->GetText(), "普通短信");
}

TEST_F(PopupListTest, RealLoopPickAndOwnerDeactivation)
{
    // Picks the second row through the real loop instead of the scripted runner.
    QTimer::singleShot(30, [&] { uitest::Pick(popup.GetHwnd(), "combobox_popup_listbox", 1); });
    EXPECT_EQ(Show(), 0);
    EXPECT_EQ(combo->GetText(), "会员短信");
    EXPECT_EQ(owner.picks.size(), 1u);
    // The popup is gone when the owner hears of the pick, so a dialog it shows gets the input.
    EXPECT_FALSE(owner.popupOpenAtPick);

    // A second showing: deactivating the owner closes the popup with no pick, so the earlier text
    // and count stay.
    QTimer::singleShot(30, [&] {
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&owner, &deactivate);
    });
    EXPECT_EQ(Show(), 0);
    EXPECT_EQ(owner.picks.size(), 1u);
    EXPECT_EQ(combo->GetText(), "会员短信");
}

// Quitting while the popup is open ends the popup's loop and the application's.
TEST_F(PopupListTest, QuitEndsBothLoops)
{
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    // Turned off so that closing the popup cannot end the application on its own; the old setting
    // is restored after exec.
    QApplication::setQuitOnLastWindowClosed(false);
    int shown = -2;
    bool popupWasOpen = false;
    // Show is started from inside exec, so the popup's loop runs nested in the application's.
    QTimer::singleShot(0, [&] { shown = Show(); });
    QTimer::singleShot(60, [&] {
        popupWasOpen = popup.GetHwnd() && popup.GetHwnd()->isVisible();
        // Exiting with 7 while the popup is open must end the nested loop (Show returns 0) and
        // make exec return 7.
        QCoreApplication::exit(7);
    });
    const int code = QApplication::exec();
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(popupWasOpen);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(popup.GetHwnd(), nullptr);
    EXPECT_TRUE(owner.picks.empty());
}
