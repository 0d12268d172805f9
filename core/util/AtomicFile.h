#pragma once
// Replacing a whole file so that a crash or a failed write never leaves half of it: the bytes go
// to a sibling file first, which is then renamed over the target.
#include <QByteArray>
#include <QString>

namespace core {

// Replaces the file at `path` with `data` in one step: the bytes go to a temporary file in the
// same folder, are flushed to disk and renamed over the target, so readers see the old or the
// new file, never a part. A symbolic link is followed and its target replaced. On failure the
// old file is untouched, the temporary file is removed and `*error` (when given) holds errno.
bool WriteFileAtomically(const QString& path, const QByteArray& data, int* error = nullptr);

// Flushes a folder's entries (names made, renamed or removed in it) to disk; false when the
// folder cannot be opened or the flush failed.
bool SyncFolder(const QString& folder);
// Flushes both folders a rename from `from` to `to` changed; false when either flush failed.
bool SyncFoldersOfRename(const QString& from, const QString& to);
// Flushes everything written to the file system holding `folder` (files and folders alike) to
// disk; false when the folder cannot be opened or the flush failed.
bool SyncFileSystemOf(const QString& folder);

// A path beside `path` that no other writer uses: `path` + `tag` + a random suffix, for a
// temporary file that will be renamed over `path`.
QString UniqueSiblingPath(const QString& path, QLatin1StringView tag);

// Moves `from` over `to` in one step (an existing `to` is replaced); false when it failed and
// nothing moved.
bool RenameOver(const QString& from, const QString& to);

} // namespace core
