// The recipient list shown a page at a time, and the page bars.
#include "SendPagesTestSupport.h"

namespace sendtest {
namespace {

using RecipientPaging = SendPagesTest;

// Each case clicks the SMS tab again and expects only that case's rows to be present, at up to
// 1000 rows a page. For example, 1001 rows need two pages and the first shows 1000, while 0 rows
// still count as one page.
TEST_F(RecipientPaging, PagesCountRowsAndNumberThemOverAllPages)
{
    struct Case {
        int rows, pages, firstPageItems;
    };
    for (const Case c : {Case{0, 1, 0}, Case{1000, 1, 1000}, Case{1001, 2, 1000}}) {
        SCOPED_TRACE(c.rows);
        Tab("SendBusiSms_btn");
        Fill(c.rows);
        // The note counts every row in the list, not only the ones on the shown page.
        EXPECT_EQ(Text("SendListDealNote"), QStringLiteral("当前%1个发送对象").arg(c.rows));
        EXPECT_EQ(Text("edit_listPageNum_CurPage_Sms"), "1");
        EXPECT_EQ(Text("static_listPageNum_BehindNote_Sms"), QStringLiteral("页/%1页").arg(c.pages));
        EXPECT_EQ(SmsList().GetItemCount(), c.firstPageItems);
        EXPECT_EQ(Pages().m_nSmsListTotalPage, c.pages);
    }
    // Page 2 of 1001 rows holds row 1001 alone.
    Click("btn_ListNextPage_Sms");
    // The last case leaves 1001 rows. Column 0 numbers rows across all pages, so the only row on
    // page 2 reads 1001, and column 2 holds its number.
    ASSERT_EQ(SmsList().GetItemCount(), 1);
    EXPECT_EQ(SmsList().GetItemText(0, 0), "1001");
    EXPECT_EQ(SmsList().GetItemText(0, 2), Number(1001));
    EXPECT_EQ(Text("edit_listPageNum_CurPage_Sms"), "2");
    // The log must record both the row count and the page total.
    EXPECT_NE(Log().indexOf("nSmsRecordCount = 1001"), -1);
    EXPECT_NE(Log().indexOf("m_nSmsListTotalPage = 2"), -1);
}

// 3500 rows make four pages, and the fourth holds the last 500.
TEST_F(RecipientPaging, ButtonsMoveWithinThePages)
{
    Fill(3500);
    Click("btn_ListPrePage_Sms"); // already first
    EXPECT_EQ(Pages().m_nSmsListCurPage, 1);
    Click("btn_ListEndPage_Sms");
    EXPECT_EQ(Pages().m_nSmsListCurPage, 4);
    EXPECT_EQ(SmsList().GetItemCount(), 500);
    Click("btn_ListNextPage_Sms"); // already last
    EXPECT_EQ(Pages().m_nSmsListCurPage, 4);
    Click("btn_ListPrePage_Sms");
    // Page 3 starts at row 2001 (2 × 1000 + 1).
    EXPECT_EQ(SmsList().GetItemText(0, 0), "2001");
    Click("btn_ListFirstPage_Sms");
    EXPECT_EQ(SmsList().GetItemText(0, 0), "1");
    // The go button takes a page in range only; anything else leaves the page and the edit.
    for (const char* typed : {"0", "5", "", "99999999999"}) {
        uitest::SetText(Hwnd(), "edit_listPageNum_CurPage_Sms", typed);
        Click("btn_ListGoPage_Sms");
        EXPECT_EQ(Pages().m_nSmsListCurPage, 1) << typed;
        EXPECT_EQ(Text("edit_listPageNum_CurPage_Sms"), typed);
    }
    uitest::SetText(Hwnd(), "edit_listPageNum_CurPage_Sms", "3");
    Click("btn_ListGoPage_Sms");
    EXPECT_EQ(SmsList().GetItemText(0, 0), "2001");
}

// Three pages of 1000 rows are cut to 1500 rows, so page 3 no longer exists and the current page
// falls back to page 2, which shows rows 1001 to 1500.
TEST_F(RecipientPaging, RemovingRowsMovesToTheLastPageLeft)
{
    Fill(3000);
    Click("btn_ListEndPage_Sms");
    ASSERT_EQ(Pages().m_nSmsListCurPage, 3);
    Pages().m_vecRecipients.resize(1500);
    Pages().RefreshRecipientPage(SmsList());
    EXPECT_EQ(Pages().m_nSmsListCurPage, 2);
    ASSERT_EQ(SmsList().GetItemCount(), 500);
    EXPECT_EQ(SmsList().GetItemText(0, 0), "1001");
    EXPECT_EQ(SmsList().GetItemText(499, 0), "1500");
    EXPECT_EQ(Text("static_listPageNum_BehindNote_Sms"), "页/2页");
}

// The reminder tab shows content and date columns. A row with no name shows the default name, a
// date without dashes is shown whole, and "1980-12-14" is shown as month and day.
TEST_F(RecipientPaging, ColumnsFollowTheModeAndRowsShowTheirFields)
{
    Tab("SendMarketSms_btn");
    RecipientRow noDash(QString(), "13900000001", 0);
    noDash.SetContent("生日快乐");
    noDash.SetDate("20261214");
    RecipientRow dated("王", "13900000002", 42);
    dated.SetDate("1980-12-14");
    Pages().m_vecRecipients = {noDash, dated};
    Pages().RefreshRecipientPage(SmsList());
    EXPECT_EQ(SmsList().GetItemText(0, 1), "临时用户");
    EXPECT_EQ(SmsList().GetItemText(0, 3), "生日快乐");
    EXPECT_EQ(SmsList().GetItemText(0, 4), "20261214");
    EXPECT_EQ(SmsList().GetItemText(1, 4), "12-14");
    EXPECT_EQ(SmsList().GetItemData(0), quintptr(-1)); // item data 0 shows as -1
    EXPECT_EQ(SmsList().GetItemData(1), quintptr(42));

    // The colour list's column 3 stays empty even for a row that carries a date.
    Tab("SendColorSms_btn");
    Pages().m_vecRecipients = {dated};
    Pages().RefreshRecipientPage(ColorList());
    EXPECT_EQ(Text("SendListDealNote_Color"), "当前1个发送对象");
    EXPECT_EQ(ColorList().GetItemText(0, 2), "13900000002");
    EXPECT_EQ(ColorList().GetItemText(0, 3), "");
}

// 1200 rows make two pages, and the second holds 200. Only the colour list is drawn, so the SMS
// list stays empty.
TEST_F(RecipientPaging, ColourPageBarPagesTheColourList)
{
    Tab("SendColorSms_btn");
    Fill(1200);
    Click("btn_ListNextPage_Color");
    EXPECT_EQ(ColorList().GetItemCount(), 200);
    EXPECT_EQ(Text("edit_listPageNum_CurPage_Color"), "2");
    EXPECT_EQ(Text("static_listPageNum_BehindNote_Color"), "页/2页");
    EXPECT_EQ(SmsList().GetItemCount(), 0);
}

// A default row has item data -1 and every text field empty. A copy changed afterwards must differ
// from the row it came from and leave that row as it was.
TEST(RecipientRowRecord, NewRowsAndCheapCopies)
{
    const RecipientRow row;
    EXPECT_EQ(row.nItemData, -1);
    for (int f = 0; f < messaging::kRecipientTextFields; ++f)
        EXPECT_TRUE(row.Field(messaging::RecipientField(f)).isEmpty());
    RecipientRow full("a", "13900000001", 7);
    full.SetField(messaging::RecipientField::ColZ, "z");
    full.SetField(messaging::RecipientField::CallName, "先生");
    RecipientRow copy = full;
    EXPECT_TRUE(copy == full);
    copy.SetField(messaging::RecipientField::ColZ, "y");
    EXPECT_EQ(full.Field(messaging::RecipientField::ColZ), "z"); // copies are apart
    EXPECT_FALSE(copy == full);
    // Ordinal comparison by UTF-16 code unit.
    EXPECT_TRUE(messaging::RecipientNumberLess()(RecipientRow("", "A", -1), RecipientRow("", "a", -1)));
    // U+FF10 sorts after the surrogates of U+1F600 as code units (before it as code points).
    EXPECT_FALSE(messaging::RecipientNumberLess()(RecipientRow("", QString(QChar(0xFF10)), -1),
                                                 RecipientRow("", QString::fromUtf16(u"\U0001F600"), -1)));
}

// 2000 characters are cut to 1039 on reading back. In a three-unit buffer, "a" followed by a
// surrogate pair keeps only "a".
TEST(MmsFrameRecord, BoundedCopies)
{
    messaging::MmsFrame frame;
    messaging::MmsFrame::CopyText(frame.szText, messaging::MmsFrame::kTextChars, QString(2000, u'x'));
    EXPECT_EQ(messaging::MmsFrame::Text(frame.szText, messaging::MmsFrame::kTextChars).size(), 1039);
    messaging::MmsFrame::CopyText(frame.szPicPath, 3, QString::fromUtf16(u"a\U0001F600"));
    EXPECT_EQ(messaging::MmsFrame::Text(frame.szPicPath, 3), "a"); // never half a pair
}

} // namespace
} // namespace sendtest
