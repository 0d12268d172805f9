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
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// The lock file at `path`, open; -1 when none can be opened. Close-on-exec: the programs this
// one starts must not keep its lock after it ends. A link is never followed, and nothing waits
// to open (a FIFO there). Where writing is refused (a file another user left) it is opened for
// reading, which is all flock needs.
int OpenLockFile(const QByteArray& path)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | kFlags, 0644);
    if (fd >= 0)
        return fd;
    const int error = errno;
    const int readOnly = ::open(path.constData(), O_RDONLY | kFlags);
    if (readOnly < 0)
        errno = error; // the reason the file could not be made or opened
    return readOnly;
}

bool IsRegularFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool SomethingAt(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

} // namespace

InstanceLock::InstanceLock(const QString& folder, const QString& name) : m_path(JoinPath(folder, name))
{
    const QByteArray path = QFile::encodeName(m_path);
    int error = 0;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const int fd = OpenLockFile(path);
        if (fd < 0) {
            error = errno;
            // Something is there that cannot be opened (a link, a file no one may read): nobody
            // can hold the lock, and going on without it would let a second process run too.
            // Nothing there: the folder cannot hold the file, or a holder removed it meanwhile.
            if (SomethingAt(path)) {
                m_state = LockState::Blocked;
                QLOG_ERROR("InstanceLock: %s cannot be opened as a lock file (%s).", qUtf8Printable(m_path),
                           std::strerror(error));
                return;
            }
            continue;
        }
        if (!IsRegularFile(fd)) { // a folder (opened for reading), a FIFO, a device
            ::close(fd);
            m_state = LockState::Blocked;
            QLOG_ERROR("InstanceLock: %s is not a regular file.", qUtf8Printable(m_path));
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                m_state = LockState::HeldElsewhere;
                return;
            }
            break;
        }
        if (SameFile(fd, path)) {
            m_fd = fd;
            m_state = LockState::Held;
            return;
        }
        ::close(fd);
    }
    m_state = LockState::Failed;
    QLOG_ERROR("InstanceLock: cannot take the lock file %s in %s (%s).", qUtf8Printable(name),
               qUtf8Printable(folder), error ? std::strerror(error) : "it kept being replaced");
}

InstanceLock::~InstanceLock()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: whoever opened it meanwhile finds it gone once the lock is free.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

LockState TakeClientLock(const QString& lockFolder)
{
    QMutexLocker guard(&g_lockMutex);
    if (g_instanceLock)
        return LockState::Held; // this process holds the lock already
    auto lock = std::make_unique<InstanceLock>(lockFolder, QString::fromLatin1(kClientLockName));
    const LockState state = lock->State();
    if (state == LockState::Held)
        g_instanceLock = std::move(lock);
    return state;
}

void ReleaseClientLock()
{
    QMutexLocker guard(&g_lockMutex);
    g_instanceLock.reset();
}

} // namespace core
