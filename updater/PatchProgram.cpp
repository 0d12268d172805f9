#include "updater/PatchProgram.h"

#include "updater/InstallLayout.h"
#include "updater/PatchStartChild.h"

#include <QDeadlineTimer>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace updater {

Sleeper RealSleeper()
{
    return [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

namespace {

// Held across a group's whole end and across a start's records of its group (never across the
// start itself, which lasts until the program's exec): an end that finds another under way waits
// for it to finish, and no group exists that an end cannot find.
std::mutex g_groupLock;
// The group of the patch program that runs, 0 when none does. Whoever takes it from here ends
// the group: the run when it ends, or an updater that is itself ending (EndRunningPatchProgram).
pid_t g_runningGroup = 0;
// Set once the updater has begun to end: a program started after that would be left behind.
// Written under g_groupLock; read without it by UpdaterIsEnding.
std::atomic<bool> g_updaterEnding{false};
// The read end of the pipe on which the child of a start under way reports its process id, -1
// when no start is. An updater that ends takes it and ends the group the id names.
int g_startReport = -1;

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

// The process id the child of a start under way reports before it execs; 0 when the start made
// no child, or one that ended before reporting: once start() has returned and closed the
// updater's write end, the pipe gives end of file. Waits for the child's creation at most, not
// for its exec.
pid_t ReadStartedChild(int report)
{
    pid_t child = 0;
    for (;;) {
        const ssize_t got = ::read(report, &child, sizeof child);
        if (got == sizeof child)
            return child;
        if (got < 0 && errno == EINTR)
            continue;
        return 0; // a pipe write of this size is whole: anything else is end of file
    }
}

} // namespace

bool StartPatchProgram(PatchProcess& patch, const QString& root)
{
    QProcess& process = patch.process;
    process.setProgram(InRoot(root, kPatchProgram));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    int report[2] = {-1, -1};
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    {
        const std::lock_guard lock(g_groupLock);
        if (g_updaterEnding) {
            ::close(report[0]);
            ::close(report[1]);
            return false;
        }
        g_startReport = report[0];
    }
    // QProcess creates the child with vfork's semantics: until it execs it runs in the updater's
    // memory, with the updater's signal handlers, none of which may run in it (an ending signal's
    // would act for the updater). It starts with every signal blocked, as this thread has them
    // across the start, and unblocks them once it has the default action for each one the updater
    // catches (as its exec would give it, too late for a signal that comes while the exec
    // stalls); one that came meanwhile then takes that action.
    sigset_t all;
    sigset_t before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    // In the child, between its creation and its exec: a process group of its own, which the
    // programs it starts join; its signals as above; none of the updater's descriptors but the
    // standard ones (the lock file's among them).
    // It is killed when the thread that starts it ends: this thread is the run's, which ends the
    // group itself before it ends, so the signal only comes when the updater was killed outright.
    // The check after it covers an updater killed before the request was made.
    // Last it reports its id, its group made, before it can start anything: an end that meets
    // this start ends that group without waiting for the exec. A child that cannot report ends.
    process.setChildProcessModifier(PatchStartChildSteps(::getpid(), report[1], before));
    // Returns once the child has exec'd or ended, however long the exec takes: not under the
    // lock, so that an end meanwhile is not held up by it.
    process.start();
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // From here a read of the report gives the child's id or, with no child, end of file.
    ::close(report[1]);
    {
        const std::lock_guard lock(g_groupLock);
        // An end came during the start: it took the report and ended the group of the child, if
        // there was one. Nothing of this start is left to run.
        if (g_updaterEnding)
            return false;
        // The group as an end would have found it: the child's report says it exists.
        const int mine = std::exchange(g_startReport, -1);
        const pid_t child = ReadStartedChild(mine);
        ::close(mine);
        if (child <= 0)
            return false; // none was created, or it ended before its exec
        patch.group = child;
        g_runningGroup = child;
    }
    if (process.waitForStarted(-1))
        return true;
    const std::lock_guard lock(g_groupLock);
    if (g_runningGroup == patch.group)
        g_runningGroup = 0;
    patch.group = 0;
    return false;
}

bool UpdaterIsEnding()
{
    return g_updaterEnding.load();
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
    pid_t group = std::exchange(g_runningGroup, 0);
    // A start under way: its child, exec'd or not, is in its group once it has reported. The
    // start sees the end once start() returns and gives up. The child has not run the patch
    // program yet, or has only just begun it: it is killed at once, without a grace that it
    // could not use while its exec is held in the kernel (a disk that hangs), where no signal
    // acts. Nothing waits for it: it dies as its exec lets it.
    if (const int report = std::exchange(g_startReport, -1); report >= 0) {
        const pid_t child = ReadStartedChild(report);
        ::close(report);
        if (child > 0)
            ::kill(-child, SIGKILL);
    }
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
