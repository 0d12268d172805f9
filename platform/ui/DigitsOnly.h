#pragma once
// A digits-only edit, as the number fields of the pages are: what the user types or pastes may
// hold only the digits 0-9. White space in it is dropped, so a number pasted with blanks around
// it keeps its digits; any other character refuses the whole change. Text the program sets is
// not checked. (A length limit on what is typed is LimitTypedText's.)
class QWidget;

namespace platform::ui {

// `edit` is the native edit of a skin edit (SkinControl::GetEditHwnd); other widgets are left
// alone.
// `fullWidth` takes the full-width digits as well (the number edits of the send pages, which a
// Chinese input method types into). A second call replaces the first one's rule.
void AcceptDigitsOnly(QWidget* edit, bool fullWidth = false);

} // namespace platform::ui
