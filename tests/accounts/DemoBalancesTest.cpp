// The balances the main window shows against the double's demo service: after a send and after a
// top-up the header and the chosen send type show the counts the service now holds.
#include "shell/FrameTestSupport.h"

#include "accounts/AccountsFrame.h"
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "core/net/ConnectionGlobals.h"
#include "core/time/Clock.h"
#include "messaging/SendPages.h"
#include "service/DemoLogin.h"
#include "shell/mainwindow/CurrentUserInfo.h"
#include "shell/task/CTaskThread.h"

#include <QPlainTextEdit>

using uitest::ModalContext;

namespace {

// Fixture that starts one demo service for the whole suite. Each test gets a fresh login, a main
// frame built on it, and a clock held at a fixed moment.
class DemoBalancesTest : public frametest::FrameTest {
protected:
    static void SetUpTestSuite()
    {
        s_demo = new testsupport::ServiceDouble;
        // A failed start stops the suite's setup and reports the double's own error text.
        ASSERT_TRUE(s_demo->StartDemo(QStringLiteral("2.3.1"))) << qPrintable(s_demo->LastError());
    }
    static void TearDownTestSuite()
    {
        delete s_demo;
        s_demo = nullptr;
    }
    void SetUp() override
    {
        // The order matters. Globals are reset before logging in, so the login starts from empty
        // connection state. The login reply's DoNotDisturbTime is stored before the user-info task
        // and the pages are registered. All of this happens before the frame is made.
        FrameTest::SetUp();
        UseDatabase();
        core::ResetConnectionGlobals();
        const core::ApiReply login = testsupport::LogInToDemo(*s_demo);
        ASSERT_TRUE(login.Ok());
        shell::g_strDoNotDisturbTime = login.Field(u"DoNotDisturbTime");
        shell::RegisterCurrentUserInfoTask();
        messaging::RegisterFramePages();
        accounts::RegisterFramePages();
        ASSERT_NE(Make(true), nullptr);
        // The frame's first task must finish before any test reads the header or the send type, or
        // the shown counts may not be loaded yet.
        ASSERT_TRUE(WaitTask());
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        // The after-user-info step is cleared after the base teardown, so the next test's frame
        // starts without it.
        shell::SetAfterUserInfoStep({});
        core::ResetConnectionGlobals();
    }

    bool WaitTask()
    {
        // Polls until the frame's task thread reports finished. Callers assert the result, so a
        // wait that gives up fails the test.
        return uitest::WaitUntil([this] { return shell::IsTaskThreadFinished(m_frame->m_pTaskThread); });
    }
    QString Shown(const char* name) const { return uitest::Text(Hwnd(), QString::fromLatin1(name)); }
    // What the service holds: the account's balance and the count of 普通短信.
    static std::pair<int, int> ServiceCounts()
    {
        // Asks the service directly with the logged-in uid, bypassing the window, so the shown
        // texts are compared with what the service really holds.
        const auto call = [](QStringView apiType) {
            return core::CallApi(core::ApiRequest(apiType).Field(u"LoginedUid", shell::g_strLoginedUid.Value()).Text());
        };
        // Stays -1 if no Balance item has type 101, which then shows up as a failed [-1]
        // expectation. If several items match, the last one wins.
        int ordinary = -1;
        const core::ApiReply types = call(core::ApiType::GetBalanceInfo);
        for (const core::XmlNode* item : types.Items(u"Balance"))
            if (item->GetChildText(u"BalanceType") == QStringLiteral("101"))
                ordinary = item->GetChildText(u"BalanceCount").toInt();
        return {call(core::ApiType::GetAccountInfo).Field(u"BalanceCount").toInt(), ordinary};
    }
    void ExpectShownCounts(const char* when)
    {
        const auto [account, ordinary] = ServiceCounts();
        EXPECT_EQ(Shown("link_surplus"), QStringLiteral("账户余额:%1").arg(account)) << when;
        EXPECT_EQ(Shown("combobox_sendType"), QStringLiteral("普通短信[%1]").arg(ordinary)) << when;
    }

    static inline testsupport::ServiceDouble* s_demo = nullptr;
    core::ManualClock m_clock{QDateTime(QDate(2026, 12, 14), QTime(12, 0))};
    // Declared after m_clock, so the clock exists before it is installed and is uninstalled before
    // it is destroyed.
    core::ScopedClock m_scoped{m_clock};
};

TEST_F(DemoBalancesTest, TheHeaderAndTheChosenTypeShowTheCountsAfterASendAndATopUp)
{
    ExpectShownCounts("at the start");
    // Baseline taken only after the opening check, so later deltas are measured from the counts
    // the window already agreed with.
    const auto [accountBefore, ordinaryBefore] = ServiceCounts();

    // A send of one message to two numbers.
    messaging::SendPages& pages = messaging::SendPagesOf(*m_frame);
    // Each number typed into edit_Number becomes one recipient; the size check confirms both were
    // taken before sending.
    for (const char* number : {"13900000001", "13900000002"})
        uitest::Type(Hwnd(), QStringLiteral("edit_Number"), QString::fromLatin1(number));
    ASSERT_EQ(pages.m_vecRecipients.size(), 2u);
    pages.m_editSmsContent->setPlainText(QStringLiteral("演示余额"));
    uitest::Click(Hwnd(), QStringLiteral("btn_SendSMS"));
    ASSERT_TRUE(WaitTask());
    // One message to two recipients costs two of the ordinary count.
    ASSERT_EQ(ServiceCounts().second, ordinaryBefore - 2);
    ExpectShownCounts("after the send");

    // A top-up with the demo's card.
    m_script.Then([](ModalContext& m) {
        m.SetText(QStringLiteral("edit_usertopup_cardid"), QStringLiteral("8888000011112222"));
        m.SetText(QStringLiteral("edit_usertopup_cardpwd"), QStringLiteral("123456"));
        m.Click(QStringLiteral("btn_true"));
        m.Click(QStringLiteral("btn_closewin"));
    });
    uitest::Click(Hwnd(), QStringLiteral("addmenoy"));
    EXPECT_TRUE(BoxTexts().contains(QStringLiteral("充值成功")));
    // The top-up adds 1000 to both counts. For example, starting at 500 and 300, the send leaves
    // 498 and 298, and the top-up gives 1498 and 1298.
    ASSERT_EQ(ServiceCounts(), std::make_pair(accountBefore - 2 + 1000, ordinaryBefore - 2 + 1000));
    ExpectShownCounts("after the top-up");
}

} // namespace
