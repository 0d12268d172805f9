/*
 * Keeps an atomic pointer to a clock owned by the caller; while it is null, CurrentClock answers
 * with a static SystemClock.
 */
#include "platform/ui/Clock.h"

#include <atomic>

namespace platform::ui {

namespace {
std::atomic<const Clock*> g_clock{nullptr};
}

const Clock& CurrentClock()
{
    static const SystemClock system;
    const Clock* clock = g_clock.load();
    return clock ? *clock : system;
}

void SetClock(const Clock* clock)
{
    g_clock.store(clock);
}

} // namespace platform::ui
