/*
 * Runs the login window's start-up work on background threads. FetchClientVersion asks the service
 * for the client version, hands the branding fields to the window and may move the carrier
 * servers. FetchBrandingPictures then downloads or removes the maker edition's pictures, using the
 * branding the first step filled in. Results reach the window only through HandOver, which drops
 * them once the window's token is cancelled. Each thread is recorded with its abort and token in
 * g_threads; StopVersionCheckThreads cancels, aborts and joins them, and it is also called at
 * program exit.
 */
#include "shell/login/VersionCheckThread.h"

#include "core/log/Logger.h"
#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTransport.h"
#include "core/net/ApiTypes.h"
#include "core/net/ServiceSettings.h"
#include "core/net/TransferAbort.h"
#include "core/util/FileOps.h"
#include "shell/login/BrandingFiles.h"
#include "shell/login/CarrierServers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace shell {
namespace {

const QString kBoxTextFolderFailed = QStringLiteral("创建文件目录失败！");
const QString kBoxCaptionError = QStringLiteral("错误");

bool IsYes(const QString& text)
{
    return text.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

// Runs `fn` on the UI thread unless the window has gone.
void HandOver(const StartupLink& link, std::function<void()> fn)
{
    // The check only skips a needless invoke. The token passed to Invoke still covers a cancel
    // that arrives after this check.
    if (!link.windowGone.IsCancelled())
        platform::ui::Invoke(std::move(fn), link.windowGone);
}

// Empties the picture folder, or makes it; false when it cannot be made.
bool PrepareBrandingFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir()) {
        QStringList names;
        // Removal failures are ignored: the folder counts as ready once it exists.
        core::ListFolderFiles(folder, names);
        for (const QString& name : names)
            QFile::remove(folder + QLatin1Char('/') + name);
        return true;
    }
    // QDir::mkdir makes only the last level of the path, so a missing parent folder makes this
    // fail.
    return QDir().mkdir(folder);
}

struct RunningThread {
    std::thread thread;
    std::shared_ptr<core::TransferAbort> abort;
    platform::ui::CancelToken windowGone;
};

std::mutex g_threadsMutex;
std::vector<RunningThread> g_threads;
// Set by the test hook and consumed by the next start, which then fails as if no thread could be
// created.
std::atomic<bool> g_failNextStart{false};

// A program that ends without StopVersionCheckThreads still joins them (before g_threads goes).
struct JoinAtExit {
    ~JoinAtExit() { StopVersionCheckThreads(); }
} g_joinAtExit;

} // namespace

void FetchClientVersion(VersionCheck& check)
{
    const BrandingKeys keys = ReadBrandingKeys(check.link.configPath);
    const QString request = core::ApiRequest(core::ApiType::GetClientVersion, core::CurrentServiceSettings().loginToken)
                                .Field(u"OemType", keys.oemType)
                                .Text();
    bool sent = false;
    const QString replyText = core::SendApiRequest(request, false, core::ApiSession::Default(), &sent);
    const core::ApiReply reply = core::ReadApiReply(replyText, sent);
    // On any failure nothing is handed over and check.branding stays empty. The picture step then
    // finds neither "Y" nor "N" and leaves the pictures alone.
    if (!reply.Sent() || !reply.Parsed() || !reply.Ok())
        return;

    check.branding.startBanner = reply.Field(u"StartBanner").trimmed();
    check.branding.topRightBanner = reply.Field(u"TopRightBanner").trimmed();
    check.branding.loginBanner = reply.Field(u"LoginBanner").trimmed();
    if (check.link.storeBranding)
        HandOver(check.link, [store = check.link.storeBranding, branding = check.branding] { store(branding); });

    // The carrier servers are written from this thread directly, not handed over to the UI thread.
    if (IsYes(reply.Field(u"UpdateServerIP").trimmed()))
        StoreCarrierServers(*reply.Root(), check.link.configPath);
}

void FetchBrandingPictures(VersionCheck& check)
{
    const BrandingKeys keys = ReadBrandingKeys(check.link.configPath);
    // Only the maker edition handles pictures, and the edition name is compared after trimming.
    if (keys.oemType.trimmed() != QStringView(kMakerEdition))
        return;

    const QString folder = check.link.skinFolder + QString::fromUtf16(kBrandingFolder);
    const QString busiPath =
        folder + QLatin1Char('/') + BrandingPictureName(keys.busiPicFilePath, check.branding.topRightBanner);
    const QString loginPath =
        folder + QLatin1Char('/') + BrandingPictureName(keys.loginPicFilePath, check.branding.loginBanner);

    // "Y" and "N" are matched ignoring letter case; any other value leaves the files alone.
    if (IsYes(check.branding.startBanner)) {
        if (!PrepareBrandingFolder(folder)) {
            if (check.link.showPlainBox)
                HandOver(check.link, [show = check.link.showPlainBox, folder] {
                    show(kBoxTextFolderFailed + folder, kBoxCaptionError);
                });
            // Nothing is downloaded when the folder cannot be made. The box shows the failure text
            // followed by the folder path.
            return;
        }
        DownloadPicture(check.branding.topRightBanner, busiPath);
        DownloadPicture(check.branding.loginBanner, loginPath);
        // The banner path is handed over whatever the two downloads did.
        if (check.link.showLoginBanner)
            HandOver(check.link, [show = check.link.showLoginBanner, loginPath] { show(loginPath); });
    } else if (check.branding.startBanner.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0) {
        QFile::remove(busiPath);
        QFile::remove(loginPath);
    }
}

int VersionCheckThreadProc(VersionCheck& check)
{
    try {
        FetchClientVersion(check);
        FetchBrandingPictures(check);
    } catch (const std::exception& e) {
        QLOG_ERROR("The start-up thread ended on an exception: %s", e.what());
    } catch (...) {
        QLOG_ERROR("The start-up thread ended on an exception.");
    }
    // Returns 0 on every path; errors are only logged.
    return 0;
}

bool StartVersionCheckThread(StartupLink link)
{
    auto abort = std::make_shared<core::TransferAbort>();
    // Copied before link moves into the thread, so the record kept in g_threads holds the token
    // too.
    const platform::ui::CancelToken windowGone = link.windowGone;
    // The lock is held across thread creation and push_back, so StopVersionCheckThreads cannot
    // swap out the list between the two and miss the new thread.
    std::lock_guard lock(g_threadsMutex);
    try {
        if (g_failNextStart.exchange(false))
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        std::thread thread([abort, link = std::move(link)]() mutable {
            // The abort held here for the thread's whole run is the same object that
            // StopVersionCheckThreads calls Abort on.
            core::ScopedTransferAbort scope(abort);
            VersionCheck check{std::move(link), {}};
            VersionCheckThreadProc(check);
        });
        g_threads.push_back(RunningThread{std::move(thread), std::move(abort), windowGone});
        return true;
    } catch (const std::system_error&) {
        QLOG_ERROR("CreateThread is failed.");
        return false;
    }
}

int StopVersionCheckThreads()
{
    std::vector<RunningThread> threads;
    {
        std::lock_guard lock(g_threadsMutex);
        // The list is emptied under the lock, so a second call joins nothing and returns 0. The
        // joins below run without the lock held.
        threads.swap(g_threads);
    }
    // The window is gone by now; cancelling again also frees a hand-over still waiting.
    for (RunningThread& running : threads) {
        running.windowGone.Cancel();
        // Every thread is cancelled and aborted before any join, so the threads wind down together
        // instead of one after another.
        running.abort->Abort();
    }
    for (RunningThread& running : threads)
        running.thread.join();
    // The number of threads joined, for example 0 when none was running.
    return static_cast<int>(threads.size());
}

void FailNextVersionCheckThreadForTesting()
{
    g_failNextStart = true;
}

} // namespace shell
