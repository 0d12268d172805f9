// The send-batch detail dialog against the scripted double: the request it sends, what it shows
// on opening, the row shown on a click, the two links, and its keys.
#include "DetailTestSupport.h"

#include "accounts/detail/CAfterSendDetailDlg.h"
#include "uisupport/TimeColumns.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace accounts;
using namespace accounts_test;
using uitest::ModalContext;
using uitest::ModalScript;
using platform::skin::SkinControl;

namespace {

// By the summary texts, the arguments run: a first count not shown in the summary, successes,
// failures, then three carrier counts.
class SendDetailDlgTest : public DetailSuite {
protected:
    SendBatchCounts counts = MakeSendBatchCounts(QStringLiteral("45"), QStringLiteral("30"), QStringLiteral("5"),
                                                 QStringLiteral("20"), QStringLiteral("7"), QStringLiteral("3"));
};

// Reads the message from the plain-text edit inside the content holder. If the holder or the edit
// is missing, it returns a marker text so a failed check shows the reason.
QString ContentText(ModalContext& m)
{
    SkinControl* holder = m.Control(QStringLiteral("edit_AfterSendInfoDetail_SmsInfo"));
    auto* edit = holder ? holder->Widget()->findChild<QPlainTextEdit*>() : nullptr;
    return edit ? edit->toPlainText() : QStringLiteral("<no content edit>");
}

} // namespace

TEST_F(SendDetailDlgTest, FirstRequestIsTheExactTextWithEscapedValues)
{
    s_double->Script(QStringLiteral("GetSendDetails"), PageReply("1", "1", "20", {}));
    ModalScript script;
    script.Then([](ModalContext& m) { m.Click(QStringLiteral("btn_closewin")); });
    // The & in the send id checks that values are XML-escaped in the request body.
    CAfterSendDetailDlg dlg(QStringLiteral("a&b"), &counts);
    dlg.DoModal();

    const auto requests = RequestsOf(QStringLiteral("GetSendDetails"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].text,
              QStringLiteral("<Request><accessToken>5c0ffee7d00d4a11</accessToken><APIType>GetSendDetails</APIType>"
                             "<LoginedUid>10001</LoginedUid><SendId>a&amp;b</SendId><CurPage>1</CurPage>"
                             "<PageSize>20</PageSize></Request>\r\n"));
    // The first request is sent uncompressed.
    EXPECT_EQ(requests[0].compressed, QStringLiteral("false"));
}

TEST_F(SendDetailDlgTest, OpensWithRowsStatusesFirstRowAndFooter)
{
    // The reply's PageSize and CurPage do not change the opening footer.
    s_double->Script(QStringLiteral("GetSendDetails"), PageReply("2", "3", "10", SmsItems(10)));
    ModalScript script;
    QStringList row0, row3, titles;
    QString time, content, summary, footer;
    bool timeReadOnly = false, contentReadOnly = false;
    int rows = 0;
    CAfterSendDetailDlg dlg(QStringLiteral("100001"), &counts);
    // Everything is read while the dialog is modal, then the dialog is closed so DoModal returns.
    script.Then([&](ModalContext& m) {
        shell::CRSListCtrl* list = dlg.DetailList();
        rows = list->GetItemCount();
        titles = ColumnTitles(list);
        // No time columns are cut from this list.
        EXPECT_EQ(uitest::CutTimeColumns(list), QStringList());
        row0 = RowTexts(list, 0);
        row3 = RowTexts(list, 3);
        time = m.Text(QStringLiteral("edit_AfterSendInfoDetail_SendTime"));
        content = ContentText(m);
        summary = m.Text(QStringLiteral("static_AfterSendInfoDetail_InfoNote"));
        footer = m.Text(QStringLiteral("static_AfterSendInfoDetail_bottom"));
        auto* timeEdit = qobject_cast<QLineEdit*>(m.Control(QStringLiteral("edit_AfterSendInfoDetail_SendTime"))->GetEditHwnd());
        timeReadOnly = timeEdit && timeEdit->isReadOnly();
        auto* contentEdit = m.Control(QStringLiteral("edit_AfterSendInfoDetail_SmsInfo"))->Widget()->findChild<QPlainTextEdit*>();
        contentReadOnly = contentEdit && contentEdit->isReadOnly();
        EXPECT_EQ(list->GetDlgCtrlID(), CAfterSendDetailDlg::kListId);
        // The first row is selected on opening, and it fills the time and content fields.
        EXPECT_EQ(list->GetNextItem(-1, shell::LVNI_SELECTED), 0);
        EXPECT_EQ(platform::skin::ControlIdOf(contentEdit), 2006);
        m.Click(QStringLiteral("btn_closewin"));
    });
    dlg.DoModal();

    EXPECT_EQ(rows, 10);
    EXPECT_EQ(titles, (QStringList{"序号", "发送号码", "发送内容", "更新时间", "发送状态", "接收状态"}));
    // Numbered from (2 - 1) * 10 + 1.
    EXPECT_EQ(row0, (QStringList{"11", "13800000000", "第1条", "2026-12-13 10:00:00", "成功", "成功"}));
    EXPECT_EQ(row3, (QStringList{"14", "13800000003", "第4条", "2026-12-13 10:00:03", "成功", "未知"}));
    EXPECT_EQ(time, QStringLiteral("2026-12-13 10:00:00"));
    EXPECT_EQ(content, QStringLiteral("第1条"));
    EXPECT_EQ(summary, QStringLiteral("当前成功发送30条信息，其中移动号码20条，联通号码7条，电信成功3条；失败5条"));
    EXPECT_EQ(footer, QStringLiteral("20条/页 页次：1/3"));
    EXPECT_TRUE(timeReadOnly);
    EXPECT_TRUE(contentReadOnly);
}

TEST_F(SendDetailDlgTest, ReceiptColumnOnlyForAnExactCapitalY)
{
    // The flag is a shell global set anew for each pass. Only an exact Y adds the sixth, receipt
    // column.
    for (const char* flag : {"Y", "y", "", "YES"}) {
        SCOPED_TRACE(flag);
        shell::g_strIsViewReceipt = QString::fromLatin1(flag);
        s_double->Script(QStringLiteral("GetSendDetails"), PageReply("1", "1", "20", SmsItems(4)));
        ModalScript script;
        CAfterSendDetailDlg dlg(QStringLiteral("100001"), &counts);
        QStringList titles, row3;
        script.Then([&](ModalContext& m) {
            titles = ColumnTitles(dlg.DetailList());
            row3 = RowTexts(dlg.DetailList(), 3);
            m.Click(QStringLiteral("btn_closewin"));
        });
        dlg.DoModal();
        if (QLatin1String(flag) == QLatin1String("Y")) {
            EXPECT_EQ(titles.size(), 6);
            EXPECT_EQ(row3.value(5), QStringLiteral("未知"));
        } else {
            EXPECT_EQ(titles.size(), 5);
            EXPECT_FALSE(row3.contains(QStringLiteral("未知")));
        }
    }
}

TEST_F(SendDetailDlgTest, RevOutsideTheTableShowsUnknown)
{
    // Status 7 and Rev 9 fall outside the tables, the second item is padded with spaces, and the
    // third item has only Sim.
    s_double->Script(QStringLiteral("GetSendDetails"),
                     PageReply("1", "1", "20",
                               {{{"Sim", "13800000000"}, {"Status", "7"}, {"Rev", "9"}},
                                {{"Sim", "13800000001"}, {"Status", " 1 "}, {"Rev", " 2 "}},
                                {{"Sim", "13800000002"}}}));
    ModalScript script;
    CAfterSendDetailDlg dlg(QStringLiteral("100001"), &counts);
    QList<QStringList> rows;
    script.Then([&](ModalContext& m) {
        for (int r = 0; r < 3; ++r)
            rows << RowTexts(dlg.DetailList(), r);
        m.Click(QStringLiteral("btn_closewin"));
    });
    dlg.DoModal();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].mid(4), (QStringList{"失败", "未知"}));
    EXPECT_EQ(rows[1].mid(4), (QStringList{"成功", "失败"})); // values are trimmed
    EXPECT_EQ(rows[2], (QStringList{"3", "13800000002", "", "", "失败", "未知"})); // missing fields are empty
}

TEST_F(SendDetailDlgTest, AnEmptyBatchKeepsTheOpeningSummaryAndCountsShowAsTyped)
{
    // The counts hold placeholder markers to check that each one is shown exactly as typed, not
    // substituted again.
    const SendBatchCounts literal = MakeSendBatchCounts(QStringLiteral("%1"), QStringLiteral("%1"), QStringLiteral("%2"),
                                                        QStringLiteral("%s"), QStringLiteral("4"), QStringLiteral("%3"));
    s_double->Script(QStringLiteral("GetSendDetails"), PageReply("1", "0", "20", {}));
    ModalScript script;
    QString summary, footer, time;
    CAfterSendDetailDlg dlg(QStringLiteral("100001"), &literal);
    script.Then([&](ModalContext& m) {
        summary = m.Text(QStringLiteral("static_AfterSendInfoDetail_InfoNote"));
        footer = m.Text(QStringLiteral("static_AfterSendInfoDetail_bottom"));
        time = m.Text(QStringLiteral("edit_AfterSendInfoDetail_SendTime"));
        m.Click(QStringLiteral("btn_closewin"));
    });
    dlg.DoModal();
    // With no rows, the summary keeps its opening wording.
    EXPECT_EQ(summary, QStringLiteral("当前成功发送%1条信息，其中移动成功%s条，联通成功4条，电信成功%3条；失败%2条"));
    // The reply's total of 0 pages is shown as is.
    EXPECT_EQ(footer, QStringLiteral("20条/页 页次：1/0"));
    // With no row to select, the time field stays empty.
    EXPECT_EQ(time, QString());
}

TEST_F(SendDetailDlgTest, AClickShowsThatRow)
{
    s_double->Script(QStringLiteral("GetSendDetails"), PageReply("1", "1", "20", SmsItems(5)));
    ModalScript script;
    QString time, content, summary;
    CAfterSendDetailDlg dlg(QStringLiteral("100001"), &counts);
    script.Then([&](ModalContext& m) {
        shell::CRSListCtrl* list = dlg.DetailList();
        // The click lands on the centre of the fourth row, whose time and content then fill the
        // fields.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetItemRect(3).center());
        time = m.Text(QStringLiteral("edit_AfterSendInfoDetail_SendTime"));
        content = ContentText(m);
        summary = m.Text(QStringLiteral("static_AfterSendInfoDetail_InfoNote"));
        // A click beside the rows selects nothing and changes nothing.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 5));
        EXPECT_EQ(m.Text(QStringLiteral("edit_AfterSendInfoDetail_SendTime")), time);
        m.Click(QStringLiteral("btn_closewin"));
    });
    dlg.DoModal();
    EXPECT_EQ(time, QStringLiteral("2026-12-13 10:00:03"));
    EXPECT_EQ(content, QStringLiteral("第4条"));
    // The summary does not change on a row click.
    EXPECT_EQ(summary, QStringLiteral("当前成功发送30条信息，其中移动号码20条，联通号码7条，电信成功3条；失败5条"));
}

TEST_F(SendDetailDlgTest, LinksCarryEncodedSendIdAndTokenAndTheTokenIsNeverLogged)
{
    s_double->Script(QStringLiteral("GetSendDetails"), PageReply("1", "1", "20", SmsItems(1)));
    ModalScript script;
    // The slash, ? and # in the send id must be percent-encoded in the link path.
    CAfterSendDetailDlg dlg(QStringLiteral("../x?y#z"), &counts);
    script.Then([&](ModalContext& m) {
        // The token is changed while the dialog is open, so the links must read it at click time.
        core::g_strAccessToken = QStringLiteral("t/k?n#1 %");
        m.Click(QStringLiteral("btn_reportout_sms"));
        m.Click(QStringLiteral("btn_numberout_sms"));
        m.Click(QStringLiteral("btn_closewin"));
    });
    dlg.DoModal();
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(s_double->Port());
    // Each link is built as base, fixed path segment, encoded send id, then encoded token, in
    // click order.
    EXPECT_EQ(m_shell.urls, (QStringList{base + "smsdetail/..%2Fx%3Fy%23z/t%2Fk%3Fn%231%20%25",
                                         base + "smsallsims/..%2Fx%3Fy%23z/t%2Fk%3Fn%231%20%25"}));
    // No form of a token appears in the client log: not the suite's token, not this one raw, and
    // not this one encoded.
    const QString log = s_logs->ClientLogText();
    EXPECT_FALSE(log.contains(kToken));
    EXPECT_FALSE(log.contains(QStringLiteral("t/k?n#1")));
    EXPECT_FALSE(log.contains(QStringLiteral("t%2Fk")));
}
