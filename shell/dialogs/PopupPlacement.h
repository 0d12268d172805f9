#pragma once
// Where the popup list of a skin combobox goes: right below the combobox, from its left edge and
// as wide as it, in screen coordinates (the combobox's rectangle is in its window's client
// coordinates).
#include <QRect>

namespace platform::skin {
class SkinControl;
}

namespace shell {

// The screen rectangle of a popup `height` pixels tall under `combo`; empty when the combobox
// has no window.
QRect PopupRectUnder(platform::skin::SkinControl* combo, int height);

} // namespace shell
