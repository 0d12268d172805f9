#include "updater/PatchStartChild.h"

#include "core/sys/ChildDescriptors.h"

#include <cerrno>
#include <cstdint>

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace updater {
namespace {

// The kernel's struct sigaction, not the C library's: the handler comes first on every
// architecture, and all zero is the default action with no flags and an empty mask.
struct KernelSigaction {
    std::uintptr_t words[4];
};

// The size of the kernel's signal set, which rt_sigaction and rt_sigprocmask take.
constexpr long kKernelSigsetBytes = 8;

[[noreturn]] void EndChild()
{
    ::syscall(SYS_exit_group, 127);
    __builtin_unreachable();
}

} // namespace

std::function<void()> PatchStartChildSteps(pid_t updater, int reportEnd, const sigset_t& before)
{
    return [updater, reportEnd, before] {
        // The starting thread's errno is shared: a failed call's is put back.
        const int savedErrno = errno;
        ::syscall(SYS_setpgid, 0, 0);
        for (long signal = 1; signal <= 64; ++signal) {
            if (signal == SIGKILL || signal == SIGSTOP)
                continue;
            KernelSigaction action = {};
            if (::syscall(SYS_rt_sigaction, signal, nullptr, &action, kKernelSigsetBytes) != 0)
                continue;
            const auto handler = action.words[0];
            if (handler == reinterpret_cast<std::uintptr_t>(SIG_DFL) ||
                handler == reinterpret_cast<std::uintptr_t>(SIG_IGN))
                continue;
            const KernelSigaction byDefault = {};
            ::syscall(SYS_rt_sigaction, signal, &byDefault, nullptr, kKernelSigsetBytes);
        }
        ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &before, nullptr, kKernelSigsetBytes);
        core::CloseInheritedDescriptorsAtExec();
        ::syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
        if (::syscall(SYS_getppid) != updater)
            EndChild();
        const auto self = static_cast<pid_t>(::syscall(SYS_getpid));
        if (::syscall(SYS_write, reportEnd, &self, sizeof self) != static_cast<long>(sizeof self))
            EndChild();
        errno = savedErrno;
    };
}

} // namespace updater
