#include "updater/EndingUpdater.h"

#include "updater/PatchProgram.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace updater {
namespace {

constexpr std::array kEndingSignals{SIGTERM, SIGHUP, SIGINT};

// Written by the handler, read by the thread that acts on the signal: a handler may call
// nothing but async-signal-safe functions, ending a process group takes waits.
int g_signalPipe[2] = {-1, -1};

// The first ending signal that came (0: none yet). An exit() that meets it, while the signal's
// thread is still ending the patch program, ends UpDate by the signal all the same.
std::atomic<int> g_endingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set in a signal handler");

void OnEndingSignal(int signal)
{
    const int saved = errno;
    int none = 0;
    g_endingSignal.compare_exchange_strong(none, signal);
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

[[noreturn]] void EndBySignal(int signal)
{
    EndRunningPatchProgram();
    // The signal's own action now: UpDate ends as it would have without the handler, its
    // parent seeing the signal.
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal); // not reached
}

// On the way out of an exit(): the group is ended, or an end under way is waited for, before the
// process goes; a signal that came first then has its way.
void EndOnExit()
{
    EndRunningPatchProgram();
    if (const int signal = g_endingSignal.load())
        EndBySignal(signal);
}

void WatchSignals()
{
    for (;;) {
        unsigned char signal = 0;
        const ssize_t got = ::read(g_signalPipe[0], &signal, 1);
        if (got == 1)
            EndBySignal(signal);
        if (got < 0 && errno == EINTR)
            continue;
        return;
    }
}

} // namespace

void EndPatchProgramWithUpdater()
{
    std::atexit(EndOnExit);
    if (::pipe2(g_signalPipe, O_CLOEXEC) != 0)
        return;
    // A handler never waits: a full pipe already holds a signal to act on.
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    std::thread(WatchSignals).detach();
    for (const int signal : kEndingSignals) {
        struct sigaction previous = {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace updater
