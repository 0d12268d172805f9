/*
 * Keeps the user's private cache folder and the update paths inside it, and removes folder trees
 * without following links. MakePrivateFolder is applied to the base folder and then to any
 * subfolder, so both must be real folders owned by the effective user with no group or other bits.
 * RemoveFolderTree hands an opened folder to EmptyFolder, which recurses through real subfolders
 * by descriptor.
 */
#include "core/sys/DownloadFolder.h"

#include "core/log/Logger.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

// Removes everything inside the open folder `fd` (which it closes); never follows a link.
bool EmptyFolder(int fd)
{
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (struct dirent* item = ::readdir(dir)) {
        const char* name = item->d_name;
        if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0)
            continue;
        // Flag 0 removes files and symbolic links themselves; a folder fails with EISDIR on Linux
        // or EPERM elsewhere, and the next check lets those through to the recursion.
        if (::unlinkat(fd, name, 0) == 0)
            continue;
        if (errno != EISDIR && errno != EPERM) {
            ok = false;
            continue;
        }
        // A real folder (O_NOFOLLOW: a link to one was already unlinked above).
        const int child = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The recursive call closes `child` itself; the folder is removed only after it was
        // emptied.
        if (child < 0 || !EmptyFolder(child) || ::unlinkat(fd, name, AT_REMOVEDIR) != 0)
            ok = false;
    }
    ::closedir(dir);
    return ok;
}

// Makes `folder` when missing (mode 0700) and narrows a looser mode to 0700; refuses a symbolic
// link, something that is not a folder, or a folder of another user.
bool MakePrivateFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST falls through, so an existing entry is checked below just like a new one.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // O_NOFOLLOW makes a symbolic link fail, and O_DIRECTORY makes a non-folder fail.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        QLOG_ERROR("MakePrivateFolder: %s is no private folder", qUtf8Printable(folder));
        return false;
    }
    struct stat st {};
    const bool owned = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    // Any group or other bit, as in mode 0755, is replaced by 0700; a mode such as 0700 or 0500 is
    // left unchanged.
    const bool narrowed = owned && ((st.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    if (!narrowed)
        QLOG_ERROR("MakePrivateFolder: %s is not the user's own", qUtf8Printable(folder));
    return narrowed;
}

} // namespace

QString PrivateCacheFolder(const QString& subfolder)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return {};
    const QString base = cache + QStringLiteral("/Quillet");
    if (!MakePrivateFolder(base))
        return {};
    if (subfolder.isEmpty())
        return base;
    const QString folder = base + QLatin1Char('/') + subfolder;
    return MakePrivateFolder(folder) ? folder : QString();
}

DownloadPaths UpdateDownloadPaths()
{
    DownloadPaths paths;
    const QString base = PrivateCacheFolder();
    if (base.isEmpty())
        return paths;
    paths.packagePath = base + QStringLiteral("/smsdownloads.rar");
    paths.folder = base + QStringLiteral("/smsdownloads");
    paths.ok = true;
    return paths;
}

bool RemoveFolderTree(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode))
        return ::unlink(native.constData()) == 0; // the link goes, its target stays
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool emptied = EmptyFolder(fd);
    // rmdir is tried even when emptying failed; the result is true only when both succeeded.
    return ::rmdir(native.constData()) == 0 && emptied;
}

bool DeleteDownloadFolder()
{
    const DownloadPaths paths = UpdateDownloadPaths();
    return paths.ok && RemoveFolderTree(paths.folder);
}

} // namespace core
