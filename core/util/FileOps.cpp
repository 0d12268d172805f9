/*
 * File tests, sizes and copies built on POSIX stat and Qt's file classes, with errno turned into
 * the Windows error codes the callers log. CopyFileOver reads the source through CopyContent into
 * a QSaveFile, so the target is replaced only when commit succeeds.
 */
#include "core/util/FileOps.h"

#include "core/log/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace core {
namespace {

// Maps an errno from stat to a Windows code. Any errno not listed becomes kErrorGenFailure.
int WindowsErrorOf(int err, const QString& path)
{
    switch (err) {
    case ENOENT:
        // Windows tells a missing file from a missing folder on the way to it.
        return QFileInfo(path).absoluteDir().exists() ? kErrorFileNotFound : kErrorPathNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM: return kErrorAccessDenied;
    case ENAMETOOLONG: return kErrorFilenameTooLong;
    default: return kErrorGenFailure;
    }
}

bool CopyContent(QFile& in, QSaveFile& out)
{
    // A 1 MiB block can stay uninitialised, since only the n bytes each read filled are written.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        // A negative read is an error and 0 is the end of the source; a short write fails the
        // copy.
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (out.write(block.constData(), n) != n)
            return false;
    }
}

} // namespace

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat st;
    // stat follows symbolic links, so a dangling link counts as missing here, unlike PathExists.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

int GetFileSizeByName(const QString& path, qint64& size)
{
    if (path.isEmpty())
        return kErrorInvalidParameter;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        const int err = WindowsErrorOf(errno, path);
        QLOG_INFO("Failed to call GetFileAttributesEx file (%s), error id (0x%x)",
                  qUtf8Printable(path), static_cast<unsigned>(err));
        return err;
    }
    // A folder reports 0 rather than its own st_size.
    size = S_ISDIR(st.st_mode) ? 0 : static_cast<qint64>(st.st_size);
    return kErrorSuccess;
}

bool CopyFileOver(const QString& source, const QString& target)
{
    if (source.isEmpty() || target.isEmpty()) {
        QLOG_INFO("the in param is null.");
        return false;
    }
    QFile in(source);
    const QFileInfo info(source);
    QSaveFile out(target);
    // The copy is written beside the target and renamed over it only when complete.
    const bool ok = info.isFile() && in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)
                    && CopyContent(in, out)
                    && out.setPermissions(info.permissions() | QFileDevice::ReadOwner
                                          | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                          | QFileDevice::WriteUser)
                    && out.commit();
    if (!ok) {
        // Dropping the unfinished temporary file leaves the target as it was.
        if (out.isOpen())
            out.cancelWriting();
        QLOG_INFO("the CopyFile API is Failed");
        return false;
    }
    // The copy carries the source's modification time, as a Windows copy does; not fatal.
    QFile copy(target);
    // This second open happens after the commit, and a failure only loses the time stamp; the copy
    // still returns true.
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(info.lastModified(), QFileDevice::FileModificationTime);
    return true;
}

void ListFolderFiles(const QString& folder, QStringList& names)
{
    const QDir dir(folder);
    // The result is appended to `names`, which is not cleared first.
    names += dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Unsorted);
}

} // namespace core
