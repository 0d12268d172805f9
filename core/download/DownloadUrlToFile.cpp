/*
 * Downloads an http or https address into a file through libcurl, one request per hop, and follows
 * redirects here rather than inside libcurl. Each hop has libcurl parse the address into a
 * DownloadTarget, asks the caller's gate, checks the scheme, and only then runs FetchHop, which
 * streams a 2xx body into a QSaveFile or hands back the next address. The QSaveFile is committed
 * only after a complete 2xx answer and is cancelled on every other exit. The time-outs are
 * process-wide state, set by SetDownloadTimeouts and read under a mutex at the start of each hop.
 */
#include "core/download/DownloadUrlToFile.h"

#include "core/log/Logger.h"
#include "core/net/CurlTransfer.h"
#include "core/net/TransferSizeLimits.h"

#include <QSaveFile>
#include <QUrl>

#include <memory>
#include <mutex>

namespace core {
namespace {

// The loop runs hops 0 through 10, which is the first request plus ten redirects; an eleventh
// redirect ends in failure.
constexpr int kMaxRedirects = 10;

std::mutex g_timeoutsMutex;
DownloadTimeouts g_timeouts;

// Returns a copy taken under the lock, so a concurrent SetDownloadTimeouts never yields
// half-updated values; a change applies from the next hop.
DownloadTimeouts CurrentTimeouts()
{
    std::lock_guard lock(g_timeoutsMutex);
    return g_timeouts;
}

bool IsWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

struct CurlUrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlFree>;

// Gives an empty QString when the part is absent, for example a URL without a host, or when the
// lookup fails; libcurl's string is freed after copying.
QString UrlPart(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr)
        return QString();
    const QString value = QString::fromUtf8(text);
    curl_free(text);
    return value;
}

// libcurl's reading of an absolute address; null when it is none.
CurlUrl ParseAddress(const QByteArray& address, DownloadTarget& target)
{
    EnsureCurlGlobalInit();
    CurlUrl url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.constData(), 0) != CURLUE_OK)
        return nullptr;
    // url keeps the encoded text as given, not libcurl's normalised form.
    target.url = QString::fromUtf8(address);
    // Lower-cased so that IsWebScheme and any gate can compare against lower-case names.
    target.scheme = UrlPart(url.get(), CURLUPART_SCHEME).toLower();
    target.host = UrlPart(url.get(), CURLUPART_HOST);
    return url;
}

enum class HopEnd { Complete, Redirect, Failed };

// One request without following redirects: a 2xx body goes to the file, a redirect gives the
// next address (already resolved against this one).
HopEnd FetchHop(CURLU* url, QSaveFile& file, QByteArray& next)
{
    const DownloadTimeouts timeouts = CurrentTimeouts();
    TransferLimits limits;
    limits.connectMs = timeouts.connectMs;
    limits.sendIdleMs = timeouts.idleMs;
    limits.receiveIdleMs = timeouts.idleMs;
    limits.maxBodyBytes = CurrentTransferSizeLimits().downloadBytes;
    CurlTransfer transfer(limits);
    if (!transfer.IsValid())
        return HopEnd::Failed;

    CURL* easy = transfer.Easy();
    // The request uses the same parsed handle the gate judged, so nothing is parsed a second time.
    curl_easy_setopt(easy, CURLOPT_CURLU, url);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kDownloadAgent);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl must not follow redirects itself, because each target has to pass the gate and the
    // scheme check in DownloadUrlToFile.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // A direct connection: the environment's proxy variables do not apply.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);

    // Only the body of a 2xx answer goes to the file; a redirect's body is dropped, an error
    // page ends the transfer.
    transfer.SetSink([&file, easy](const char* data, size_t length) {
        // The status is read again on every chunk, since a hop's answer decides whether its body
        // is kept.
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 300 && status <= 399)
            return true;
        if (status < 200 || status > 299)
            return false;
        return file.write(data, static_cast<qint64>(length)) == static_cast<qint64>(length);
    });

    const bool completed = transfer.Start() && transfer.Finish();
    const long status = transfer.ResponseCode();
    // Checked before the status, so an oversized body is reported as too large rather than as a
    // generic failure.
    if (transfer.BodyTooLarge()) {
        QLOG_ERROR("Download too large: more than %lld bytes, the transfer is ended.",
                   static_cast<long long>(limits.maxBodyBytes));
        return HopEnd::Failed;
    }
    // A 3xx without a usable Location falls through to the failure below. For example, a 304 with
    // no redirect URL ends as Failed.
    if (completed && status >= 300 && status <= 399) {
        char* location = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
        if (location != nullptr) {
            next = QByteArray(location);
            return HopEnd::Redirect;
        }
    }
    // An incomplete transfer fails even under a 2xx status, such as a body cut off by the idle
    // time-out.
    if (!completed || status < 200 || status > 299) {
        QLOG_ERROR("Download failed: curl code %d, status %ld.", static_cast<int>(transfer.Result()), status);
        return HopEnd::Failed;
    }
    return HopEnd::Complete;
}

} // namespace

void SetDownloadTimeouts(const DownloadTimeouts& timeouts)
{
    std::lock_guard lock(g_timeoutsMutex);
    g_timeouts = timeouts;
}

bool DownloadUrlToFile(const QString& url, const QString& path)
{
    // The gate accepts every target; the scheme check inside still limits fetching to http and
    // https.
    const DownloadGate anyWebAddress = [](const DownloadTarget&) { return true; };
    return DownloadUrlToFile(url, path, anyWebAddress) == DownloadOutcome::Done;
}

DownloadOutcome DownloadUrlToFile(const QString& url, const QString& path, const DownloadGate& gate)
{
    // Whitespace is trimmed and QUrl percent-encodes the text before libcurl sees it.
    QByteArray address = QUrl(url.trimmed()).toEncoded();
    QSaveFile file(path);
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        DownloadTarget target;
        const CurlUrl parsed = ParseAddress(address, target);
        if (!parsed) {
            QLOG_ERROR("Download failed: the address cannot be read.");
            file.cancelWriting();
            return DownloadOutcome::Failed;
        }
        // The gate runs before the scheme check, so it also sees, and may refuse, a non-web
        // scheme.
        if (!gate(target)) {
            file.cancelWriting();
            return DownloadOutcome::Refused;
        }
        if (!IsWebScheme(target.scheme)) {
            QLOG_ERROR("Download refused: only http and https addresses are fetched.");
            file.cancelWriting();
            return DownloadOutcome::Refused;
        }
        // The file is made only once the first address has passed the checks.
        if (!file.isOpen() && !file.open(QIODevice::WriteOnly)) {
            QLOG_ERROR("Download: the file %s cannot be created.", qUtf8Printable(path));
            return DownloadOutcome::Failed;
        }
        // On Redirect, address now holds the next URL. The file stays open and empty, because the
        // sink drops a redirect's body.
        switch (FetchHop(parsed.get(), file, address)) {
        case HopEnd::Redirect:
            continue;
        case HopEnd::Failed:
            file.cancelWriting();
            return DownloadOutcome::Failed;
        case HopEnd::Complete:
            // commit puts the finished temporary file in place of path; if it fails, path keeps
            // its old content.
            if (!file.commit()) {
                QLOG_ERROR("Download: the file %s cannot be written.", qUtf8Printable(path));
                return DownloadOutcome::Failed;
            }
            return DownloadOutcome::Done;
        }
    }
    QLOG_ERROR("Download failed: more than %d redirects.", kMaxRedirects);
    file.cancelWriting();
    return DownloadOutcome::Failed;
}

} // namespace core
