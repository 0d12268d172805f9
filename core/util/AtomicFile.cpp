/*
 * Writes a file by filling a hidden temporary sibling, syncing it and renaming it over the target,
 * then syncing the folder so the rename itself lasts. The other helpers sync folders or file
 * systems through an opened descriptor, or rename directly.
 */
#include "core/util/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

bool WriteAll(int fd, const char* data, qsizetype size)
{
    // write may take fewer bytes than asked, so the rest is written from where it stopped; an
    // interrupted call is retried.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Opens `folder` and runs `sync` (fsync, syncfs) on it; false when either failed.
bool SyncThrough(const QString& folder, int (*sync)(int))
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = sync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

bool SyncFolder(const QString& folder)
{
    return SyncThrough(folder, ::fsync);
}

bool SyncFoldersOfRename(const QString& from, const QString& to)
{
    return SyncFolder(QFileInfo(from).absolutePath()) && SyncFolder(QFileInfo(to).absolutePath());
}

bool SyncFileSystemOf(const QString& folder)
{
    return SyncThrough(folder, ::syncfs);
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, int* error)
{
    QFileInfo info(path);
    // For a link, its target is replaced, so the link itself stays in place.
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    // The temporary file sits in the target's folder, so the rename stays on one file system;
    // mkstemp replaces the XXXXXX.
    QByteArray temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                        QStringLiteral(".XXXXXX"));

    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    struct stat old {};
    // mkstemp creates the file with mode 0600, so the old file's mode is copied, or 0644 is used
    // for a new file.
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, data.constData(), data.size()) && ::fsync(fd) == 0;
    // errno is kept here before close can change it.
    int saved = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && ::rename(temp.constData(), target.constData()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temp.constData());
        if (error)
            *error = saved;
        return false;
    }
    SyncFolder(info.absolutePath()); // best effort: the rename is done either way
    return true;
}

QString UniqueSiblingPath(const QString& path, QLatin1StringView tag)
{
    // Id128 gives 32 hex digits without braces, so "a.conf" with tag ".old" becomes "a.conf.old"
    // followed by those digits.
    return path + tag + QUuid::createUuid().toString(QUuid::Id128);
}

bool RenameOver(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace core
