#pragma once
// The skin the program's windows attach to (the application's root skin object). Set once at
// start-up (and by tests); read from any thread.
#include "platform/skin/SkinStyle.h"

namespace platform::ui {

platform::skin::SkinStyle* CurrentSkin();
void SetCurrentSkin(platform::skin::SkinStyle* style);

} // namespace platform::ui
