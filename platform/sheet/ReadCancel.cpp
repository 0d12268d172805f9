/*
 * Keeps, per thread, a pointer to the cancel flag of the read running there. ScopedReadCancel sets
 * it and restores the earlier one on exit, so scopes nest.
 */
#include "platform/sheet/ReadCancel.h"

namespace platform::sheet {

namespace {
thread_local const std::atomic<bool>* t_cancelled = nullptr;
} // namespace

ScopedReadCancel::ScopedReadCancel(const std::atomic<bool>& cancelled) : m_previous(t_cancelled)
{
    t_cancelled = &cancelled;
}

ScopedReadCancel::~ScopedReadCancel()
{
    t_cancelled = m_previous;
}

bool ReadCancelled()
{
    return t_cancelled && t_cancelled->load(std::memory_order_relaxed);
}

const std::atomic<bool>* CurrentReadCancel()
{
    return t_cancelled;
}

} // namespace platform::sheet
