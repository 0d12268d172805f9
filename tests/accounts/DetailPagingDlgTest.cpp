// The paging model driven through the dialogs' real buttons and page-number edit: which page each
// action asks the service for, how rows are numbered and read, and what a failed page fetch
// leaves on show.
#include "DetailTestSupport.h"

#include "accounts/detail/CAfterSendDetailDlg.h"
#include "accounts/detail/CSendColorDetailDlg.h"

#include <gtest/gtest.h>

using namespace accounts;
using namespace accounts_test;
using uitest::ModalContext;
using uitest::ModalScript;

namespace {

// The API type every reply in this file is scripted under; PagesAsked(kSms) turns the recorded
// requests of this type into their CurPage fields, in the order sent.
const QString kSms = QStringLiteral("GetSendDetails");
// The page-number edit: a page button empties it, and in the null-button cases typing into it is
// the only action.
const QString kPageEdit = QStringLiteral("edit_AfterSendInfoDetail_pageindex");

class DetailPagingTest : public DetailSuite {
protected:
    // Passed by pointer to each CAfterSendDetailDlg here, so it is a fixture member that outlives
    // every dialog's modal run.
    SendBatchCounts counts = MakeSendBatchCounts(QStringLiteral("45"), QStringLiteral("30"), QStringLiteral("5"),
                                                 QStringLiteral("20"), QStringLiteral("7"), QStringLiteral("3"));
};

} // namespace

TEST_F(DetailPagingTest, EachActionAsksForItsPageOrNothing)
{
    // Each case opens on the reply's page cur of total, then takes one action. Examples: on 3 of
    // 5, "previous" asks for 2 and "end" for 5. On 1 of 0, "end" still asks for page 0. A typed
    // "0", "9" (past 5) or "abc" asks for nothing. " 3" asks for 3 once. "3ab" asks for 3 on each
    // of its three changes. "12" of 15 asks for 1 and then 12.
    const struct {
        const char* cur;
        const char* total;
        const char* button; // null: typed into the page-number edit
        const char* typed;
        QStringList asked;  // after the opening request
    } cases[] = {
        {"1", "5", "btn_AfterSendInfoDetail_first", "", {}},
        {"1", "5", "btn_AfterSendInfoDetail_pre", "", {}},
        {"5", "5", "btn_AfterSendInfoDetail_next", "", {}},
        {"5", "5", "btn_AfterSendInfoDetail_end", "", {}},
        {"3", "5", "btn_AfterSendInfoDetail_first", "", {"1"}},
        {"3", "5", "btn_AfterSendInfoDetail_pre", "", {"2"}},
        {"3", "5", "btn_AfterSendInfoDetail_next", "", {"4"}},
        {"3", "5", "btn_AfterSendInfoDetail_end", "", {"5"}},
        {"1", "0", "btn_AfterSendInfoDetail_end", "", {"0"}},
        {"1", "5", nullptr, "3", {"3"}},
        {"1", "5", nullptr, "0", {}},
        {"1", "5", nullptr, "9", {}},
        {"1", "5", nullptr, "abc", {}},
        {"1", "5", nullptr, " 3", {"3"}},
        {"1", "5", nullptr, "3ab", {"3", "3", "3"}}, // every change of the text
        {"1", "15", nullptr, "12", {"1", "12"}},
        {"3", "5", nullptr, "3", {"3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cur << "/" << c.total << " " << (c.button ? c.button : c.typed));
        // Clears requests so PagesAsked sees only this case's opening request and the action's
        // request.
        s_double->ClearRequests();
        // The same scripted reply answers the opening request and any page request the action
        // makes.
        s_double->Script(kSms, PageReply(QString::fromLatin1(c.cur), QString::fromLatin1(c.total), "20", SmsItems(3)));
        ModalScript script;
        QString editAfter;
        script.Then([&](ModalContext& m) {
            if (c.button) {
                // Typing "7x" first lets the edit check below prove the button emptied the edit.
                // Page 7 lies past every total a button case uses (5 or 0), so this typing asks
                // for nothing, as "9" of 5 does.
                m.Type(kPageEdit, QStringLiteral("7x"));
                m.Click(QString::fromLatin1(c.button));
            } else {
                m.Type(kPageEdit, QString::fromUtf8(c.typed));
            }
            // Read before the close, while the dialog is still up.
            editAfter = m.Text(kPageEdit);
            m.Click(QStringLiteral("btn_closewin"));
        });
        CAfterSendDetailDlg dlg(QStringLiteral("100001"), &counts);
        dlg.DoModal();
        QStringList pages = PagesAsked(kSms);
        ASSERT_FALSE(pages.isEmpty());
        // The opening request always asks for page 1, whatever page the reply then reports.
        EXPECT_EQ(pages.takeFirst(), QStringLiteral("1"));
        EXPECT_EQ(pages, c.asked);
        // A page button empties the page-number edit first; the go action leaves the text as typed.
        EXPECT_EQ(editAfter, c.button ? QString() : QString::fromUtf8(c.typed));
        // Only the detail dialog itself was shown: no action here raises a message box.
        EXPECT_EQ(script.Count(uitest::ModalKind::Dialog), 1); // no message
    }
}

TEST_F(DetailPagingTest, RowsNumberFromTheReplysPageAndEveryBatchElementIsARow)
{
    // Each case gives a reply, the row count expected, and the number in column 0 of the first
    // row. Row numbers continue from (CurPage-1)*PageSize. Page 3 of size 20 starts at 41 and ends
    // at 60. Page 0, or a reply with no CurPage, starts at 1. A page holding 25 items shows all
    // 25, numbered 1 to 25, even though PageSize is 20.
    const struct {
        const char* name;
        ScriptedReply reply;
        int rows;
        QString first;
    } cases[] = {
        {"page 3 of size 20", PageReply("3", "5", "20", SmsItems(20)), 20, "41"},
        {"page 0", PageReply("0", "5", "20", SmsItems(2)), 2, "1"},
        {"no CurPage", [] {
             ScriptedReply r = PageReply("1", "5", "20", SmsItems(2));
             // PageReply puts CurPage first among the root fields, so removeFirst drops exactly
             // that field.
             r.fields.removeFirst();
             return r;
         }(), 2, "1"},
        {"25 rows on a page of 20", PageReply("1", "2", "20", SmsItems(25)), 25, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_double->Script(kSms, c.reply);
        ModalScript script;
        int rows = 0;
        QString first, last;
        CAfterSendDetailDlg dlg(QStringLiteral("100001"), &counts);
        script.Then([&](ModalContext& m) {
            rows = dlg.DetailList()->GetItemCount();
            first = dlg.DetailList()->GetItemText(0, 0);
            // Every case has at least two rows, so rows - 1 is a valid last index.
            last = dlg.DetailList()->GetItemText(rows - 1, 0);
            m.Click(QStringLiteral("btn_closewin"));
        });
        dlg.DoModal();
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(first, c.first);
        // Numbers run without gaps: the last row is first + rows - 1, e.g. 41 + 20 - 1 = 60.
        EXPECT_EQ(last, QString::number(c.first.toLongLong() + c.rows - 1));
    }

    // Batch in lower case is a row; another element between them uses up no number.
    ScriptedReply raw;
    // A raw reply, rather than PageReply, so the case of the element names and a stray Note
    // element can be set. Page 2 with PageSize 3 starts numbering at (2-1)*3+1 = 4.
    raw.raw = QStringLiteral(
        "<Response><Code> ok </Code><CurPage>2</CurPage><TotalPage>2</TotalPage><PageSize>3</PageSize>"
        "<Batch><Sim>13800000000</Sim><Status>1</Status></Batch><Note>x</Note>"
        "<batch><Sim>13800000001</Sim><Status>0</Status></batch><BATCH><Sim>13800000002</Sim></BATCH></Response>");
    // Leaves Code as " 0 " with spaces around it; the rows expected below show the dialog still
    // reads this as success.
    raw.raw.replace(QStringLiteral(" ok "), QStringLiteral(" 0 "));
    s_double->Script(kSms, raw);
    ModalScript script;
    QList<QStringList> rows;
    CAfterSendDetailDlg dlg(QStringLiteral("100001"), &counts);
    script.Then([&](ModalContext& m) {
        for (int r = 0; r < dlg.DetailList()->GetItemCount(); ++r)
            rows << RowTexts(dlg.DetailList(), r).mid(0, 2);
        m.Click(QStringLiteral("btn_closewin"));
    });
    dlg.DoModal();
    // All three spellings of Batch become rows, and Note between them takes no number: 4, 5, 6.
    EXPECT_EQ(rows, (QList<QStringList>{{"4", "13800000000"}, {"5", "13800000001"}, {"6", "13800000002"}}));
}

TEST_F(DetailPagingTest, APageChangeShowsTheRepliedPageAndItsFirstRow)
{
    s_double->Script(kSms, PageReply("1", "3", "20", SmsItems(20)));
    ModalScript script;
    QString footer, firstNumber, time;
    CAfterSendDetailDlg dlg(QStringLiteral("100001"), &counts);
    script.Then([&](ModalContext& m) {
        // The service answers page 3 to the request for page 2: the footer follows the reply.
        s_double->Script(kSms, PageReply("3", "3", "20", SmsItems(5, 13900000000LL)));
        m.Click(QStringLiteral("btn_AfterSendInfoDetail_next"));
        footer = m.Text(QStringLiteral("static_AfterSendInfoDetail_bottom"));
        firstNumber = dlg.DetailList()->GetItemText(0, 0);
        time = m.Text(QStringLiteral("edit_AfterSendInfoDetail_SendTime"));
        // After the page change the first row is selected.
        EXPECT_EQ(dlg.DetailList()->GetNextItem(-1, shell::LVNI_SELECTED), 0);
        m.Click(QStringLiteral("btn_closewin"));
    });
    dlg.DoModal();
    EXPECT_EQ(PagesAsked(kSms), (QStringList{"1", "2"}));
    EXPECT_EQ(footer, QStringLiteral("20条/页 页次：3/3"));
    // 41 = (3-1)*20+1: the numbering follows the replied page 3, not the requested page 2.
    EXPECT_EQ(firstNumber, QStringLiteral("41"));
    // The send time comes from the new page's first item: SmsItems gives item 0 the seconds "00".
    EXPECT_EQ(time, QStringLiteral("2026-12-13 10:00:00"));
}

TEST_F(DetailPagingTest, APageWithoutRowsLeavesTheEditsAndSummary)
{
    s_double->Script(kSms, PageReply("1", "2", "20", SmsItems(3)));
    ModalScript script;
    CAfterSendDetailDlg dlg(QStringLiteral("100001"), &counts);
    script.Then([&](ModalContext& m) {
        const QString time = m.Text(QStringLiteral("edit_AfterSendInfoDetail_SendTime"));
        const QString summary = m.Text(QStringLiteral("static_AfterSendInfoDetail_InfoNote"));
        // Page 2 of 2 with no items at all.
        s_double->Script(kSms, PageReply("2", "2", "20", {}));
        m.Click(QStringLiteral("btn_AfterSendInfoDetail_next"));
        EXPECT_EQ(dlg.DetailList()->GetItemCount(), 0);
        // With no rows on the new page, the send-time edit and the summary keep what the previous
        // page put there.
        EXPECT_EQ(m.Text(QStringLiteral("edit_AfterSendInfoDetail_SendTime")), time);
        EXPECT_EQ(m.Text(QStringLiteral("static_AfterSendInfoDetail_InfoNote")), summary);
        // The footer still follows the reply, even though the page is empty.
        EXPECT_EQ(m.Text(QStringLiteral("static_AfterSendInfoDetail_bottom")), QStringLiteral("20条/页 页次：2/2"));
        m.Click(QStringLiteral("btn_closewin"));
    });
    dlg.DoModal();
}

TEST_F(DetailPagingTest, AFailedFetchKeepsThePageOnShowAndSaysWhy)
{
    // forceQuit is whether the failure box's btn_no reads as the force-quit choice. logsLoadError
    // is whether the client log records the xml.Load failure.
    const struct {
        const char* name;
        std::function<void()> fail;
        QString message;
        bool forceQuit;
        bool logsLoadError;
    } cases[] = {
        {"refused connection", [] { s_double->Fault(QStringLiteral("refuse")); },
         QStringLiteral("获取失败，原因：网络故障"), false, false},
        {"Code 1", [] {
             ScriptedReply r;
             r.code = QStringLiteral("1");
             r.desc = QStringLiteral("批次不存在");
             s_double->Script(kSms, r);
         }, QStringLiteral("获取失败，原因：批次不存在"), false, false},
        {"Code 52", [] {
             ScriptedReply r;
             r.code = QStringLiteral("52");
             r.desc = QStringLiteral("账号已在别处登录");
             s_double->Script(kSms, r);
         }, QStringLiteral("获取失败，原因：账号已在别处登录"), true, false},
        {"garbage", [] { s_double->Fault(QStringLiteral("garbage")); },
         QStringLiteral("获取失败，原因：网络故障"), false, false},
        {"unreadable XML", [] {
             ScriptedReply r;
             // The CurPage end tag does not match its start tag, so the reply cannot be parsed.
             r.raw = QStringLiteral("<Response><Code>0</Code><CurPage>3</Curpage></Response>");
             s_double->Script(kSms, r);
         }, QStringLiteral("获取失败，原因：无法读取服务器的应答"), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears any fault left by the previous case, which would otherwise hit this case's
        // opening request.
        s_double->ClearFaults();
        s_double->Script(kSms, PageReply("1", "3", "20", SmsItems(20)));
        ModalScript script;
        QStringList before, after;
        QString footerBefore, footerAfter, noButton;
        CAfterSendDetailDlg dlg(QStringLiteral("100001"), &counts);
        script.Then([&](ModalContext& m) {
            // Moves to page 2 first, so the failure is met on a page other than the opening one;
            // its rows are numbered 21 to 40.
            s_double->Script(kSms, PageReply("2", "3", "20", SmsItems(20, 13900000000LL)));
            m.Click(QStringLiteral("btn_AfterSendInfoDetail_next"));
            // Rows 0 and 19 are the first and last rows of the 20-row page.
            before = RowTexts(dlg.DetailList(), 0) + RowTexts(dlg.DetailList(), 19);
            footerBefore = m.Text(QStringLiteral("static_AfterSendInfoDetail_bottom"));
            c.fail();
            // This asks for page 3, which fails. The failure box opens during this click and is
            // answered by the second script step.
            m.Click(QStringLiteral("btn_AfterSendInfoDetail_next"));
            after = RowTexts(dlg.DetailList(), 0) + RowTexts(dlg.DetailList(), 19);
            footerAfter = m.Text(QStringLiteral("static_AfterSendInfoDetail_bottom"));
            // Still on page 2: "previous" asks for page 1.
            s_double->ClearFaults();
            s_double->Script(kSms, PageReply("1", "3", "20", SmsItems(20)));
            m.Click(QStringLiteral("btn_AfterSendInfoDetail_pre"));
            m.Click(QStringLiteral("btn_closewin"));
        });
        // Runs for the failure box raised during the failed "next", recording its btn_no text
        // before dismissing it.
        script.Then([&](ModalContext& m) {
            noButton = m.Text(QStringLiteral("btn_no"));
            m.Click(QStringLiteral("btn_no"));
        });
        dlg.DoModal();
        EXPECT_EQ(before.value(0), QStringLiteral("21"));
        EXPECT_EQ(after, before);
        EXPECT_EQ(footerAfter, footerBefore);
        EXPECT_EQ(footerAfter, QStringLiteral("20条/页 页次：2/3"));
        // Exactly two windows were shown: the detail dialog and one failure box.
        ASSERT_EQ(script.Shown().size(), 2u);
        EXPECT_EQ(script.Shown()[1].className, QStringLiteral("CShowMsgDlg"));
        EXPECT_EQ(script.Shown()[1].text, c.message);
        EXPECT_EQ(noButton, c.forceQuit ? QStringLiteral("强制退出") : QStringLiteral("确定"));
        // The last request was page 1, so the failed fetch left the dialog on page 2.
        EXPECT_EQ(PagesAsked(kSms).last(), QStringLiteral("1"));
        EXPECT_EQ(s_logs->ClientLogText().contains(QStringLiteral("Failed to call xml.Load, errorcode is")),
                  c.logsLoadError);
        // Starts the next case with no recorded requests.
        s_double->ClearRequests();
    }
}

TEST_F(DetailPagingTest, AFailedOpeningSaysSoAndShowsAnEmptyList)
{
    ScriptedReply refused;
    refused.code = QStringLiteral("1");
    refused.desc = QStringLiteral("批次不存在");
    s_double->Script(QStringLiteral("GetSendMmsDetails"), refused);
    ModalScript script;
    // The failure box appears while the colour dialog opens, before it runs, so this first step
    // answers the box and Shown()[0] is the box.
    script.Then([](ModalContext& m) { m.Click(QStringLiteral("btn_no")); });
    int rows = -1;
    CSendColorDetailDlg dlg(QStringLiteral("999"));
    script.Then([&](ModalContext& m) {
        rows = dlg.DetailList()->GetItemCount();
        m.Click(QStringLiteral("btn_closewin"));
    });
    dlg.DoModal();
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[0].text, QStringLiteral("获取失败，原因：批次不存在"));
    EXPECT_EQ(script.Shown()[1].layout, QStringLiteral("AfterSendColorDetail_win"));
    // After the failed opening the dialog still runs, with an empty list.
    EXPECT_EQ(rows, 0);
}
