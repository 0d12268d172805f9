#pragma once
// Fetching and unpacking the client package named by the version reply's ClientURL.
#include "core/sys/DownloadFolder.h"

#include <functional>

namespace updater {

enum class DownloadResult {
    Ok,
    Failed,        // no complete 2xx answer: nothing kept
    UnsafeAddress, // the address breaks the package-address rule; nothing fetched
};

// Removes an earlier package and unpack folder, then fetches g_strClientURL into
// paths.packagePath under the package-address rule. Only a complete 2xx answer is kept.
DownloadResult DownloadPackage(const core::DownloadPaths& paths);

// Removes the downloaded package and its unpack folder.
void RemovePackageFiles(const core::DownloadPaths& paths);

// Removes them when it goes out of scope.
struct PackageFilesRemoval {
    const core::DownloadPaths& paths;
    ~PackageFilesRemoval() { RemovePackageFiles(paths); }
};

// Unpacks paths.packagePath into paths.folder. Fails (leaving no unpacked files) when the
// archive is damaged or refused, or when it lacks lib/Quillet, lib/Mendrel or
// skin/blue/config.xml: such a package would leave the installation without a client.
// `stopRequested` is asked between the blocks of data written: once it answers true the
// unpacking stops, also in the middle of an entry, and fails leaving no unpacked files.
bool ExtractPackage(const core::DownloadPaths& paths, std::function<bool()> stopRequested);

} // namespace updater
