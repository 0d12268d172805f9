#include "core/time/Clock.h"
#include "core/util/Dates.h"
#include "support/LogFolder.h"

#include <gtest/gtest.h>

namespace {

class DateTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(logs.IsValid()); }
    testsupport::ScopedLogFolder logs;
};

TEST_F(DateTest, StringToDateFormat)
{
    const std::pair<const char*, const char*> good[] = {
        {"2013/2/5", "2013-02-05"},   {"2013-2-5", "2013-02-05"},
        {"2013-02-05", "2013-02-05"}, {"2013/02/05 10:20:30", "2013-02-05"},
        {"13/2/5", "0013-02-05"},     {"2013/ 2/ 5", "2013-02-05"},
    };
    for (const auto& [text, expected] : good) {
        QString out;
        EXPECT_TRUE(core::StringToDateFormat(text, out)) << text;
        EXPECT_EQ(out, QString(expected)) << text;
    }
    // No separator, too few numbers (no day 00), and a separator that changes midway.
    for (const char* text : {"", "20130205", "2013/2", "2013-2", "2013/2/", "/2/5", "2013/2-5",
                             "abc/def"}) {
        QString out = "untouched";
        EXPECT_FALSE(core::StringToDateFormat(text, out)) << text;
        EXPECT_EQ(out, QString("untouched")) << text;
    }
}

TEST_F(DateTest, FormatDateSlash)
{
    const std::pair<const char*, const char*> good[] = {
        {"2013-2-5", "2013/02/05"},        {"2013/02/05", "2013/02/05"},
        {"2013.2.5", "2013/02/05"},        {"2013-02-05 23:59:59", "2013/02/05"},
        {"2013年2月5日", "2013/02/05"},    {" 2012-02-29 ", "2012/02/29"},
        {"0999.12.31", "0999/12/31"},      {"1980-5-7", "1980/05/07"},
    };
    for (const auto& [text, expected] : good) {
        QString out;
        EXPECT_TRUE(core::FormatDateSlash(QString::fromUtf8(text), out)) << text;
        EXPECT_EQ(out, QString(expected)) << text;
    }
    for (const char* text : {"", "2013-02-30", "2013-13-01", "2013-2/5", "2013-02-05 25:00",
                             "hello", "2013/2", "1980-05-07x", "1980-5.7", "2013-02-29"}) {
        QString out = "untouched";
        EXPECT_FALSE(core::FormatDateSlash(text, out)) << text;
        EXPECT_EQ(out, QString("untouched"));
    }
}

TEST_F(DateTest, IsDateInRangeComparesMonthAndDay)
{
    struct Case {
        const char *date, *start, *end;
        bool in;
    };
    const Case table[] = {
        {"1990-05-12", "2013-05-01", "2013-05-31", true},
        {"1990-05-01", "2013-05-01", "2013-05-31", true},   // on the start
        {"1990-05-31", "2013-05-01", "2013-05-31", true},   // on the end
        {"1990-06-01", "2013-05-01", "2013-05-31", false},
        {"1990-04-30", "2013-05-01", "2013-05-31", false},
        {"1990-12-31", "2013-12-20", "2014-01-10", true},   // across the year's end
        {"1990-01-05", "2013-12-20", "2014-01-10", true},
        {"1990-01-11", "2013-12-20", "2014-01-10", false},
        {"1990-12-19", "2013-12-20", "2014-01-10", false},
        {"2000-02-29", "2013-02-28", "2013-03-01", true},
        {"bad", "2013-05-01", "2013-05-31", false},
        {"1990-05-12", "", "2013-05-31", false},
    };
    for (const auto& c : table)
        EXPECT_EQ(core::IsDateInRange(c.date, c.start, c.end), c.in)
            << c.date << " " << c.start << " " << c.end;
}

TEST_F(DateTest, IsDateInDayWindowAgainstAFixedToday)
{
    core::ManualClock clock(QDateTime(QDate(2013, 12, 30), QTime(23, 59)));
    core::ScopedClock scoped(clock);
    struct Case {
        const char* date;
        int days;
        bool in;
    };
    const Case table[] = {
        {"1980-12-30", 0, true},   // today has not passed
        {"1980-12-31", 0, false},
        {"1980-12-31", 1, true},
        {"1980-01-02", 3, true},   // next year's anniversary
        {"1980-01-02", 2, false},
        {"1980-12-29", 364, true}, // passed yesterday: a year ahead (2014-12-29 is 364 days on)
        {"1980-12-29", 363, false},
        {"x", 400, false},
    };
    for (const auto& c : table)
        EXPECT_EQ(core::IsDateInDayWindow(c.date, c.days), c.in) << c.date << " " << c.days;

    // 29 February counts on 28 February in a common year, and on the day itself in a leap year.
    clock.Set(QDateTime(QDate(2013, 2, 27), QTime(8, 0)));
    EXPECT_TRUE(core::IsDateInDayWindow("2000-02-29", 1));
    EXPECT_FALSE(core::IsDateInDayWindow("2000-02-29", 0));
    clock.Set(QDateTime(QDate(2013, 2, 28), QTime(8, 0)));
    EXPECT_TRUE(core::IsDateInDayWindow("2000-02-29", 0));
    clock.Set(QDateTime(QDate(2016, 2, 28), QTime(8, 0)));
    EXPECT_FALSE(core::IsDateInDayWindow("2000-02-29", 0));
    EXPECT_TRUE(core::IsDateInDayWindow("2000-02-29", 1));
    // After 28 February of a common year the next one is the leap day of the next leap year...
    // or the 28th of the next common year.
    clock.Set(QDateTime(QDate(2013, 3, 1), QTime(8, 0)));
    EXPECT_TRUE(core::IsDateInDayWindow("2000-02-29", 364)); // 2014-02-28
    EXPECT_FALSE(core::IsDateInDayWindow("2000-02-29", 363));

    // An explicit clock wins over the installed one.
    core::ManualClock other(QDateTime(QDate(2013, 5, 11), QTime(0, 0)));
    EXPECT_TRUE(core::IsDateInDayWindow("1990-05-12", 1, other));
}

// A 29 February in a window's end or in a date: the window's real years decide where it falls.
TEST_F(DateTest, LeapDaysFallWhereTheWindowsYearPutsThem)
{
    struct Case {
        QDate today;
        const char *date, *start, *end;
        bool inRange;
    };
    const Case table[] = {
        // A window to 29 February of the leap year ahead.
        {QDate(2023, 12, 15), "1992-02-29", "12-15", "02-29", true},
        {QDate(2023, 12, 15), "1990-02-28", "12-15", "02-29", true},
        {QDate(2023, 12, 15), "1990-03-01", "12-15", "02-29", false},
        // A window to 28 February: the leap-day birthday is in it when that February has no 29th.
        {QDate(2024, 12, 15), "1992-02-29", "12-15", "02-28", true},
        {QDate(2023, 12, 15), "1992-02-29", "12-15", "02-28", false},
        {QDate(2025, 2, 1), "1992-02-29", "02-01", "02-28", true},
        {QDate(2024, 2, 1), "1992-02-29", "02-01", "02-28", false},
        {QDate(2024, 2, 1), "1992-02-29", "02-29", "03-01", true},
        {QDate(2025, 2, 1), "1992-02-29", "03-01", "03-31", false},
        {QDate(2025, 2, 1), "1992-02-29", "2024-02-29", "2024-03-01", true}, // years written are ignored
    };
    for (const Case& c : table) {
        core::ManualClock clock(QDateTime(c.today, QTime(9, 0)));
        core::ScopedClock scoped(clock);
        EXPECT_EQ(core::IsDateInRange(c.date, c.start, c.end), c.inRange)
            << c.today.toString(Qt::ISODate).toStdString() << " " << c.date << " in " << c.start << ".." << c.end;
    }

    // The picker's end "02-29" chosen in December: 76 days on.
    core::ManualClock clock(QDateTime(QDate(2023, 12, 15), QTime(9, 0)));
    core::ScopedClock scoped(clock);
    EXPECT_TRUE(core::IsDateInDayWindow("02-29", 90));
    EXPECT_TRUE(core::IsDateInDayWindow("02-29", 76));
    EXPECT_FALSE(core::IsDateInDayWindow("02-29", 75));
    EXPECT_FALSE(core::IsDateInDayWindow("02-30", 400));
    // Read as a date of this year it is still none.
    EXPECT_FALSE(core::ParseDateText("02-29"));
}

TEST_F(DateTest, MonthAndDayWithoutAYearFallInTheCurrentYear)
{
    core::ManualClock clock(QDateTime(QDate(2024, 11, 20), QTime(9, 0)));
    core::ScopedClock scoped(clock);
    const std::pair<const char*, QDate> good[] = {
        {"12-20", QDate(2024, 12, 20)}, {"1-5", QDate(2024, 1, 5)},
        {" 3/7 ", QDate(2024, 3, 7)},   {"02-29", QDate(2024, 2, 29)},
    };
    for (const auto& [text, date] : good)
        EXPECT_EQ(core::ParseDateText(text), std::optional<QDate>(date)) << text;
    for (const char* text : {"02-30", "13-01", "00-10", "12-", "12-05-", "1205"})
        EXPECT_FALSE(core::ParseDateText(text)) << text;
    // 29 February exists only in a leap year.
    clock.Set(QDateTime(QDate(2025, 1, 1), QTime(9, 0)));
    EXPECT_FALSE(core::ParseDateText("02-29"));

    // The reminder window's tests read the picker's month-day texts.
    clock.Set(QDateTime(QDate(2024, 11, 20), QTime(9, 0)));
    EXPECT_TRUE(core::IsDateInRange("1980-12-05", "12-01", "12-31"));
    EXPECT_FALSE(core::IsDateInRange("1980-11-30", "12-01", "12-31"));
    EXPECT_TRUE(core::IsDateInDayWindow("12-20", 90));
    EXPECT_TRUE(core::IsDateInDayWindow("02-18", 90));  // next year's, 90 days on
    EXPECT_FALSE(core::IsDateInDayWindow("02-19", 90));
}

TEST_F(DateTest, DayArithmetic)
{
    EXPECT_TRUE(core::IsLeapYear(2000));
    EXPECT_TRUE(core::IsLeapYear(2012));
    EXPECT_FALSE(core::IsLeapYear(1900));
    EXPECT_FALSE(core::IsLeapYear(2013));
    EXPECT_EQ(core::DayOfYear(2013, 1, 1), 1);
    EXPECT_EQ(core::DayOfYear(2013, 1, 3), 60);
    EXPECT_EQ(core::DayOfYear(2012, 1, 3), 61);
    EXPECT_EQ(core::DayOfYear(2012, 31, 12), 366);
    EXPECT_EQ(core::DaysBetween(QDateTime(QDate(2014, 1, 1), QTime(0, 1)),
                                QDateTime(QDate(2013, 12, 31), QTime(23, 59))),
              1);
    EXPECT_EQ(core::DaysBetween(QDateTime(QDate(2016, 3, 1), QTime(12, 0)),
                                QDateTime(QDate(2012, 3, 1), QTime(13, 0))),
              1461);
    EXPECT_EQ(core::DaysBetween(QDateTime(QDate(2013, 5, 5), QTime()),
                                QDateTime(QDate(2013, 5, 5), QTime(23, 0))),
              0);
}

TEST_F(DateTest, CurrentClockIsRestoredAfterScope)
{
    const QDate real = core::CurrentClock().Today();
    {
        core::ManualClock clock(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        core::ScopedClock scoped(clock);
        EXPECT_EQ(core::CurrentClock().Today(), QDate(2001, 1, 1));
        clock.AddSecs(24 * 3600);
        EXPECT_EQ(core::CurrentClock().Today(), QDate(2001, 1, 2));
    }
    EXPECT_LE(qAbs(core::CurrentClock().Today().daysTo(real)), 1);
}

} // namespace
