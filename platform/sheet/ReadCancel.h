#pragma once
// A sheet read on a worker thread that its window may give up. While a flag is current on the
// reading thread (ScopedReadCancel), the .xlsx and CSV readers look at it as they go and fail
// once it is set, so a given-up read ends soon instead of reading the whole file.
#include <atomic>

namespace platform::sheet {

class ScopedReadCancel {
public:
    explicit ScopedReadCancel(const std::atomic<bool>& cancelled);
    ~ScopedReadCancel();
    ScopedReadCancel(const ScopedReadCancel&) = delete;
    ScopedReadCancel& operator=(const ScopedReadCancel&) = delete;

private:
    const std::atomic<bool>* m_previous;
};

// True when the read of this thread was given up.
bool ReadCancelled();

// The flag of this thread's read, for threads that help it (each opens a ScopedReadCancel with
// it); null when none is current.
const std::atomic<bool>* CurrentReadCancel();

// The error of a read that stopped because it was given up.
inline constexpr const char* kReadCancelledError = "the read was cancelled";

} // namespace platform::sheet
