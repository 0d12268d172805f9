// The request builder and the reply reader, against the service double: the exact text the
// double decodes for a table of values, and how replies of every shape are read.
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "core/net/ConnectionGlobals.h"
#include "core/net/ServiceSettings.h"
#include "service/DoubleSuite.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace core;
using testsupport::ScriptedReply;

namespace {

// Each test points the connection globals at the double's host and port. The globals are reset
// before and after each test, so token or server values do not carry from one test to the next.
class ApiRequestReplyTest : public testsupport::DoubleSuite {
protected:
    void SetUp() override
    {
        DoubleSuite::SetUp();
        ResetConnectionGlobals();
        g_strServerIp = s_double->Host();
        g_strServerPort = QString::number(s_double->Port());
    }
    void TearDown() override { ResetConnectionGlobals(); }
};

TEST_F(ApiRequestReplyTest, RequestTextsArriveExactlyAsBuilt)
{
    struct Case {
        const char* what;
        QString text;
        QString expected;
    };
    // The expected head is built from the current token, so it matches whatever the reset leaves
    // in place.
    const QString token = g_strAccessToken.Value();
    const QString head = QStringLiteral("<Request><accessToken>") + token + QStringLiteral("</accessToken><APIType>GetCpyInfo</APIType>");
    const Case cases[] = {
        {"plain value", ApiRequest(ApiType::GetCpyInfo).Field(QStringLiteral("LoginedUid"), QStringLiteral("10001")).Text(),
         head + QStringLiteral("<LoginedUid>10001</LoginedUid></Request>\r\n")},
        {"Chinese value and a number", ApiRequest(ApiType::GetCpyInfo).Field(QStringLiteral("CpyName"), QStringLiteral("岚雀公司")).Field(QStringLiteral("N"), 42).Text(),
         head + QStringLiteral("<CpyName>岚雀公司</CpyName><N>42</N></Request>\r\n")},
        {"& < > escaped, quotes kept", ApiRequest(ApiType::GetCpyInfo).Field(QStringLiteral("Password"), QStringLiteral("a&b<c>\"d'")).Text(),
         head + QStringLiteral("<Password>a&amp;b&lt;c&gt;\"d'</Password></Request>\r\n")},
        {"CDATA with ]]> split", ApiRequest(ApiType::GetCpyInfo).CData(QStringLiteral("Context"), QStringLiteral("x]]>y & <z>")).Text(),
         head + QStringLiteral("<Context><![CDATA[x]]]]><![CDATA[>y & <z>]]></Context></Request>\r\n")},
        {"raw elements byte-identical", ApiRequest(ApiType::GetCpyInfo).Raw(QStringLiteral("<Batch><sim>1&amp;</sim></Batch>")).Text(),
         head + QStringLiteral("<Batch><sim>1&amp;</sim></Batch></Request>\r\n")},
        {"two breaks", ApiRequest(ApiType::GetCpyInfo).Text(RequestEnding::TwoBreaks), head + QStringLiteral("</Request>\r\n\r\n")},
        {"three breaks", ApiRequest(ApiType::GetCpyInfo).Text(RequestEnding::ThreeBreaks),
         head + QStringLiteral("</Request>\r\n\r\n\r\n")},
        {"own token", ApiRequest(ApiType::Login, QStringLiteral("5093718246")).Field(QStringLiteral("OemType"), QStringLiteral("Moraq")).Text(),
         QStringLiteral("<Request><accessToken>5093718246</accessToken><APIType>Login</APIType><OemType>Moraq</OemType></Request>\r\n")},
    };
    // "*" answers every API type with a default reply, so each case's call succeeds whatever its
    // type.
    s_double->Script(QStringLiteral("*"), ScriptedReply{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares the builder's text before sending. The check below then shows the double
        // received it byte for byte.
        EXPECT_EQ(c.text, c.expected);
        // Cleared for each case, so Requests() holds exactly this case's text.
        s_double->ClearRequests();
        EXPECT_TRUE(CallApi(c.text).Ok());
        const auto requests = s_double->Requests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].text, c.expected);
    }
}

TEST_F(ApiRequestReplyTest, EveryTypeNameIsUniqueAndPlain)
{
    QSet<QString> seen;
    // Each name in kAll must be non-empty, unchanged by value escaping (so it needs no escaping
    // inside a tag) and seen only once.
    for (QStringView name : ApiType::kAll) {
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(EscapeRequestValue(name), name.toString());
        EXPECT_FALSE(seen.contains(name.toString())) << qPrintable(name.toString());
        seen.insert(name.toString());
    }
}

TEST_F(ApiRequestReplyTest, RepliesOfEveryShape)
{
    struct Case {
        const char* what;
        QString reply;
        bool ok;
        QString code;
        bool forceQuit;
    };
    // Force quit is decided on the number read from the start of the code. It holds for 50 through
    // 53: "51x" reads as 51, so it counts, while Code() keeps the raw "51x". Blanks around 0 are
    // trimmed, so " 0 " is success.
    const Case cases[] = {
        {"zero with blanks", QStringLiteral("<Response><Code> 0 </Code><errorDesc></errorDesc></Response>"), true, QStringLiteral("0"), false},
        {"force quit", QStringLiteral("<Response><Code>52</Code><errorDesc>已在别处登录</errorDesc></Response>"), false, QStringLiteral("52"), true},
        {"50 and 53 bound the range", QStringLiteral("<Response><Code>53</Code></Response>"), false, QStringLiteral("53"), true},
        {"49 is an ordinary failure", QStringLiteral("<Response><Code>49</Code></Response>"), false, QStringLiteral("49"), false},
        {"54 is an ordinary failure", QStringLiteral("<Response><Code>54</Code></Response>"), false, QStringLiteral("54"), false},
        {"digits then text read as the number", QStringLiteral("<Response><Code>51x</Code></Response>"), false, QStringLiteral("51x"), true},
        {"missing code", QStringLiteral("<Response><errorDesc>坏了</errorDesc></Response>"), false, QStringLiteral(""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh script for each case replaces the GetNews reply from the case before.
        s_double->Script(QStringLiteral("GetNews"), ScriptedReply::Raw(c.reply));
        const ApiReply reply = CallApi(ApiRequest(ApiType::GetNews).Text());
        EXPECT_TRUE(reply.Sent());
        EXPECT_TRUE(reply.Parsed());
        EXPECT_EQ(reply.Ok(), c.ok);
        EXPECT_EQ(reply.Code(), c.code);
        EXPECT_EQ(reply.IsForceQuit(), c.forceQuit);
    }
}

TEST_F(ApiRequestReplyTest, FieldsByExactNameItemsIgnoringCase)
{
    s_double->Script(QStringLiteral("GetNews"),
                     ScriptedReply::Raw(QStringLiteral(
                         "<Response><Code>0</Code><errorDesc>无</errorDesc><Title> 标题 </Title>"
                         "<Item><Id>1</Id></Item><ITEM><Id>2</Id></ITEM><item><Id>3</Id></item><Items/></Response>")));
    const ApiReply reply = CallApi(ApiRequest(ApiType::GetNews).Text());
    ASSERT_TRUE(reply.Ok());
    // Field matches the tag name exactly and keeps the text as sent, blanks included. The
    // lower-case "title" finds nothing.
    EXPECT_EQ(reply.Field(QStringLiteral("Title")), QStringLiteral(" 标题 "));
    EXPECT_TRUE(reply.Field(QStringLiteral("title")).isEmpty());
    EXPECT_FALSE(reply.HasField(QStringLiteral("title")));
    // Items ignores case: Item, ITEM and item give three elements in document order. Items is a
    // different name and is not matched.
    const auto items = reply.Items(QStringLiteral("item"));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2]->GetChildText(QStringLiteral("Id")), QStringLiteral("3"));
    // The failure text joins the action name with the reply's errorDesc.
    EXPECT_EQ(reply.FailureText(QStringLiteral("获取新闻")), QStringLiteral("获取新闻失败，原因：无"));
    EXPECT_EQ(RequestFailedText(QStringLiteral("登录")), QStringLiteral("登录请求失败，请重试！"));
}

TEST_F(ApiRequestReplyTest, NoReplyAndUnreadableReply)
{
    // With the fault set, no reply comes back. Nothing was parsed, so no load error is logged.
    s_double->Fault(QStringLiteral("garbage"));
    const ApiReply none = CallApi(ApiRequest(ApiType::GetNews).Text());
    EXPECT_FALSE(none.Sent());
    EXPECT_FALSE(none.Ok());
    EXPECT_FALSE(none.IsForceQuit());
    EXPECT_FALSE(s_logs->ClientLogText().contains(QStringLiteral("Failed to call xml.Load")));

    // Faults are cleared, so the next call reaches the scripted reply again.
    s_double->ClearFaults();
    s_double->Script(QStringLiteral("GetNews"),
                     ScriptedReply::Raw(QStringLiteral("<Response><Code>0</Cod></Response>")));
    const ApiReply unreadable = CallApi(ApiRequest(ApiType::GetNews).Text());
    EXPECT_TRUE(unreadable.Sent());
    EXPECT_FALSE(unreadable.Parsed());
    EXPECT_FALSE(unreadable.Ok());
    EXPECT_TRUE(unreadable.Field(QStringLiteral("Code")).isEmpty());
    EXPECT_TRUE(s_logs->ClientLogText().contains(QStringLiteral("[ERROR] - Failed to call xml.Load, errorcode is 3")));
}

TEST(LeadingDecimalTest, ReadsAsTheCLibraryDoes)
{
    // Reads like the C library's conversion: leading blanks and a sign are accepted, reading stops
    // at the first non-digit, and text without leading digits gives 0.
    EXPECT_EQ(LeadingDecimal(QStringLiteral(" 52")), 52);
    EXPECT_EQ(LeadingDecimal(QStringLiteral("-7z")), -7);
    EXPECT_EQ(LeadingDecimal(QStringLiteral("+0051")), 51);
    EXPECT_EQ(LeadingDecimal(QStringLiteral("x52")), 0);
    EXPECT_EQ(LeadingDecimal(QStringLiteral("")), 0);
    // Only requires that an overlong number ends up above 53, outside the force-quit range.
    EXPECT_GT(LeadingDecimal(QStringLiteral("99999999999999999999999")), 53);
}

} // namespace
