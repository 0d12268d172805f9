#include "updater/PatchProgram.h"

#include "core/sys/ChildDescriptors.h"
#include "updater/InstallLayout.h"

#include <QFile>
#include <QProcess>

#include <chrono>
#include <thread>

namespace updater {

Sleeper RealSleeper()
{
    return [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

bool StartPatchProgram(QProcess& process, const QString& root)
{
    process.setProgram(InRoot(root, kPatchProgram));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    // It gets none of the updater's descriptors but the standard ones (the lock file's among them).
    process.setChildProcessModifier(core::CloseInheritedDescriptorsAtExec);
    process.start();
    return process.waitForStarted(-1);
}

void EndPatchProgram(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (process.waitForFinished(kPatchProgramGraceMs))
        return;
    process.kill();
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
