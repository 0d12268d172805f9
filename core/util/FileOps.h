#pragma once
// File tests, sizes, copies and folder listings of the client.
#include <QString>
#include <QStringList>

namespace core {

// Windows error codes GetFileSizeByName reports, the form its callers log.
inline constexpr int kErrorSuccess = 0;
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorInvalidParameter = 87;
inline constexpr int kErrorFilenameTooLong = 206;
inline constexpr int kErrorGenFailure = 31;

// True when something (file or folder) exists at the path; false for an empty path.
bool FileExists(const QString& path);

// The size of a file (0 for a folder). Returns kErrorSuccess, kErrorInvalidParameter for an
// empty path, or the error code of the failure after logging it.
int GetFileSizeByName(const QString& path, qint64& size);

// Copies source over target, replacing target as a whole (the new content appears at once).
// The source is not changed. The copy keeps the source's permissions and modification time and
// is always readable and writable by its owner, so a read-only backup restored over the live
// database leaves a writable database. Failures are logged; false then, target as it was.
bool CopyFileOver(const QString& source, const QString& target);

// Appends the name of every entry of the folder (files and sub-folders, hidden ones too, not
// "." and "..") to `names`, in the order the system lists them.
void ListFolderFiles(const QString& folder, QStringList& names);

} // namespace core
