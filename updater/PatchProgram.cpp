#include "updater/PatchProgram.h"

#include "core/sys/ChildDescriptors.h"
#include "updater/InstallLayout.h"

#include <QDeadlineTimer>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <utility>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace updater {

Sleeper RealSleeper()
{
    return [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

namespace {

// The group of the patch program that runs, 0 when none does. Whoever takes it from here ends
// the group: the run when it ends, or an updater that is itself ending (EndRunningPatchProgram).
std::atomic<pid_t> g_runningGroup{0};

// True while a process is in the group; the unreaped patch program counts as one.
bool GroupHasProcesses(pid_t group)
{
    return ::kill(-group, 0) == 0;
}

// Asks the group to end, lets `reap` take the patch program within the grace, waits the rest of
// the grace for the group to empty and kills what is left.
template <typename Reap>
void EndGroup(pid_t group, Reap reap)
{
    const QDeadlineTimer grace(kPatchProgramGraceMs);
    ::kill(-group, SIGTERM);
    // The patch program is reaped first: as a zombie it would keep the group from looking empty.
    reap(grace);
    while (GroupHasProcesses(group) && !grace.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (GroupHasProcesses(group))
        ::kill(-group, SIGKILL);
}

} // namespace

bool StartPatchProgram(PatchProcess& patch, const QString& root)
{
    QProcess& process = patch.process;
    process.setProgram(InRoot(root, kPatchProgram));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    // Between fork and exec, so only async-signal-safe calls: a process group of its own, which
    // the programs it starts join, and none of the updater's descriptors but the standard ones
    // (the lock file's among them).
    // It is killed when the thread that starts it ends: this thread is the run's, which ends the
    // group itself before it ends, so the signal only comes when the updater was killed outright.
    // The check after it covers an updater killed before the request was made.
    const pid_t updater = ::getpid();
    process.setChildProcessModifier([updater] {
        ::setpgid(0, 0);
        core::CloseInheritedDescriptorsAtExec();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != updater)
            ::_exit(127);
    });
    process.start();
    // Started means exec'd: the group exists from here on.
    if (!process.waitForStarted(-1))
        return false;
    patch.group = process.processId();
    g_runningGroup.store(static_cast<pid_t>(patch.group));
    return true;
}

void EndPatchProgram(PatchProcess& patch)
{
    const auto group = static_cast<pid_t>(std::exchange(patch.group, 0));
    if (group <= 0)
        return;
    QProcess& process = patch.process;
    pid_t running = group;
    // Not taken: the updater is ending and ends the group itself; the process ends with it.
    if (g_runningGroup.compare_exchange_strong(running, 0)) {
        EndGroup(group, [&process](const QDeadlineTimer& grace) {
            if (process.state() != QProcess::NotRunning)
                process.waitForFinished(int(grace.remainingTime()));
        });
    }
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
}

void EndRunningPatchProgram()
{
    const pid_t group = g_runningGroup.exchange(0);
    if (group <= 0)
        return;
    // The run's QProcess is left alone (its thread goes on); the program is the updater's child
    // all the same, and the group leader's id is its process id.
    EndGroup(group, [group](const QDeadlineTimer& grace) {
        while (!grace.hasExpired()) {
            const pid_t reaped = ::waitpid(group, nullptr, WNOHANG);
            if (reaped == group || (reaped < 0 && errno == ECHILD))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

bool WaitPatchResult(const QString& root, const Sleeper& sleep)
{
    const QString success = InRoot(root, kSuccessFile);
    const QString error = InRoot(root, kErrorFile);
    int delay = 0;
    do {
        delay += 1000;
        sleep(delay);
        if (QFile::exists(success)) {
            QFile::remove(success);
            return true;
        }
        if (QFile::exists(error)) {
            QFile::remove(error);
            return false;
        }
    } while (delay <= 8000);
    return false;
}

void DeletePatchProgram(const QString& root)
{
    const QString program = InRoot(root, kPatchProgram);
    if (QFile::exists(program))
        QFile::remove(program);
}

} // namespace updater
