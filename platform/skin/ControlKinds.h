#pragma once
// The kinds of control a layout can hold (library-internal). Each kind draws itself with a Qt
// widget and gives the kind-specific operations their meaning.
#include "platform/skin/SkinControl.h"

#include <QPointer>

#include <memory>

namespace platform::skin {

// Makes the control for a layout element's tag, or null for a tag no kind knows.
std::unique_ptr<SkinControl> MakeControlOfKind(const QString& tag);

// Gives the native windows hosted in placeholders under `control` back to `host` (hidden), so
// that taking the layout's widgets down never deletes the program's own windows.
void ReturnHostedChildren(SkinControl* control, QWidget* host);

} // namespace platform::skin
