#include "updater/PatchProgram.h"

#include "core/sys/ChildDescriptors.h"
#include "updater/InstallLayout.h"

#include <QDeadlineTimer>
#include <QFile>

#include <chrono>
#include <csignal>
#include <thread>
#include <utility>

#include <unistd.h>

namespace updater {

Sleeper RealSleeper()
{
    return [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

namespace {

// True while a process is in the group; the unreaped patch program counts as one.
bool GroupHasProcesses(pid_t group)
{
    return ::kill(-group, 0) == 0;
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
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        core::CloseInheritedDescriptorsAtExec();
    });
    process.start();
    // Started means exec'd: the group exists from here on.
    if (!process.waitForStarted(-1))
        return false;
    patch.group = process.processId();
    return true;
}

void EndPatchProgram(PatchProcess& patch)
{
    const auto group = static_cast<pid_t>(std::exchange(patch.group, 0));
    if (group <= 0)
        return;
    QProcess& process = patch.process;
    const QDeadlineTimer grace(kPatchProgramGraceMs);
    ::kill(-group, SIGTERM);
    // The patch program is reaped first: as a zombie it would keep the group from looking empty.
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(int(grace.remainingTime()));
    while (GroupHasProcesses(group) && !grace.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (GroupHasProcesses(group))
        ::kill(-group, SIGKILL);
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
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
