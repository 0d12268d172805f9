/*
 * Downloads the package named by g_strClientURL, unpacks and checks it, and removes both again.
 * Extraction reads the file the download wrote into the same DownloadPaths, and the download first
 * clears what an earlier run left.
 */
#include "updater/PackageSteps.h"

#include "core/archive/UnrarArchive.h"
#include "core/download/UpdatePackageDownload.h"
#include "core/util/FileOps.h"
#include "core/util/ProgramPaths.h"
#include "updater/InstallLayout.h"
#include "updater/UpdaterGlobals.h"

#include <QFile>
#include <QFileInfo>

namespace updater {

DownloadResult DownloadPackage(const core::DownloadPaths& paths)
{
    if (!paths.ok)
        return DownloadResult::Failed;
    // Cleared first, so an older package or folder never passes for this download's.
    RemovePackageFiles(paths);
    const core::DownloadOutcome outcome = core::DownloadUpdatePackage(g_strClientURL.Value(), paths.packagePath);
    if (outcome == core::DownloadOutcome::Refused)
        return DownloadResult::UnsafeAddress;
    // A Done outcome without a regular file at the path still counts as a failure.
    if (outcome != core::DownloadOutcome::Done || !QFileInfo(paths.packagePath).isFile())
        return DownloadResult::Failed;
    return DownloadResult::Ok;
}

void RemovePackageFiles(const core::DownloadPaths& paths)
{
    if (!paths.ok)
        return;
    if (core::FileExists(paths.packagePath))
        QFile::remove(paths.packagePath);
    if (core::FileExists(paths.folder))
        core::RemoveFolderTree(paths.folder);
}

bool ExtractPackage(const core::DownloadPaths& paths, std::function<bool()> stopRequested)
{
    core::UnrarArchive archive;
    archive.SetArchivePath(paths.packagePath);
    archive.SetDestFolder(paths.folder);
    archive.SetStopRequest(std::move(stopRequested));
    if (!archive.ExtractArchive())
        return false;
    // A package lacking any of these is removed whole, so no partial unpack stays.
    for (const char* required : {kClientProgram, kPatchProgram, kSkinConfig}) {
        if (!QFileInfo(core::JoinPath(paths.folder, QString::fromLatin1(required))).isFile()) {
            core::RemoveFolderTree(paths.folder);
            return false;
        }
    }
    return true;
}

} // namespace updater
