/*
 * Serves the process-wide clock as an atomic pointer, null meaning the never-destroyed system
 * clock, so readers on other threads see a fully built clock; ManualClock guards its time with a
 * mutex.
 */
#include "core/time/Clock.h"

#include <atomic>

namespace core {
namespace {

// Never destroyed: a thread may still use it while exit() runs.
const SystemClock& g_systemClock = *new SystemClock;
std::atomic<const Clock*> g_current{nullptr};

} // namespace

QDateTime ManualClock::Now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

void ManualClock::Set(const QDateTime& now)
{
    std::lock_guard lock(m_mutex);
    m_now = now;
}

void ManualClock::AddSecs(qint64 seconds)
{
    std::lock_guard lock(m_mutex);
    m_now = m_now.addSecs(seconds);
}

const Clock& CurrentClock()
{
    const Clock* clock = g_current.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : g_systemClock;
}

const Clock* SetCurrentClock(const Clock* clock)
{
    // The old pointer is returned so ScopedClock can restore it.
    return g_current.exchange(clock, std::memory_order_acq_rel);
}

} // namespace core
