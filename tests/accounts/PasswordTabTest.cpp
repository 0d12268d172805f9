// The settings dialog's password tab: the checks before anything is sent, the request, how each
// answer is told, and that no password is left in a log.
#include "accounts/SettingsTestSupport.h"

#include <QLineEdit>
#include <QStyle>

using namespace settingstest;
using uitest::ModalContext;

namespace {

class PasswordTabTest : public SettingsFixture {
protected:
    // Fills the three password edits in one step; the cases below reuse it for each attempt.
    void TypePasswords(ModalContext& m, const QString& old, const QString& fresh, const QString& confirm)
    {
        m.SetText(QStringLiteral("edit_changePwd_old"), old);
        m.SetText(QStringLiteral("edit_changePwd_new"), fresh);
        m.SetText(QStringLiteral("edit_changePwd_newtrue"), confirm);
    }
};

TEST_F(PasswordTabTest, OpenedFromNavigationItem9TheTabIsSelectedAndEnterSendsTheChange)
{
    Open(accounts::CSmsSystemSetDlg::kTabChangePwd, [&](ModalContext& m) {
        EXPECT_TRUE(uitest::IsChecked(m.Window(), QStringLiteral("tab_changePwd")));
        EXPECT_TRUE(uitest::IsVisible(m.Window(), QStringLiteral("layout_changePwd")));
        EXPECT_FALSE(uitest::IsVisible(m.Window(), QStringLiteral("layout_baseInfo")));
        // The page hidden when the window was laid out has its place once shown.
        EXPECT_EQ(m.Control(QStringLiteral("edit_changePwd_old"))->GetRect().size(), QSize(220, 24));
        // Typed keys: the edits take twelve characters and show '*'.
        m.Type(QStringLiteral("edit_changePwd_old"), QStringLiteral("oldpass1"));
        m.Type(QStringLiteral("edit_changePwd_new"), QStringLiteral("abc123"));
        m.Type(QStringLiteral("edit_changePwd_newtrue"), QStringLiteral("abc123def4567"));
        EXPECT_EQ(m.Text(QStringLiteral("edit_changePwd_newtrue")), QStringLiteral("abc123def456"));
        // The echo mode and the mask character are read from the control's underlying line edit.
        auto* edit = qobject_cast<QLineEdit*>(m.Control(QStringLiteral("edit_changePwd_new"))->GetEditHwnd());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), int(u'*'));
        // The confirmation is set back to match the new password, so Return sends the change.
        m.SetText(QStringLiteral("edit_changePwd_newtrue"), QStringLiteral("abc123"));
        m.PressKey(Qt::Key_Return);
        // The dialog stays open after a successful change.
        EXPECT_TRUE(m.Window()->isVisible());
        // The fields keep what was typed.
        EXPECT_EQ(m.Text(QStringLiteral("edit_changePwd_new")), QStringLiteral("abc123"));
    });
    // The company details are requested when the dialog opens, so the change is the second of
    // exactly two requests.
    const auto all = s_double->Requests();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].apiType, QStringLiteral("GetCpyInfo")); // the company details came first
    // The request carries the session's access token, the user id, and both passwords as typed.
    EXPECT_EQ(all[1].text, QStringLiteral("<Request><accessToken>tok-123</accessToken><APIType>ChangePassword</APIType>"
                                          "<LoginedUid>10001</LoginedUid><oldPassword>oldpass1</oldPassword>"
                                          "<newPassword>abc123</newPassword></Request>\r\n"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("密码修改成功！")});
    const QString logs = AllLogText();
    // The log must not be empty, or the two checks after it would pass with nothing to search.
    EXPECT_FALSE(logs.isEmpty());
    EXPECT_FALSE(logs.contains(QStringLiteral("oldpass1")));
    EXPECT_FALSE(logs.contains(QStringLiteral("abc123")));
    // No message box shown during the test contains the new password either.
    for (const auto& shown : m_script.Shown())
        EXPECT_FALSE(shown.text.contains(QStringLiteral("abc123")));
}

TEST_F(PasswordTabTest, RefusedBeforeSending)
{
    // Too short, letters only, digits only, a space and a full-width digit all get this same
    // length message.
    const QString length = QStringLiteral("用户密码长度为6-12个字符，有效字符为：英文字母和数字的组合，请调整！");
    struct Case {
        QString old, fresh, confirm, message;
    };
    const QList<Case> cases = {
        {QString(), QStringLiteral("abc123"), QStringLiteral("abc123"), QStringLiteral("请输入密码！")},
        {QStringLiteral("old"), QString(), QString(), QStringLiteral("请输入密码！")},
        {QStringLiteral("old"), QStringLiteral("abc12"), QStringLiteral("abc12"), length},
        {QStringLiteral("old"), QStringLiteral("abcdefg"), QStringLiteral("abcdefg"), length},
        {QStringLiteral("old"), QStringLiteral("1234567"), QStringLiteral("1234567"), length},
        {QStringLiteral("old"), QStringLiteral("abc 123"), QStringLiteral("abc 123"), length},
        {QStringLiteral("old"), QStringLiteral("abc12３"), QStringLiteral("abc12３"), length},
        {QStringLiteral("old"), QStringLiteral("abc123"), QStringLiteral("ABC123"),
         QStringLiteral("用户密码和确认密码不一致，请调整！")},
    };
    // Each case is typed and applied in turn in one dialog, and each gives one message.
    Open(accounts::CSmsSystemSetDlg::kTabChangePwd, [&](ModalContext& m) {
        for (const Case& c : cases) {
            TypePasswords(m, c.old, c.fresh, c.confirm);
            m.Click(QStringLiteral("btn_true"));
        }
    });
    QStringList expected;
    for (const Case& c : cases)
        expected << c.message;
    EXPECT_EQ(Messages(), expected);
    // No case reached the service.
    EXPECT_EQ(RequestsOf(QStringLiteral("ChangePassword")).size(), 0);
}

TEST_F(PasswordTabTest, EachAnswerIsTold)
{
    struct Case {
        ScriptedReply reply;
        QString fault;
        QString message;
        QString button;
    };
    // The answers are: code 0, a refusal with a reason, code 53 (whose box offers a force-quit
    // button), a transport fault, and a reply that cannot be parsed.
    const QList<Case> cases = {
        {CodeReply(QStringLiteral("0")), {}, QStringLiteral("密码修改成功！"), QStringLiteral("确定")},
        {CodeReply(QStringLiteral("1"), QStringLiteral("原密码错误")), {},
         QStringLiteral("密码修改失败，原因：原密码错误"), QStringLiteral("确定")},
        {CodeReply(QStringLiteral("53"), QStringLiteral("会话已过期")), {},
         QStringLiteral("密码修改失败，原因：会话已过期"), QStringLiteral("强制退出")},
        {CodeReply(QStringLiteral("0")), QStringLiteral("refuse"), QStringLiteral("密码修改请求失败！"),
         QStringLiteral("确定")},
        {UnreadableReply(), {}, QStringLiteral("无法读取服务器的应答，请稍后查看修改是否已生效！"), QStringLiteral("确定")},
    };
    Open(accounts::CSmsSystemSetDlg::kTabChangePwd, [&](ModalContext& m) {
        // Typed once; the fields keep their values across every click below.
        TypePasswords(m, QStringLiteral("oldpass1"), QStringLiteral("newpass2"), QStringLiteral("newpass2"));
        for (const Case& c : cases) {
            // Each case scripts its own reply before its click; a fault, when given, is set as
            // well.
            s_double->Script(QStringLiteral("ChangePassword"), c.reply);
            if (!c.fault.isEmpty())
                s_double->Fault(c.fault, 1);
            m.Click(QStringLiteral("btn_true"));
        }
    });
    QStringList messages, buttons;
    for (const Case& c : cases) {
        messages << c.message;
        buttons << c.button;
    }
    EXPECT_EQ(Messages(), messages);
    // Each message box's button is recorded, so the code-53 case can be told apart from the
    // others.
    EXPECT_EQ(m_boxButtons, buttons);
    // The unreadable reply leaves this parse failure in the log.
    EXPECT_TRUE(LogText().contains(QStringLiteral("Failed to call xml.Load, errorcode is")));
    EXPECT_FALSE(AllLogText().contains(QStringLiteral("newpass2")));
}

} // namespace
