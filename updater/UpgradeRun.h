#pragma once
// What "开始升级" does: the three steps shown in the window -- connect to the service (status
// 1006), fetch the newest version (1007), update the program (1008) -- with the version check,
// download, unpacking, file replacement, the patch program and the result. It runs on a worker
// thread and reaches the window only through an UpgradeView.
#include "updater/ClientFilesReplacement.h"
#include "updater/PatchProgram.h"

#include <QString>

#include <functional>

namespace updater {

// Status controls of the three steps.
inline constexpr int kStatusConnect = 1006;
inline constexpr int kStatusDownload = 1007;
inline constexpr int kStatusUpdate = 1008;

// The window as the run sees it. Every call returns when the window has done it.
class UpgradeView {
public:
    virtual ~UpgradeView() = default;
    virtual void ClearStatuses() = 0;
    virtual void SetStatus(int statusId, const QString& text) = 0;
    virtual void EnableButtons(bool enabled) = 0;
    // A plain box with one OK button, owned by the window; returns when it was answered.
    virtual void ShowMessage(const QString& text, const QString& caption) = 0;
    // Ends the window after a successful update (the program then ends).
    virtual void CloseWindow() = 0;
    // True once the window has gone: the run starts no further step, and its unpacking stops.
    virtual bool Gone() const = 0;
    // The run is about to replace the installation's files: from here the window stays until the
    // run ends, its close refused, so the replacement and the patch program's result are never
    // cut short. False when the window has gone already: then nothing is replaced.
    virtual bool BeginSwap() = 0;
};

struct UpgradeOptions {
    QString root;                  // the program folder: the installation
    Sleeper sleep = RealSleeper(); // the waits for the patch program's result
    ReplaceOptions replace;
    // Test seam: runs just before the installation's files are replaced (the window is held).
    std::function<void()> beforeReplace;
};

// One run, from clearing the statuses to the success or failure message.
void RunUpgrade(UpgradeView& view, const UpgradeOptions& options);

} // namespace updater
