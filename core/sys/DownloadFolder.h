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

// The user's private folder "<cache>/Quillet", or a `subfolder` of it (the report charts keep
// theirs in "smsreport"): created when missing (mode 0700), a looser mode narrowed to 0700. A
// symbolic link, a non-folder or another user's folder is refused (empty).
QString PrivateCacheFolder(const QString& subfolder = {});

// The update paths inside PrivateCacheFolder().
DownloadPaths UpdateDownloadPaths();

// Removes the unpack folder with all it holds; true on success, false when it did not exist or
// could not be removed whole. Symbolic links inside are removed as links: nothing outside the
// folder is touched.
bool DeleteDownloadFolder();

// The removal itself, for any folder.
bool RemoveFolderTree(const QString& folder);

} // namespace core
