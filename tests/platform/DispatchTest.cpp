// Skin event maps: the table walk every skinned window uses, driven through real controls of a
// navigation list built from its templates.
#include "SkinTestHost.h"

#include "platform/ui/SkinFrame.h"

#include <gtest/gtest.h>

namespace skintest {
namespace {

using platform::ui::SkinEventRow;

// A frame on the fixture's navigation layout with a table in the style of the main window's.
class NavFrame : public platform::ui::SkinFrame {
    // Declares the frame's event table, which is defined below as NavFrame::kSkinEventMap.
    QUILLET_SKIN_EVENT_MAP(NavFrame)
public:
    // Passed to AttachSkin in OnCreate; a test sets a layout name that does not exist to make
    // Create fail.
    QString layout = QStringLiteral("nav_win");
    // Each handler raises one counter, so the tests can tell which row ran and how often.
    int received = 0, sent = 0, nothing = 0, first = 0, second = 0, destroyed = 0;
    // Stays -1 until OnSent runs, then holds the last argument of the event.
    intptr_t lastSecond = -1;

    // Optional hook that OnReceive calls after counting.
    std::function<void()> onReceive;

    int OnReceive(SkinControl*, intptr_t, intptr_t)
    {
        ++received;
        if (auto hook = onReceive) // a copy: the hook may delete this frame
            hook();
        return 0;
    }
    int OnSent(SkinControl*, intptr_t, intptr_t second)
    {
        ++sent;
        lastSecond = second;
        return 7; // the result is ignored
    }
    int DoNothing(SkinControl*, intptr_t, intptr_t) { return 0; }
    int OnFirst(SkinControl*, intptr_t, intptr_t)
    {
        ++first;
        return 0;
    }
    int OnSecond(SkinControl*, intptr_t, intptr_t)
    {
        ++second;
        return 0;
    }
    int OnItemFiveClick(SkinControl*, intptr_t, intptr_t)
    {
        ++nothing;
        return 0;
    }

protected:
    // Returning -1 when the layout cannot be attached makes Create fail and leaves no window.
    int OnCreate() override
    {
        if (!AttachSkin(layout))
            return -1;
        SkinWindow* window = GetSkinWindow();
        SkinControl* list = window->FindControl(QStringLiteral("listboxex_impane"));
        SkinControl* nodeTemplate = window->FindControl(QStringLiteral("impane_node_template_"));
        SkinControl* leafTemplate = window->FindControl(QStringLiteral("impane_leaf_template_"));
        // The node is cloned at index 0 and renamed, so the table rows for impane_node_message
        // match it.
        SkinControl* node = nodeTemplate->CloneInto(list, 0);
        node->Show(true);
        node->SetText(QStringLiteral("信息管理"));
        node->SetName(QStringLiteral("impane_node_message"));
        for (int index : {3, 5}) {
            // The leaves are cloned with indexes 3 and 5; the tests raise events under names
            // ending in those indexes, and their labels read 第3项 and 第5项.
            SkinControl* leaf = leafTemplate->CloneInto(list, index);
            leaf->GetItemElement()->GetLabelElement()->SetText(QStringLiteral("第%1项").arg(index));
            node->AddChild(leaf);
        }
        node->Expand(1);
        return 0;
    }
    // Counts destruction callbacks; the close test expects exactly one.
    void OnWindowDestroyed() override { ++destroyed; }
};

// Rows are name, event code and handler. The walk takes the first row whose name and code both
// match and stops at the null row. A differently cased name comes first, two rows share one name
// and code so that only the first may run, and the row after the terminator must never be reached.
const SkinEventRow<NavFrame> NavFrame::kSkinEventMap[] = {
    {u"impane_item_template_user_name_3", SKIN_EVENT_ITEMCLICK, &NavFrame::OnSent},
    {u"impane_item_template_user_name_5", SKIN_EVENT_ITEMCLICK, &NavFrame::OnReceive},
    {u"impane_item_template_user_name_5", SKIN_EVENT_CLICK, &NavFrame::OnItemFiveClick},
    {u"Impane_Node_Message", SKIN_EVENT_SELECT, &NavFrame::OnFirst},
    {u"impane_node_message", SKIN_EVENT_SELECT, &NavFrame::OnFirst},
    {u"impane_node_message", SKIN_EVENT_SELECT, &NavFrame::OnSecond},
    {nullptr, 0, nullptr},
    {u"after_the_end", SKIN_EVENT_CLICK, &NavFrame::OnSecond},
};

TEST(Dispatch, RowsMatchByExactNameAndCode)
{
    // The fixture skin is loaded before each frame is created.
    uitest::LoadSkin(FixtureSkin());
    NavFrame frame;
    ASSERT_TRUE(frame.Create());
    QWidget* hwnd = frame.GetHwnd();

    // A leaf cloned with index 5 raises the item click under its own name: one handler runs.
    uitest::Click(hwnd, QStringLiteral("impane_item_template_user_name_5"));
    EXPECT_EQ(frame.received, 1);
    EXPECT_EQ(frame.sent, 0);

    // A click (0xF05) on item 5 reaches its own row, which does nothing else.
    uitest::Raise(hwnd, QStringLiteral("impane_item_template_user_name_5"), SKIN_EVENT_CLICK);
    EXPECT_EQ(frame.received, 1);
    EXPECT_EQ(frame.nothing, 1);

    // The name matches a row but the code does not: no handler.
    uitest::Raise(hwnd, QStringLiteral("impane_item_template_user_name_3"), SKIN_EVENT_CLICK);
    uitest::Raise(hwnd, QStringLiteral("impane_item_template_user_name_3"), SKIN_EVENT_SELECT);
    EXPECT_EQ(frame.sent, 0);
    // The last argument, 9, reaches the handler as its final parameter, so lastSecond becomes 9.
    uitest::Raise(hwnd, QStringLiteral("impane_item_template_user_name_3"), SKIN_EVENT_ITEMCLICK, 4, 9);
    EXPECT_EQ(frame.sent, 1);
    EXPECT_EQ(frame.lastSecond, 9);

    // Names compare case-sensitively, the first matching row wins, and the table ends at the
    // empty row.
    uitest::Raise(hwnd, QStringLiteral("impane_node_message"), SKIN_EVENT_SELECT);
    EXPECT_EQ(frame.first, 1);
    EXPECT_EQ(frame.second, 0);
    // No row matches the upper-case name exactly, not even the mixed-case one, so OnFirst does not
    // run again.
    frame.FindControl(QStringLiteral("impane_node_message"))->SetName(QStringLiteral("IMPANE_NODE_MESSAGE"));
    uitest::Raise(hwnd, QStringLiteral("IMPANE_NODE_MESSAGE"), SKIN_EVENT_SELECT);
    EXPECT_EQ(frame.first, 1);
    // Only the row past the terminator carries this name, so nothing runs.
    frame.FindControl(QStringLiteral("IMPANE_NODE_MESSAGE"))->SetName(QStringLiteral("after_the_end"));
    uitest::Raise(hwnd, QStringLiteral("after_the_end"), SKIN_EVENT_CLICK);
    EXPECT_EQ(frame.second, 0);
}

TEST(Dispatch, DirectDispatchReturnsZeroAndIgnoresANullControl)
{
    uitest::LoadSkin(FixtureSkin());
    NavFrame frame;
    ASSERT_TRUE(frame.Create());
    SkinControl* node = frame.FindControl(QStringLiteral("impane_node_message"));
    ASSERT_NE(node, nullptr);
    // The call runs the first matching row's handler and returns 0.
    EXPECT_EQ(platform::ui::DispatchSkinEvent(&frame, NavFrame::kSkinEventMap, node,
                                              SkinEventRecord{SKIN_EVENT_SELECT, 0, 0}),
              0);
    EXPECT_EQ(frame.first, 1);
    // With a null control nothing runs: first stays 1 and the result is still 0.
    EXPECT_EQ(platform::ui::DispatchSkinEvent<NavFrame>(&frame, NavFrame::kSkinEventMap, nullptr,
                                                        SkinEventRecord{SKIN_EVENT_SELECT, 0, 0}),
              0);
    EXPECT_EQ(frame.first, 1);
}

TEST(Dispatch, FrameCreationFailsWithoutItsLayoutAndClosesThroughTheSkin)
{
    uitest::LoadSkin(FixtureSkin());
    NavFrame missing;
    missing.layout = QStringLiteral("no_such_win");
    EXPECT_FALSE(missing.Create());
    EXPECT_EQ(missing.GetHwnd(), nullptr);

    NavFrame frame;
    ASSERT_TRUE(frame.Create());
    // QPointer becomes null once the widget is deleted, which shows when the window really goes
    // away.
    QPointer<QWidget> hwnd = frame.GetHwnd();
    frame.ShowWindow();
    EXPECT_TRUE(hwnd->isVisible());
    // Closing runs the destruction callback at once, clears the handle and unregisters the window
    // from the skin; the widget itself is deleted only after events are processed.
    frame.CloseSkinWindow();
    EXPECT_EQ(frame.destroyed, 1);
    EXPECT_EQ(frame.GetHwnd(), nullptr);
    EXPECT_EQ(uitest::LoadSkin(FixtureSkin())->GetSkinWindow(hwnd), nullptr);
    uitest::ProcessEvents();
    EXPECT_TRUE(hwnd.isNull());
}

TEST(Dispatch, AFrameDeletedByItsOwnHandlerKeepsItsWindowUntilTheEventIsOver)
{
    uitest::LoadSkin(FixtureSkin());
    // Made on the heap because its own handler deletes it.
    auto* frame = new NavFrame;
    ASSERT_TRUE(frame->Create());
    QPointer<QWidget> hwnd = frame->GetHwnd();
    QPointer<QWidget> item = uitest::Control(hwnd, QStringLiteral("impane_item_template_user_name_5"))->Widget();
    bool windowAliveAfterDelete = false;
    // Deletes the frame inside its own handler, then records whether the window and the item are
    // both still alive.
    frame->onReceive = [&] {
        delete frame;
        windowAliveAfterDelete = !hwnd.isNull() && !item.isNull();
    };
    uitest::Raise(hwnd, QStringLiteral("impane_item_template_user_name_5"), SKIN_EVENT_ITEMCLICK);
    EXPECT_TRUE(windowAliveAfterDelete);
    // Once the pending events run, the window is gone.
    uitest::ProcessEvents();
    EXPECT_TRUE(hwnd.isNull());
}

} // namespace
} // namespace skintest
