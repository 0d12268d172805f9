#pragma once
// The popups of the record and report queries' month comboboxes: the year-month picker offers
// this month and the two before it as "2013-02", the month picker the same months of this year
// as bare numbers ("1", "2"). Built anew from the clock on every opening; a pick writes the text
// into the combobox and the query reads it when it runs.
#include "shell/dialogs/PopupPlacement.h"

#include <QDate>
#include <QStringList>

class QWidget;

namespace platform::skin {
class SkinControl;
}

namespace accounts {

// Oldest first: always three "%d-%.2d" entries, back into last year in January and February.
QStringList YearMonthPickerEntries(const QDate& today);
// Oldest first: the months of this year among the last three, "%d".
QStringList MonthPickerEntries(const QDate& today);

// The popups' heights: three rows, and a row per entry.
inline constexpr int kYearMonthPickerHeight = shell::PopupListHeight(3);
inline int MonthPickerHeight(int entries) { return shell::PopupListHeight(entries); }

// UI thread: open the picker under `combo` of the window `owner` (the main window, or the
// balance-record detail dialog); return when it closes. Always 0.
int ShowYearMonthPicker(QWidget* owner, platform::skin::SkinControl* combo);
int ShowMonthPicker(QWidget* owner, platform::skin::SkinControl* combo);

} // namespace accounts
