// The record queries' dates: the recent window of a first run and the day checks.
#include "accounts/records/RecordDates.h"

#include <gtest/gtest.h>

namespace {

// The cases trace the rule: from day 4 on, the start is three days back (2013-03-20 gives
// 2013-03-17, 2013-03-04 gives 2013-03-01), while days 1 to 3 give the month's first and never
// reach into the previous month or year.
TEST(RecordDatesTest, RecentStartIsThreeDaysBackAfterTheThirdElseTheFirst)
{
    const struct {
        QDate today;
        const char* start;
    } cases[] = {
        {{2013, 3, 1}, "2013-03-01"},  {{2013, 3, 3}, "2013-03-01"},
        {{2013, 3, 4}, "2013-03-01"},  {{2013, 3, 20}, "2013-03-17"},
        {{2013, 1, 2}, "2013-01-01"},
    };
    for (const auto& c : cases) {
        // The clock is fixed at 09:30 so only the date counts, and TodayDate must give that same
        // date as yyyy-MM-dd.
        const core::ManualClock clock(QDateTime(c.today, QTime(9, 30)));
        EXPECT_EQ(accounts::RecentStartDate(clock), QString::fromLatin1(c.start)) << c.start;
        EXPECT_EQ(accounts::TodayDate(clock), c.today.toString(QStringLiteral("yyyy-MM-dd")));
    }
}

TEST(RecordDatesTest, QueryDaysAreCheckedButNotAgainstTheMonth)
{
    const QString wrong = QStringLiteral("日期填写不正确，请重新填写！");
    const QString order = QStringLiteral("开始日期不能晚于结束日期，请重新填写！");
    const struct {
        const char* first;
        const char* last;
        QString text;
    } cases[] = {
        {"", "9", wrong}, {"0", "9", wrong}, {"32", "9", wrong}, {"1", "", wrong},
        {"10", "9", order}, {"1", "31", QString()}, {"5x", "05", QString()},
    };
    // A first day that is empty, 0 or 32, or an empty last day, gives the wrong-date text. A first
    // day later than the last gives the order text. The pair "5x" and "05" gives no text at all.
    for (const auto& c : cases)
        EXPECT_EQ(accounts::CheckQueryDays(QString::fromLatin1(c.first), QString::fromLatin1(c.last)), c.text)
            << c.first << " " << c.last;
    // The month is trimmed and the day padded to two digits; 2013-04-31 is still built, because
    // the days are never checked against the month.
    EXPECT_EQ(accounts::QueryDate(QStringLiteral(" 2013-02 "), QStringLiteral("5")), QStringLiteral("2013-02-05"));
    EXPECT_EQ(accounts::QueryDate(QStringLiteral("2013-04"), QStringLiteral("31")), QStringLiteral("2013-04-31"));
}

} // namespace
