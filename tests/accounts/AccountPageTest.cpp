// The account page of the real main window and its balance-record dialog, against the scripted
// double: the rows of GetPayInfo, the detail of the chosen row, and the day checks of a query.
#include "FramePageSupport.h"

#include "accounts/account/AccountPage.h"
#include "accounts/account/CAccoutInfoDetailDlg.h"
#include "core/time/Clock.h"
#include "shell/controls/CRSListCtrl.h"
#include "uisupport/ListTexts.h"
#include "uisupport/TimeColumns.h"

#include <QMouseEvent>

using accounts::AccountPage;
using accounts::CAccoutInfoDetailDlg;
using testsupport::RecordedRequest;
using testsupport::ScriptedReply;
using uitest::ModalContext;

namespace {

// Each name is used both to script the double's reply and to pick the recorded requests of that
// call.
const QString kPayInfo = QStringLiteral("GetPayInfo");
const QString kPayDetailed = QStringLiteral("GetPayDetailed");

// Each inner list is name, count, gross and type at indexes 0 to 3, plus an optional item name at
// index 4 that defaults to Balance through value(4, ...). Every list needs at least four entries,
// because k[0] to k[3] are read directly.
ScriptedReply Balances(const QList<QStringList>& kinds)
{
    ScriptedReply reply;
    for (const QStringList& k : kinds)
        reply.items.append({k.value(4, QStringLiteral("Balance")),
                            {{QStringLiteral("GateTypeName"), k[0]}, {QStringLiteral("BalanceCount"), k[1]},
                             {QStringLiteral("BalanceGross"), k[2]}, {QStringLiteral("BalanceType"), k[3]}}});
    return reply;
}

// Item i gets day 9 - i with a leading space before the date, and a quantity of -10 * (i + 1). For
// example, count 2 gives day 09 with -10, then day 08 with -20. The day stays a single digit after
// the 0 only while count is at most 9.
ScriptedReply Records(int count)
{
    ScriptedReply reply;
    for (int i = 0; i < count; ++i)
        reply.items.append({QStringLiteral("BalancekRecord"),
                            {{QStringLiteral("DateTime"), QStringLiteral(" 2026-03-0%1 10:00:00").arg(9 - i)},
                             {QStringLiteral("Type"), QStringLiteral("发送扣费")},
                             {QStringLiteral("Quantity"), QString::number(-10 * (i + 1))}}});
    return reply;
}

using uitest::RowTexts;

class AccountPageTest : public accounts_test::FramePageSuite {
protected:
    // Each call clicks navigation item 7 again, so it can reload the page and send a new
    // GetPayInfo. It returns null when the frame has no AccountPage part, so callers check with
    // ASSERT_NE before using the list.
    shell::CRSListCtrl* OpenPage()
    {
        ClickNavItem(7);
        AccountPage* page = m_frame->Part<AccountPage>();
        return page ? page->List() : nullptr;
    }
    // Sends the order a real double-click produces: press, release, double-click, release. All
    // four go to the viewport, with the global position mapped from the same local point.
    void DoubleClick(shell::CRSListCtrl* list, const QPoint& at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &press);
        QCoreApplication::sendEvent(list->viewport(), &release);
        QCoreApplication::sendEvent(list->viewport(), &twice);
        QCoreApplication::sendEvent(list->viewport(), &release);
    }
};

TEST_F(AccountPageTest, RowsOfEachKindAndTheRecordsOfTheChosenOne)
{
    // The manual clock, installed through ScopedClock for this test only, is where the detail
    // dialog's default year, month and days come from.
    core::ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    core::ScopedClock scoped(clock);
    ASSERT_NE(Make(true), nullptr);
    // The four kinds cover four cases: a name padded with spaces (trimmed in row 0), a non-numeric
    // type x, an item named Other that the page skips, and an upper-case BALANCE that is still
    // listed.
    s_double->Script(kPayInfo, Balances({{QStringLiteral(" 普通短信 "), QStringLiteral("5000"), QStringLiteral("10000"), QStringLiteral("101")},
                                         {QStringLiteral("网址短信"), QStringLiteral("3000"), QStringLiteral("5000"), QStringLiteral("x")},
                                         {QStringLiteral("skipped"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Other")},
                                         {QStringLiteral("彩信"), QStringLiteral("2000"), QStringLiteral("3000"), QStringLiteral("809"), QStringLiteral("BALANCE")}}));
    shell::CRSListCtrl* list = OpenPage();
    ASSERT_NE(list, nullptr);
    // value(0) yields an empty request when nothing was sent, so a missing call fails as a
    // mismatch instead of crashing. The expected text includes the trailing CRLF.
    EXPECT_EQ(RequestsOf(kPayInfo).value(0).text,
              QStringLiteral("<Request><accessToken>5c0ffee7d00d4a11</accessToken><APIType>GetPayInfo</APIType>"
                             "<LoginedUid>10001</LoginedUid></Request>\r\n"));
    // Three rows, not four: the item named Other is not listed.
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(RowTexts(list, 0), (QStringList{QStringLiteral("普通短信"), QStringLiteral("5000"), QStringLiteral("10000")}));
    EXPECT_EQ(RowTexts(list, 2), (QStringList{QStringLiteral("彩信"), QStringLiteral("2000"), QStringLiteral("3000")}));
    // Item data holds the parsed BalanceType: 101 stays 101, and the non-numeric x becomes 0.
    EXPECT_EQ(list->GetItemData(0), 101u);
    EXPECT_EQ(list->GetItemData(1), 0u);
    EXPECT_TRUE(uitest::IsVisible(Hwnd(), QStringLiteral("layout_AccoutInfo")));
    EXPECT_FALSE(uitest::IsVisible(Hwnd(), QStringLiteral("layout_progress")));
    uitest::SaveScreenshot(Hwnd(), QStringLiteral("account_page.png"));

    // The kind "x" asks for BalanceType 0; on the 1st the month so far is that one day.
    s_double->Script(kPayDetailed, Records(2));
    // Row 1 carries type 0, which is what the expected GetPayDetailed request below checks.
    list->SetItemState(1, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
    QList<QStringList> rows;
    QStringList presets;
    bool openAfterKeys = false;
    // The handler runs while the detail dialog is modal, so everything read from it has to be
    // captured into locals before btn_closewin ends it.
    m_script.Then([&](ModalContext& m) {
        auto* detail = m.Window()->findChild<shell::CRSListCtrl*>();
        rows = {RowTexts(detail, 0), RowTexts(detail, 1)};
        // Exactly one time column, titled with the send-time label, and no time column cut.
        EXPECT_EQ(uitest::TimeColumnTitles(detail), QStringList{QStringLiteral("发送时间")});
        EXPECT_EQ(uitest::CutTimeColumns(detail), QStringList());
        // The four presets read in order: the year-month combobox, the month number, and the begin
        // and end days. All come from the manual clock, so on the 1st both days are 1.
        presets = {m.Text(QStringLiteral("combobox_AccoutInfoDetail_sendyear")),
                   m.Text(QStringLiteral("combobox_AccoutInfoDetail_sendmonth")),
                   m.Text(QStringLiteral("edit_AccoutInfoDetail_sendBday")),
                   m.Text(QStringLiteral("edit_AccoutInfoDetail_sendEday"))};
        // Return and then Escape are both pressed, and the dialog has to stay visible through
        // both.
        m.PressKey(Qt::Key_Return);
        m.PressKey(Qt::Key_Escape);
        openAfterKeys = m.Window()->isVisible();
        uitest::SaveScreenshot(m.Window(), QStringLiteral("account_detail.png"));
        // Closing ends DoModal, so the Click below returns only after this handler has finished.
        m.Click(QStringLiteral("btn_closewin"));
    });
    uitest::Click(Hwnd(), QStringLiteral("btn_AccoutInfo_CheckDetail"));
    // The single request is the one the dialog sends when it opens. A request from the Return key
    // would make the count 2.
    const QList<RecordedRequest> asked = RequestsOf(kPayDetailed);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("<Request><accessToken>5c0ffee7d00d4a11</accessToken><APIType>GetPayDetailed"
                                            "</APIType><LoginedUid>10001</LoginedUid><BalanceType>0</BalanceType>"
                                            "<BeginDate>2026-03-01</BeginDate><EndDate>2026-03-01</EndDate></Request>\r\n"));
    // The first column is a serial number starting at 1. The time shows without the leading space
    // that Records puts in the reply.
    EXPECT_EQ(rows.value(0), (QStringList{QStringLiteral("1"), QStringLiteral("2026-03-09 10:00:00"), QStringLiteral("发送扣费"), QStringLiteral("-10")}));
    EXPECT_EQ(rows.value(1).value(0), QStringLiteral("2"));
    EXPECT_EQ(presets, (QStringList{QStringLiteral("2026-03"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_TRUE(openAfterKeys);
    EXPECT_EQ(asked.size(), RequestsOf(kPayDetailed).size()); // Enter sent nothing
}

TEST_F(AccountPageTest, DoubleClickOpensARowOnlyWhenItHitsOne)
{
    ASSERT_NE(Make(true), nullptr);
    s_double->Script(kPayInfo, Balances({{QStringLiteral("普通短信"), QStringLiteral("5000"), QStringLiteral("10000"), QStringLiteral("101")}}));
    shell::CRSListCtrl* list = OpenPage();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    // One queued handler, so only one dialog is expected: the one opened by the double-click on
    // the row.
    m_script.Then([](ModalContext& m) { m.Click(QStringLiteral("btn_closewin")); });
    // Five pixels above the viewport's bottom lies below the only row, as long as the viewport is
    // taller than one row. A double-click there must not open the dialog.
    DoubleClick(list, QPoint(20, list->viewport()->height() - 5)); // below the only row
    EXPECT_TRUE(RequestsOf(kPayDetailed).isEmpty());
    DoubleClick(list, list->GetItemRect(0).center());
    ASSERT_EQ(RequestsOf(kPayDetailed).size(), 1);
    // The type sent is the row's item data, 101.
    EXPECT_EQ(RequestsOf(kPayDetailed)[0].Field(QStringLiteral("BalanceType")), QStringLiteral("101"));
}

TEST_F(AccountPageTest, NoBalanceLeavesTheListEmptyWithoutAWord)
{
    ASSERT_NE(Make(true), nullptr);
    // Covers both an empty successful reply and a failure with code 52. Each one reloads the page,
    // and the list stays empty either way.
    for (const ScriptedReply& reply : {ScriptedReply(), ScriptedReply::Failure("52", QStringLiteral("登录已失效"))}) {
        s_double->Script(kPayInfo, reply);
        shell::CRSListCtrl* list = OpenPage();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetItemCount(), 0);
    }
    // Neither the empty reply nor the failure shows a message box.
    EXPECT_TRUE(BoxTexts().isEmpty());
    uitest::Click(Hwnd(), QStringLiteral("btn_AccoutInfo_CheckDetail"));
    // With no row selected, the detail button shows only the please-select-a-row box and sends
    // nothing.
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("请选择操作行！")});
    EXPECT_TRUE(RequestsOf(kPayDetailed).isEmpty());
}

TEST_F(AccountPageTest, QueryDaysAreCheckedBeforeAnythingIsSent)
{
    core::ManualClock clock(QDateTime(QDate(2026, 2, 10), QTime(10, 0)));
    core::ScopedClock scoped(clock);
    // refusal holds the expected box text. begin and end are the BeginDate and EndDate fields
    // expected when the query is sent.
    struct Case {
        QString first, last;
        QString refusal;           // empty: sent
        QString begin, end;
    };
    // Days 0 and empty are refused as invalid, and 10 before 9 is refused on order. 07 and 7 both
    // go out padded to two digits. Day 31 is sent unchanged for a February, so there is no check
    // against the month's length.
    const QList<Case> cases = {
        {"0", "5", QStringLiteral("日期填写不正确，请重新填写！"), {}, {}},
        {"", "5", QStringLiteral("日期填写不正确，请重新填写！"), {}, {}},
        {"10", "9", QStringLiteral("开始日期不能晚于结束日期，请重新填写！"), {}, {}},
        {"9", "9", {}, "2026-02-09", "2026-02-09"},
        {"07", "7", {}, "2026-02-07", "2026-02-07"},
        {"1", "31", {}, "2026-02-01", "2026-02-31"},
    };
    // One row answers both the dialog's opening query and each accepted check.
    s_double->Script(kPayDetailed, Records(1));
    for (const Case& c : cases) {
        // A fresh script for each case, so Shown() holds only this case's windows: the dialog
        // first, then any refusal box.
        uitest::ModalScript script;
        int rowsAfter = -1;
        script.Then([&](ModalContext& m) {
            // Clearing here drops the dialog's opening query, so only a request made by the check
            // is left to count.
            s_double->ClearRequests();
            m.SetText(QStringLiteral("edit_AccoutInfoDetail_sendBday"), c.first);
            m.SetText(QStringLiteral("edit_AccoutInfoDetail_sendEday"), c.last);
            m.Click(QStringLiteral("btn_AccoutInfoDetail_check"));
            // The row count is read after the check and before closing, because the list is gone
            // once the dialog ends.
            rowsAfter = m.Window()->findChild<shell::CRSListCtrl*>()->GetItemCount();
            m.Click(QStringLiteral("btn_closewin"));
        });
        // The dialog is built directly with type 101. DoModal returns when the handler clicks
        // btn_closewin.
        CAccoutInfoDetailDlg dialog(QStringLiteral("101"));
        dialog.DoModal();
        const QList<RecordedRequest> sent = RequestsOf(kPayDetailed);
        if (!c.refusal.isEmpty()) {
            ASSERT_EQ(script.Shown().size(), 2u) << qPrintable(c.first);
            EXPECT_EQ(script.Shown()[1].text, c.refusal);
            EXPECT_TRUE(sent.isEmpty());
            // A refused check leaves the opening query's single row in place.
            EXPECT_EQ(rowsAfter, 1); // the month so far stays
            continue;
        }
        ASSERT_EQ(sent.size(), 1) << qPrintable(c.first);
        EXPECT_EQ(sent[0].Field(QStringLiteral("BeginDate")), c.begin);
        EXPECT_EQ(sent[0].Field(QStringLiteral("EndDate")), c.end);
        EXPECT_EQ(rowsAfter, 1); // emptied, then the reply's row
    }
}

} // namespace
