/*
 * Creates folders and files below one destination by opening every component relative to an
 * already open folder handle, with O_NOFOLLOW on each component below the destination. Open comes
 * first and holds the destination handle; each entry then takes MakeFolder, or BeginFile,
 * WriteFileData calls and EndFile, with at most one file open at a time. Every folder it creates
 * and every file it begins is recorded in order, so RollBack can unlink them newest first, and
 * Keep drops the record once the caller is done.
 */
#include "core/archive/ExtractionFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

QByteArray Native(const QString& name)
{
    return QFile::encodeName(name);
}

int OpenFolderAt(int parent, const QString& name)
{
    return ::openat(parent, Native(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

ExtractionFolder::~ExtractionFolder()
{
    if (m_file >= 0)
        ::close(m_file);
    if (m_root >= 0)
        ::close(m_root);
}

bool ExtractionFolder::Fail(const QString& what, const QString& relative, int error)
{
    // Builds "what relative: strerror text" and always returns false, so callers can write `return
    // Fail(...)`.
    m_error = what + QLatin1String(" ") + relative + QLatin1String(": ") + QString::fromLocal8Bit(std::strerror(error));
    return false;
}

bool ExtractionFolder::Open(const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        m_error = QLatin1String("cannot create ") + folder;
        return false;
    }
    // Only the destination itself is opened without O_NOFOLLOW; the components below it are
    // checked by OpenParent and BeginFile.
    m_root = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_root < 0)
        return Fail(QStringLiteral("cannot open"), folder, errno);
    return true;
}

// Walks the first `count` components, creating missing folders; returns an owned handle or -1.
int ExtractionFolder::OpenParent(const QStringList& parts, int count)
{
    // A duplicate lets the walk close every handle it leaves, the first one included, while m_root
    // stays open.
    int current = ::dup(m_root);
    if (current < 0) {
        Fail(QStringLiteral("cannot open"), QString(), errno);
        return -1;
    }
    QString relative;
    for (int i = 0; i < count; ++i) {
        // Grows as "a", then "a/b", for error texts and for the record RollBack uses.
        relative += (i ? QLatin1String("/") : QLatin1String("")) + parts[i];
        int next = OpenFolderAt(current, parts[i]);
        // Only a missing component is created, and only a folder created here is recorded, so
        // RollBack never removes a folder that was already there.
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(current, Native(parts[i]).constData(), 0755) != 0) {
                Fail(QStringLiteral("cannot create folder"), relative, errno);
                ::close(current);
                return -1;
            }
            m_written.push_back({relative, true});
            next = OpenFolderAt(current, parts[i]);
        }
        // Saved before close, which can overwrite errno.
        const int error = errno;
        ::close(current);
        if (next < 0) {
            // ELOOP or ENOTDIR: a link or a file stands where a folder should be.
            Fail(QStringLiteral("cannot enter folder"), relative, error);
            return -1;
        }
        current = next;
    }
    return current;
}

bool ExtractionFolder::MakeFolder(const QStringList& parts)
{
    // Every component is walked as a folder; existing ones are entered, missing ones created.
    const int folder = OpenParent(parts, static_cast<int>(parts.size()));
    if (folder < 0)
        return false;
    ::close(folder);
    return true;
}

bool ExtractionFolder::BeginFile(const QStringList& parts, unsigned mode)
{
    // A second BeginFile before EndFile is refused, as is an empty path.
    if (m_file >= 0 || parts.isEmpty())
        return false;
    const int parent = OpenParent(parts, static_cast<int>(parts.size()) - 1);
    if (parent < 0)
        return false;
    const QString relative = parts.join(QLatin1Char('/'));
    const QByteArray name = Native(parts.last());
    // O_EXCL creates a new file; on EEXIST the existing name is reopened without O_CREAT,
    // O_NONBLOCK keeps a FIFO from blocking the open, and the fstat below refuses anything that is
    // not a regular file.
    int fd = ::openat(parent, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (fd < 0 && errno == EEXIST)
        fd = ::openat(parent, name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int error = errno;
    ::close(parent);
    if (fd < 0)
        return Fail(QStringLiteral("cannot create file"), relative, error);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(QStringLiteral("not a regular file"), relative, EEXIST);
    }
    // From here on the file is ours: a failure removes it, replaced or new.
    m_written.push_back({relative, false});
    if (::ftruncate(fd, 0) != 0) {
        const int e = errno;
        ::close(fd);
        return Fail(QStringLiteral("cannot write file"), relative, e);
    }
    m_file = fd;
    return true;
}

bool ExtractionFolder::WriteFileData(const void* data, size_t size, int64_t offset)
{
    const char* bytes = static_cast<const char*>(data);
    // pwrite may write fewer bytes than asked: with 100 bytes and a first write of 60, the loop
    // writes the remaining 40 at offset + 60. EINTR retries the same call.
    while (size > 0) {
        const ssize_t n = ::pwrite(m_file, bytes, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(QStringLiteral("cannot write file"), m_written.back().relative, errno);
        }
        bytes += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

bool ExtractionFolder::EndFile(int64_t mtime)
{
    if (m_file < 0)
        return false;
    if (mtime >= 0) {
        // UTIME_OMIT leaves the access time as it is; only the modification time is set, in whole
        // seconds.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(mtime), 0}};
        ::futimens(m_file, times);
    }
    const int result = ::close(m_file);
    // Reset before the result is checked, so the handle is never closed twice; a close interrupted
    // by EINTR counts as success.
    m_file = -1;
    if (result != 0 && errno != EINTR)
        return Fail(QStringLiteral("cannot write file"), m_written.back().relative, errno);
    return true;
}

void ExtractionFolder::RollBack()
{
    if (m_file >= 0) {
        ::close(m_file);
        m_file = -1;
    }
    // Newest first removes a file before the folder holding it, so each folder is empty by the
    // time AT_REMOVEDIR is tried.
    for (auto it = m_written.rbegin(); it != m_written.rend(); ++it)
        ::unlinkat(m_root, Native(it->relative).constData(), it->folder ? AT_REMOVEDIR : 0);
    m_written.clear();
}

void ExtractionFolder::Keep()
{
    // With the record empty, a later RollBack removes nothing.
    m_written.clear();
}

} // namespace core
