#pragma once
// The dates of the record queries: the first run's recent window and the checks of a query's
// day edits.
#include "core/time/Clock.h"

#include <QString>

namespace accounts {

// The start of the recent window: three days (259,200 s) before now when today's day of the
// month is greater than 3, else the first of this month. "yyyy-MM-dd".
QString RecentStartDate(const core::Clock& clock = core::CurrentClock());
QString TodayDate(const core::Clock& clock = core::CurrentClock());

// The check of a query's two day edits: empty when they pass, else the text to show. Both must
// be non-empty with a leading integer from 1 to 31, and the first no later than the last; a
// day is not compared with its month's length.
QString CheckQueryDays(const QString& firstDay, const QString& lastDay);
// UI thread: the same check, its refusal shown in a message box. True when the days pass.
bool AcceptQueryDays(const QString& firstDay, const QString& lastDay);

// "<trimmed year-month>-<day as %.2d>": "2013-02" and "5" -> "2013-02-05".
QString QueryDate(const QString& yearMonth, const QString& day);

} // namespace accounts
