/*
 * Carries one HTTP request at a time through a libcurl CurlTransfer. Connect copies the parameters
 * and the current time-outs and opens the session flag that Send needs. A request with a body can
 * arrive in several Send calls. The first piece opens the transfer and sets the proxy and
 * credentials, every piece is written, and the last piece collects the response. A request without
 * a body opens a fresh transfer each time. m_request and m_headers persist between the pieces of
 * one request. Any failing step records an error in the result and closes the request.
 */
#include "core/net/WinHttpConnection.h"

#include "core/net/HttpLog.h"
#include "core/net/TransferSizeLimits.h"

#include <exception>

namespace core {
namespace {

// GetPath needs the path strictly shorter than this, so the longest accepted path has 2047
// characters.
constexpr int kPathBufferChars = 2048;
// Up to this size a body sent in one piece is handed to libcurl whole, so it leaves with the
// headers; larger ones are streamed so their progress keeps the send time-out alive.
constexpr qsizetype kWholeBodyMax = 64 * 1024;

QByteArray HostForUrl(const QString& host)
{
    // A bare IPv6 address needs brackets inside a URL.
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        return "[" + host.toUtf8() + "]";
    return host.toUtf8();
}

} // namespace

WinHttpConnection::WinHttpConnection() = default;

WinHttpConnection::~WinHttpConnection()
{
    CloseRequest();
}

void WinHttpConnection::CloseRequest()
{
    // The transfer is destroyed before the header list it was given is freed.
    m_request.reset();
    if (m_headers) {
        curl_slist_free_all(m_headers);
        m_headers = nullptr;
    }
}

std::unique_ptr<NetCommResult> WinHttpConnection::Connect(const ConnParams& params)
{
    auto result = std::make_unique<NetCommResult>();
    try {
        EnsureCurlGlobalInit();
        // The time-outs are read once here, so a later SetHttpTimeouts does not affect this
        // connection.
        m_timeouts = CurrentHttpTimeouts();
        if (params.host.isEmpty() || params.port == 0) {
            TLOG_ERROR("Connection is Null!");
            result->SetError(kNetErrTransport, QStringLiteral("Connection is Null!"));
            return result;
        }
        m_strHost = params.host;
        m_nPort = params.port;
        m_strUser = params.user;
        m_strPassword = params.password;
        m_bNeedProxy = params.needProxy;
        m_strProxy = m_bNeedProxy ? params.proxy : QString();
        // Send refuses to work until this flag is set, and it stays false when host or port is
        // missing.
        m_bSessionOpen = true;
    } catch (const std::exception&) {
        TLOG_INFO("%s Err Code:%d", "Unkown Exception!", 0);
        result->SetError(kNetErrTransport, QStringLiteral("UnKown Exception!"));
    }
    return result;
}

std::unique_ptr<NetCommResult> WinHttpConnection::Send(NetCommRequest& request)
{
    auto result = std::make_unique<NetCommResult>();
    if (!m_bSessionOpen) {
        result->SetError(kNetErrTransport, QStringLiteral("Connection is Null!"));
        return result;
    }
    try {
        // Which path runs depends only on whether the request holds body bytes. The path's return
        // value is not used, because the outcome is recorded in the result.
        if (!request.Body().isEmpty())
            SendBodyPath(request, *result);
        else
            SendBodylessPath(request, *result);
    } catch (const std::exception&) {
        result->SetError(kNetErrTransport, QStringLiteral("Post Data Unkown Exception!"));
        TLOG_ERROR("Post Data Unkown Exception! Error:%u", 0u);
        // The transfer is dropped after an exception, so a following piece finds no request and
        // fails instead of writing into a half-done transfer.
        CloseRequest();
    }
    return result;
}

bool WinHttpConnection::SendBodyPath(NetCommRequest& request, NetCommResult& result)
{
    // Later pieces need the transfer opened by the first piece. Any earlier failure closes it, and
    // later pieces are then refused.
    if (request.m_bFirstPiece) {
        if (!OpenRequest(request, result)) {
            TLOG_INFO("Call WinHttpOpenRequest Error!");
            return false;
        }
        // Proxy options are set before the credentials, because with a proxy the credentials go to
        // the proxy.
        if (m_bNeedProxy && !SetProxyOptions())
            return false;
        if (!SetRequestCredentials(result)) {
            TLOG_INFO("Call WinHttpSetCredentials Error!");
            return false;
        }
        if (!SendRequest(request, result, true)) {
            TLOG_INFO("Call WinHttpSendRequest Error!");
            return false;
        }
    } else if (!m_request) {
        result.SetError(kNetErrTransport, QStringLiteral("Connection is Null!"));
        return false;
    }
    if (!WriteRequestBody(request, result)) {
        TLOG_INFO("Call WinHttpWriteData Error!");
        return false;
    }
    // Here false means the request is not finished, not that it failed. The result carries no
    // error and no response, and the caller sends the next piece.
    if (!request.m_bLastPiece)
        return false; // the caller goes on with the next piece
    TLOG_INFO("End Send Data");
    return TakeResponse(result, true);
}

bool WinHttpConnection::SendBodylessPath(NetCommRequest& request, NetCommResult& result)
{
    // Any unfinished piece sequence on this connection is dropped before the new request opens.
    CloseRequest();
    if (!OpenRequest(request, result)) {
        TLOG_INFO("Call WinHttpOpenRequest Error!");
        return false;
    }
    if (!SetRequestCredentials(result)) {
        TLOG_INFO("Call WinHttpSetCredentials Error!");
        return false;
    }
    if (!SendRequest(request, result, false)) {
        TLOG_INFO("Call WinHttpSendRequest Error!");
        return false;
    }
    return TakeResponse(result, false);
}

bool WinHttpConnection::TakeResponse(NetCommResult& result, bool bodyPath)
{
    if (!ReceiveResponse(result)) {
        TLOG_INFO("Call WinHttpReceiveResponse Error!");
        return false;
    }
    if (!CheckStatus(result, bodyPath)) {
        TLOG_INFO("Call WinHttpQueryHeaders Error!");
        return false;
    }
    // The response moves into the result, and the transfer is closed even on success, so each
    // request gets a fresh transfer.
    result.m_response = std::move(m_response);
    m_response.clear();
    CloseRequest();
    return true;
}

bool WinHttpConnection::OpenRequest(NetCommRequest& request, NetCommResult& result)
{
    // Any earlier transfer and header list are released first, so only one request is open at a
    // time.
    CloseRequest();
    QString path;
    if (!request.GetPath(path, kPathBufferChars)) {
        result.SetError(kNetErrParams, QStringLiteral("Get Conn Params Error"));
        TLOG_INFO("Param Error!");
        return false;
    }
    TransferLimits limits;
    // Resolving and connecting share one limit, which is 10000 + 10000 = 20000 ms with the default
    // time-outs.
    limits.connectMs = m_timeouts.resolveMs + m_timeouts.connectMs;
    limits.sendIdleMs = m_timeouts.sendMs;
    limits.receiveIdleMs = m_timeouts.receiveMs;
    // The reply limit is read when the request opens, so a later SetTransferSizeLimits affects
    // only later requests.
    limits.maxBodyBytes = CurrentTransferSizeLimits().replyBytes;
    m_request = std::make_unique<CurlTransfer>(limits);
    if (!m_request->IsValid()) {
        m_request.reset();
        result.SetError(kNetErrTransport, QStringLiteral("Conn-OpenRequest-Error"));
        TLOG_INFO("HttpRequest is Null!");
        return false;
    }
    CURL* easy = m_request->Easy();
    const QByteArray url = "http://" + HostForUrl(m_strHost) + ":" + QByteArray::number(m_nPort) + path.toUtf8();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    // The path goes out as built: a token of dots stays a token, not a step up.
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kHttpAgent);
    // No proxy unless one is set here: the environment's proxy variables do not apply.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    // Only the headers the request needs: no Expect, Accept or Content-Type.
    m_headers = curl_slist_append(m_headers, "Expect:");
    m_headers = curl_slist_append(m_headers, "Accept:");
    m_headers = curl_slist_append(m_headers, "Content-Type:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headers);
    // GET is set here as a custom method. SendRequest replaces it with a plain GET when the
    // request has no body.
    if (request.m_bGet)
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET");
    m_response.clear();
    // Byte-order mark detection starts over for each request.
    m_bFirstChunk = true;
    // The sink never refuses data, so only CurlTransfer's body limit can cut a reply short.
    m_request->SetSink([this](const char* data, size_t length) {
        AppendResponseChunk(data, length);
        return true;
    });
    return true;
}

bool WinHttpConnection::SetProxyOptions()
{
    const QByteArray proxy = "http://" + m_strProxy.left(259).toUtf8();
    CURL* easy = m_request->Easy();
    if (curl_easy_setopt(easy, CURLOPT_PROXY, proxy.constData()) != CURLE_OK) {
        TLOG_ERROR("Call WinHttpSetOption WINHTTP_OPTION_PROXY Error! Error Code:(%d)", 0);
        return false;
    }
    curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    TLOG_INFO("Need Proxy Server! ProxyInfo is %s", qUtf8Printable(m_strProxy));
    // The proxy's user and password are handed over with the credentials below.
    return true;
}

bool WinHttpConnection::SetRequestCredentials(NetCommResult& result)
{
    CURL* easy = m_request->Easy();
    const QByteArray user = m_strUser.toUtf8();
    const QByteArray password = m_strPassword.toUtf8();
    CURLcode rc = CURLE_OK;
    if (m_bNeedProxy) {
        // Credentials go to the proxy only, and only when there is a user: a proxy without one
        // gets no Proxy-Authorization at all. The server receives none.
        if (!m_strUser.isEmpty()) {
            TLOG_INFO("Need Proxy Server! Proxy User is %s;", qUtf8Printable(m_strUser));
            rc = curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, user.constData());
            // An empty password is not set, so the proxy user goes without one.
            if (rc == CURLE_OK && !password.isEmpty())
                rc = curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, password.constData());
            if (rc == CURLE_OK)
                rc = curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        }
    } else {
        TLOG_INFO("Not Need Proxy Server! ");
        // Basic alone makes libcurl send the credentials with the first request.
        rc = curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
        if (rc == CURLE_OK)
            rc = curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
        if (rc == CURLE_OK)
            rc = curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    }
    // A failure of any option in either branch becomes one credentials error.
    if (rc != CURLE_OK) {
        result.SetError(kNetErrTransport, QStringLiteral("Set Credentials Error:"));
        TLOG_INFO("HttpRequest is Null!");
        return false;
    }
    return true;
}

bool WinHttpConnection::SendRequest(NetCommRequest& request, NetCommResult& result, bool withBody)
{
    // A request without a body announces 0, and a last piece announces its own size. A first piece
    // of several announces m_contentLength, so three pieces of 100000 bytes with m_contentLength
    // 300000 announce 300000.
    const quint64 total = !withBody ? 0
                          : request.m_bLastPiece ? static_cast<quint64>(request.Body().size())
                                                 : request.m_contentLength;
    CURL* easy = m_request->Easy();
    // Only a request without a body becomes a plain GET. Clearing the custom method leaves
    // libcurl's own GET handling.
    if (!withBody && request.m_bGet) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(total));
        // A body in a single piece of at most 64 KiB goes whole, for example 10 KiB. A single
        // piece of 100 KiB, or any first piece of several, is streamed through FeedUpload.
        if (withBody && request.m_bLastPiece && request.Body().size() <= kWholeBodyMax)
            m_request->SetWholeBody(request.Body());
        else if (withBody)
            m_request->EnableUpload();
        else
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    }
    // If Start fails, the libcurl code is put into the error text and the transfer is closed.
    if (!m_request->Start()) {
        const unsigned code = static_cast<unsigned>(m_request->Result());
        result.SetError(kNetErrTransport, QString::asprintf("Send Request Return %u", code));
        TLOG_ERROR("Send Request Return %u", code);
        CloseRequest();
        return false;
    }
    if (withBody) {
        TLOG_INFO("Begin Send Data%d ", static_cast<int>(total));
        // Clearing the flag makes the next Send of this request continue the open transfer instead
        // of opening a new one.
        request.m_bFirstPiece = false;
    }
    return true;
}

bool WinHttpConnection::WriteRequestBody(NetCommRequest& request, NetCommResult& result)
{
    // The piece is copied and the request's body cleared, so the body holds only what the caller
    // adds for the next piece.
    const QByteArray piece = request.Body();
    request.ClearBody();
    // A whole small body already went to libcurl with the headers.
    const bool ok = m_request->HasWholeBody() || m_request->FeedUpload(piece, request.m_bLastPiece);
    if (!ok) {
        TLOG_INFO("Write Data:%u Error !", static_cast<unsigned>(piece.size()));
        // A failed write ends the request here, so the caller does not write further pieces.
        result.SetError(kNetErrTransport,
                        QString::asprintf("Write Data Return %u", static_cast<unsigned>(m_request->Result())));
        CloseRequest();
        return false;
    }
    TLOG_INFO("Write Data:%u", static_cast<unsigned>(piece.size()));
    return true;
}

bool WinHttpConnection::ReceiveResponse(NetCommResult& result)
{
    if (!m_request->Finish()) {
        // An over-limit reply gets its own log line with the limit, but the same error text as
        // other receive failures.
        if (m_request->BodyTooLarge()) {
            result.SetError(kNetErrTransport, QStringLiteral("ReceiveResponse Error!"));
            TLOG_ERROR("reply too large: more than %lld bytes, the transfer is ended.",
                       static_cast<long long>(m_request->BodyLimit()));
            CloseRequest();
            return false;
        }
        const CURLcode code = m_request->Result();
        // Without a connection the request was never sent, whichever step noticed it.
        const bool neverSent = code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
                               code == CURLE_COULDNT_RESOLVE_PROXY;
        result.SetError(kNetErrTransport, neverSent ? QString::asprintf("Send Request Return %u", static_cast<unsigned>(code))
                                                    : QStringLiteral("ReceiveResponse Error!"));
        TLOG_ERROR("Send Request Return %u", static_cast<unsigned>(code));
        CloseRequest();
        return false;
    }
    return true;
}

bool WinHttpConnection::CheckStatus(NetCommResult& result, bool bodyPath)
{
    const long status = m_request->ResponseCode();
    // The service answers some errors with status 500 and a valid body, so 500 passes.
    const bool failed = bodyPath ? (status > 500 || status <= 0) : status != 200;
    if (failed) {
        result.SetError(kNetErrTransport, QStringLiteral("ReceiveResponse Error!"));
        if (bodyPath)
            TLOG_ERROR(" Status code :%d Send Request Return %u", static_cast<int>(status), 0u);
        else
            TLOG_ERROR("Send Request Return  %u,status code:%u", 0u, static_cast<unsigned>(status));
        CloseRequest();
        return false;
    }
    if (!bodyPath)
        TLOG_DEBUG(" Http status Code:%s", qUtf8Printable(QString::number(status)));
    return true;
}

void WinHttpConnection::AppendResponseChunk(const char* data, size_t length)
{
    // A UTF-16 byte-order mark is dropped at the start of the body only; the same two bytes
    // further on are data.
    if (m_bFirstChunk && length > 0) {
        m_bFirstChunk = false;
        if (length >= 2) {
            const auto b0 = static_cast<unsigned char>(data[0]);
            const auto b1 = static_cast<unsigned char>(data[1]);
            // For example, a first chunk FF FE 41 00 is appended as 41 00.
            if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
                data += 2;
                length -= 2;
            }
        }
    }
    m_response.append(data, static_cast<qsizetype>(length));
}

} // namespace core
