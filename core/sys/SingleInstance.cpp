#include "core/sys/SingleInstance.h"

#include "core/log/Logger.h"
#include "core/util/ProgramPaths.h"

#include <QLockFile>
#include <QMutex>

#include <memory>

namespace core {

namespace {

QMutex g_lockMutex;
std::unique_ptr<QLockFile> g_instanceLock; // held for the life of the process

} // namespace

bool IsAlreadyRunningIn(const QString& lockFolder)
{
    QMutexLocker guard(&g_lockMutex);
    if (g_instanceLock)
        return false; // this process holds the lock already
    auto lock = std::make_unique<QLockFile>(JoinPath(lockFolder, QStringLiteral("Quillet.lock")));
    // Only a dead owner makes a lock stale, never its age: a client may run for months.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        g_instanceLock = std::move(lock);
        return false;
    }
    if (lock->error() == QLockFile::LockFailedError)
        return true;
    QLOG_ERROR("IsAlreadyRunning: cannot take the lock file in %s (error %d).", qUtf8Printable(lockFolder),
               static_cast<int>(lock->error()));
    return false;
}

bool IsAlreadyRunning()
{
    return IsAlreadyRunningIn(ProgramFolder());
}

} // namespace core
