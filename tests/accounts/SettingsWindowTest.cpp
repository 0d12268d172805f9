// The settings window itself: what the OEM type shows, the keys, the tab switching and its
// pictures.
#include "accounts/SettingsTestSupport.h"

#include "accounts/settings/CChangeFieldShowNameDlg.h"
#include "platform/skin/SkinWindow.h"
#include "shell/controls/CRSListCtrl.h"

#include <QApplication>
#include <QPlainTextEdit>

using namespace settingstest;
using uitest::ModalContext;

namespace {

// Drives the settings dialog through the fixture's Open, which queues a step in the modal script
// and runs DoModal, so each test acts on the live window and then checks what the service double
// received and which message boxes the script recorded. The tests cover how the OEM type shows or
// hides the reminder tab and the verify links, and that building the dialog alone does nothing.
// They also cover how Escape, Return and Tab behave, which tab's checks the shared apply button
// runs, and pictures of each tab and of the rename dialog.
class SettingsWindowTest : public SettingsFixture {};

// Each case reopens the dialog with a new OEM type; "pub" and "PUB" both hide the three controls
// and two casings of another type both show them, so the comparison ignores case.
TEST_F(SettingsWindowTest, TheOemTypeShowsOrHidesTheReminderTabAndTheLinks)
{
    struct Case {
        QString type;
        bool shown;
    };
    // A type the dialog does not know, such as "abc", leaves the controls as the layout has them,
    // which is visible.
    const QList<Case> cases = {{QStringLiteral("pub"), false},  {QStringLiteral("PUB"), false},
                               {QStringLiteral("Moraq"), true}, {QStringLiteral("moraq"), true},
                               {QStringLiteral("abc"), true}}; // any other type keeps the layout's own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        shell::g_strOemType = c.type;
        // The transfer-number tab is checked in every case because it stays visible whatever the
        // type; only the three named controls follow it.
        Open(0, [&](ModalContext& m) {
            for (const char* name : {"tab_remind", "btn_link_mailverify", "btn_link_phoneverify"})
                EXPECT_EQ(uitest::IsVisible(m.Window(), QString::fromUtf8(name)), c.shown) << name;
            EXPECT_TRUE(uitest::IsVisible(m.Window(), QStringLiteral("tab_setTransNum")));
        });
    }
}

// The inner scope destroys the dialog before the checks, so they cover both construction and
// destruction: no request sent and no modal window recorded.
TEST_F(SettingsWindowTest, BuildingTheObjectTouchesNoWindowRequestOrFile)
{
    {
        accounts::CSmsSystemSetDlg dialog(accounts::CSmsSystemSetDlg::kTabChangePwd);
        EXPECT_EQ(dialog.GetHwnd(), nullptr);
        // Without any window the constructor already keeps the requested tab; kTabChangePwd is
        // index 1.
        EXPECT_EQ(dialog.m_nCurTab, 1);
    }
    EXPECT_EQ(s_double->RequestCount(), 0);
    EXPECT_TRUE(m_script.Shown().empty());
}

// Escape must leave the window open; Return closes it only because the close button was given the
// skin focus first, and DoModal still returns IDOK.
TEST_F(SettingsWindowTest, EscDoesNothingAndEnterOnAFocusedCloseButtonClosesUnsent)
{
    const int result = Open(0, [&](ModalContext& m) {
        m.PressKey(Qt::Key_Escape);
        EXPECT_TRUE(m.Window()->isVisible());
        m.Control(QStringLiteral("btn_closewin"))->SetFocusState(true);
        m.PressKey(Qt::Key_Return);
        EXPECT_FALSE(m.Window()->isVisible());
    });
    // Closing this way sends no ChangeCpyInfo and shows no box, so the company form is never
    // submitted.
    EXPECT_EQ(result, platform::ui::IDOK);
    EXPECT_EQ(RequestsOf(QStringLiteral("ChangeCpyInfo")).size(), 0);
    EXPECT_TRUE(Messages().isEmpty());
}

// Tab must follow a fixed chain per tab and come back to its start; the lambda below names
// whatever holds the focus so each press can be compared with the expected name.
TEST_F(SettingsWindowTest, TabWalksEachTabsChainAndWraps)
{
    // The element that has the focus: the skin focus on a button or the combobox, else the edit
    // with the keyboard focus.
    const auto focused = [](ModalContext& m) -> QString {
        // btn_true is used only to reach the skin window that owns all controls.
        platform::skin::SkinWindow* skin = m.Control(QStringLiteral("btn_true"))->Window();
        if (platform::skin::SkinControl* c = skin->GetFocusControl()) {
            const QString name = c->GetName();
            // The skin focus decides only for buttons and comboboxes; for edits the widget with
            // the keyboard focus is matched below.
            if (name.startsWith(QLatin1String("btn_")) || name.startsWith(QLatin1String("combobox_")))
                return name;
        }
        QWidget* w = QApplication::focusWidget();
        // The multi-line description edit has no skin name of its own here, so it is reported as
        // "description", as the expected chain spells it.
        if (qobject_cast<QPlainTextEdit*>(w))
            return QStringLiteral("description");
        QString found;
        // Searches every control for the one whose edit widget has the keyboard focus; when none
        // matches the result stays empty.
        skin->ForEachControl([&](platform::skin::SkinControl* c) {
            if (w && c->GetEditHwnd() == w)
                found = c->GetName();
        });
        return found;
    };
    // From "edit_changePwd_new" round to it again.
    const QStringList passwordWalk = {QStringLiteral("edit_changePwd_newtrue"), QStringLiteral("btn_true"),
                                      QStringLiteral("btn_closewin"), QStringLiteral("edit_changePwd_old"),
                                      QStringLiteral("edit_changePwd_new")};
    const QStringList companyChain = {
        QStringLiteral("edit_baseInfo_userid"),   QStringLiteral("edit_baseInfo_CpyMail"),
        QStringLiteral("edit_baseInfo_CpyNickName"), QStringLiteral("edit_baseInfo_CpyTel"),
        QStringLiteral("edit_baseInfo_CpyMobile"), QStringLiteral("edit_baseInfo_CpyIm"),
        QStringLiteral("combobox_baseInfo_CpyProvince"), QStringLiteral("edit_baseInfo_CpyAddress"),
        QStringLiteral("edit_baseInfo_Vocation"), QStringLiteral("edit_baseInfo_CpyName"),
        QStringLiteral("edit_baseInfo_IDCard"),   QStringLiteral("edit_baseInfo_CpySignName"),
        QStringLiteral("description"),            QStringLiteral("btn_true"),
        QStringLiteral("btn_closewin"),           QStringLiteral("edit_baseInfo_userid"),
        QStringLiteral("edit_baseInfo_CpyMail")};
    // The window is activated before focus is set so that QApplication::focusWidget reports the
    // dialog's widgets during the walk.
    Open(accounts::CSmsSystemSetDlg::kTabChangePwd, [&](ModalContext& m) {
        m.Window()->activateWindow();
        QApplication::setActiveWindow(m.Window());
        m.Control(QStringLiteral("edit_changePwd_new"))->GetEditHwnd()->setFocus();
        QStringList walked;
        // Five presses from edit_changePwd_new pass the confirmation edit and both buttons and
        // arrive back at edit_changePwd_new, proving the chain is closed.
        for (int i = 0; i < passwordWalk.size(); ++i) {
            m.PressKey(Qt::Key_Tab);
            walked << focused(m);
        }
        EXPECT_EQ(walked, passwordWalk);

        m.Click(QStringLiteral("tab_baseInfo"));
        // The close button still holds the skin focus from the password walk; clearing it keeps
        // that state out of the company walk.
        m.Control(QStringLiteral("btn_closewin"))->SetFocusState(false);
        m.Control(QStringLiteral("edit_baseInfo_userid"))->GetEditHwnd()->setFocus();
        walked.clear();
        // The focus already sits on the first element, so the loop starts at index 1: 16 presses
        // cover all 15 distinct elements and wrap to edit_baseInfo_userid and
        // edit_baseInfo_CpyMail again.
        for (int i = 1; i < companyChain.size(); ++i) {
            m.PressKey(Qt::Key_Tab);
            walked << focused(m);
        }
        EXPECT_EQ(walked, companyChain.mid(1));
        // Enter with the frame on "btn_closewin" reached by Tab closes.
        for (int i = 1; i < 14; ++i)
            m.PressKey(Qt::Key_Tab);
        // After the walk the focus is on edit_baseInfo_CpyMail, position 1 of the 15-element
        // cycle; the 13 further presses land on position 14, btn_closewin, where Return closes the
        // window.
        EXPECT_EQ(focused(m), QStringLiteral("btn_closewin"));
        m.PressKey(Qt::Key_Return);
        EXPECT_FALSE(m.Window()->isVisible());
    });
    // No box at all shows that neither walk ran a check and the final Return closed without
    // applying.
    EXPECT_TRUE(Messages().isEmpty());
}

// The one btn_true runs the checks of the tab selected at the moment of the click.
TEST_F(SettingsWindowTest, TabsBecomeActiveOnlyWhenSelectedAndTheFieldTabsApplyCloses)
{
    Open(0, [&](ModalContext& m) {
        m.Click(QStringLiteral("tab_changePwd"));
        m.Click(QStringLiteral("btn_true")); // the password tab's checks, not the company apply
        m.Click(QStringLiteral("tab_setTransNum"));
        m.Click(QStringLiteral("btn_true")); // the transfer tab's length check
        m.Click(QStringLiteral("tab_customField"));
        // On the custom-field tab the apply closes the dialog and adds no message box.
        m.Click(QStringLiteral("btn_true"));
        EXPECT_FALSE(m.Window()->isVisible());
    });
    // One box per check-running tab, in click order, and no company save: the company tab was
    // never the selected one when btn_true was clicked.
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("请输入密码！"), QStringLiteral("手机号码输入不正确，请重新输入！")}));
    EXPECT_EQ(RequestsOf(QStringLiteral("ChangeCpyInfo")).size(), 0);
}

TEST_F(SettingsWindowTest, PicturesOfTheTabsAndTheRenameDialog)
{
    Open(0, [&](ModalContext& m) {
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("settings_tab0_company.png")).isEmpty());
        m.Click(QStringLiteral("tab_changePwd"));
        m.Type(QStringLiteral("edit_changePwd_old"), QStringLiteral("secret1"));
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("settings_tab1_password.png")).isEmpty());
        m.Click(QStringLiteral("tab_customField"));
        auto* list = m.Window()->findChild<shell::CRSListCtrl*>();
        ASSERT_NE(list, nullptr);
        // Row 3 is selected so the field-tab picture shows a highlighted row; the events are
        // processed first so the selection is painted.
        list->SetItemState(3, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
        uitest::ProcessEvents();
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("settings_tab2_fields.png")).isEmpty());
    });
    // The rename dialog opens after the settings dialog has closed, so its modal step is queued
    // before its DoModal; the step also checks the caption the dialog sets.
    accounts::CChangeFieldShowNameDlg rename(QStringLiteral("自定义字段1"));
    m_script.Then([&](ModalContext& m) {
        EXPECT_EQ(m.Request().caption, QStringLiteral("设置字段显示名称"));
        EXPECT_FALSE(uitest::SaveScreenshot(m.Window(), QStringLiteral("settings_rename_dialog.png")).isEmpty());
    });
    rename.DoModal();
}

} // namespace
