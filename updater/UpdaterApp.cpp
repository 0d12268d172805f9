#include "updater/UpdaterApp.h"

#include "core/log/Logger.h"
#include "core/sys/DownloadFolder.h"
#include "core/sys/SingleInstance.h"
#include "core/util/ProgramPaths.h"
#include "platform/ui/ModalRunner.h"
#include "updater/InstallLayout.h"
#include "updater/PackageSteps.h"
#include "updater/SwapJournal.h"
#include "updater/UpdaterDialog.h"
#include "updater/UpdaterTexts.h"

#include <QDir>

namespace updater {
namespace {

// A plain box before the window opens.
void ShowStartMessage(const QString& text)
{
    platform::ui::MessageBoxSpec spec;
    spec.caption = kCaption;
    spec.text = text;
    spec.icon = platform::ui::MessageIcon::None;
    platform::ui::ShowMessageBox(spec);
}

} // namespace

int UpdaterApp::InitInstance(UpgradeOptions options)
{
    if (options.root.isEmpty())
        options.root = core::ProgramFolder();
    // Only the HTTP library's log is written (and deleted after the version request); the core
    // code the updater shares with the client would otherwise log under the client's tag.
    core::SetLogTagEnabled(QString::fromLatin1(core::kLogTagClient), false);
    // One updater per installation, from before the restore to its end: a second one would undo
    // the first one's swap under it. It never runs without the lock: two beside each other
    // remove each other's package and staging folder.
    const core::InstanceLock lock(options.root, QString::fromLatin1(kUpdaterLockName));
    switch (lock.State()) {
    case core::LockState::Held:
        break;
    case core::LockState::HeldElsewhere:
        ShowStartMessage(kAlreadyRunningText);
        return 0;
    case core::LockState::Blocked:
        ShowStartMessage(LockBlockedText(QDir::toNativeSeparators(lock.Path())));
        return 0;
    case core::LockState::Failed:
        ShowStartMessage(LockFailedText(QDir::toNativeSeparators(lock.Path())));
        return 0;
    }
    // What a run cut short left in the cache (the package and its unpacked files) goes.
    RemovePackageFiles(core::UpdateDownloadPaths());
    // A file swap that a crash or power loss cut short is undone before anything else runs.
    if (!RestoreInterruptedSwap(options.root))
        ShowStartMessage(InterruptedSwapText(SwapBackupFolder(options.root)));
    UpdaterDialog dialog(options);
    platform::ui::ModalRequest request;
    request.className = QStringLiteral("UpdaterDialog");
    request.caption = dialog.windowTitle();
    request.window = &dialog;
    platform::ui::RunModalDialog(&dialog, request);
    return 0;
}

} // namespace updater
