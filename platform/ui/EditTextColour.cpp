/*
 * Sets the colour both in the edit's palette and in a style sheet of its own. The style sheet call
 * replaces any sheet the edit had before.
 */
#include "platform/ui/EditTextColour.h"

#include <QPalette>
#include <QWidget>

namespace platform::ui {

void SetEditTextColour(QWidget* edit, const QColor& colour)
{
    if (!edit)
        return;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, colour);
    edit->setPalette(palette);
    edit->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

} // namespace platform::ui
