/*
 * Holds a read-only POSIX descriptor together with its path; both are set and reset together. Open
 * drops any earlier descriptor, retries open on EINTR and rejects directories through fstat. Read
 * loops until it has maxSize bytes or reaches end of file. GetLength calls fstat each time, so it
 * reflects writes by other processes. Close throws after resetting its state; the destructor
 * closes silently.
 */
#include "core/csv/CFile64.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

FileCloseError::FileCloseError(const QString& path, int error)
    : std::runtime_error("close of " + path.toStdString() + " failed: " + std::strerror(error))
    , m_error(error)
{
}

CFile64::~CFile64()
{
    if (m_hFile >= 0)
        ::close(m_hFile);
}

bool CFile64::Open(const QString& path)
{
    // The earlier descriptor is closed without checking the result.
    if (m_hFile >= 0) {
        ::close(m_hFile);
        m_hFile = -1;
        m_strPath.clear();
    }
    const QByteArray native = QFile::encodeName(path);
    // An empty path encodes to empty bytes and fails here, before any system call.
    if (native.isEmpty())
        return false;
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_hFile = fd;
    m_strPath = path;
    return true;
}

void CFile64::Close()
{
    if (m_hFile < 0)
        return;
    const int result = ::close(m_hFile);
    // errno is saved right away, before the QString copy and clear can change it.
    const int error = errno;
    const QString path = m_strPath;
    m_hFile = -1;
    m_strPath.clear();
    // EINTR leaves the descriptor closed on Linux, so it is not retried and not an error.
    if (result != 0 && error != EINTR)
        throw FileCloseError(path, error);
}

qint64 CFile64::Read(char* buffer, qint64 maxSize)
{
    if (m_hFile < 0 || maxSize < 0)
        return -1;
    qint64 total = 0;
    // Short reads are repeated. With maxSize 100 and 30 bytes left, the first read gives 30 and
    // the next gives 0, so 30 is returned. An error part way through returns -1 and drops the
    // count already read.
    while (total < maxSize) {
        const ssize_t n = ::read(m_hFile, buffer + total, static_cast<size_t>(maxSize - total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

qint64 CFile64::GetLength() const
{
    struct stat st {};
    if (m_hFile < 0 || ::fstat(m_hFile, &st) != 0)
        return -1;
    return st.st_size;
}

} // namespace core
