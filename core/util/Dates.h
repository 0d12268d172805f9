#pragma once
// Date texts of the pages and the database: normalising, formatting and the birthday tests.
#include "core/time/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace core {

// Reads a date, optionally followed by a time, as the pages and the database write it:
// "2013-02-05", "2013/2/5", "2013.2.5", "2013年2月5日", each optionally with " 10:20[:30]",
// a month and day without a year ("12-05", "3/7": that day in the clock's current year), or the
// system locale's short or long date format. The date must exist.
std::optional<QDate> ParseDateText(const QString& text, const Clock& clock = CurrentClock());

// "2013/2/5" or "2013-2-5" -> "2013-02-05". The three numbers are read as written (a year, a
// month and a day, not checked against the calendar); text after the third number is ignored.
// False for an empty text, a text without '/' or '-', or fewer than three numbers ("2013/2").
bool StringToDateFormat(const QString& text, QString& out);

// Any date ParseDateText reads -> "yyyy/MM/dd". False (out untouched) when it cannot be read.
bool FormatDateSlash(const QString& text, QString& out);

// True when all three parse and the date's month and day lie from start's to end's, the years
// written ignored (a month and day alone may be 29 February in any year). The range is taken from
// start's next anniversary (NextAnniversary from today) to the first of end's on or after it, so
// a range whose start comes after its end in the year runs across the year's end ("12-20" to
// "01-10" holds 31 December and 5 January), and a 29 February falls on 28 February when the range
// passes February of a common year.
bool IsDateInRange(const QString& date, const QString& start, const QString& end,
                   const Clock& clock = CurrentClock());

// The first day on or after `from` that has the month and day of `monthDay` (the year of
// `monthDay` is not looked at). A 29 February falls on 28 February in a common year.
QDate NextAnniversary(const QDate& monthDay, const QDate& from);

// True when the date parses (a month and day alone may be 29 February in any year) and its next
// anniversary (today counts as not passed) is at most `days` days after today. A 29 February
// falls on 28 February in a common year.
bool IsDateInDayWindow(const QString& date, int days, const Clock& clock = CurrentClock());

// Calendar days from the earlier date to the later one; the time of day is ignored.
qint64 DaysBetween(const QDateTime& later, const QDateTime& earlier);

bool IsLeapYear(int year);

// The day's number within its year (1 January = 1). Month is clamped to 1..12; the day is
// added as given.
int DayOfYear(int year, int day, int month);

} // namespace core
