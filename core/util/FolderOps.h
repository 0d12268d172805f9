#pragma once
// Whole-folder copies without any window: the updater copies an unpacked package with them.
// Removing a folder tree is core::RemoveFolderTree (core/sys/DownloadFolder.h).
#include <QString>

namespace core {

// Copies everything below `from` into `to` (made when missing), keeping the tree's shape and
// each file's permissions; files of the same name in `to` are replaced, other files of `to`
// stay. Only folders and regular files are copied: a symbolic link or a special file below
// `from` fails the copy. False on the first failure, with what was copied until then left in
// place (callers copy into a folder of their own that they remove on failure).
bool CopyFolder(const QString& from, const QString& to);

// Whether anything is at `path`, a dangling symbolic link too.
bool PathExists(const QString& path);

} // namespace core
