#pragma once
// The calling thread's time, in ns: since some fixed moment, and spent on a processor or waiting
// for one (the scheduler's own count, /proc/thread-self/schedstat). What the wall time adds to
// the latter two is the time the thread slept, however busy the machine. Read without Qt, so
// that it may be asked while the process ends.
#include <chrono>
#include <cstdio>

namespace testsupport {

struct ThreadTimes {
    long long wall = 0;
    long long running = 0;
    long long waiting = 0;
};

inline ThreadTimes ThreadTimesNow()
{
    ThreadTimes times;
    times.wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count();
    if (std::FILE* stat = std::fopen("/proc/thread-self/schedstat", "r")) {
        if (std::fscanf(stat, "%lld %lld", &times.running, &times.waiting) != 2)
            times.running = times.waiting = 0;
        std::fclose(stat);
    }
    return times;
}

// How long the thread slept between `from` and `to`.
inline std::chrono::milliseconds SleptBetween(const ThreadTimes& from, const ThreadTimes& to)
{
    const long long slept =
        (to.wall - from.wall) - (to.running - from.running) - (to.waiting - from.waiting);
    return std::chrono::milliseconds(slept / 1000000);
}

} // namespace testsupport
