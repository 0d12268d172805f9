#include "updater/UpdaterApp.h"

#include "core/log/Logger.h"
#include "core/util/ProgramPaths.h"
#include "platform/ui/ModalRunner.h"
#include "updater/SwapJournal.h"
#include "updater/UpdaterDialog.h"

namespace updater {

int UpdaterApp::InitInstance(UpgradeOptions options)
{
    if (options.root.isEmpty())
        options.root = core::ProgramFolder();
    // A file swap that a crash or power loss cut short is undone before anything else runs.
    RestoreInterruptedSwap(options.root);
    // Only the HTTP library's log is written (and deleted after the version request); the core
    // code the updater shares with the client would otherwise log under the client's tag.
    core::SetLogTagEnabled(QString::fromLatin1(core::kLogTagClient), false);
    UpdaterDialog dialog(options);
    platform::ui::ModalRequest request;
    request.className = QStringLiteral("UpdaterDialog");
    request.caption = dialog.windowTitle();
    request.window = &dialog;
    platform::ui::RunModalDialog(&dialog, request);
    return 0;
}

} // namespace updater
