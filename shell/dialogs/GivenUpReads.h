#pragma once
// Import reads given up while they still run: 取消 on a read that waits in the system (a file on
// a stalled network folder, a device) leaves its thread behind. The program's exit waits for such
// reads a bounded time and then ends without them. A read touches no widget and no database (it
// reads the file into memory its own thread owns) and its result is dropped: once given up it
// posts nothing back either. But a read still waiting may wake at any moment and go on through
// the readers, the log and Qt's own state, so once reads are left the process ends at once
// (EndLeavingGivenUpReads) instead of running the exit's destructors, which free that state
// under it.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace shell {

// How long the exit waits, in all, for the given-up reads.
inline constexpr std::chrono::milliseconds kGivenUpReadExitWait{1000};

// Marked by a read's thread as its very last step.
class ReadEnd {
public:
    void Mark();
    // True when marked by `deadline`.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
};

// Hands over a read's thread that was given up while it still ran.
void AdoptGivenUpRead(std::thread thread, std::shared_ptr<ReadEnd> end);

// Waits up to `wait` in all: the reads that end meanwhile are joined, the others are left to end
// with the process. Returns how many were left.
int LeaveGivenUpReads(std::chrono::milliseconds wait = kGivenUpReadExitWait);

int GivenUpReadCount();

// Ends the process with `status` and without its exit handlers and static destructors (handlers
// registered with at_quick_exit still run): the end of a program that left given-up reads. What
// it must close (the database, its windows) is closed before; standard streams are flushed here.
[[noreturn]] void EndLeavingGivenUpReads(int status);

} // namespace shell
