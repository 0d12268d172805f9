// The close handler the picker windows share: "btn_winclose" and the system close withdraw the
// result and end the dialog, whatever the picker had set before.
#include "shell/dialogs/CPickerDialog.h"
#include "uisupport/ModalScript.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A picker with nothing but the shared handler, on the send pages' group picker layout.
class TestPicker : public shell::CPickerDialog {
    QUILLET_SKIN_EVENT_MAP(TestPicker)
public:
    int m_bPicked = 1; // as if a pick had been made before the close

protected:
    int OnCreate() override { return AttachSkin(QStringLiteral("getaddrinfo_win")) ? 0 : -1; }
    int& PickerResult() override { return m_bPicked; }
};

const platform::ui::SkinEventRow<TestPicker> TestPicker::kSkinEventMap[] = {
    {u"btn_winclose", platform::skin::SKIN_EVENT_CLICK, &TestPicker::CancelGroupPicker},
    {nullptr, 0, nullptr},
};

TEST(PickerDialogTest, CloseButtonAndSystemCloseWithdrawTheResult)
{
    ASSERT_NE(uitest::LoadSkin(), nullptr);
    for (const bool systemClose : {false, true}) {
        uitest::ModalScript script;
        bool open = false;
        script.Then([&](uitest::ModalContext& m) {
            open = m.Window() && m.Window()->isVisible();
            if (systemClose)
                m.SystemClose();
            else
                m.Click(QStringLiteral("btn_winclose"));
        });
        TestPicker picker;
        picker.DoModal();
        EXPECT_TRUE(open);
        EXPECT_EQ(picker.m_bPicked, 0) << (systemClose ? "system close" : "btn_winclose");
        EXPECT_EQ(picker.GetHwnd(), nullptr);
        EXPECT_TRUE(script.AllAnswered());
    }
}

} // namespace
