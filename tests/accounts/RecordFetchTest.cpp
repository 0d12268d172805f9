// The record pages' requests as the service receives them and their replies read into rows.
#include "DetailTestSupport.h"

#include "accounts/records/RecordFetch.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace accounts_test {
namespace {

using accounts::RecordReply;
using accounts::SentKind;

// The fixture adds nothing; the service double s_double and kToken come from the included test
// support.
class RecordFetchTest : public DetailSuite {};

// Every request text ends with this closing tag and a CRLF.
const QString kEnd = QStringLiteral("</Request>\r\n");

TEST_F(RecordFetchTest, RequestTextsHoldTheirFieldsInOrderWithValuesEscaped)
{
    // Only %1 is filled here, so %2 is left for each call's APIType.
    const QString head = QStringLiteral("<Request><accessToken>%1</accessToken><APIType>%2</APIType>"
                                        "<LoginedUid>10001</LoginedUid>")
                             .arg(kToken);
    // The fields must come in the order TargetLoginName, StartDate, EndDate, Keyword, and the
    // keyword "<a&b>" must reach the service escaped.
    EXPECT_EQ(accounts::SentReportsRequest(SentKind::Sms, u"0"_s, u"2013-02-05"_s, u"2013-02-09"_s, u"<a&b>"_s),
              head.arg(u"GetSendReports"_s) +
                  u"<TargetLoginName>0</TargetLoginName><StartDate>2013-02-05</StartDate>"
                  "<EndDate>2013-02-09</EndDate><Keyword>&lt;a&amp;b&gt;</Keyword>"_s + kEnd);
    // SentKind::Color switches the API to GetSendMmsReports. The dates "a" and "b" pass through
    // unchecked, and a null keyword still gives an empty element.
    EXPECT_EQ(accounts::SentReportsRequest(SentKind::Color, u"zhangsan"_s, u"a"_s, u"b"_s, QString()),
              head.arg(u"GetSendMmsReports"_s) +
                  u"<TargetLoginName>zhangsan</TargetLoginName><StartDate>a</StartDate><EndDate>b</EndDate>"
                  "<Keyword></Keyword>"_s + kEnd);
    EXPECT_EQ(accounts::TimedReportsRequest(u"0"_s),
              head.arg(u"GetWaitSendReports"_s) + u"<TargetLoginName>0</TargetLoginName>"_s + kEnd);
    EXPECT_EQ(accounts::DeleteRecordRequest(u"DeleteWaitSmsReport"_s, u"77"_s),
              head.arg(u"DeleteWaitSmsReport"_s) + u"<SendId>77</SendId>"_s + kEnd);
    // The sub-account request carries only the shared prefix, with no TargetLoginName.
    EXPECT_EQ(accounts::SubAccountsRequest(), head.arg(u"GetCpyUserBaseInfo"_s) + kEnd);
}

TEST_F(RecordFetchTest, RowsComeFromSendRecordItemsOfAnyCaseOnly)
{
    // The raw reply mixes a SendRecord, a Stray item and a lowercase sendrecord. Only the two
    // record items, of either case, should become rows, in reply order.
    s_double->Script(u"GetSendReports"_s,
                     ScriptedReply::Raw(u"<Response><Code>0</Code><errorDesc></errorDesc>"
                                        "<SendRecord><SendId>1</SendId><Context>你好</Context><SendNum>3</SendNum></SendRecord>"
                                        "<Stray><SendId>9</SendId></Stray>"
                                        "<sendrecord><SendId>2</SendId><Extra>x</Extra></sendrecord>"
                                        "</Response>"_s));
    const RecordReply reply = accounts::FetchRecords(
        accounts::SentReportsRequest(SentKind::Sms, u"0"_s, u"a"_s, u"b"_s, QString()), u"SendRecord"_s,
        accounts::SentRecordFields(SentKind::Sms));
    ASSERT_TRUE(reply.Ok());
    ASSERT_EQ(reply.rows.size(), 2u);
    // A row has 13 columns even though its item held only three fields. The columns the item lacks
    // stay empty, as the null at index 1 shows.
    EXPECT_EQ(reply.rows[0].size(), 13);
    EXPECT_EQ(reply.rows[0].mid(0, 4), (QStringList{u"1"_s, QString(), u"你好"_s, u"3"_s}));
    EXPECT_EQ(reply.rows[1].value(0), u"2"_s);
    EXPECT_EQ(reply.rows[1].value(2), QString()); // missing field: empty
}

TEST_F(RecordFetchTest, OutcomesBecomeTheirTexts)
{
    // Each case arranges one fault or scripted failure, then checks the outcome, the text
    // FailureText builds around the verb "操作", and whether the user must be forced out.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        RecordReply::Outcome outcome;
        QString text;
        bool forceQuit;
    };
    // A refused connection is NoReply and reads as a network fault. Coded failures are Refused and
    // quote the service's description as sent, so "%s" stays literal. Of these cases, only code 51
    // sets forceQuit.
    const QList<Case> cases = {
        {"refused", [] { s_double->Fault(u"refuse"_s); }, RecordReply::Outcome::NoReply, u"操作失败，原因：网络故障"_s, false},
        {"code 1", [] { s_double->Script(u"*"_s, ScriptedReply::Failure(u"1"_s, u"记录%s不存在"_s)); },
         RecordReply::Outcome::Refused, u"操作失败，原因：记录%s不存在"_s, false},
        {"code 49", [] { s_double->Script(u"*"_s, ScriptedReply::Failure(u"49"_s, u"忙"_s)); },
         RecordReply::Outcome::Refused, u"操作失败，原因：忙"_s, false},
        {"code 51", [] { s_double->Script(u"*"_s, ScriptedReply::Failure(u"51"_s, u"已在别处登录"_s)); },
         RecordReply::Outcome::Refused, u"操作失败，原因：已在别处登录"_s, true},
        {"code 54", [] { s_double->Script(u"*"_s, ScriptedReply::Failure(u"54"_s, u"x"_s)); },
         RecordReply::Outcome::Refused, u"操作失败，原因：x"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults and scripts are cleared before each case so one case cannot leak into the next;
        // the "*" scripts answer the GetWaitSendReports request made below.
        s_double->ClearFaults();
        s_double->ClearScripts();
        c.arrange();
        const RecordReply reply = accounts::FetchRecords(accounts::TimedReportsRequest(u"0"_s), u"SendRecord"_s,
                                                         accounts::TimedRecordFields());
        EXPECT_EQ(reply.outcome, c.outcome);
        EXPECT_EQ(reply.FailureText(u"操作"_s), c.text);
        EXPECT_EQ(reply.forceQuit, c.forceQuit);
    }
    // Faults are cleared again so later tests meet a working double.
    s_double->ClearFaults();
}

TEST_F(RecordFetchTest, SubAccountNamesAreTheLoginNamesAndEmptyOnFailure)
{
    ScriptedReply users;
    // The names come from LoginName in item order; UserName and CpyUid play no part.
    users.items = {{u"CpyUser"_s, {{u"CpyUid"_s, u"1"_s}, {u"UserName"_s, u"张三"_s}, {u"LoginName"_s, u"zhangsan"_s}}},
                   {u"CpyUser"_s, {{u"CpyUid"_s, u"2"_s}, {u"LoginName"_s, u"lisi"_s}}}};
    s_double->Script(u"GetCpyUserBaseInfo"_s, users);
    EXPECT_EQ(accounts::FetchSubAccountNames(), (QStringList{u"zhangsan"_s, u"lisi"_s}));
    s_double->ClearScripts();
    // A coded failure gives an empty list rather than the names fetched before.
    s_double->Script(u"GetCpyUserBaseInfo"_s, ScriptedReply::Failure(u"1"_s, u"no"_s));
    EXPECT_TRUE(accounts::FetchSubAccountNames().isEmpty());
}

} // namespace
} // namespace accounts_test
