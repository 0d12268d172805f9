#pragma once
// Ends HTTP transfers from another thread. A task binds a TransferAbort to its thread with
// ScopedTransferAbort; every transfer started on that thread watches it, and Abort() makes
// a transfer in flight (connecting, sending, waiting or receiving) end at once with a failure.
// The local database refuses the thread's opens and statements once it is aborted too.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace core {

class TransferAbort {
public:
    // Sticky: once aborted, every later transfer watching this object fails at once.
    void Abort();
    bool IsAborted() const { return m_aborted.load(); }

    // Transfers register a wake-up so an abort interrupts their wait.
    using WakeFn = void (*)(void*);
    void AddWaiter(void* handle, WakeFn wake);
    void RemoveWaiter(void* handle);

private:
    std::atomic<bool> m_aborted{false};
    std::mutex m_mutex;
    std::vector<std::pair<void*, WakeFn>> m_waiters;
};

// The abort object bound to the calling thread, or null.
std::shared_ptr<TransferAbort> CurrentTransferAbort();

// Binds an abort object to the calling thread for the scope (nesting restores the outer one).
class ScopedTransferAbort {
public:
    explicit ScopedTransferAbort(std::shared_ptr<TransferAbort> abort);
    ~ScopedTransferAbort();
    ScopedTransferAbort(const ScopedTransferAbort&) = delete;
    ScopedTransferAbort& operator=(const ScopedTransferAbort&) = delete;

private:
    std::shared_ptr<TransferAbort> m_previous;
};

} // namespace core
