#include "updater/PatchProgram.h"

#include "core/sys/ChildDescriptors.h"
#include "updater/InstallLayout.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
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

// Held across a group's whole end, and across a start until its group is recorded: an end that
// finds another under way waits for it to finish, and no group exists that an end cannot find.
std::mutex g_groupLock;
// The group of the patch program that runs, 0 when none does. Whoever takes it from here ends
// the group: the run when it ends, or an updater that is itself ending (EndRunningPatchProgram).
pid_t g_runningGroup = 0;
// Set once the updater has begun to end: a program started after that would be left behind.
bool g_updaterEnding = false;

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
    {
        const std::lock_guard lock(g_groupLock);
        if (g_updaterEnding)
            return false;
        process.start();
        // The process exists once start() returns, exec'd or not: its group is recorded before an
        // end can look for it. The parent makes the group too, in case the child has not yet.
        const auto pid = static_cast<pid_t>(process.processId());
        if (pid <= 0)
            return false;
        ::setpgid(pid, pid);
        patch.group = pid;
        g_runningGroup = pid;
    }
    // Not under the lock: an exec that stalls must not keep a signal from ending the updater.
    if (process.waitForStarted(-1))
        return true;
    const std::lock_guard lock(g_groupLock);
    if (g_runningGroup == patch.group)
        g_runningGroup = 0;
    patch.group = 0;
    return false;
}

void EndPatchProgram(PatchProcess& patch)
{
    QProcess& process = patch.process;
    {
        const std::lock_guard lock(g_groupLock);
        const auto group = static_cast<pid_t>(std::exchange(patch.group, 0));
        if (group <= 0)
            return;
        // Taken: the updater is ending and has ended the group itself; the process ended with it.
        if (g_runningGroup == group) {
            g_runningGroup = 0;
            EndGroup(group, [&process](const QDeadlineTimer& grace) {
                if (process.state() != QProcess::NotRunning)
                    process.waitForFinished(int(grace.remainingTime()));
            });
        }
    }
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
}

void EndRunningPatchProgram()
{
    const std::lock_guard lock(g_groupLock);
    g_updaterEnding = true;
    const pid_t group = std::exchange(g_runningGroup, 0);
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

bool ClearPatchResults(const QString& root)
{
    bool cleared = true;
    for (const char* result : {kSuccessFile, kErrorFile}) {
        const QString path = InRoot(root, result);
        QFile::remove(path);
        // Seen as WaitPatchResult sees it.
        cleared = !QFile::exists(path) && cleared;
    }
    return cleared;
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
