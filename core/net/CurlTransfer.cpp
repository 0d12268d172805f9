/*
 * Wraps one libcurl easy handle in a private multi handle, so the caller drives the transfer step
 * by step: Start adds it, FeedUpload hands over upload pieces and Finish runs it to the end. All
 * three loop in DriveUntil, which performs, reads completion messages, enforces the idle limits
 * and polls. The callbacks only record progress in members that DriveUntil checks. A streamed
 * upload pauses libcurl in ReadCallback when a piece runs out, until FeedUpload supplies the next
 * piece. The abort object taken at construction can wake the poll and end the transfer.
 */
#include "core/net/CurlTransfer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace core {

void EnsureCurlGlobalInit()
{
    static std::once_flag once;
    // std::call_once runs the global init once per process, even when transfers are built on
    // several threads at once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlTransfer::CurlTransfer(const TransferLimits& limits) : m_limits(limits)
{
    EnsureCurlGlobalInit();
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
    // When IsValid is false, no options are set, and Start reports CURLE_FAILED_INIT.
    if (!IsValid())
        return;
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    // The connect timeout is kept at 1 ms or more, because libcurl reads 0 as its own default.
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, m_limits.connectMs)));
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::WriteCallback);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::HeaderCallback);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    m_abort = CurrentTransferAbort();
    // The waiter is keyed by m_multi, so an abort can call Wake on it; the destructor removes it
    // by the same key.
    if (m_abort)
        m_abort->AddWaiter(m_multi, &CurlTransfer::Wake);
}

CurlTransfer::~CurlTransfer()
{
    // The waiter goes first, so no Wake reaches a multi handle that is being freed.
    if (m_abort)
        m_abort->RemoveWaiter(m_multi);
    if (m_added)
        curl_multi_remove_handle(m_multi, m_easy);
    if (m_easy)
        curl_easy_cleanup(m_easy);
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

void CurlTransfer::EnableUpload()
{
    m_uploadEnabled = true;
    curl_easy_setopt(m_easy, CURLOPT_READFUNCTION, &CurlTransfer::ReadCallback);
    curl_easy_setopt(m_easy, CURLOPT_READDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_UPLOAD_BUFFERSIZE, 2L * 1024 * 1024);
}

void CurlTransfer::SetWholeBody(const QByteArray& body)
{
    m_wholeBody = true;
    m_upload = body;
    // With the offset at the end and m_uploadLast set, a read callback would report no data left.
    // POSTFIELDS is not copied by libcurl, so m_upload must stay unchanged until the transfer
    // ends.
    m_uploadOffset = body.size();
    m_uploadLast = true;
    curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_upload.size()));
    curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_upload.constData());
}

long CurlTransfer::ResponseCode() const
{
    long code = 0;
    if (m_easy)
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

bool CurlTransfer::Start()
{
    if (!IsValid()) {
        m_done = true;
        m_result = CURLE_FAILED_INIT;
        return false;
    }
    if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK) {
        m_done = true;
        m_result = CURLE_FAILED_INIT;
        return false;
    }
    m_added = true;
    Touch();
    // A streamed upload runs until libcurl first asks for data, so the first FeedUpload finds a
    // reader waiting.
    if (!m_uploadEnabled || m_wholeBody)
        return true;
    return DriveUntil([this] { return m_uploadWanted; });
}

bool CurlTransfer::FeedUpload(const QByteArray& piece, bool last)
{
    if (m_done)
        return false;
    m_upload = piece;
    m_uploadOffset = 0;
    m_uploadLast = last;
    m_uploadWanted = false;
    Touch();
    if (m_paused) {
        m_paused = false;
        curl_easy_pause(m_easy, CURLPAUSE_CONT);
    }
    // The last piece waits only until it is all taken, and the reply is left to Finish; other
    // pieces wait until the read callback asks again.
    if (last)
        return DriveUntil([this] { return m_uploadOffset >= m_upload.size(); });
    return DriveUntil([this] { return m_uploadWanted; });
}

bool CurlTransfer::Finish()
{
    // The stop test is always false, so this returns only when the transfer ends, fails, times out
    // or is aborted.
    return DriveUntil([] { return false; });
}

bool CurlTransfer::DriveUntil(const std::function<bool()>& stop)
{
    using Clock = std::chrono::steady_clock;
    for (;;) {
        if (m_done)
            return m_result == CURLE_OK;
        if (stop())
            return true;
        if (m_abort && m_abort->IsAborted()) {
            EndWith(CURLE_ABORTED_BY_CALLBACK);
            return false;
        }
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            EndWith(CURLE_FAILED_INIT);
            return false;
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_easy)
                EndWith(m_sinkFailed ? CURLE_WRITE_ERROR : msg->data.result);
        }
        if (m_done)
            return m_result == CURLE_OK;
        if (stop())
            return true;

        const bool sending = m_uploadEnabled && !UploadComplete();
        const auto limit = std::chrono::milliseconds(sending ? m_limits.sendIdleMs : m_limits.receiveIdleMs);
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_lastActivity);
        // Idle time counts from the last Touch, and every callback touches, so a slow but moving
        // transfer is never timed out.
        if (idle >= limit) {
            EndWith(CURLE_OPERATION_TIMEDOUT);
            return false;
        }
        // Waits between 1 ms and 1 s. Example: a 30000 ms limit with 29500 ms idle waits 500 ms.
        const auto wait = std::min<std::chrono::milliseconds>(limit - idle, std::chrono::milliseconds(1000));
        curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(std::max<qint64>(1, wait.count())), nullptr);
    }
}

void CurlTransfer::EndWith(CURLcode code)
{
    m_done = true;
    m_result = code;
    if (m_added) {
        curl_multi_remove_handle(m_multi, m_easy);
        // Clearing m_added keeps the destructor from removing the handle a second time.
        m_added = false;
    }
}

// The callbacks run inside libcurl's C frames: no exception may leave them. Each one catches
// everything and answers with libcurl's error value, which ends the transfer.

size_t CurlTransfer::ReadCallback(char* buffer, size_t size, size_t count, void* self)
{
    auto* t = static_cast<CurlTransfer*>(self);
    try {
        const qsizetype available = t->m_upload.size() - t->m_uploadOffset;
        if (available <= 0) {
            // Returning 0 tells libcurl the upload is over; CURL_READFUNC_PAUSE instead holds it
            // until FeedUpload resumes it.
            if (t->m_uploadLast)
                return 0;
            t->m_uploadWanted = true;
            t->m_paused = true;
            return CURL_READFUNC_PAUSE;
        }
        // Example: with 5000 bytes left and a 2 MiB buffer, n is 5000.
        const size_t n = std::min(static_cast<size_t>(available), size * count);
        std::memcpy(buffer, t->m_upload.constData() + t->m_uploadOffset, n);
        t->m_uploadOffset += static_cast<qsizetype>(n);
        t->Touch();
        return n;
    } catch (...) {
        return CURL_READFUNC_ABORT;
    }
}

size_t CurlTransfer::WriteCallback(char* data, size_t size, size_t count, void* self)
{
    auto* t = static_cast<CurlTransfer*>(self);
    const size_t n = size * count;
    t->Touch();
    const qint64 limit = t->m_limits.maxBodyBytes;
    // Written as n > limit - m_bodyBytes so the sum cannot overflow. Example: with a limit of 1000
    // and 900 bytes already received, a 200-byte chunk fails. A limit of 0 or less means no limit.
    if (limit > 0 && static_cast<qint64>(n) > limit - t->m_bodyBytes) {
        t->m_bodyTooLarge = true;
        t->m_sinkFailed = true;
        return CURL_WRITEFUNC_ERROR;
    }
    t->m_bodyBytes += static_cast<qint64>(n);
    try {
        if (t->m_sink && !t->m_sink(data, n)) {
            t->m_sinkFailed = true;
            return CURL_WRITEFUNC_ERROR;
        }
    } catch (...) {
        t->m_sinkFailed = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return n;
}

size_t CurlTransfer::HeaderCallback(char*, size_t size, size_t count, void* self)
{
    static_cast<CurlTransfer*>(self)->Touch(); // cannot throw
    return size * count;
}

void CurlTransfer::Wake(void* multi)
{
    // Makes a pending curl_multi_poll return at once, so DriveUntil sees the abort.
    curl_multi_wakeup(static_cast<CURLM*>(multi));
}

} // namespace core
