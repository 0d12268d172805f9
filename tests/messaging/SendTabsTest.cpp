// The four mode tabs, the controls they create and the lists' context menus.
#include "SendPagesTestSupport.h"

#include "core/time/Clock.h"
#include "platform/skin/SkinWindow.h"
#include "uisupport/ListTexts.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace sendtest {
namespace {

using uitest::ColumnTitles;

using SendTabs = SendPagesTest;

TEST_F(SendTabs, CreatorsMakeTheNativeControls)
{
    ASSERT_TRUE(Pages().m_listSmsRecipients);
    ASSERT_TRUE(Pages().m_listColorRecipients);
    EXPECT_EQ(SmsList().GetDlgCtrlID(), 3001);
    EXPECT_EQ(ColorList().GetDlgCtrlID(), 3002);
    // EXPECT_NE rather than naming a mode: any multi-row selection mode passes, and only single
    // selection fails.
    EXPECT_NE(SmsList().selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(SmsList().GetExtendedStyle() & shell::LVS_EX_FULLROWSELECT);
    EXPECT_EQ(ColumnTitles(&ColorList()), QStringList({"序号", "姓名", "手机号码"}));
    ASSERT_TRUE(Pages().m_editSmsContent);
    ASSERT_TRUE(Pages().m_editColorText);
    EXPECT_EQ(Pages().m_editSmsContent->property("controlId").toInt(), 2001);
    EXPECT_EQ(Pages().m_editColorText->property("controlId").toInt(), 2002);
    EXPECT_EQ(Pages().m_dtSendDate.GetDlgCtrlID(), 8010);
    EXPECT_EQ(Pages().m_dtSendDate.GetFormat(), "yyyy-MM-dd");
    EXPECT_FALSE(Pages().m_dtSendDate.IsEnabled());
    // Each sits in its placeholder.
    EXPECT_EQ(SmsList().parentWidget(), uitest::Control(Hwnd(), "tool_listview")->Widget());
    EXPECT_EQ(Pages().m_dtSendDate.Widget()->parentWidget(), uitest::Control(Hwnd(), "datatimectrl_sendsms")->Widget());
}

// Rebuilds the frame from a copy of the skin with three placeholder elements cut out. Creation
// must still succeed and leave just those controls unset. The colour list keeps its placeholder,
// so it is still made.
TEST_F(SendTabs, CreatorsAreSilentWithoutTheirPlaceholders)
{
    // The fixture's frame is torn down first, so Make below builds a fresh one from the edited
    // skin instead of reusing the old pages.
    Destroy();
    frametest::SkinCopy skin(QStringLiteral("windows/mainframe/send_pages.xml"), [](QByteArray text) {
        // The closing quote in each name makes the match exact, so a placeholder whose name merely
        // starts with one of these stays in the skin.
        for (const char* name : {"tool_listview\"", "edit_SMS_Info\"", "datatimectrl_sendsms\""})
            text = frametest::RemoveElement(text, "<placeholder name=\"" + QByteArray(name));
        return text;
    });
    ASSERT_NE(Make(true, skin.Config()), nullptr);
    SendPages& pages = messaging::SendPagesOf(*m_frame);
    EXPECT_FALSE(pages.m_listSmsRecipients);
    EXPECT_FALSE(pages.m_editSmsContent);
    // The date picker is a member object, not a pointer, so its absence shows as a null widget.
    EXPECT_EQ(pages.m_dtSendDate.Widget(), nullptr);
    EXPECT_TRUE(pages.m_listColorRecipients);
    // The tabs and tools still work on the rows.
    Tab("SendMarketSms_btn");
    EXPECT_EQ(pages.m_nSendPageMode, 1);
}

// One SMS tab's expected outcome: the flags and mode it sets, the SMS list's column titles, and
// the named controls that must be visible or hidden after switching to it.
struct TabCase {
    const char* tab;
    int perSms, mode, source;
    QStringList columns;
    QStringList shown, hidden;
};

TEST_F(SendTabs, EachSmsTabSetsItsModeControlsAndColumns)
{
    // Each case starts again from the colour tab, so no case depends on the one before it.
    const TabCase cases[] = {
        {"SendBusiSms_btn", 0, 0, 0, {"序号", "姓名", "手机号码"},
         {"edit_Number", "btn_AddNumber", "combobox_sendLongSmsSel", "layout_SendBusiSms_rightbottom", "checkbox_TimeSendSms",
          "layout_datetime_sendsms", "btn_OutNumberImport"},
         {"static_FromAddrBookGetNote", "combobox_selinsertcol", "layout_datetime_unitesendsms"}},
        {"SendMarketSms_btn", 0, 1, 0, {"序号", "姓名", "手机号码", "内容", "发信日期"},
         {"edit_Number", "static_FromAddrBookGetNote", "combobox_selinsertcol", "btn_AddFieldColTip",
          "layout_datetime_unitesendsms", "combobox_unitesendtime"},
         {"layout_SendBusiSms_rightbottom", "checkbox_TimeSendSms", "layout_datetime_sendsms"}},
        {"SendPerSms_btn", 1, 2, 3, {"序号", "姓名", "手机号码", "内容"},
         {"combobox_selinsertcol", "checkbox_TimeSendSms", "layout_datetime_sendsms"},
         {"edit_Number", "btn_AddNumber", "checkbox_AddToNumber", "combobox_sendLongSmsSel", "static_FromAddrBookGetNote",
          "layout_SendBusiSms_rightbottom", "layout_datetime_unitesendsms"}},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.tab);
        // Three filled rows and flipped checkboxes give the switch something to reset. The checks
        // after it expect an empty list, page 1 of 1, timed sending unticked and saving the text
        // ticked again.
        Tab("SendColorSms_btn");
        Fill(3);
        uitest::Control(Hwnd(), "checkbox_TimeSendSms")->SetChecked(true);
        uitest::Control(Hwnd(), "checkbox_SaveSendText")->SetChecked(false);
        Tab(c.tab);
        EXPECT_EQ(Pages().m_bPerSms, c.perSms);
        EXPECT_EQ(Pages().m_nSendPageMode, c.mode);
        EXPECT_EQ(Pages().m_nRecipientSource, c.source);
        EXPECT_EQ(ColumnTitles(&SmsList()), c.columns);
        for (const QString& name : c.shown)
            EXPECT_TRUE(uitest::IsVisible(Hwnd(), name)) << name.toStdString();
        for (const QString& name : c.hidden)
            EXPECT_FALSE(uitest::IsVisible(Hwnd(), name)) << name.toStdString();
        // Whatever was there before, the switch leaves no recipients and the paging controls at
        // page 1 of 1.
        EXPECT_TRUE(Pages().m_vecRecipients.empty());
        EXPECT_EQ(SmsList().GetItemCount(), 0);
        EXPECT_EQ(Text("SendListDealNote"), "当前0个发送对象");
        EXPECT_EQ(Text("edit_listPageNum_CurPage_Sms"), "1");
        EXPECT_EQ(Text("static_listPageNum_BehindNote_Sms"), "页/1页");
        // Both ticks set above are undone: timed sending goes back off and saving the text back
        // on.
        EXPECT_FALSE(uitest::IsChecked(Hwnd(), "checkbox_TimeSendSms"));
        EXPECT_TRUE(uitest::IsChecked(Hwnd(), "checkbox_SaveSendText"));
    }
}

// For each of the two pages where the timed box can be ticked, and each other tab, the switch must
// untick it and disable both the date picker and the time combobox.
TEST_F(SendTabs, TheSendDateFollowsTheTimedSendBoxAfterEveryTabSwitch)
{
    // Ticked by the user on each SMS page, then another tab: the box comes back unticked, and the
    // date picker and the time combobox with it.
    for (const char* from : {"SendBusiSms_btn", "SendPerSms_btn"}) {
        for (const char* to : {"SendBusiSms_btn", "SendMarketSms_btn", "SendPerSms_btn", "SendColorSms_btn"}) {
            // A move from a tab to itself is left out; only moves between different tabs are
            // covered.
            if (std::string(from) == to)
                continue;
            SCOPED_TRACE(std::string(from) + " -> " + to);
            Tab(from);
            Click("checkbox_TimeSendSms");
            ASSERT_TRUE(uitest::IsChecked(Hwnd(), "checkbox_TimeSendSms"));
            ASSERT_TRUE(Pages().m_dtSendDate.IsEnabled());
            Tab(to);
            // The timed box sits on the SMS pages, so after landing on the colour tab the test
            // comes back to the personalised page to read it there.
            if (std::string(to) == "SendColorSms_btn")
                Tab("SendPerSms_btn");
            EXPECT_FALSE(uitest::IsChecked(Hwnd(), "checkbox_TimeSendSms"));
            EXPECT_FALSE(Pages().m_dtSendDate.IsEnabled());
            EXPECT_FALSE(uitest::Control(Hwnd(), "combobox_sendtime")->IsChecked());
        }
    }
}

// Every shown control of `page` lies inside it and overlaps no other shown control.
void ExpectShownControlsWhole(platform::skin::SkinControl* page)
{
    const QRect bounds = page->GetRect();
    std::vector<std::pair<QString, QRect>> shown;
    // Layouts that have children are walked into, not recorded, so only leaf controls and empty
    // layouts are checked. Hidden controls and names ending in _spacer are left out of both
    // checks.
    std::function<void(platform::skin::SkinControl*)> walk = [&](platform::skin::SkinControl* c) {
        for (const auto& child : c->Children()) {
            if (!child->IsVisible() || child->GetName().endsWith(QLatin1String("_spacer")))
                continue;
            if (child->Kind() == QLatin1String("layout") && !child->Children().empty()) {
                walk(child.get());
                continue;
            }
            shown.emplace_back(child->GetName(), child->GetRect());
        }
    };
    walk(page);
    // Each pair is compared once because j starts after i, so n shown controls give n(n-1)/2
    // overlap checks; for example, 4 controls give 6.
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(bounds.contains(shown[i].second)) << shown[i].first.toStdString();
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                << shown[i].first.toStdString() << " overlaps " << shown[j].first.toStdString();
    }
}

// Runs the containment and overlap check on the page the three SMS tabs share and on the colour
// page. Both pages are pinned to 776 by 522.
TEST_F(SendTabs, ArrangementsKeepShownControlsWhole)
{
    // The two positions of the recipient block and of the address-book button overlap nothing shown.
    for (const char* tab : {"SendBusiSms_btn", "SendMarketSms_btn", "SendPerSms_btn"}) {
        SCOPED_TRACE(tab);
        Tab(tab);
        // Events are processed before measuring, so the rectangles reflect the show and hide
        // changes the switch made.
        uitest::ProcessEvents();
        ExpectShownControlsWhole(uitest::Control(Hwnd(), "layout_SendBusiSms"));
    }
    EXPECT_EQ(uitest::Control(Hwnd(), "layout_SendBusiSms")->GetRect().size(), QSize(776, 522));
    Tab("SendColorSms_btn");
    uitest::ProcessEvents();
    EXPECT_EQ(uitest::Control(Hwnd(), "layout_SendColorSms")->GetRect().size(), QSize(776, 522));
    ExpectShownControlsWhole(uitest::Control(Hwnd(), "layout_SendColorSms"));
}

// With the program clock fixed at 09:05:42, the reminder tab shows 09:05. The seconds are dropped,
// not rounded, since rounding would give 09:06.
TEST_F(SendTabs, ReminderTabShowsTheTimeOfNow)
{
    core::ManualClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 42)));
    core::ScopedClock scoped(clock);
    Tab("SendMarketSms_btn");
    EXPECT_EQ(Text("combobox_unitesendtime"), "09:05");
}

// The page was built long before: ticking timed sending starts its date and time at the current
// minute, on the ordinary page and the reminder page's single time alike.
TEST_F(SendTabs, TickingTimedSendStartsAtTheCurrentMinute)
{
    // The clock reads 03:49:10 while the tabs are visited, then moves a day on to 04:05:42 before
    // the tick. A time taken earlier would show 03:49 and the 14th.
    core::ManualClock clock(QDateTime(QDate(2026, 12, 14), QTime(3, 49, 10)));
    core::ScopedClock scoped(clock);
    Tab("SendMarketSms_btn");
    Tab("SendBusiSms_btn");
    clock.Set(QDateTime(QDate(2026, 12, 15), QTime(4, 5, 42)));
    uitest::MouseClick(Hwnd(), "checkbox_TimeSendSms");
    ASSERT_TRUE(uitest::IsChecked(Hwnd(), "checkbox_TimeSendSms"));
    // 04:05:42 shows as 04:05: the seconds are dropped here too.
    EXPECT_EQ(Text("combobox_sendtime"), "04:05");
    EXPECT_EQ(Pages().m_dtSendDate.GetDate(), QDate(2026, 12, 15));

    // The reminder page takes the time again on entry, reading 04:05 from the moved clock. Ticking
    // its own box at 04:31 then moves it on to 04:31.
    Tab("SendMarketSms_btn");
    EXPECT_EQ(Text("combobox_unitesendtime"), "04:05");
    clock.Set(QDateTime(QDate(2026, 12, 15), QTime(4, 31)));
    uitest::MouseClick(Hwnd(), "checkbox_UniteTimeSendSms");
    ASSERT_TRUE(uitest::IsChecked(Hwnd(), "checkbox_UniteTimeSendSms"));
    EXPECT_EQ(Text("combobox_unitesendtime"), "04:31");
}

TEST_F(SendTabs, TabAfterPagingShowsPageOneOfOne)
{
    // 4500 rows show as five pages, so one page holds between 900 and 1124 rows.
    Fill(4500);
    // The current page is set directly and the page refreshed, standing in for paging by the user.
    Pages().m_nSmsListCurPage = 3;
    Pages().RefreshRecipientPage(SmsList());
    EXPECT_EQ(Text("static_listPageNum_BehindNote_Sms"), "页/5页");
    EXPECT_EQ(Text("edit_listPageNum_CurPage_Sms"), "3");
    // The switch clears the rows, so the paging falls back to page 1 of 1. The stored current page
    // is reset as well, not just its display.
    Tab("SendMarketSms_btn");
    EXPECT_EQ(Text("edit_listPageNum_CurPage_Sms"), "1");
    EXPECT_EQ(Text("static_listPageNum_BehindNote_Sms"), "页/1页");
    EXPECT_EQ(SmsList().GetItemCount(), 0);
    EXPECT_EQ(Pages().m_nSmsListCurPage, 1);
}

// Each SMS tab must clear read-only even when the recipient source is 1; the colour tab must leave
// the flag as it finds it.
TEST_F(SendTabs, SmsTabsMakeTheMessageWritableTheColourTabDoesNot)
{
    for (const char* tab : {"SendBusiSms_btn", "SendMarketSms_btn", "SendPerSms_btn"}) {
        // Read-only and source 1 are set again before every tab, so each case starts from the
        // locked state.
        Pages().m_editSmsContent->setReadOnly(true);
        Pages().m_nRecipientSource = 1;
        Tab(tab);
        EXPECT_FALSE(Pages().m_editSmsContent->isReadOnly()) << tab;
    }
    Pages().m_editSmsContent->setReadOnly(true);
    Tab("SendColorSms_btn");
    EXPECT_TRUE(Pages().m_editSmsContent->isReadOnly());
}

// The colour tab has a mode of its own, 4, but keeps the personalised flag and source. Going back
// to the personalised tab sets the source to 3 again. A later colour visit empties its list but
// keeps its three columns.
TEST_F(SendTabs, ColourTabKeepsThePersonalisedStateAndEmptiesItsList)
{
    Tab("SendPerSms_btn");
    Pages().m_nRecipientSource = 1;
    Tab("SendColorSms_btn");
    Fill(2);
    EXPECT_EQ(Text("SendListDealNote_Color"), "当前2个发送对象");
    EXPECT_EQ(Pages().m_nSendPageMode, 4);
    EXPECT_EQ(Pages().m_bPerSms, 1);
    EXPECT_EQ(Pages().m_nRecipientSource, 1);
    Tab("SendPerSms_btn");
    EXPECT_EQ(Pages().m_nRecipientSource, 3);
    Tab("SendColorSms_btn");
    EXPECT_EQ(ColorList().GetItemCount(), 0);
    EXPECT_EQ(ColorList().GetColumnCount(), 3);
    EXPECT_EQ(Text("SendListDealNote_Color"), "当前0个发送对象");
    EXPECT_EQ(Text("edit_listPageNum_CurPage_Color"), "1");
}

TEST_F(SendTabs, ColourNumberEditTakesElevenDigitsHalfOrFullWidth)
{
    Tab("SendColorSms_btn");
    Tab("SendBusiSms_btn");
    Tab("SendColorSms_btn"); // the rules are set once, whatever the number of visits
    // Letters and signs are refused, full-width digits taken; the eleventh digit adds the number.
    TypeKeys("edit_Number_Color", QString::fromUtf8("ab１３9-00123456"));
    // From ab１３9-00123456, the letters and the dash are dropped and the full-width 1 and 3 come
    // out as plain digits. That leaves 13900123456, eleven digits; reaching eleven adds it as a
    // recipient and clears the edit.
    EXPECT_EQ(Numbers(), QStringList({"13900123456"}));
    EXPECT_EQ(Text("edit_Number_Color"), "");
    EXPECT_EQ(ColorList().GetItemCount(), 1);
    EXPECT_EQ(Text("SendListDealNote_Color"), "当前1个发送对象");
}

// Right-clicking empty list space shows no menu. Right-clicking a selected row shows a one-item
// menu whose command deletes the selected rows.
TEST_F(SendTabs, RightClickOnARowOpensTheDeleteMenuBesideTheRowsNothing)
{
    Fill(3);
    // Beside the rows.
    SmsList().resize(400, 300);
    const QPoint empty(10, 280);
    QTest::mouseClick(SmsList().viewport(), Qt::RightButton, {}, empty);
    EXPECT_EQ(m_script.Count(uitest::ModalKind::Menu), 0);
    // On row 2: menu 137 with its one item; picking it deletes the selected row.
    m_script.Then([](uitest::ModalContext& m) { m.PickCommand(messaging::ID_DELETE_SMS_RECIPIENTS); });
    const QPoint second = SmsList().GetItemRect(1).center();
    // The left click selects row 2 first; the right click then opens the menu on that selection.
    QTest::mouseClick(SmsList().viewport(), Qt::LeftButton, {}, second);
    QTest::mouseClick(SmsList().viewport(), Qt::RightButton, {}, second);
    ASSERT_EQ(m_script.Count(uitest::ModalKind::Menu), 1);
    EXPECT_EQ(m_script.Shown().back().items, QStringList({"删除(&D)"}));
    // Rows 1 and 3 remain, so only the second filled number was removed.
    EXPECT_EQ(Numbers(), QStringList({Number(1), Number(3)}));
}

} // namespace
} // namespace sendtest
