#pragma once
// Import reads given up while they still run: 取消 on a read that waits in the system (a file on
// a stalled network folder, a device) leaves its thread behind. A read that ends is let go as it
// ends (a thread of the registry, started with the first read given up, joins it), so reads given
// up one after another keep no thread, nor its stack, once they ended. The program's exit waits
// for the reads still running a bounded time and then ends without them. A read touches no
// widget and no database (it reads the file into memory its own thread owns) and its result is
// dropped: once given up it posts nothing back either. But a read still waiting may wake at any
// moment and go on through the readers, the log and Qt's own state, so once reads are left the
// process ends at once (EndLeavingGivenUpReads) instead of running the exit's destructors, which
// free that state under it. Of the registry, a read touches only what it owns together with it
// (its ReadEnd and the EndBell it rings), never the registry itself, which a program that ends
// without the exit's wait destroys.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace shell {

// How long the exit waits, in all, for the given-up reads.
inline constexpr std::chrono::milliseconds kGivenUpReadExitWait{1000};

// What tells the registry that one of its reads ended (GivenUpReads.cpp).
struct EndBell;

// Marked by a read's thread as its very last step.
class ReadEnd {
public:
    void Mark();
    bool Ended();
    // True when marked by `deadline`.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    // Rings `bell` when marked, at once when marked already. The bell is owned with the end: a
    // read that ends after the registry went (a program that left it) rings one still there.
    void RingOnEnd(std::shared_ptr<EndBell> bell);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
    std::shared_ptr<EndBell> m_bell;
};

// Hands over a read's thread that was given up while it still ran.
void AdoptGivenUpRead(std::thread thread, std::shared_ptr<ReadEnd> end);

// Stops letting reads go as they end, then waits up to `wait` in all: the reads that end meanwhile
// are joined, the others are left to end with the process. Returns how many were left. Reads
// given up later are let go as they end again.
int LeaveGivenUpReads(std::chrono::milliseconds wait = kGivenUpReadExitWait);

// The reads given up and not let go yet.
int GivenUpReadCount();

// Ends the process with `status` and without its exit handlers and static destructors (handlers
// registered with at_quick_exit still run): the end of a program that left given-up reads. What
// it must close (the database, its windows) is closed before; standard streams are flushed here.
[[noreturn]] void EndLeavingGivenUpReads(int status);

} // namespace shell
