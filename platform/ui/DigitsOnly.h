#pragma once
// A digits-only edit, as the number fields of the pages are: what the user types or pastes may
// hold only the digits 0-9, and at most `maxDigits` of them (0: no limit). Text the program sets
// is not checked, so a longer value it puts there shows whole.
class QWidget;

namespace platform::ui {

// `edit` is the native edit of a skin edit (SkinControl::GetEditHwnd); other widgets are left
// alone.
void AcceptDigitsOnly(QWidget* edit, int maxDigits = 0);

} // namespace platform::ui
