/*
 * Computes the date strings of the record queries and checks their day edits. CheckQueryDays
 * returns the refusal text that AcceptQueryDays shows, and QueryDate joins a year-month with a
 * day.
 */
#include "accounts/records/RecordDates.h"

#include "core/net/ApiReply.h"
#include "shell/dialogs/CShowMsgDlg.h"

namespace accounts {

QString RecentStartDate(const core::Clock& clock)
{
    const QDateTime now = clock.Now();
    // On the 10th the window starts on the 7th. On the 3rd or earlier, going three days back would
    // cross into last month, so the 1st of this month is used.
    if (now.date().day() > 3)
        return now.addSecs(-259200).date().toString(QStringLiteral("yyyy-MM-dd"));
    return now.date().toString(QStringLiteral("yyyy-MM")) + QStringLiteral("-01");
}

QString TodayDate(const core::Clock& clock)
{
    return clock.Now().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString CheckQueryDays(const QString& firstDay, const QString& lastDay)
{
    // Only the leading integer of each edit counts.
    const long long first = core::LeadingDecimal(firstDay);
    const long long last = core::LeadingDecimal(lastDay);
    const auto inMonth = [](long long day) { return day >= 1 && day <= 31; };
    if (firstDay.isEmpty() || lastDay.isEmpty() || !inMonth(first) || !inMonth(last))
        return QStringLiteral("日期填写不正确，请重新填写！");
    // Only the days are compared; each edit's month is not considered here.
    if (first > last)
        return QStringLiteral("开始日期不能晚于结束日期，请重新填写！");
    return QString();
}

bool AcceptQueryDays(const QString& firstDay, const QString& lastDay)
{
    const QString refusal = CheckQueryDays(firstDay, lastDay);
    if (refusal.isEmpty())
        return true;
    shell::CShowMsgDlg box(refusal);
    box.DoModal();
    return false;
}

QString QueryDate(const QString& yearMonth, const QString& day)
{
    // The day is padded to two digits: 5 becomes "05".
    return QStringLiteral("%1-%2").arg(yearMonth.trimmed()).arg(core::LeadingDecimal(day), 2, 10, QLatin1Char('0'));
}

} // namespace accounts
