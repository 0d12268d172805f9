#pragma once
// Runs a piece of work in a child process of its own, so that the peak resident memory the
// kernel reports for it is that work's alone (plus what the child inherits at the fork).
#include <functional>
#include <sys/resource.h>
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

} // namespace benchpeak
