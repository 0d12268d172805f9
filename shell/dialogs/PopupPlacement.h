#pragma once
// Where the popup list of a skin combobox goes: right below the combobox, from its left edge and
// as wide as it, in screen coordinates (the combobox's rectangle is in its window's client
// coordinates).
#include <QRect>
#include <QStringList>

namespace platform::skin {
class SkinControl;
}

namespace shell {

// The screen rectangle of a popup `height` pixels tall under `combo`; empty when the combobox
// has no window.
QRect PopupRectUnder(platform::skin::SkinControl* combo, int height);

// Opens the popup list of `combo` with `items` under it, `height` pixels tall, and returns when it
// has closed (a pick sets the combobox's text and tells the combobox's window). Nothing happens
// without items or when the combobox has no window.
void ShowPopupListUnder(platform::skin::SkinControl* combo, const QStringList& items, int height);

} // namespace shell
