// The demo service's answer to a real SendSms text: bad numbers fail, each sent number costs the
// parts of its text, the balances drop by that, and the batch joins the sent records.
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "core/net/ConnectionGlobals.h"
#include "messaging/SendPages.h"
#include "messaging/SmsSend.h"
#include "service/DemoLogin.h"
#include "service/ServiceDouble.h"
#include "shell/login/LoginGlobals.h"
#include "support/LogFolder.h"

#include <gtest/gtest.h>

namespace {

// Every test in the suite shares one demo service and one log folder. Each test starts from reset
// connection globals and a fresh demo login, and resets the login and connection globals when it
// ends.
class SmsSendDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The log folder is created before the demo starts, and TearDownTestSuite deletes the two
        // in the reverse order.
        s_logs = new testsupport::ScopedLogFolder;
        s_demo = new testsupport::ServiceDouble;
        // An ASSERT in a static suite hook returns only from this function; the failure message
        // carries the service double's last error.
        ASSERT_TRUE(s_demo->StartDemo(QStringLiteral("2.3.1"))) << qPrintable(s_demo->LastError());
    }
    static void TearDownTestSuite()
    {
        delete s_demo;
        delete s_logs;
    }
    void SetUp() override
    {
        // The connection globals are reset before logging in, so state left by an earlier test
        // cannot reach the login.
        core::ResetConnectionGlobals();
        // The login fills shell::g_strLoginedUid, which Call and the detail request below send as
        // LoginedUid.
        ASSERT_TRUE(testsupport::LogInToDemo(*s_demo).Ok());
    }
    void TearDown() override
    {
        shell::ResetLoginGlobals();
        core::ResetConnectionGlobals();
    }

    // Builds a request of the given type whose only field is the logged-in uid, and sends its
    // text.
    static core::ApiReply Call(QStringView apiType)
    {
        return core::CallApi(core::ApiRequest(apiType).Field(u"LoginedUid", shell::g_strLoginedUid.Value()).Text());
    }
    // The administrator's count of send type 101 and the account's balance.
    static std::pair<QString, QString> Balances()
    {
        QString kind101;
        const core::ApiReply reply = Call(core::ApiType::GetBalanceInfo);
        // If no item has BalanceType 101, kind101 stays empty, which the test's ASSERT_FALSE
        // catches; if several match, the last one wins.
        for (const core::XmlNode* item : reply.Items(u"Balance"))
            if (item->GetChildText(u"BalanceType") == QStringLiteral("101"))
                kind101 = item->GetChildText(u"BalanceCount");
        return {kind101, Call(core::ApiType::GetAccountInfo).Field(u"BalanceCount")};
    }

    static inline testsupport::ServiceDouble* s_demo = nullptr;
    static inline testsupport::ScopedLogFolder* s_logs = nullptr;
};

TEST_F(SmsSendDemo, ChargesTheSentNumbersAndRecordsTheBatch)
{
    const auto [kindBefore, accountBefore] = Balances();
    ASSERT_FALSE(kindBefore.isEmpty());

    messaging::SmsSendPage page;
    page.mode = messaging::kModeOrdinarySms;
    page.smsKind = 101;
    // 71 characters is one over a 70-character part, so each accepted number costs two parts: two
    // numbers times two parts gives the PayCount of 4.
    page.text = QString(71, QChar(u'字')); // two parts of 70
    // The last two rows are the ones the demo reports as bad, and ErrorMobiles lists them in row
    // order.
    page.rows = {{"13900000001", "", ""}, {"13900000002", "", ""}, {"1390000000", "", ""}, {"23900000001", "", ""}};
    const core::ApiReply sent = core::CallApi(
        messaging::BuildSendSmsText(page, QStringLiteral("0F0E0D0C-0000-0000-0000-000000000001"), QString()), true);
    ASSERT_TRUE(sent.Ok()) << qPrintable(sent.ErrorDesc());
    EXPECT_EQ(sent.Field(u"SuccessCount"), QStringLiteral("2"));
    EXPECT_EQ(sent.Field(u"FailCount"), QStringLiteral("2"));
    EXPECT_EQ(sent.Field(u"PayCount"), QStringLiteral("4"));
    EXPECT_EQ(sent.Field(u"ErrorMobiles"), QStringLiteral("1390000000,23900000001"));

    const auto [kindAfter, accountAfter] = Balances();
    // Both balances drop by the PayCount, not by the four rows submitted.
    EXPECT_EQ(kindAfter.toInt(), kindBefore.toInt() - 4);
    EXPECT_EQ(accountAfter.toInt(), accountBefore.toInt() - 4);

    // The newest batch of the sent records holds the two numbers with the text.
    const core::ApiReply details = core::CallApi(core::ApiRequest(core::ApiType::GetSendDetails)
                                                     .Field(u"LoginedUid", shell::g_strLoginedUid.Value())
                                                     .Field(u"SendId", u"400001")
                                                     .Field(u"CurPage", u"1")
                                                     .Field(u"PageSize", u"20")
                                                     .Text());
    ASSERT_TRUE(details.Ok()) << qPrintable(details.ErrorDesc());
    const auto rows = details.Items(u"Batch");
    // Only the two accepted numbers are recorded in the batch; the failed ones do not appear.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetChildText(u"Sim"), QStringLiteral("13900000001"));
    EXPECT_EQ(rows[1]->GetChildText(u"Sim"), QStringLiteral("13900000002"));
    EXPECT_EQ(rows[1]->GetChildText(u"Content"), page.text);
}

} // namespace
