/*
 * Builds the entries of the two month pickers from today's date and shows them in a popup list
 * under the combobox. Each Show function reads today from the current clock, builds its entries
 * and passes them to ShowPicker with a height; ShowPicker places the popup and runs it.
 */
#include "accounts/records/MonthPickers.h"

#include "core/time/Clock.h"
#include "shell/dialogs/CNoActiveWnd.h"
#include "shell/dialogs/PopupPlacement.h"

namespace accounts {
namespace {

int ShowPicker(QWidget* owner, platform::skin::SkinControl* combo, const QStringList& entries, int height)
{
    const QRect place = shell::PopupRectUnder(combo, height);
    // With no place under the combobox, nothing is shown; the result is 0 either way.
    if (place.isNull())
        return 0;
    shell::CNoActiveWnd popup;
    popup.m_listItems = entries;
    popup.ShowPopupList(owner, place.x(), place.y(), place.width(), place.height(), combo);
    return 0;
}

} // namespace

QStringList YearMonthPickerEntries(const QDate& today)
{
    QStringList entries;
    if (!today.isValid())
        return entries;
    // Counting back from the first of this month: in January the entries are last year's November
    // and December, then this January.
    const QDate first(today.year(), today.month(), 1);
    for (int back = 2; back >= 0; --back) {
        const QDate month = first.addMonths(-back);
        entries << QStringLiteral("%1-%2").arg(month.year()).arg(month.month(), 2, 10, QLatin1Char('0'));
    }
    return entries;
}

QStringList MonthPickerEntries(const QDate& today)
{
    QStringList entries;
    if (!today.isValid())
        return entries;
    // Months of 0 or less are skipped. In February the loop runs over 0, 1 and 2 and gives "1",
    // "2"; from March on it always gives three entries.
    for (int month = today.month() - 2; month <= today.month(); ++month)
        if (month > 0)
            entries << QString::number(month);
    return entries;
}

int ShowYearMonthPicker(QWidget* owner, platform::skin::SkinControl* combo)
{
    return ShowPicker(owner, combo, YearMonthPickerEntries(core::CurrentClock().Today()), kYearMonthPickerHeight);
}

int ShowMonthPicker(QWidget* owner, platform::skin::SkinControl* combo)
{
    const QStringList entries = MonthPickerEntries(core::CurrentClock().Today());
    // The height follows the entry count, so January's single entry gets a one-row popup.
    return ShowPicker(owner, combo, entries, MonthPickerHeight(static_cast<int>(entries.size())));
}

} // namespace accounts
