#pragma once
// A length limit on what the user types or pastes into an edit. Text the program sets stays
// whole, even when longer (a remembered 25-character company name shows in full); the user can
// then shorten it but not lengthen it. QLineEdit::setMaxLength would cut both, so every window
// with a length limit uses this instead.
class QWidget;

namespace platform::ui {

// `edit` is the native edit of a skin edit (SkinControl::GetEditHwnd); other widgets are left
// alone. The limit counts UTF-16 units and never splits a surrogate pair.
void LimitTypedText(QWidget* edit, int maxLength);

// Shows every character of the edit as '*'.
void ShowAsPassword(QWidget* edit);

} // namespace platform::ui
