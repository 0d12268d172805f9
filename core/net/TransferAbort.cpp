/*
 * Binds an abort object to each thread through a thread-local slot, which ScopedTransferAbort
 * swaps in and restores. Abort sets a sticky flag and then calls every registered wake function
 * while holding the mutex.
 */
#include "core/net/TransferAbort.h"

#include <algorithm>

namespace core {
namespace {
thread_local std::shared_ptr<TransferAbort> t_current;
}

void TransferAbort::Abort()
{
    m_aborted = true;
    std::lock_guard lock(m_mutex);
    // Wake functions run under the non-recursive mutex, so a wake function must not call AddWaiter
    // or RemoveWaiter on the same object.
    for (const auto& [handle, wake] : m_waiters)
        wake(handle);
}

void TransferAbort::AddWaiter(void* handle, WakeFn wake)
{
    std::lock_guard lock(m_mutex);
    m_waiters.emplace_back(handle, wake);
}

void TransferAbort::RemoveWaiter(void* handle)
{
    std::lock_guard lock(m_mutex);
    // Every entry with this handle is removed, including duplicates.
    m_waiters.erase(std::remove_if(m_waiters.begin(), m_waiters.end(),
                                   [handle](const auto& w) { return w.first == handle; }),
                    m_waiters.end());
}

std::shared_ptr<TransferAbort> CurrentTransferAbort()
{
    return t_current;
}

ScopedTransferAbort::ScopedTransferAbort(std::shared_ptr<TransferAbort> abort)
    : m_previous(std::move(t_current))
{
    t_current = std::move(abort);
}

ScopedTransferAbort::~ScopedTransferAbort()
{
    t_current = std::move(m_previous);
}

} // namespace core
