#include "core/sys/SingleInstance.h"

#include "core/log/Logger.h"
#include "core/util/ProgramPaths.h"

#include <QLockFile>
#include <QMutex>

namespace core {

namespace {

QMutex g_lockMutex;
std::unique_ptr<InstanceLock> g_instanceLock; // the client's, held for the life of the process

} // namespace

InstanceLock::InstanceLock(const QString& folder, const QString& name)
    : m_lock(std::make_unique<QLockFile>(JoinPath(folder, name)))
{
    // Only a dead owner makes a lock stale, never its age: a client may run for months.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return;
    m_heldElsewhere = m_lock->error() == QLockFile::LockFailedError;
    if (!m_heldElsewhere)
        QLOG_ERROR("InstanceLock: cannot take the lock file %s in %s (error %d).", qUtf8Printable(name),
                   qUtf8Printable(folder), static_cast<int>(m_lock->error()));
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::Held() const
{
    return m_lock->isLocked();
}

bool IsAlreadyRunningIn(const QString& lockFolder)
{
    QMutexLocker guard(&g_lockMutex);
    if (g_instanceLock)
        return false; // this process holds the lock already
    auto lock = std::make_unique<InstanceLock>(lockFolder, QString::fromLatin1(kClientLockName));
    if (lock->HeldElsewhere())
        return true;
    if (lock->Held())
        g_instanceLock = std::move(lock);
    return false;
}

bool IsAlreadyRunning()
{
    return IsAlreadyRunningIn(ProgramFolder());
}

} // namespace core
