/*
 * Keeps the skin in an atomic pointer that any thread may read; it only stores the pointer and
 * never deletes it.
 */
#include "platform/ui/CurrentSkin.h"

#include <atomic>

namespace platform::ui {

namespace {
std::atomic<platform::skin::SkinStyle*> g_style{nullptr};
}

platform::skin::SkinStyle* CurrentSkin()
{
    return g_style.load();
}

void SetCurrentSkin(platform::skin::SkinStyle* style)
{
    g_style.store(style);
}

} // namespace platform::ui
