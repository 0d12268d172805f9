// The double's demo service as the client meets it: the Login of the demo account opens a
// session whose key reads the later requests; other tokens and credentials are refused.
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "core/net/ConnectionGlobals.h"
#include "core/net/ServiceSettings.h"
#include "service/ServiceDouble.h"
#include "support/LogFolder.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace core;

namespace {

// Shares one demo double across the whole suite. The connection globals are reset around each
// test, so every test starts without a session token.
class DemoServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The log folder is created before the double and deleted after it.
        s_logs = new testsupport::ScopedLogFolder;
        s_demo = new testsupport::ServiceDouble;
        // The version given here is what the Login reply returns as ClientVersion. If start fails,
        // the double's last error is printed.
        ASSERT_TRUE(s_demo->StartDemo(QStringLiteral("2.3.1"))) << qPrintable(s_demo->LastError());
    }
    static void TearDownTestSuite()
    {
        delete s_demo;
        delete s_logs;
    }
    void SetUp() override
    {
        // The reset clears any token a previous test stored. The globals then point every CallApi
        // at the double.
        ResetConnectionGlobals();
        g_strServerIp = s_demo->Host();
        g_strServerPort = QString::number(s_demo->Port());
    }
    void TearDown() override
    {
        // Settings are restored because NoCredentialsNoAnswer changes httpPassword, and a later
        // test would otherwise send wrong credentials.
        ResetServiceSettings();
        ResetConnectionGlobals();
    }

    static ApiReply Login(const QString& company, const QString& user, const QString& password)
    {
        // Sent under the settings' loginToken, since no session key exists before Login.
        return CallApi(ApiRequest(ApiType::Login, CurrentServiceSettings().loginToken)
                           .Field(u"CpyNickname", company)
                           .Field(u"LoginName", user)
                           .Field(u"Password", password)
                           .Field(u"OemType", u"Moraq")
                           .Text());
    }

    // Inline statics stay null until SetUpTestSuite runs and are shared by every test in the
    // suite.
    static inline testsupport::ServiceDouble* s_demo = nullptr;
    static inline testsupport::ScopedLogFolder* s_logs = nullptr;
};

TEST_F(DemoServiceTest, LoginOpensASessionThatReadsLaterRequests)
{
    const ApiReply reply = Login(QStringLiteral("演示企业"), QStringLiteral("demo"), QStringLiteral("demo"));
    ASSERT_TRUE(reply.Ok()) << qPrintable(reply.ErrorDesc());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(reply.Field(u"accessToken")).hasMatch());
    EXPECT_EQ(reply.Field(u"secretKey").size(), 16);
    EXPECT_EQ(reply.Field(u"LoginedUid"), QStringLiteral("10001"));
    EXPECT_EQ(reply.Field(u"ClientVersion"), QStringLiteral("2.3.1"));
    EXPECT_EQ(reply.Field(u"NewsMsgContext"), QStringLiteral("这是本地演示服务，数据均为示例。"));
    EXPECT_EQ(reply.Field(u"SignName"), QStringLiteral("演示"));

    // Storing the token and key makes the next CallApi use the session. The unknown type then gets
    // code 99 rather than a session error, which shows the session key read the request.
    g_strAccessToken = reply.Field(u"accessToken");
    g_strSecretKey = reply.Field(u"secretKey");
    const ApiReply unknown = CallApi(ApiRequest(u"NoSuchType").Text());
    ASSERT_TRUE(unknown.Parsed());
    EXPECT_EQ(unknown.Code(), QStringLiteral("99"));
    EXPECT_EQ(unknown.ErrorDesc(), QStringLiteral("演示服务未提供此功能"));
}

TEST_F(DemoServiceTest, WrongPasswordAndEscapedValues)
{
    // The & and < must be escaped in the request text. A parsed reply with code 1 shows the double
    // still read the fields.
    const ApiReply wrong = Login(QStringLiteral("演示企业"), QStringLiteral("demo"), QStringLiteral("a&b<c"));
    ASSERT_TRUE(wrong.Parsed());
    EXPECT_EQ(wrong.Code(), QStringLiteral("1"));
    EXPECT_EQ(wrong.ErrorDesc(), QStringLiteral("用户名或密码错误"));
}

TEST_F(DemoServiceTest, LogoutEndsTheSessionAndItsTokenIsRefusedAfter)
{
    const ApiReply login = Login(QStringLiteral("演示企业"), QStringLiteral("demo"), QStringLiteral("demo"));
    ASSERT_TRUE(login.Ok());
    g_strAccessToken = login.Field(u"accessToken");
    g_strSecretKey = login.Field(u"secretKey");
    EXPECT_TRUE(CallApi(ApiRequest(ApiType::Logout).Field(u"LoginedUid", u"10001").Text()).Ok());

    // The token is gone: answered under the default key, which the transport tries second.
    const ApiReply gone = CallApi(ApiRequest(ApiType::Logout).Field(u"LoginedUid", u"10001").Text());
    ASSERT_TRUE(gone.Parsed());
    EXPECT_EQ(gone.Code(), QStringLiteral("50"));
    EXPECT_EQ(gone.ErrorDesc(), QStringLiteral("登录已失效，请重新登录"));
    EXPECT_TRUE(gone.IsForceQuit());
}

TEST_F(DemoServiceTest, AccountInfoOfTheLoggedInUserUntilLogout)
{
    const ApiReply login = Login(QStringLiteral("演示企业"), QStringLiteral("demo"), QStringLiteral("demo"));
    ASSERT_TRUE(login.Ok());
    g_strAccessToken = login.Field(u"accessToken");
    g_strSecretKey = login.Field(u"secretKey");
    // The request text is kept so the same bytes can be resent after Logout.
    const QString request = ApiRequest(ApiType::GetAccountInfo).Field(u"LoginedUid", u"10001").Text();
    const ApiReply info = CallApi(request);
    ASSERT_TRUE(info.Ok());
    EXPECT_EQ(info.Field(u"LoginedName"), QStringLiteral("demo"));
    EXPECT_EQ(info.Field(u"ExpireTime"), QStringLiteral("2099-12-31"));
    EXPECT_EQ(info.Field(u"BalanceCount"), QStringLiteral("10000"));

    ASSERT_TRUE(CallApi(ApiRequest(ApiType::Logout).Field(u"LoginedUid", u"10001").Text()).Ok());
    EXPECT_EQ(CallApi(request).Code(), QStringLiteral("50"));
}

TEST_F(DemoServiceTest, NoCredentialsNoAnswer)
{
    ServiceSettings settings = CurrentServiceSettings();
    // A wrong HTTP password makes the double refuse the connection's credentials, so the reply is
    // never marked Sent.
    settings.httpPassword = QStringLiteral("wrong");
    SetServiceSettings(settings);
    const ApiReply reply = Login(QStringLiteral("演示企业"), QStringLiteral("demo"), QStringLiteral("demo"));
    EXPECT_FALSE(reply.Sent());
}

} // namespace
