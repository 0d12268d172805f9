#pragma once
// Where the popup list of a skin combobox goes and how big it is: right below the combobox, from
// its left edge, at least as wide as it, in screen coordinates (the combobox's rectangle is in its
// window's client coordinates), and as high as the rows it shows whole.
#include <QRect>
#include <QStringList>

#include <functional>

namespace platform::skin {
class SkinControl;
}

namespace shell {

// The height of one row of a popup list: the popup draws its rows this high, and the openers size
// their popups in rows of it.
inline constexpr int kPopupListRowHeight = 22;

// The height of a popup that shows `rows` rows whole: the rows and the list's border above and
// below.
constexpr int PopupListHeight(qsizetype rows)
{
    return int(rows) * kPopupListRowHeight + 2;
}

// The height of a popup of `rows` rows that shows at most `maxRows` of them whole and scrolls the rest.
constexpr int PopupListHeight(qsizetype rows, qsizetype maxRows)
{
    return PopupListHeight(rows < maxRows ? rows : maxRows);
}

// The screen rectangle of a popup `height` pixels tall under `combo`; empty when the combobox
// has no window. The popup widens itself to its widest item when it opens.
QRect PopupRectUnder(platform::skin::SkinControl* combo, int height);

// Opens the popup list of `combo` with `items` under it, `height` pixels tall, and returns when it
// has closed (a pick sets the combobox's text and tells the combobox's window). Nothing happens
// without items or when the combobox has no window.
void ShowPopupListUnder(platform::skin::SkinControl* combo, const QStringList& items, int height);

// The same for a long list: `count` rows whose texts are made only as they are drawn or picked
// (row i reads textOf(i), none wider than the last row's).
void ShowPopupListUnder(platform::skin::SkinControl* combo, int count, std::function<QString(int)> textOf, int height);

} // namespace shell
