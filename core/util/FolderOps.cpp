/*
 * A recursive folder copy: CopyFolder walks a folder's entries, recursing into sub-folders and
 * copying regular files through CopyFileReplacing, and stops at the first entry that fails.
 */
#include "core/util/FolderOps.h"

#include "core/log/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace core {
namespace {

bool CopyFileReplacing(const QString& from, const QString& to)
{
    // A folder standing where the file should go refuses the copy instead of being removed.
    if (QFileInfo(to).isDir())
        return false;
    // QFile::copy does not overwrite, so an existing file is removed first.
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to);
}

} // namespace

bool CopyFolder(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    // The source itself must be a real folder, not a link to one.
    if (source.isSymLink() || !source.isDir())
        return false;
    if (!QDir().mkpath(to))
        return false;
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        bool copied = false;
        if (entry.isSymLink())
            copied = false;
        else if (entry.isDir())
            copied = CopyFolder(entry.filePath(), target);
        else if (entry.isFile())
            copied = CopyFileReplacing(entry.filePath(), target);
        if (!copied) {
            QLOG_ERROR("CopyFolder: %s could not be copied", qUtf8Printable(entry.filePath()));
            return false;
        }
    }
    return true;
}

bool PathExists(const QString& path)
{
    struct stat st {};
    // lstat does not follow the link, so a dangling link still counts as present.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace core
