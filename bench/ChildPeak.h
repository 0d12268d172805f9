#pragma once
// Runs a piece of work in a child process of its own, so that the peak resident memory the
// kernel reports for it is that work's alone (plus what the child inherits at the fork).
#include <functional>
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
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        const double reading = work();
        _exit(reading >= 0 && write(pipeEnds[1], &reading, sizeof reading) == ssize_t(sizeof reading) ? 0 : 1);
    }
    close(pipeEnds[1]);
    double reading = -1.0;
    const bool told = pid > 0 && read(pipeEnds[0], &reading, sizeof reading) == ssize_t(sizeof reading);
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !told)
        return {};
    return {double(usage.ru_maxrss) / 1024.0, reading};
}

// The peaks of a child process and of the processes it started and waited for, in MiB.
struct Peaks {
    double self = -1.0;
    double itsChildren = -1.0; // the largest of them
};

// Runs `work` in a child process; returns its peak RSS and its own children's (negative on failure).
inline Peaks RunInChildWithItsChildren(const std::function<bool()>& work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        if (!work())
            _exit(1);
        rusage self{}, children{};
        getrusage(RUSAGE_SELF, &self);
        getrusage(RUSAGE_CHILDREN, &children);
        const long peaks[2] = {self.ru_maxrss, children.ru_maxrss};
        _exit(write(pipeEnds[1], peaks, sizeof peaks) == ssize_t(sizeof peaks) ? 0 : 1);
    }
    close(pipeEnds[1]);
    long peaks[2] = {};
    const bool told = pid > 0 && read(pipeEnds[0], peaks, sizeof peaks) == ssize_t(sizeof peaks);
    close(pipeEnds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !told)
        return {};
    return {double(peaks[0]) / 1024.0, double(peaks[1]) / 1024.0};
}

} // namespace benchpeak
