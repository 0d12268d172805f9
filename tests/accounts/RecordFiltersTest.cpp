// The query bar's helpers of the record and report pages: the sub-account filter (its fetch, its
// popup, the target it gives), the month pickers and the day check, in the real main window.
#include "RecordPagesTestSupport.h"

#include "accounts/records/MonthPickers.h"
#include "accounts/records/RecordDates.h"
#include "accounts/records/SubAccountFilter.h"
#include "core/time/Clock.h"
#include "shell/dialogs/PopupPlacement.h"
#include "shell/task/TaskContext.h"

using namespace Qt::StringLiterals;
using namespace recordtest;

namespace {

class RecordFiltersTest : public RecordPagesTest {
protected:
    // What one opening of a popup showed: its rows, its screen rectangle.
    struct Shown {
        QStringList items;
        QRect rect;
    };
    // One handler is queued on the modal script before SKIN_EVENT_SELECT is raised. It records the
    // popup's rows and geometry, then runs `answer` or dismisses. Because it captures `shown` by
    // reference, it relies on the popup being handled before RaiseEvent returns.
    Shown OpenPopup(const QString& combo, const std::function<void(ModalContext&)>& answer = {})
    {
        Shown shown;
        m_script.Then([&](ModalContext& m) {
            shown.items = m.Request().items;
            shown.rect = m.Window()->geometry();
            if (answer)
                answer(m);
            else
                m.Dismiss();
        });
        Control(combo)->RaiseEvent(platform::skin::SKIN_EVENT_SELECT);
        return shown;
    }
    // This is the rectangle the placement helper gives for a list of this height under the
    // control; popups are compared against it.
    QRect Under(const QString& combo, int height) { return shell::PopupRectUnder(Control(combo), height); }
};

TEST_F(RecordFiltersTest, SubAccountListIsFetchedIntoTheFrameAndFailuresLeaveItEmpty)
{
    // A task body of this test fetches the list behind the frame's busy dialog.
    shell::SetTaskBody(shell::kTaskGetChildAccout, [](shell::TaskContext& ctx) {
        // The body returns 0 whatever the fetch did, so the outcome can only be seen in the
        // frame's list.
        accounts::FetchSubAccountList(ctx);
        return 0;
    });
    ASSERT_NE(Make(true), nullptr);
    ScriptedReply reply = CpyUsers({u"demo"_s, u"zhangsan"_s});
    // A Stray item is inserted at index 1, and a lowercase cpyuser with a padded name is appended.
    // The expected list shows the Stray item skipped, the lowercase item kept and " lisi "
    // trimmed.
    reply.items.insert(1, {u"Stray"_s, {{u"LoginName"_s, u"nobody"_s}}});
    reply.items.append({u"cpyuser"_s, {{u"LoginName"_s, u" lisi "_s}}});
    s_double->Script(u"GetCpyUserBaseInfo"_s, reply);
    m_frame->ShowChildAccountPage(nullptr, 0, 0);
    EXPECT_EQ(m_frame->m_vecSubAccountNames, (std::vector<QString>{u"demo"_s, u"zhangsan"_s, u"lisi"_s}));
    const QList<RecordedRequest> sent = RequestsOf(u"GetCpyUserBaseInfo"_s);
    ASSERT_EQ(sent.size(), 1);
    // Exactly one request is sent, carrying only the token, the API name and the logged-in uid.
    EXPECT_EQ(sent[0].text, u"<Request><accessToken>%1</accessToken><APIType>GetCpyUserBaseInfo</APIType>"
                            "<LoginedUid>10001</LoginedUid></Request>\r\n"_s.arg(kToken));

    // Refused, unreadable, no reply: the list is emptied and nothing is shown.
    const QList<std::function<void()>> failures = {
        [] { s_double->Script(u"GetCpyUserBaseInfo"_s, ScriptedReply::Failure(u"1"_s, u"无权限"_s)); },
        [] { s_double->Script(u"GetCpyUserBaseInfo"_s, ScriptedReply::Raw(u"<Response><Code>0</Code><CpyUser></Response>"_s)); },
        [] { s_double->Fault(u"refuse"_s); },
    };
    for (const auto& fail : failures) {
        // Seeding "old" before each failure shows the list is emptied, not left as it was.
        m_frame->m_vecSubAccountNames = {u"old"_s};
        fail();
        m_frame->ShowChildAccountPage(nullptr, 0, 0);
        EXPECT_TRUE(m_frame->m_vecSubAccountNames.empty());
        // The refuse fault is cleared after each round so it cannot turn the next case into a
        // no-reply.
        s_double->ClearFaults();
    }
    // None of the three failures opens a message box; the missing reply only shows up in the log.
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_TRUE(Log().contains(u"GetCpyUserBaseInfo got no reply"_s));
}

TEST_F(RecordFiltersTest, SubAccountPopupOffersAllAndTheNamesAtItsHeight)
{
    ASSERT_NE(Make(true), nullptr);
    const QString combo = u"combobox_subAccountInfo_hadSendSms"_s;
    m_frame->HideAllPagesBut(u"layout_hadSendSmsFirst"_s, false);
    const struct {
        int names;
        int rows; // "--所有--" and the names, five at most
    } cases[] = {{0, 1}, {1, 2}, {3, 4}, {5, 5}};
    for (const auto& c : cases) {
        m_frame->m_vecSubAccountNames.clear();
        QStringList expected{u"--所有--"_s};
        for (int i = 0; i < c.names; ++i) {
            m_frame->m_vecSubAccountNames.push_back(u"user%1"_s.arg(i));
            expected << u"user%1"_s.arg(i);
        }
        const Shown shown = OpenPopup(combo);
        EXPECT_EQ(shown.items, expected) << c.names;
        EXPECT_EQ(shown.rect, Under(combo, shell::PopupListHeight(c.rows))) << c.names;
    }
    // A pick writes the name; the popups of the other pages are the same popup.
    OpenPopup(combo, [](ModalContext& m) { m.Pick(u"combobox_popup_listbox"_s, 2); });
    EXPECT_EQ(Control(combo)->GetText(), u"user1"_s);
    m_frame->HideAllPagesBut(u"layout_timingSmsInfo"_s, false);
    // The timed page's combo offers the same six entries, read from the same m_vecSubAccountNames.
    EXPECT_EQ(OpenPopup(u"combobox_subAccountInfo_timingSms"_s).items.size(), 6);
}

TEST_F(RecordFiltersTest, ChosenTargetReadsTheFilterForAnAdministratorOnly)
{
    ASSERT_NE(Make(true), nullptr);
    const QString combo = u"combobox_subAccountInfo_timingSms"_s;
    const struct {
        const char16_t* text;
        const char16_t* target;
    } cases[] = {{u"--所有--", u"0"}, {u"", u"0"}, {u"  ", u"0"}, {u" lisi ", u"lisi"}, {u"<a&b>", u"<a&b>"}};
    for (const auto& c : cases) {
        Control(combo)->SetText(QString::fromUtf16(c.text));
        EXPECT_EQ(accounts::ChosenTarget(Window(), combo), QString::fromUtf16(c.target));
    }
    // A missing combo and a null window both fall back to "0", just like FixedTarget.
    EXPECT_EQ(accounts::ChosenTarget(Window(), u"combobox_none"_s), u"0"_s);
    EXPECT_EQ(accounts::ChosenTarget(nullptr, combo), u"0"_s);
    EXPECT_EQ(accounts::FixedTarget(), u"0"_s);

    // Once the user is not an administrator, the combo is ignored and the logged-in name set by
    // the fixture is returned everywhere.
    shell::g_bIsAdmin = 0;
    EXPECT_EQ(accounts::ChosenTarget(Window(), combo), u"zhangsan"_s);
    EXPECT_EQ(accounts::ChosenTarget(Window(), u"combobox_none"_s), u"zhangsan"_s);
    EXPECT_EQ(accounts::FixedTarget(), u"zhangsan"_s);
}

TEST_F(RecordFiltersTest, MonthPickersOfferTheLastThreeMonthsUnderTheirCombobox)
{
    ASSERT_NE(Make(true), nullptr);
    m_frame->HideAllPagesBut(u"layout_hadSendSmsFirst"_s, false);
    const QString yearMonth = u"combobox_hadSendSmsFirst_sendyear"_s;
    const QString month = u"combobox_hadSendSmsFirst_sendmonth"_s;
    Control(month)->Show(true); // the shipped bar hides it; the picker works the same
    const struct {
        QDate today;
        QStringList yearMonths;
        QStringList months;
    } cases[] = {
        {{2013, 1, 15}, {u"2012-11"_s, u"2012-12"_s, u"2013-01"_s}, {u"1"_s}},
        {{2013, 2, 28}, {u"2012-12"_s, u"2013-01"_s, u"2013-02"_s}, {u"1"_s, u"2"_s}},
        {{2013, 3, 1}, {u"2013-01"_s, u"2013-02"_s, u"2013-03"_s}, {u"1"_s, u"2"_s, u"3"_s}},
        {{2013, 12, 31}, {u"2013-10"_s, u"2013-11"_s, u"2013-12"_s}, {u"10"_s, u"11"_s, u"12"_s}},
    };
    for (const auto& c : cases) {
        // The time 23:59 shows that the last minute of a day still counts as that day. The scoped
        // clock is the current clock only for this iteration.
        const core::ManualClock clock(QDateTime(c.today, QTime(23, 59)));
        const core::ScopedClock scoped(clock);
        const Shown ym = OpenPopup(yearMonth);
        EXPECT_EQ(ym.items, c.yearMonths) << qPrintable(c.today.toString());
        // The year-month popup is always three rows high, while the month popup takes its entry
        // count.
        EXPECT_EQ(ym.rect, Under(yearMonth, shell::PopupListHeight(3)));
        const Shown m = OpenPopup(month);
        EXPECT_EQ(m.items, c.months) << qPrintable(c.today.toString());
        EXPECT_EQ(m.rect, Under(month, shell::PopupListHeight(c.months.size())));
    }
    // A dismissal keeps the text; a pick writes it.
    Control(yearMonth)->SetText(u"2013-12"_s);
    OpenPopup(yearMonth);
    EXPECT_EQ(Control(yearMonth)->GetText(), u"2013-12"_s);
    OpenPopup(yearMonth, [](ModalContext& m) { m.Pick(u"combobox_popup_listbox"_s, 0); });
    EXPECT_NE(Control(yearMonth)->GetText(), u"2013-12"_s);
    // The scoped clock is gone by now, so the pick is compared with the first entry for the real
    // clock's date.
    EXPECT_EQ(Control(yearMonth)->GetText(), accounts::YearMonthPickerEntries(core::CurrentClock().Today()).value(0));
}

TEST_F(RecordFiltersTest, DayCheckShowsItsRefusal)
{
    // A passing pair shows no box, so the list below holds just the two refusals, in call order.
    EXPECT_TRUE(accounts::AcceptQueryDays(u"1"_s, u"31"_s));
    EXPECT_FALSE(accounts::AcceptQueryDays(u"10"_s, u"9"_s));
    EXPECT_FALSE(accounts::AcceptQueryDays(u""_s, u"9"_s));
    EXPECT_EQ(BoxTexts(), (QStringList{u"开始日期不能晚于结束日期，请重新填写！"_s, u"日期填写不正确，请重新填写！"_s}));
}

} // namespace
