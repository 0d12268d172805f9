/*
 * Places a skin combobox's popup list right under it in screen coordinates and opens it, either
 * with ready texts or with a row count whose texts a callback makes.
 */
#include "shell/dialogs/PopupPlacement.h"

#include "platform/skin/SkinControl.h"
#include "shell/dialogs/CNoActiveWnd.h"

#include <QWidget>

namespace shell {

QRect PopupRectUnder(platform::skin::SkinControl* combo, int height)
{
    if (!combo)
        return {};
    QWidget* owner = combo->GetOwnerHwnd();
    if (!owner)
        return {};
    const QRect rect = combo->GetRect();
    // bottomLeft is the combobox's last pixel row, so one more starts the popup just below it; the
    // point is mapped from the owner's client coordinates to the screen.
    const QPoint topLeft = owner->mapToGlobal(rect.bottomLeft() + QPoint(0, 1));
    return {topLeft, QSize(rect.width(), height)};
}

void ShowPopupListUnder(platform::skin::SkinControl* combo, const QStringList& items, int height)
{
    const QRect rect = PopupRectUnder(combo, height);
    // Nothing opens without items, or when no combobox or window gave a rectangle.
    if (items.isEmpty() || rect.isNull())
        return;
    // The popup lives on this stack frame, so it must close before this returns.
    CNoActiveWnd popup;
    popup.m_listItems = items;
    popup.ShowPopupList(combo->GetOwnerHwnd(), rect.x(), rect.y(), rect.width(), rect.height(), combo);
}

void ShowPopupListUnder(platform::skin::SkinControl* combo, int count, std::function<QString(int)> textOf, int height)
{
    const QRect rect = PopupRectUnder(combo, height);
    if (count <= 0 || !textOf || rect.isNull())
        return;
    CNoActiveWnd popup;
    popup.m_nItemCount = count;
    popup.m_itemText = std::move(textOf);
    popup.ShowPopupList(combo->GetOwnerHwnd(), rect.x(), rect.y(), rect.width(), rect.height(), combo);
}

} // namespace shell
