// How later subsystems fill the main window: an event row reaches the entry set for its
// operation (an INFO line names it while none is set), menu commands and command ranges, native
// notifications by control id, popup-list picks, and a page's own state owned by the frame.
#include "FrameTestSupport.h"

#include <gtest/gtest.h>

using namespace shell;
using frametest::FrameTest;
using platform::skin::SkinControl;

namespace {

using MainFrameExtensionsTest = FrameTest;

TEST_F(MainFrameExtensionsTest, RowsReachTheEntryOfTheirOperationOrNameItInTheLog)
{
    ASSERT_NE(Make(true), nullptr);
    uitest::Click(Hwnd(), "btn_AddNumber");
    EXPECT_TRUE(Log().contains("OnAddNumber is not available in this build.")) << Log().toStdString();

    QStringList reached;
    SetFrameEntry(FrameOp::OnAddNumber, [&](CMainFrame& frame, SkinControl* control, intptr_t, intptr_t) {
        reached << control->GetName() + (&frame == m_frame ? " on the frame" : "");
        return 0;
    });
    SetFrameEntry(FrameOp::SaveRecipientNumbers, [&](CMainFrame&, SkinControl* control, intptr_t, intptr_t) {
        reached << control->GetName();
        return 0;
    });
    SetFrameEntry(FrameOp::OnSendTimeEditBox, [&](CMainFrame&, SkinControl*, intptr_t first, intptr_t) {
        reached << QStringLiteral("edit box %1").arg(first == 7);
        return 0;
    });
    uitest::Click(Hwnd(), "btn_AddNumber");
    uitest::Click(Hwnd(), "btn_SaveNumber");
    uitest::Click(Hwnd(), "btn_SaveNumber_Color");
    uitest::Raise(Hwnd(), "combobox_sendtime", platform::skin::SKIN_EVENT_EDITBOX, 7);
    // A row's name with a matching code only; item 5's click row does nothing.
    uitest::Raise(Hwnd(), "btn_AddNumber", platform::skin::SKIN_EVENT_SELECT);
    uitest::Raise(Hwnd(), "impane_item_template_user_name_5", platform::skin::SKIN_EVENT_CLICK);
    EXPECT_EQ(reached, (QStringList{"btn_AddNumber on the frame", "btn_SaveNumber", "btn_SaveNumber_Color",
                                    "edit box 1"}));
    EXPECT_EQ(BusyRuns(), 0);
}

TEST_F(MainFrameExtensionsTest, CommandsNotificationsPicksAndParts)
{
    QStringList reached;
    SetFrameCommand(32856, [&](CMainFrame&, int id) { reached << QStringLiteral("command %1").arg(id); });
    SetFrameCommandRange(42000, 52000, [&](CMainFrame&, int id) { reached << QStringLiteral("group %1").arg(id - 42000); });
    SetFrameNotify(3003, FrameNotify::RClick, [&](CMainFrame&, int id) { reached << QStringLiteral("rclick %1").arg(id); });
    SetFrameHook(FrameHook::PopupListPick, [&](CMainFrame&, intptr_t combo) {
        reached << reinterpret_cast<SkinControl*>(combo)->GetName();
    });
    struct Page {
        explicit Page(QStringList* log) : log(log) {}
        ~Page() { *log << "page gone"; }
        QStringList* log;
    };
    ASSERT_NE(Make(true), nullptr);
    Page* page = m_frame->AddPart(std::make_unique<Page>(&reached));
    EXPECT_EQ(m_frame->Part<Page>(), page);
    EXPECT_EQ(m_frame->Part<QString>(), nullptr);

    m_frame->OnCommand(32856);
    m_frame->OnCommand(42007);
    m_frame->OnCommand(52001); // nobody's
    m_frame->OnNotify(3003, FrameNotify::RClick);
    m_frame->OnNotify(3003, FrameNotify::DblClk); // nobody's
    m_frame->OnPopupListPick(uitest::Control(Hwnd(), "combobox_sendType"));
    Destroy();
    EXPECT_EQ(reached, (QStringList{"command 32856", "group 7", "rclick 3003", "combobox_sendType", "page gone"}));
}

} // namespace
