// The settings dialog opened from the real main window: navigation item 9 opens it on the password
// tab, the tools menu's "设置" on the company tab, and however it is closed the window then takes
// the tray tip and the contact fields afresh.
#include "shell/FrameTestSupport.h"

#include "accounts/AccountsFrame.h"
#include "accounts/settings/CSmsSystemSetDlg.h"
#include "shell/controls/CRSListCtrl.h"

#include <QTest>

using uitest::ModalContext;

namespace {

class SettingsOpenerTest : public frametest::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        UseDatabase();
        accounts::RegisterFramePages();
        shell::SetFrameHook(shell::FrameHook::UpdateTrayTip, [this](shell::CMainFrame&, intptr_t) { ++m_tips; });
    }
    // The name the main window holds for the first custom field (M_custom1).
    QString FrameCustom1() const
    {
        for (const shell::CustomFieldDef& f : m_frame->m_vecCustomFields) {
            if (f.C_Custom == QLatin1String("M_custom1"))
                return f.C_Name;
        }
        return {};
    }

    int m_tips = 0;
};

TEST_F(SettingsOpenerTest, EveryWayOfClosingIsFollowedByTheTrayTipAndTheContactFields)
{
    ASSERT_NE(Make(true), nullptr);
    const auto renameCustom1 = [this](ModalContext& m, const QString& name) {
        m.Click(QStringLiteral("tab_customField"));
        auto* list = m.Window()->findChild<shell::CRSListCtrl*>();
        ASSERT_NE(list, nullptr);
        list->SetItemState(14, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
        m_script.Then([name](ModalContext& rename) {
            rename.SetText(QStringLiteral("edit_changeFieldShowName"), name);
            rename.Click(QStringLiteral("btn_true"));
        });
        m.Click(QStringLiteral("btn_ChangeFieldName"));
    };

    struct Way {
        const char* what;
        bool fromPane; // navigation item 9, else the tools menu
        std::function<void(ModalContext&)> close;
    };
    const QList<Way> ways = {
        {"close button", true, [](ModalContext& m) { m.Click(QStringLiteral("btn_closewin")); }},
        {"system close", false, [](ModalContext& m) { m.SystemClose(); }},
        {"title bar's close box", true, [](ModalContext& m) { m.Click(QStringLiteral("sysClose")); }},
        {"Enter on the close button",
         false,
         [](ModalContext& m) {
             m.Control(QStringLiteral("btn_closewin"))->SetFocusState(true);
             m.PressKey(Qt::Key_Return);
         }},
        {"apply on the field tab", true, [](ModalContext& m) { m.Click(QStringLiteral("btn_true")); }},
    };
    int n = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const QString name = QStringLiteral("字段%1").arg(++n);
        m_script.Then([&](ModalContext& m) {
            EXPECT_EQ(m.Request().className, QStringLiteral("CSmsSystemSetDlg"));
            EXPECT_EQ(uitest::IsChecked(m.Window(), QStringLiteral("tab_changePwd")), way.fromPane);
            EXPECT_EQ(uitest::IsChecked(m.Window(), QStringLiteral("tab_baseInfo")), !way.fromPane);
            renameCustom1(m, name);
            way.close(m);
            EXPECT_FALSE(m.Window()->isVisible());
        });
        if (way.fromPane)
            uitest::Click(Hwnd(), QStringLiteral("impane_item_template_user_name_9"));
        else
            m_frame->OnCommand(32798);
        EXPECT_EQ(m_tips, n);
        EXPECT_EQ(FrameCustom1(), name);
    }
    EXPECT_EQ(m_script.Pending(), 0);
}

TEST_F(SettingsOpenerTest, ThePaneMarksTheShownPageAgainOnceTheDialogCloses)
{
    ASSERT_NE(Make(true), nullptr);
    const auto item = [this](int n) {
        return uitest::Control(Hwnd(), QStringLiteral("impane_item_template_user_name_%1").arg(n));
    };
    const auto marked = [&](int n) { return item(n)->Widget()->property("skinSelected").toBool(); };
    const auto clickItem = [this](int n) {
        uitest::MouseClick(Hwnd(), QStringLiteral("impane_item_template_user_name_%1").arg(n));
    };
    const auto closeDialog = [this] {
        m_script.Then([](ModalContext& m) { m.Click(QStringLiteral("btn_closewin")); });
    };

    // A send page is shown, which no item stands for: after the dialog no item is marked.
    closeDialog();
    clickItem(9);
    EXPECT_EQ(m_script.Pending(), 0);
    EXPECT_FALSE(marked(9));

    // The address book's item marks its page; the dialog over it leaves that item marked.
    clickItem(0);
    ASSERT_TRUE(marked(0));
    closeDialog();
    clickItem(9);
    EXPECT_EQ(m_script.Pending(), 0);
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(9));
}

} // namespace
