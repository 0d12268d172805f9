#include "core/download/DownloadUrlToFile.h"

#include "core/log/Logger.h"
#include "core/net/CurlTransfer.h"
#include "core/net/TransferSizeLimits.h"

#include <QSaveFile>
#include <QUrl>

#include <mutex>

namespace core {
namespace {

constexpr long kMaxRedirects = 10;

std::mutex g_timeoutsMutex;
DownloadTimeouts g_timeouts;

DownloadTimeouts CurrentTimeouts()
{
    std::lock_guard lock(g_timeoutsMutex);
    return g_timeouts;
}

bool IsWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

void SetDownloadTimeouts(const DownloadTimeouts& timeouts)
{
    std::lock_guard lock(g_timeoutsMutex);
    g_timeouts = timeouts;
}

bool DownloadUrlToFile(const QString& url, const QString& path)
{
    const QUrl parsed(url.trimmed());
    if (!IsWebUrl(parsed)) {
        QLOG_ERROR("Download refused: only http and https addresses are fetched.");
        return false;
    }
    const DownloadTimeouts timeouts = CurrentTimeouts();
    TransferLimits limits;
    limits.connectMs = timeouts.connectMs;
    limits.sendIdleMs = timeouts.idleMs;
    limits.receiveIdleMs = timeouts.idleMs;
    limits.maxBodyBytes = CurrentTransferSizeLimits().downloadBytes;
    CurlTransfer transfer(limits);
    if (!transfer.IsValid())
        return false;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        QLOG_ERROR("Download: the file %s cannot be created.", qUtf8Printable(path));
        return false;
    }

    const QByteArray encodedUrl = parsed.toEncoded();
    CURL* easy = transfer.Easy();
    curl_easy_setopt(easy, CURLOPT_URL, encodedUrl.constData());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kDownloadAgent);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A direct connection: the environment's proxy variables do not apply.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);

    // Only the body of the final answer goes to the file; a redirect's body is dropped.
    transfer.SetSink([&file, easy](const char* data, size_t length) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299)
            return false;
        return file.write(data, static_cast<qint64>(length)) == static_cast<qint64>(length);
    });

    const bool completed = transfer.Start() && transfer.Finish();
    const long status = transfer.ResponseCode();
    if (transfer.BodyTooLarge()) {
        file.cancelWriting();
        QLOG_ERROR("Download too large: more than %lld bytes, the transfer is ended.",
                   static_cast<long long>(limits.maxBodyBytes));
        return false;
    }
    if (!completed || status < 200 || status > 299) {
        file.cancelWriting();
        QLOG_ERROR("Download failed: curl code %d, status %ld.", static_cast<int>(transfer.Result()), status);
        return false;
    }
    if (!file.commit()) {
        QLOG_ERROR("Download: the file %s cannot be written.", qUtf8Printable(path));
        return false;
    }
    return true;
}

} // namespace core
