// The sub-account page against the demo service, as a user of `scripts/run` meets it: the demo
// company's accounts, and changes that the later lists (and the record pages' filter) follow.
#include "shell/FrameTestSupport.h"

#include "accounts/AccountsFrame.h"
#include "accounts/records/RecordFetch.h"
#include "accounts/subaccounts/ChildAccountPage.h"
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "core/net/ConnectionGlobals.h"
#include "core/net/ServiceSettings.h"
#include "platform/skin/SkinEvent.h"
#include "service/DemoLogin.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/controls/ListCtrlTypes.h"

using uitest::ModalContext;

namespace {

// Runs against the demo service started in SetUp, not against the scripted double.
class ChildAccountDemoTest : public frametest::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(m_demo.StartDemo(QStringLiteral("0.1"))) << qPrintable(m_demo.LastError());
        // Connection globals are reset before logging in so the login fills them fresh. TearDown
        // resets them again so the next test does not inherit this session.
        core::ResetConnectionGlobals();
        ASSERT_TRUE(testsupport::LogInToDemo(m_demo).Ok());
        shell::g_strSupportMoSms = QStringLiteral("Y");
        // The pages have to be registered before Make builds the frame, or
        // Part<ChildAccountPage>() has nothing to return.
        accounts::RegisterFramePages();
        // For every progress dialog, records whether it became hidden on its own while the task
        // ran.
        m_script.Always([this](ModalContext& m) {
            if (m.Request().className == QLatin1String("CProgressGifDlg")) {
                QWidget* window = m.Window();
                m_busyClosedByTask.push_back(uitest::WaitUntil([window] { return !window->isVisible(); }));
            }
        });
        ASSERT_NE(Make(true), nullptr);
        m_frame->m_strLoginedName = QStringLiteral("demo");
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        core::ResetConnectionGlobals();
        core::ResetServiceSettings();
    }
    // Expects the frame to have a ChildAccountPage part, since the pointer is dereferenced without
    // a check.
    shell::CRSListCtrl* List() const { return m_frame->Part<accounts::ChildAccountPage>()->m_listChildAccount; }
    // The row of a login name as "name|status|quota|sub-number"; empty when it is not listed.
    QString RowOf(const QString& login) const
    {
        for (int i = 0; i < List()->GetItemCount(); ++i)
            if (List()->GetItemText(i, 0) == login)
                return QStringList{List()->GetItemText(i, 1), List()->GetItemText(i, 5), List()->GetItemText(i, 4),
                                   List()->GetItemText(i, 6)}
                    .join(u'|');
        return {};
    }
    // Selects every row whose login matches and leaves earlier selections as they are. With the
    // default empty login, only a row with an empty login would be selected. It then waits until
    // the task thread is absent or has finished, and a timeout is reported without stopping the
    // test.
    void Click(const QString& button, const QString& selectLogin = {})
    {
        for (int i = 0; i < List()->GetItemCount(); ++i)
            if (List()->GetItemText(i, 0) == selectLogin)
                List()->SetItemState(i, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
        uitest::Control(Hwnd(), button)->RaiseEvent(platform::skin::SKIN_EVENT_CLICK);
        EXPECT_TRUE(uitest::WaitUntil([this] {
            return !m_frame->m_pTaskThread || m_frame->m_pTaskThread->ExitCode() != shell::kTaskStillActive;
        }));
    }

    testsupport::ServiceDouble m_demo;
};

TEST_F(ChildAccountDemoTest, TheDemoCompanysAccountsFollowEveryChange)
{
    m_frame->ShowChildAccountPage(nullptr, 0, 0);
    // Showing the page does not load the list here; the refresh is what fills it.
    Click(QStringLiteral("btn_ChildAccoutMgr_Refresh"));
    ASSERT_EQ(List()->GetItemCount(), 3);
    EXPECT_EQ(RowOf(QStringLiteral("zhangsan")), QStringLiteral("张三|正常|普通短信:200，网址短信:50，彩信:0|101"));
    EXPECT_EQ(RowOf(QStringLiteral("lisi")).section(u'|', 0, 1), QStringLiteral("李四|已禁用"));

    // A new account, and a taken name.
    for (const QString& login : {QStringLiteral("wangwu"), QStringLiteral("ZhangSan")}) {
        m_script.Then([login](ModalContext& form) {
            form.SetText(QStringLiteral("edit_addchildaccout_name"), QStringLiteral("王五"));
            form.SetText(QStringLiteral("edit_addchildaccout_loginname"), login);
            form.SetText(QStringLiteral("edit_addchildaccout_userpwd"), QStringLiteral("wu1234"));
            form.SetText(QStringLiteral("edit_addchildaccout_twopwd"), QStringLiteral("wu1234"));
            form.Click(QStringLiteral("btn_true"));
        });
        Click(QStringLiteral("btn_ChildAccoutMgr_New"));
    }
    // A new account starts with zero of every kind and an empty sub-number.
    EXPECT_EQ(RowOf(QStringLiteral("wangwu")), QStringLiteral("王五|正常|普通短信:0，网址短信:0，彩信:0|"));

    // Blocking, unblocking, a quota given and one taken back beyond the count, a delete.
    Click(QStringLiteral("btn_ChildAccoutMgr_Stop"), QStringLiteral("zhangsan"));
    EXPECT_EQ(RowOf(QStringLiteral("zhangsan")).section(u'|', 1, 1), QStringLiteral("已禁用"));
    Click(QStringLiteral("btn_ChildAccoutMgr_NoStop"), QStringLiteral("lisi"));
    EXPECT_EQ(RowOf(QStringLiteral("lisi")).section(u'|', 1, 1), QStringLiteral("正常"));
    // First 100 of the plain kind is given. Then deducting 101 from those 100 is refused as more
    // than the count, so the quota stays at 100.
    for (const bool deduct : {false, true}) {
        m_script.Then([deduct](ModalContext& form) {
            if (deduct)
                form.Control(QStringLiteral("radio_AssignSignReduce"))->Select(1);
            form.SetText(QStringLiteral("comboBox_SmsKindAndNum"), deduct ? QStringLiteral("普通短信(100)")
                                                                          : QStringLiteral("普通短信(5000)"));
            form.SetText(QStringLiteral("edit_AssignHandNum"), deduct ? QStringLiteral("101") : QStringLiteral("100"));
            form.Click(QStringLiteral("btn_true"));
        });
        Click(QStringLiteral("btn_ChildAccoutMgr_Assign"), QStringLiteral("wangwu"));
    }
    EXPECT_EQ(RowOf(QStringLiteral("wangwu")).section(u'|', 2, 2), QStringLiteral("普通短信:100，网址短信:0，彩信:0"));
    // Answers yes to the delete confirmation.
    m_script.Then([](ModalContext& question) { question.Click(QStringLiteral("btn_yes")); });
    Click(QStringLiteral("btn_ChildAccoutMgr_Delete"), QStringLiteral("lisi"));
    EXPECT_TRUE(RowOf(QStringLiteral("lisi")).isEmpty());

    // One box per action, in the order the actions ran, including both refusals and the
    // confirmation question.
    EXPECT_EQ(BoxTexts(), (QStringList{"创建子账号成功", "创建子账号失败，原因：登录名称已存在", "禁用子账号成功",
                                       "解禁子账号成功", "充值成功", "分配条数失败，原因：可分配条数不足",
                                       "确定删除吗,点[否]取消删除?", "删除子账号成功"}));
    // The record pages' filter lists the same accounts.
    EXPECT_EQ(accounts::FetchSubAccountNames(), (QStringList{"demo", "zhangsan", "wangwu"}));
}

} // namespace
