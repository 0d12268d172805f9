#include "shell/dialogs/PopupPlacement.h"

#include "platform/skin/SkinControl.h"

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
    const QPoint topLeft = owner->mapToGlobal(rect.bottomLeft() + QPoint(0, 1));
    return {topLeft, QSize(rect.width(), height)};
}

} // namespace shell
