#pragma once
// One libcurl transfer driven step by step on the calling thread. The upload body can be
// fed in pieces while the transfer runs (the transfer pauses when it has taken every byte
// it was given), which lets one HTTP request body be written in several calls. Time-outs
// count idle time per phase: nothing sent for sendIdleMs while sending, nothing received
// for receiveIdleMs while waiting for or reading the answer.
#include "core/net/TransferAbort.h"

#include <QByteArray>

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <memory>

namespace core {

struct TransferLimits {
    int connectMs = 20000;      // name resolution and TCP connect together
    int sendIdleMs = 300000;
    int receiveIdleMs = 180000;
    qint64 maxBodyBytes = 0;    // received body bytes past this end the transfer; 0: no limit
};

// Calls curl_global_init once for the process.
void EnsureCurlGlobalInit();

class CurlTransfer {
public:
    explicit CurlTransfer(const TransferLimits& limits);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    bool IsValid() const { return m_easy != nullptr && m_multi != nullptr; }
    CURL* Easy() const { return m_easy; }

    // The body is fed with FeedUpload; call before Start.
    void EnableUpload();
    // Received body bytes go to the sink; a false return (or an exception) ends the transfer
    // with an error.
    void SetSink(std::function<bool(const char*, size_t)> sink) { m_sink = std::move(sink); }

    // A small body known whole before the start goes out with the headers in one write.
    void SetWholeBody(const QByteArray& body);
    bool HasWholeBody() const { return m_wholeBody; }

    // Starts the transfer and drives it until it asks for body bytes (or has none to send),
    // i.e. the connection stands and the request headers are on their way.
    bool Start();
    // Hands the next piece of the body over and drives until the transfer has taken all of
    // it. False when the transfer failed meanwhile.
    bool FeedUpload(const QByteArray& piece, bool last);
    // Drives the transfer to its end. True when libcurl completed it without error.
    bool Finish();

    bool IsDone() const { return m_done; }
    CURLcode Result() const { return m_result; }
    bool UploadComplete() const { return m_uploadLast && m_uploadOffset >= m_upload.size(); }
    long ResponseCode() const;
    // The body passed limits.maxBodyBytes; nothing past the limit reached the sink.
    bool BodyTooLarge() const { return m_bodyTooLarge; }
    qint64 BodyLimit() const { return m_limits.maxBodyBytes; }

private:
    static size_t ReadCallback(char* buffer, size_t size, size_t count, void* self);
    static size_t WriteCallback(char* data, size_t size, size_t count, void* self);
    static size_t HeaderCallback(char* data, size_t size, size_t count, void* self);
    static void Wake(void* multi);

    // Runs libcurl until stop() holds or the transfer ends; false when it ended with an error.
    bool DriveUntil(const std::function<bool()>& stop);
    void EndWith(CURLcode code);
    void Touch() { m_lastActivity = std::chrono::steady_clock::now(); }

    TransferLimits m_limits;
    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;
    bool m_added = false;
    bool m_done = false;
    CURLcode m_result = CURLE_OK;
    std::shared_ptr<TransferAbort> m_abort;

    bool m_uploadEnabled = false;
    QByteArray m_upload;
    qsizetype m_uploadOffset = 0;
    bool m_uploadLast = false;
    bool m_uploadWanted = false;   // asked for bytes it was not given yet
    bool m_paused = false;
    bool m_wholeBody = false;

    std::function<bool(const char*, size_t)> m_sink;
    bool m_sinkFailed = false;
    qint64 m_bodyBytes = 0;
    bool m_bodyTooLarge = false;
    std::chrono::steady_clock::time_point m_lastActivity;
};

} // namespace core
