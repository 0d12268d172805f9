/*
 * Keeps one time-out set for the whole process behind a mutex, so each read gets a whole copy even
 * while another thread sets it.
 */
#include "core/net/HttpTimeouts.h"

#include <mutex>

namespace core {
namespace {
std::mutex g_mutex;
HttpTimeouts g_timeouts;
} // namespace

HttpTimeouts CurrentHttpTimeouts()
{
    std::lock_guard lock(g_mutex);
    return g_timeouts;
}

void SetHttpTimeouts(const HttpTimeouts& timeouts)
{
    std::lock_guard lock(g_mutex);
    g_timeouts = timeouts;
}

} // namespace core
