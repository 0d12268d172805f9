#pragma once
// Edits that take digits only, up to a number of characters (the native edit's number style and
// text limit). Typed and pasted text pass the same rule: white space is dropped (a pasted number
// keeps its digits without the blanks around it), any other character but 0-9 refuses the whole
// change, and so does a change that would leave more than the limit.
class QWidget;

namespace platform::ui {

// Gives a one-line edit (a skin edit's GetEditHwnd) the rule; false when `edit` is not one.
bool SetDigitsOnly(QWidget* edit, int maxLength);

} // namespace platform::ui
