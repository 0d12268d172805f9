#pragma once
// Runs a piece of work in a child process of its own, so that the peak resident memory the
// kernel reports for it is that work's alone (plus what the child inherits at the fork).
#include <array>
#include <functional>
#include <optional>
#include <utility>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace benchpeak {

// Runs `work` in a child process; returns the child's peak RSS in MiB (negative on failure).
inline double RunInChild(const std::function<bool()>& work)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return double(usage.ru_maxrss) / 1024.0;
}

// Runs `work` in a child process, which fills in a `Report` (plain data) that comes back to this
// process through a pipe; false when the work failed. The report and the child's own usage, none
// on failure.
template <typename Report>
std::optional<std::pair<Report, rusage>> RunReportingChild(const std::function<bool(Report&)>& work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        Report report{};
        _exit(work(report) && write(pipeEnds[1], &report, sizeof report) == ssize_t(sizeof report) ? 0 : 1);
    }
    close(pipeEnds[1]);
    Report report{};
    const bool told = pid > 0 && read(pipeEnds[0], &report, sizeof report) == ssize_t(sizeof report);
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !told)
        return std::nullopt;
    return std::pair{report, usage};
}

// A child process's peak RSS and a reading its work made at its end, in MiB.
struct PeakAndReading {
    double peak = -1.0;
    double reading = -1.0;
};

// Runs `work` in a child process, which returns a reading (negative on failure): the resident
// memory left once it let go of what it made, say. Returns the child's peak RSS beside it (both
// negative on failure).
inline PeakAndReading RunInChildWithReading(const std::function<double()>& work)
{
    const auto child = RunReportingChild<double>([&work](double& reading) {
        reading = work();
        return reading >= 0;
    });
    if (!child)
        return {};
    return {double(child->second.ru_maxrss) / 1024.0, child->first};
}

// The peaks of a child process and of the processes it started and waited for, in MiB.
struct Peaks {
    double self = -1.0;
    double itsChildren = -1.0; // the largest of them
};

// Runs `work` in a child process; returns its peak RSS and its own children's (negative on failure).
inline Peaks RunInChildWithItsChildren(const std::function<bool()>& work)
{
    using Reported = std::array<long, 2>;
    const auto child = RunReportingChild<Reported>([&work](Reported& peaks) {
        if (!work())
            return false;
        rusage self{}, children{};
        getrusage(RUSAGE_SELF, &self);
        getrusage(RUSAGE_CHILDREN, &children);
        peaks = {self.ru_maxrss, children.ru_maxrss};
        return true;
    });
    if (!child)
        return {};
    return {double(child->first[0]) / 1024.0, double(child->first[1]) / 1024.0};
}

} // namespace benchpeak
