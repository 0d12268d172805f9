// The three detail dialogs against the double's demo service: its store of sent batches pages as
// the dialogs ask, and what the demo shows is what a user of `scripts/run` sees.
#include "DetailTestSupport.h"

#include "accounts/detail/CAfterSendDetailDlg.h"
#include "accounts/detail/CSendColorDetailDlg.h"
#include "accounts/detail/CSendTimingDetailDlg.h"
#include "accounts/records/RecordFetch.h"
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "service/DemoLogin.h"
#include "support/LogFolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace accounts;
using namespace accounts_test;
using uitest::ModalContext;
using uitest::ModalScript;

namespace {

// Fixture that sets up a log folder, the demo service and the skin once per suite, and logs into
// the demo again before every test.
class DemoRecordsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_logs = new testsupport::ScopedLogFolder;
        s_demo = new testsupport::ServiceDouble;
        ASSERT_TRUE(s_demo->StartDemo(QStringLiteral("2.3.1"))) << qPrintable(s_demo->LastError());
        // The skin must load or the suite stops, since every test here opens dialog windows.
        ASSERT_NE(uitest::LoadSkin(), nullptr);
    }
    static void TearDownTestSuite()
    {
        delete s_demo;
        s_demo = nullptr;
        // Torn down in reverse order of creation: the service first, then the log folder.
        delete s_logs;
        s_logs = nullptr;
    }
    void SetUp() override
    {
        core::ResetConnectionGlobals();
        const core::ApiReply login = testsupport::LogInToDemo(*s_demo);
        ASSERT_TRUE(login.Ok());
        // IsViewReceipt from the login reply is copied into the shell global before any dialog is
        // opened.
        shell::g_strIsViewReceipt = login.Field(u"IsViewReceipt");
    }
    void TearDown() override
    {
        // Login globals, then connection globals, are cleared so the next test's login starts from
        // nothing.
        shell::ResetLoginGlobals();
        core::ResetConnectionGlobals();
    }

    static core::ApiReply Page(QStringView apiType, const QString& sendId, const QString& page, const QString& size)
    {
        // Sends a detail request with every paging field as raw text, so tests can pass zero,
        // negative or non-numeric pages and sizes unchanged.
        return core::CallApi(core::ApiRequest(apiType)
                                 .Field(u"LoginedUid", shell::g_strLoginedUid.Value())
                                 .Field(u"SendId", sendId)
                                 .Field(u"CurPage", page)
                                 .Field(u"PageSize", size)
                                 .Text());
    }

    static inline testsupport::ServiceDouble* s_demo = nullptr;
    static inline testsupport::ScopedLogFolder* s_logs = nullptr;
};

} // namespace

TEST_F(DemoRecordsTest, SmsBatchPagesThroughItsRecipients)
{
    // The argument order is submitted, succeeded, failed, then the three carrier counts. Batch
    // 100001 has 45 recipients.
    const SendBatchCounts counts = MakeSendBatchCounts(QStringLiteral("45"), QStringLiteral("15"), QStringLiteral("15"),
                                                       QStringLiteral("9"), QStringLiteral("4"), QStringLiteral("2"));
    ModalScript script;
    CAfterSendDetailDlg dlg(QStringLiteral("100001"), &counts);
    QStringList first, last;
    QString footer, lastFooter;
    int lastRows = 0;
    // The script runs inside the modal loop. It reads the first page, jumps to the last with the
    // end button, reads again and closes. The captured values are checked only after DoModal
    // returns.
    script.Then([&](ModalContext& m) {
        first = RowTexts(dlg.DetailList(), 0);
        footer = m.Text(QStringLiteral("static_AfterSendInfoDetail_bottom"));
        uitest::SaveScreenshot(m.Window(), QStringLiteral("accounts/AfterSendInfoDetail_win.png"));
        m.Click(QStringLiteral("btn_AfterSendInfoDetail_end"));
        lastRows = dlg.DetailList()->GetItemCount();
        last = RowTexts(dlg.DetailList(), lastRows - 1);
        lastFooter = m.Text(QStringLiteral("static_AfterSendInfoDetail_bottom"));
        m.Click(QStringLiteral("btn_closewin"));
    });
    dlg.DoModal();
    // The first row shows sequence 1 and the first number; columns from 4 on are the status texts.
    EXPECT_EQ(first.mid(0, 2), (QStringList{"1", "13800000001"}));
    EXPECT_EQ(first.mid(4), (QStringList{"成功", "成功"}));
    // 45 recipients at 20 per page give 3 pages. The last page holds 45 - 40 = 5 rows and starts
    // counting at 41, so its last row is 45.
    EXPECT_EQ(footer, QStringLiteral("20条/页 页次：1/3"));
    EXPECT_EQ(lastRows, 5);
    EXPECT_EQ(last.mid(0, 2), (QStringList{"45", "13800000045"}));
    EXPECT_EQ(last.mid(4), (QStringList{"失败", "成功"})); // the 45th of the Status 1/0/2 and Rev 1/0/2/3 cycles
    EXPECT_EQ(lastFooter, QStringLiteral("20条/页 页次：3/3"));
}

TEST_F(DemoRecordsTest, ColourBatchListsItsRecipients)
{
    ModalScript script;
    QStringList mmsRow;
    int mmsRows = 0;
    // Colour batch 200001 fits on one page: all 12 recipients show at once.
    CSendColorDetailDlg mms(QStringLiteral("200001"));
    script.Then([&](ModalContext& m) {
        mmsRows = mms.DetailList()->GetItemCount();
        mmsRow = RowTexts(mms.DetailList(), 0);
        uitest::SaveScreenshot(m.Window(), QStringLiteral("accounts/AfterSendColorDetail_win.png"));
        m.Click(QStringLiteral("btn_closewin"));
    });
    mms.DoModal();
    EXPECT_EQ(mmsRows, 12);
    EXPECT_EQ(mmsRow.mid(0, 3), (QStringList{"1", "13900000001", "新品发布"}));
}

// A timed batch of the demo, the sample one and one sent with a send time, is still waiting: its
// detail shows 等待 on every row, as its header's count of completed messages (none) says.
TEST_F(DemoRecordsTest, TimedBatchesWaitInTheirDetailAsTheirHeaderSays)
{
    // The send time is two days after today, so the batch is still waiting whenever the test runs.
    // Raw puts the batch XML with its two numbers into the request as is.
    const core::ApiReply send = core::CallApi(
        core::ApiRequest(u"SendSms")
            .Field(u"LoginedUid", shell::g_strLoginedUid.Value())
            .Field(u"SmsKind", u"1")
            .Field(u"SendTime", QDate::currentDate().addDays(2).toString(u"yyyy-MM-dd") + QStringLiteral(" 09:30"))
            .Raw(u"<Batch><![CDATA[【演示】定时的通知]]><sim>13811112222,13811113333</sim></Batch>")
            .Text());
    ASSERT_TRUE(send.Ok());
    const RecordReply timed = FetchRecords(TimedReportsRequest(QStringLiteral("0")), QStringLiteral("SendRecord"),
                                           TimedRecordFields());
    ASSERT_TRUE(timed.Ok());
    // At least the demo's sample timed batch plus the one just sent.
    ASSERT_GE(timed.rows.size(), 2u);

    // Header columns used: 0 is the send id, 5 submitted, 6 completed and 7 sender. They go to
    // MakeTimedBatchCounts as sender, completed, submitted.
    for (const QStringList& header : timed.rows) {
        SCOPED_TRACE(header.value(0).toStdString());
        // As the 定时短信 page opens it: sender, completed and submitted counts from the header.
        const TimedBatchCounts counts = MakeTimedBatchCounts(header.value(7), header.value(6), header.value(5));
        CSendTimingDetailDlg detail(header.value(0), &counts);
        QStringList states;
        QString summary, footer;
        ModalScript script;
        script.Then([&](ModalContext& m) {
            for (int row = 0; row < detail.DetailList()->GetItemCount(); ++row)
                states << RowTexts(detail.DetailList(), row).value(4);
            summary = m.Text(QStringLiteral("static_AfterSendInfoDetail_InfoNote"));
            footer = m.Text(QStringLiteral("static_AfterSendInfoDetail_bottom"));
            uitest::SaveScreenshot(m.Window(),
                                   QStringLiteral("accounts/SendTimingInfoDetail_%1.png").arg(header.value(0)));
            m.Click(QStringLiteral("btn_closewin"));
        });
        detail.DoModal();
        // The summary carries the header's submitted count and zero completed, matching a batch
        // that has not run.
        EXPECT_EQ(summary, QStringLiteral("【demo】成功提交%1条信息，已完成0条信息").arg(header.value(5)));
        // Only the first page of up to 20 rows is listed. A batch of 2 shows 2 rows; one of 25
        // would show 20.
        EXPECT_EQ(states.size(), std::min(header.value(5).toInt(), 20));
        EXPECT_EQ(states.count(QStringLiteral("等待")), states.size()) << states.join(u' ').toStdString();
        // A footer of 1/2 at 20 per page means batch 300001 has between 21 and 40 recipients.
        if (header.value(0) == QStringLiteral("300001")) {
            EXPECT_EQ(footer, QStringLiteral("20条/页 页次：1/2"));
        }
    }
}

TEST_F(DemoRecordsTest, AnUnknownBatchIsRefused)
{
    ModalScript script;
    // Two modal steps: btn_no answers the failure box, then btn_closewin closes the dialog. Shown
    // records every box, and the refusal is the first.
    script.Then([](ModalContext& m) { m.Click(QStringLiteral("btn_no")); });
    script.Then([](ModalContext& m) { m.Click(QStringLiteral("btn_closewin")); });
    CSendColorDetailDlg dlg(QStringLiteral("100001")); // an SMS batch, not a colour one
    dlg.DoModal();
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[0].text, QStringLiteral("获取失败，原因：批次不存在"));
}

TEST_F(DemoRecordsTest, PagingRulesOfTheDemo)
{
    // Each case gives the page and size sent, the CurPage, TotalPage and PageSize echoed back, the
    // row count and the first number, all for the 45 recipients of 100001. For example, page 2 at
    // size 7 gives ceil(45/7) = 7 pages starting at recipient 8.
    const struct {
        const char* page;
        const char* size;
        const char* cur;
        const char* total;
        const char* pageSize;
        int rows;
        const char* firstSim;
    } cases[] = {
        {"1", "20", "1", "3", "20", 20, "13800000001"},
        {"3", "20", "3", "3", "20", 5, "13800000041"},
        {"99", "20", "3", "3", "20", 5, "13800000041"}, // clamped
        {"0", "20", "1", "3", "20", 20, "13800000001"},
        {"abc", "20", "1", "3", "20", 20, "13800000001"},
        {"2", "0", "2", "3", "20", 20, "13800000021"},   // PageSize not positive: 20
        {"2", "-5", "2", "3", "20", 20, "13800000021"},
        {"2", "7", "2", "7", "7", 7, "13800000008"},
        {"1", "45", "1", "1", "45", 45, "13800000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " x " << c.size);
        const core::ApiReply reply = Page(core::ApiType::GetSendDetails, QStringLiteral("100001"),
                                          QString::fromLatin1(c.page), QString::fromLatin1(c.size));
        ASSERT_TRUE(reply.Ok());
        EXPECT_EQ(reply.Field(u"CurPage"), QString::fromLatin1(c.cur));
        EXPECT_EQ(reply.Field(u"TotalPage"), QString::fromLatin1(c.total));
        EXPECT_EQ(reply.Field(u"PageSize"), QString::fromLatin1(c.pageSize));
        const auto items = reply.Items(u"Batch");
        ASSERT_EQ(int(items.size()), c.rows);
        EXPECT_EQ(items.front()->GetChildText(u"Sim"), QString::fromLatin1(c.firstSim));
    }
    // Batch 100003 has only three recipients, all on page 1.
    const core::ApiReply small = Page(core::ApiType::GetSendDetails, QStringLiteral("100003"), QStringLiteral("1"), QStringLiteral("20"));
    EXPECT_EQ(small.Items(u"Batch").size(), 3u);
    // An unknown send id is answered with code 1 and a description rather than an empty page.
    const core::ApiReply unknown = Page(core::ApiType::GetWaitSendDetail, QStringLiteral("nope"), QStringLiteral("1"), QStringLiteral("20"));
    EXPECT_EQ(unknown.Code(), QStringLiteral("1"));
    EXPECT_EQ(unknown.ErrorDesc(), QStringLiteral("批次不存在"));
}

TEST(DemoRecordsStore, BatchesAddedBySendsAnswerToo)
{
    // The store as a demo send uses it, without the HTTP around it.
    const QString code = QStringLiteral(R"(
import sys
sys.path.insert(0, sys.argv[1])
import demo_records as r
from demo_registry import DemoAccount, DemoRequest
account = DemoAccount("2.3.1")
before = [b.send_id for b in r.batches(account, r.SMS)]
r.add_batch(account, r.Batch(r.SMS, "100004", "demo", r.datetime.datetime(2026, 12, 14, 9, 0), "新消息",
                             recipients=[{"Sim": "13811112222", "Status": "0", "Rev": "0",
                                          "SendTime": "2026-12-14 09:00:00", "Content": "新消息"}]))
after = [b.send_id for b in r.batches(account, r.SMS)]
req = DemoRequest(account, "GetSendDetails", [["SendId", "100004"], ["CurPage", "1"], ["PageSize", "20"]], "t", True)
answer = r.send_details(req)
print(before, after, answer["fields"], answer["items"][0]["fields"][0])
)");
    const auto result = testsupport::RunPython(code, {testsupport::SourceDir() + QStringLiteral("/tests/service")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The added batch is listed ahead of the three samples. Its detail answers one page of 20
    // holding its one recipient.
    EXPECT_EQ(QString::fromUtf8(result.out).trimmed(),
              QStringLiteral("['100001', '100002', '100003'] ['100004', '100001', '100002', '100003'] "
                             "[['CurPage', '1'], ['TotalPage', '1'], ['PageSize', '20']] ['Sim', '13811112222']"));
}

namespace {

TEST_F(DemoRecordsTest, RecordListsOfTheDemoFilterByDateSenderAndKeyword)
{
    const QDate today = QDate::currentDate();
    // Starting 40 days back reaches every sample batch; the end date is always today.
    const QString from = today.addDays(-40).toString(u"yyyy-MM-dd");
    const QString to = today.toString(u"yyyy-MM-dd");
    // Returns the send ids (column 0) of the sent records for a kind, a sender target, a start
    // date and a keyword, checking each reply succeeded.
    const auto sentIds = [&](SentKind kind, const QString& target, const QString& start, const QString& keyword) {
        const RecordReply reply = FetchRecords(SentReportsRequest(kind, target, start, to, keyword),
                                               QStringLiteral("SendRecord"), SentRecordFields(kind));
        EXPECT_TRUE(reply.Ok());
        QStringList ids;
        for (const QStringList& row : reply.rows)
            ids << row.value(0);
        return ids;
    };
    EXPECT_TRUE(sentIds(SentKind::Sms, QStringLiteral("0"), from, QString()).contains(QStringLiteral("100003")));
    // Filtering by sender zhangsan leaves only 100002.
    EXPECT_EQ(sentIds(SentKind::Sms, QStringLiteral("zhangsan"), from, QString()), QStringList{QStringLiteral("100002")});
    // Starting three days back drops 100003, so that batch is dated between 4 and 40 days ago.
    EXPECT_FALSE(sentIds(SentKind::Sms, QStringLiteral("0"), today.addDays(-3).toString(u"yyyy-MM-dd"), QString())
                     .contains(QStringLiteral("100003")));
    EXPECT_EQ(sentIds(SentKind::Sms, QStringLiteral("0"), from, QStringLiteral("会议室")), QStringList{QStringLiteral("100002")});
    EXPECT_TRUE(sentIds(SentKind::Color, QStringLiteral("0"), from, QString()).contains(QStringLiteral("200001")));

    const RecordReply timed = FetchRecords(TimedReportsRequest(QStringLiteral("0")), QStringLiteral("SendRecord"),
                                           TimedRecordFields());
    ASSERT_TRUE(timed.Ok());
    ASSERT_FALSE(timed.rows.empty());
    // The last timed record has IsTiming set to 1.
    EXPECT_EQ(timed.rows.back().value(4), QStringLiteral("1")); // IsTiming

    const RecordReply gone = FetchRecords(DeleteRecordRequest(QStringLiteral("DeleteSendReport"), QStringLiteral("999")),
                                          QStringLiteral("SendRecord"), {});
    // Deleting a report that does not exist fails. FailureText puts the given verb in front of the
    // service's reason.
    EXPECT_EQ(gone.FailureText(QStringLiteral("删除")), QStringLiteral("删除失败，原因：记录不存在"));
    // Sub-account names come back in the service's order, not sorted.
    EXPECT_EQ(FetchSubAccountNames(), (QStringList{QStringLiteral("demo"), QStringLiteral("zhangsan"), QStringLiteral("lisi")}));
}

} // namespace
