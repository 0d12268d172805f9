/*
 * Runs the update install as a task body. It downloads the package named by g_strUpdateURL,
 * unpacks it, puts the package's updater over the installed one and starts it. Each failure shows
 * a message box on the UI thread and closes the busy dialog. InstallUpdatePackage wraps Install so
 * that an exception also ends in that failure message, and RegisterUpdateInstallTask binds the
 * body to the task name. The updater copy goes through a function that a test may replace, guarded
 * by a mutex.
 */
#include "shell/login/InstallUpdatePackage.h"

#include "core/archive/UnrarArchive.h"
#include "core/download/UpdatePackageDownload.h"
#include "core/log/Logger.h"
#include "core/sys/DownloadFolder.h"
#include "core/sys/Updater.h"
#include "core/util/FileOps.h"
#include "core/util/ProgramPaths.h"
#include "platform/ui/ModalRunner.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/login/LoginGlobals.h"
#include "shell/task/TaskBodies.h"
#include "shell/task/TaskNames.h"

#include <QFile>
#include <QFileInfo>

#include <exception>
#include <mutex>

namespace shell {
namespace {

std::mutex g_copyMutex;
// Stays empty unless a test sets it, and is read and written only under g_copyMutex.
std::function<bool(const QString&, const QString&)> g_copyForTesting;

bool CopyUpdater(const QString& source, const QString& target)
{
    // The function is copied out under the lock and called outside it, so a long copy does not
    // hold the mutex and a concurrent replacement cannot swap the function in the middle of a
    // call.
    std::function<bool(const QString&, const QString&)> copy;
    {
        std::lock_guard lock(g_copyMutex);
        copy = g_copyForTesting;
    }
    return copy ? copy(source, target) : core::CopyFileOver(source, target);
}

// The failure message in the client's own box; the busy dialog closes once it is answered.
int Fail(TaskContext& ctx, const QString& text)
{
    ctx.RunOnUi([text] {
        CShowMsgDlg box(text, true, nullptr);
        box.DoModal();
    });
    ctx.CloseBusy();
    // 0 is the task's failure result, and every failure path returns through here.
    return 0;
}

// A package made on Windows carries no mode bits: the updater is made executable here.
bool MakeExecutable(const QString& path)
{
    // Read and write for the owner, plus read and execute for owner, group and others, which is
    // mode 0755.
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

int Install(TaskContext& ctx, const QString& clientFolder)
{
    const QString failureText = QString::fromUtf16(kUpdatePackFailedText);
    const core::DownloadPaths paths = core::UpdateDownloadPaths();
    if (!paths.ok)
        return Fail(ctx, failureText);

    // What an earlier run left behind goes first.
    QFile::remove(paths.packagePath);
    core::DeleteDownloadFolder();

    const core::DownloadOutcome downloaded = core::DownloadUpdatePackage(g_strUpdateURL.Value(), paths.packagePath);
    // A refused address gets its own message. Any other outcome that is not Done, or a missing
    // file after Done, gets the generic failure text.
    if (downloaded == core::DownloadOutcome::Refused)
        return Fail(ctx, QString::fromUtf16(core::kUnsafePackageUrlText));
    if (downloaded != core::DownloadOutcome::Done || !QFileInfo(paths.packagePath).isFile())
        return Fail(ctx, failureText);

    core::UnrarArchive archive;
    archive.SetArchivePath(paths.packagePath);
    archive.SetDestFolder(paths.folder);
    // The listing comes first, and the condition short-circuits, so an unreadable package fails
    // before any extraction starts.
    if (!archive.ListArchiveEntries(paths.packagePath) || !archive.ExtractArchive()) {
        QLOG_ERROR("The update package cannot be unpacked: %s", qUtf8Printable(archive.ErrorText()));
        return Fail(ctx, failureText);
    }

    // The package must hold the updater at its top level under exactly this name.
    const QString packageUpdater = core::JoinPath(paths.folder, QStringLiteral("UpDate"));
    const QString installedUpdater = core::UpdaterProgramPath(clientFolder);
    if (!QFileInfo(packageUpdater).isFile()) {
        QLOG_ERROR("The update package holds no UpDate.");
        return Fail(ctx, failureText);
    }
    // A failed copy keeps the installation's updater, which is started all the same.
    if (!MakeExecutable(packageUpdater) || !CopyUpdater(packageUpdater, installedUpdater))
        QLOG_ERROR("The package's UpDate could not replace %s.", qUtf8Printable(installedUpdater));
    // The package and the folder are removed whether or not the copy worked, and before the
    // updater starts.
    QFile::remove(paths.packagePath);
    core::DeleteDownloadFolder();

    // Any message from starting the updater is shown in a plain message box on the UI thread. The
    // text and title are copied into the UI closure.
    core::StartUpdaterFrom(clientFolder, [&ctx](const QString& text, const QString& title) {
        ctx.RunOnUi([text, title] {
            platform::ui::MessageBoxSpec box;
            box.caption = title;
            box.text = text;
            platform::ui::ShowMessageBox(box);
        });
    });
    ctx.CloseBusy();
    // Returns 1 even after a failed copy, because the installation's own updater is still started.
    return 1;
}

} // namespace

int InstallUpdatePackage(TaskContext& ctx, const QString& clientFolder)
{
    // An exception thrown from Install is logged and then falls through to the same failure
    // message that the other failures use.
    try {
        return Install(ctx, clientFolder);
    } catch (const std::exception& e) {
        QLOG_ERROR("The update install ended on an exception: %s", e.what());
    } catch (...) {
        QLOG_ERROR("The update install ended on an exception.");
    }
    return Fail(ctx, QString::fromUtf16(kUpdatePackFailedText));
}

void RegisterUpdateInstallTask()
{
    // The program folder is read each time the task runs, not when the task is registered.
    SetTaskBody(kTaskGetClientUpdatePack, [](TaskContext& ctx) { return InstallUpdatePackage(ctx, core::ProgramFolder()); });
}

void SetUpdaterCopyForTesting(std::function<bool(const QString& source, const QString& target)> copy)
{
    std::lock_guard lock(g_copyMutex);
    g_copyForTesting = std::move(copy);
}

} // namespace shell
