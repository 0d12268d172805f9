#pragma once
// What the window benchmarks share: the shipped skin loaded once and made current, and a named
// control of a window.
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinStyle.h"
#include "platform/skin/SkinWindow.h"
#include "platform/ui/CurrentSkin.h"

namespace benchskin {

// The shipped blue skin, current from the first call on; null when it cannot be loaded.
inline platform::skin::SkinStyle* LoadShippedSkin()
{
    static platform::skin::SkinStyle* skin = [] {
        auto* style = platform::skin::duLoadStyleW(QStringLiteral(QUILLET_SOURCE_DIR "/skin/blue/config.xml"));
        if (style)
            platform::ui::SetCurrentSkin(style);
        return style;
    }();
    return skin;
}

inline platform::skin::SkinControl* Find(QWidget* hwnd, const char* name)
{
    platform::skin::SkinWindow* window = platform::ui::CurrentSkin()->GetSkinWindow(hwnd);
    return window ? window->FindControl(QString::fromLatin1(name)) : nullptr;
}

} // namespace benchskin
