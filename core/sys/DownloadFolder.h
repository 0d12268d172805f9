#pragma once
// Where update packages are downloaded and unpacked. The client and the updater both call
// UpdateDownloadPaths, so they agree on the place: a private folder of the user,
// "<cache>/Quillet" (cache = $XDG_CACHE_HOME, default ~/.cache) with mode 0700, holding the
// package "smsdownloads.rar" and the folder "smsdownloads" it is unpacked into.
#include <QString>

namespace core {

struct DownloadPaths {
    QString packagePath; // "<private folder>/smsdownloads.rar"
    QString folder;      // "<private folder>/smsdownloads"
    bool ok = false;     // false when the private folder cannot be made safe; the paths are then empty
};

// Creates the private folder when missing (mode 0700) and narrows a looser mode to 0700. A
// private folder that is a symbolic link, not a folder, or owned by another user is refused.
DownloadPaths UpdateDownloadPaths();

// A private folder of the user under "<cache>/Quillet" (the report charts keep theirs in
// "smsreport"), made and checked like the download folder: mode 0700, no link, the user's own.
// An empty `subfolder` gives "<cache>/Quillet" itself; empty when it cannot be made safe.
QString PrivateCacheFolder(const QString& subfolder);

// Removes the unpack folder with all it holds; true on success, false when it did not exist or
// could not be removed whole. Symbolic links inside are removed as links: nothing outside the
// folder is touched.
bool DeleteDownloadFolder();

// The removal itself, for any folder.
bool RemoveFolderTree(const QString& folder);

} // namespace core
