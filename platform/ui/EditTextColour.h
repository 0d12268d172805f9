#pragma once
// Gives one edit its own text colour. The skin's style sheet sets every widget's colour, and a
// style sheet outranks a palette; so the colour goes into the edit's palette and into a style
// sheet of the edit's own, which outranks the window's.
#include <QColor>

class QWidget;

namespace platform::ui {

void SetEditTextColour(QWidget* edit, const QColor& colour);

} // namespace platform::ui
