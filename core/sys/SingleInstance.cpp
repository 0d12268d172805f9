#include "core/sys/SingleInstance.h"

#include "core/log/Logger.h"
#include "core/util/ProgramPaths.h"

#include <QFile>
#include <QMutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace core {

namespace {

QMutex g_lockMutex;
std::unique_ptr<InstanceLock> g_instanceLock; // the client's, held for the life of the process

// A holder that ends removes the file before it lets go of its lock: a lock won on the file it
// removed is worth nothing, so the file is opened again a few times.
constexpr int kLockAttempts = 5;

bool SameFile(int fd, const QByteArray& path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

InstanceLock::InstanceLock(const QString& folder, const QString& name) : m_path(JoinPath(folder, name))
{
    const QByteArray path = QFile::encodeName(m_path);
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        // Close-on-exec: the programs this one starts must not keep its lock after it ends.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            break;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            m_heldElsewhere = error == EWOULDBLOCK;
            if (m_heldElsewhere)
                return;
            errno = error;
            break;
        }
        if (SameFile(fd, path)) {
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
    QLOG_ERROR("InstanceLock: cannot take the lock file %s in %s (%s).", qUtf8Printable(name),
               qUtf8Printable(folder), std::strerror(errno));
}

InstanceLock::~InstanceLock()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: whoever opened it meanwhile finds it gone once the lock is free.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

bool InstanceLock::Held() const
{
    return m_fd >= 0;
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
