#include "updater/UpgradeRun.h"

#include "core/download/UpdatePackageDownload.h"
#include "core/sys/DownloadFolder.h"
#include "updater/ConnectionSettings.h"
#include "updater/InstallLayout.h"
#include "updater/PackageSteps.h"
#include "updater/UpdaterTexts.h"
#include "updater/VersionCheck.h"

#include <QFile>
#include <QProcess>

#include <exception>

namespace updater {
namespace {

class Run {
public:
    Run(UpgradeView& view, const UpgradeOptions& options) : m_view(view), m_options(options) {}
    // However the run ends, its patch program does not outlive it.
    ~Run() { EndPatchProgram(m_patch); }

    void Execute()
    {
        m_view.ClearStatuses();
        m_view.EnableButtons(false);
        Begin(kStatusConnect);

        const QString root = m_options.root;
        // An earlier update cut short whose old files could not be put back: no new swap over it.
        if (!RestoreInterruptedSwap(root))
            return Fail(InterruptedSwapText(SwapBackupFolder(root)));
        const bool full = CheckLocalConfigMissing(root);
        const ShowMessage message = [this](const QString& text) { m_view.ShowMessage(text, kCaption); };
        if (!ReadConnectionSettings(full, message))
            return Fail(kSettingsFailedText);
        if (m_view.Gone())
            return;

        const bool answered = RequestClientVersion(root, message);
        QFile::remove(InRoot(root, kHttpLog)); // the updater keeps no log
        if (!answered)
            return Fail(kVersionFailedText);
        if (m_view.Gone())
            return;
        Finish(kStatusConnect);
        Begin(kStatusDownload);

        if (!full) {
            switch (IsVersionDifferent()) {
            case VersionComparison::Different:
                break;
            case VersionComparison::Same:
                m_view.SetStatus(kStatusDownload, kStatusNoUpdate);
                m_view.ShowMessage(kUpToDateText, kCaption);
                m_view.EnableButtons(true);
                return;
            case VersionComparison::Unreadable:
                // Not "up to date": nothing is known about the installed version.
                return Fail(kConfigUnreadableText);
            }
        }

        try {
            if (!InstallPackage(full))
                return;
        } catch (const std::exception&) {
            m_view.ShowMessage(kUnexpectedErrorText, kCaption);
            m_view.EnableButtons(true);
            return;
        }

        const bool patched = WaitPatchResult(root, m_options.sleep);
        // The patch program has gone before the run tells its result: one that gave none in
        // time hangs, and must change nothing once the failure was told.
        EndPatchProgram(m_patch);
        if (patched) {
            Finish(kStatusUpdate);
            m_view.ShowMessage(kUpgradeDoneText, kCaption);
            m_view.CloseWindow();
        } else {
            m_view.SetStatus(kStatusUpdate, kStatusFailed);
            m_view.ShowMessage(kUpgradeFailedText, kCaption);
            m_view.EnableButtons(true);
        }
        DeletePatchProgram(root);
    }

private:
    // Download, unpack, replace the files and start the patch program; false after a failure
    // was reported.
    bool InstallPackage(bool full)
    {
        const core::DownloadPaths paths = core::UpdateDownloadPaths();
        // The package and its unpacked files go when the update ends, whichever way it ends.
        const PackageFilesRemoval removal{paths};
        switch (DownloadPackage(paths)) {
        case DownloadResult::Ok:
            break;
        case DownloadResult::UnsafeAddress:
            Fail(QStringView(core::kUnsafePackageUrlText).toString());
            return false;
        case DownloadResult::Failed:
            Fail(kDownloadFailedText);
            return false;
        }
        // A close during the unpacking stops it at its next block of data.
        if (!ExtractPackage(paths, [this] { return m_view.Gone(); })) {
            if (!m_view.Gone())
                Fail(kExtractFailedText);
            return false;
        }
        if (!m_view.BeginSwap())
            return false;
        if (m_options.beforeReplace)
            m_options.beforeReplace();
        if (!ReplaceClientFiles(m_options.root, paths.folder, full, m_options.replace)) {
            Fail(kReplaceFailedText);
            return false;
        }
        Finish(kStatusDownload);
        Begin(kStatusUpdate);
        // Only this run's patch program answers: a result an ended run left, or one the package
        // brought, would be read as its answer. One that cannot be cleared leaves the answer
        // unknown, and the update failed.
        if (!ClearPatchResults(m_options.root)) {
            Fail(kUpgradeFailedText);
            DeletePatchProgram(m_options.root);
            return false;
        }
        if (!StartPatchProgram(m_patch, m_options.root)) {
            Fail(kPatchStartFailedText, kPatchStartCaption);
            return false;
        }
        return true;
    }

    void Begin(int status)
    {
        m_current = status;
        m_view.SetStatus(status, kStatusRunning);
    }

    void Finish(int status) { m_view.SetStatus(status, kStatusDone); }

    // The step running fails: its status, the message, both buttons back.
    void Fail(const QString& text, const QString& caption = kCaption)
    {
        m_view.SetStatus(m_current, kStatusFailed);
        m_view.ShowMessage(text, caption);
        m_view.EnableButtons(true);
    }

    UpgradeView& m_view;
    const UpgradeOptions& m_options;
    int m_current = kStatusConnect;
    PatchProcess m_patch;
};

} // namespace

void RunUpgrade(UpgradeView& view, const UpgradeOptions& options)
{
    Run(view, options).Execute();
}

} // namespace updater
