// Test shim, preloaded into UpDate (LD_PRELOAD): the exec of the patch program (a path that ends
// in /lib/Mendrel) stalls UPDATER_EXEC_STALL_SECONDS seconds before it is made, as an exec from a
// disk that hangs would, so that a test can end UpDate while its patch program is created but not
// yet running. It reports, a line each, in the file UPDATER_EXEC_STALL names: "stalling <pid>
// <sigterm>" as the stall begins, where <sigterm> is "ends" when a SIGTERM would end the process
// at once (neither blocked, caught nor ignored) and "held" otherwise; "interrupted" when a signal
// handler ran during the stall; "exec" once it is over.
// With UPDATER_EXEC_STALL_HELD=1 the stall stands for one inside the kernel, where no signal acts
// but SIGKILL: SIGTERM is blocked for it, and "asked" is reported once a SIGTERM is pending.
// Without the first two variables every exec is made at once. QProcess's child calls execv
// (execve when it is given an environment), and glibc's execv calls its own execve past any shim:
// both are here.
//
// It runs in the child between its creation and its exec, which shares the updater's memory: only
// system calls and what the constructor read from the environment beforehand.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

char g_report[4096];
int g_stallSeconds = 0;
bool g_held = false;

__attribute__((constructor)) void ReadStall()
{
    const char* report = std::getenv("UPDATER_EXEC_STALL");
    const char* seconds = std::getenv("UPDATER_EXEC_STALL_SECONDS");
    if (!report || !seconds || std::strlen(report) >= sizeof g_report)
        return;
    std::strcpy(g_report, report);
    g_stallSeconds = std::atoi(seconds);
    const char* held = std::getenv("UPDATER_EXEC_STALL_HELD");
    g_held = held && std::strcmp(held, "1") == 0;
}

bool IsPatchProgram(const char* path)
{
    static constexpr char kEnd[] = "/lib/Mendrel";
    const std::size_t length = std::strlen(path);
    return length >= sizeof kEnd - 1 && std::memcmp(path + length - (sizeof kEnd - 1), kEnd, sizeof kEnd - 1) == 0;
}

void Report(const char* line, std::size_t length)
{
    const int fd = ::open(g_report, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, line, length);
    ::close(fd);
}

bool SigtermEnds()
{
    sigset_t blocked;
    struct sigaction action = {};
    return ::sigprocmask(SIG_BLOCK, nullptr, &blocked) == 0 && !::sigismember(&blocked, SIGTERM) &&
           ::sigaction(SIGTERM, nullptr, &action) == 0 && action.sa_handler == SIG_DFL;
}

// The kernel's signal sets, as rt_sigprocmask and rt_sigpending take them.
using KernelSigset = unsigned long long;
constexpr KernelSigset kSigtermBit = 1ULL << (SIGTERM - 1);

bool SigtermPending()
{
    KernelSigset pending = 0;
    return ::syscall(SYS_rt_sigpending, &pending, sizeof pending) == 0 && (pending & kSigtermBit) != 0;
}

void Stall()
{
    if (g_held) {
        const KernelSigset block = kSigtermBit;
        ::syscall(SYS_rt_sigprocmask, SIG_BLOCK, &block, nullptr, sizeof block);
    }
    char line[48] = "stalling ";
    std::size_t at = std::strlen(line);
    char digits[16];
    std::size_t count = 0;
    for (long pid = ::syscall(SYS_getpid); pid > 0 && count < sizeof digits; pid /= 10)
        digits[count++] = static_cast<char>('0' + pid % 10);
    while (count > 0)
        line[at++] = digits[--count];
    for (const char* sigterm = SigtermEnds() ? " ends\n" : " held\n"; *sigterm; ++sigterm)
        line[at++] = *sigterm;
    Report(line, at);
    // In slices, so that a SIGTERM held pending is seen.
    bool asked = false;
    for (long slices = g_stallSeconds * 100L; slices > 0; --slices) {
        timespec left{0, 10 * 1000 * 1000};
        while (::nanosleep(&left, &left) != 0 && errno == EINTR)
            Report("interrupted\n", 12);
        if (g_held && !asked && SigtermPending()) {
            asked = true;
            Report("asked\n", 6);
        }
    }
    Report("exec\n", 5);
}

int Exec(const char* path, char* const argv[], char* const envp[])
{
    if (g_stallSeconds > 0 && IsPatchProgram(path))
        Stall();
    return static_cast<int>(::syscall(SYS_execve, path, argv, envp));
}

} // namespace

extern "C" int execve(const char* path, char* const argv[], char* const envp[]) noexcept
{
    return Exec(path, argv, envp);
}

extern "C" int execv(const char* path, char* const argv[]) noexcept
{
    return Exec(path, argv, environ);
}
