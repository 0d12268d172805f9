// The settings dialog against the demo service, as a user of `scripts/run` meets it: the demo
// company's details, a change that later answers follow, the verification page, and a password
// change that the next login needs.
#include "accounts/SettingsTestSupport.h"

#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "service/DemoLogin.h"
#include "support/TestSupport.h"

using namespace settingstest;
using uitest::ModalContext;

namespace {

// Fixture pairing the settings dialog with a service double running the demo; LogIn logs in
// against that double with the given password.
class SettingsDemoTest : public SettingsFixture {
protected:
    // Returns the whole reply, so callers can check Ok, Parsed, Code or a field.
    core::ApiReply LogIn(const QString& password) { return testsupport::LogInToDemo(m_demo, password); }

    testsupport::ServiceDouble m_demo;
};

TEST_F(SettingsDemoTest, DetailsChangesAndPasswordOfTheDemoAccount)
{
    // The demo must start before any login; on failure its last error is printed with the
    // assertion.
    ASSERT_TRUE(m_demo.StartDemo(QStringLiteral("0.1"))) << qPrintable(m_demo.LastError());
    ASSERT_TRUE(LogIn(QStringLiteral("demo")).Ok());
    // Built from the demo's port and the session token, so it must come after a successful login.
    const QString mailPage = QStringLiteral("http://127.0.0.1:%1/verify/mail?token=%2")
                                 .arg(m_demo.Port())
                                 .arg(core::g_strAccessToken.Value());

    Open(0, [&](ModalContext& m) {
        EXPECT_EQ(m.Text(QStringLiteral("edit_baseInfo_userid")), QStringLiteral("演示企业"));
        EXPECT_EQ(m.Text(QStringLiteral("edit_baseInfo_CpyName")), QStringLiteral("演示科技有限公司"));
        EXPECT_EQ(m.Text(QStringLiteral("edit_baseInfo_CpyNickName")), QStringLiteral("张三"));
        EXPECT_EQ(m.Text(QStringLiteral("edit_baseInfo_CpyMail")), QStringLiteral("demo@example.com"));
        EXPECT_EQ(m.Text(QStringLiteral("edit_baseInfo_CpyMobile")), QStringLiteral("13800000000"));
        EXPECT_EQ(m.Text(QStringLiteral("combobox_baseInfo_CpyProvince")), QStringLiteral("北京"));
        EXPECT_EQ(m.Text(QStringLiteral("edit_baseInfo_CpySignName")), QStringLiteral("演示"));
        EXPECT_EQ(m.Text(QStringLiteral("btn_link_mailverify")), QStringLiteral("点击验证"));
        // Clicking the verify link is expected to record the address with the shell, checked after
        // the dialog closes.
        m.Click(QStringLiteral("btn_link_mailverify"));
        m.SetText(QStringLiteral("edit_baseInfo_CpySignName"), QStringLiteral("新签名"));
        m.SetText(QStringLiteral("edit_baseInfo_CpyTel"), QStringLiteral("010-1234"));
        // Applying the company page sends the new signature and phone to the demo.
        m.Click(QStringLiteral("btn_true"));

        m.Click(QStringLiteral("tab_changePwd"));
        // A wrong old password first gives the failure message with its reason; the right one then
        // succeeds, so three messages come in order.
        m.SetText(QStringLiteral("edit_changePwd_old"), QStringLiteral("wrong1"));
        m.SetText(QStringLiteral("edit_changePwd_new"), QStringLiteral("demo123"));
        m.SetText(QStringLiteral("edit_changePwd_newtrue"), QStringLiteral("demo123"));
        m.Click(QStringLiteral("btn_true"));
        m.SetText(QStringLiteral("edit_changePwd_old"), QStringLiteral("demo"));
        m.Click(QStringLiteral("btn_true"));
    });
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("公司基本资料修改成功！"), QStringLiteral("密码修改失败，原因：原密码错误"),
                                       QStringLiteral("密码修改成功！")}));
    // The stored signature is wrapped in 【】, while the field shows it bare.
    EXPECT_EQ(shell::g_strSignName.Value(), QStringLiteral("【新签名】"));

    // The verification address carries the session and the demo serves its page.
    ASSERT_EQ(m_shell.urls, QStringList{mailPage});
    // With -sf, curl exits non-zero on an HTTP error status, so exit code 0 means the demo served
    // the page.
    const auto page = testsupport::RunProcess(QStringLiteral("curl"), {QStringLiteral("-sf"), mailPage});
    EXPECT_EQ(page.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(page.out).contains(QStringLiteral("会话有效")));

    // Later answers follow the change; the next login needs the new password.
    Open(0, [&](ModalContext& m) {
        EXPECT_EQ(m.Text(QStringLiteral("edit_baseInfo_CpySignName")), QStringLiteral("新签名"));
        EXPECT_EQ(m.Text(QStringLiteral("edit_baseInfo_CpyTel")), QStringLiteral("010-1234"));
    });
    // The old password still gets a parsed reply, but with code 1.
    const core::ApiReply old = LogIn(QStringLiteral("demo"));
    ASSERT_TRUE(old.Parsed());
    EXPECT_EQ(old.Code(), QStringLiteral("1"));
    const core::ApiReply fresh = LogIn(QStringLiteral("demo123"));
    ASSERT_TRUE(fresh.Ok());
    // A fresh login reply carries the changed signature.
    EXPECT_EQ(fresh.Field(u"SignName"), QStringLiteral("新签名"));
}

TEST_F(SettingsDemoTest, TheDemoKeepsTheRemindersItIsSent)
{
    ASSERT_TRUE(m_demo.StartDemo(QStringLiteral("0.1"))) << qPrintable(m_demo.LastError());
    ASSERT_TRUE(LogIn(QStringLiteral("demo")).Ok());
    // Builds the checkbox name from the given suffix and reads its checked state.
    const auto ticked = [](ModalContext& m, const char* box) {
        return m.Control(QStringLiteral("checkbox_remind_%1").arg(QLatin1String(box)))->IsChecked();
    };
    Open(0, [&](ModalContext& m) {
        m.Click(QStringLiteral("tab_remind"));
        EXPECT_TRUE(ticked(m, "balance_bymobile"));
        EXPECT_TRUE(ticked(m, "expiration_byemail"));
        EXPECT_TRUE(ticked(m, "difflogin_byemail"));
        EXPECT_FALSE(ticked(m, "infochange_bymobile"));
        EXPECT_FALSE(m.Control(QStringLiteral("checkbox_remind_subscripe_byemail"))->IsEnabled());
        EXPECT_EQ(m.Text(QStringLiteral("combobox_remind_excess_num")), QStringLiteral("500"));
        m.Control(QStringLiteral("checkbox_remind_infochange_bymobile"))->SetChecked(true);
        m.SetText(QStringLiteral("combobox_remind_excess_num"), QStringLiteral("1000"));
        m.Click(QStringLiteral("btn_true"));
    });
    // Reopening shows the saved tick and the threshold of 1000, so the demo kept them; the two
    // openings together show only one success message.
    Open(0, [&](ModalContext& m) {
        m.Click(QStringLiteral("tab_remind"));
        EXPECT_TRUE(ticked(m, "infochange_bymobile"));
        EXPECT_EQ(m.Text(QStringLiteral("combobox_remind_excess_num")), QStringLiteral("1000"));
    });
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("安全提醒设置成功！")});
}

} // namespace
