/*
 * Turns request text into an encrypted HTTP body, posts it and turns the reply body back into
 * text, with every public sender going through SendTo. SendTo packs the text (UTF-8, optional gzip
 * plus zero padding), RC4-encrypts it with the session key and base64-encodes it. It then sets the
 * connection parameters for the chosen server, connects, sends through SendBodyInPieces and
 * unpacks with UnpackReply. SendApiRequest picks the server: the fallback once g_bUseBackupServer
 * is set; otherwise the configured one, then the fallback after a failure, which also sets the
 * flag. Each failure returns a null QString with *success false.
 */
#include "core/net/ApiTransport.h"

#include "core/codec/Base64.h"
#include "core/codec/Rc4.h"
#include "core/codec/TextCodec.h"
#include "core/gzip/GzipPacker.h"
#include "core/log/Logger.h"
#include "core/net/ConnectionGlobals.h"
#include "core/net/HttpLibrary.h"
#include "core/net/ServiceSettings.h"
#include "core/net/TransferAbort.h"

#include <zlib.h>

#include <exception>

namespace core {
namespace {

const QString kResponseEnd = QStringLiteral("</Response>");

enum class Server { Configured, Fallback };

// Keeps the text up to and including the first "</Response>" and drops what follows. Example: for
// "A</Response>zz", k is 1 and left(1 + 11) keeps "A</Response>". Text without the marker yields a
// null QString, which callers treat as failure.
QString CutAfterResponseEnd(const QString& text)
{
    const qsizetype k = text.indexOf(kResponseEnd);
    if (k < 0)
        return QString();
    return text.left(k + kResponseEnd.size());
}

// The request bytes before encryption: the UTF-8 text, or its gzip member and ten zero bytes.
bool PackPlainBody(const QString& request, bool compress, QByteArray& plain)
{
    const QByteArray utf8 = WideToUtf8(request);
    if (!compress) {
        plain = utf8;
        return true;
    }
    const std::size_t capacity = GZipRequestCapacity(static_cast<std::size_t>(utf8.size()));
    QLOG_INFO("Before GZipCompress, the ulDestCompressLen is %ld.", static_cast<long>(capacity));
    QByteArray member;
    const int rc = GZipCompress(member, capacity, utf8);
    if (rc == Z_OK) {
        QLOG_INFO("GZipCompress success, the ulDestCompressLen is %ld.", static_cast<long>(member.size()));
        // The kGzipRequestPadding zero bytes go after the gzip member and are encrypted along with
        // it.
        member.append(static_cast<qsizetype>(kGzipRequestPadding), '\0');
        plain = member;
        return true;
    }
    if (rc == Z_MEM_ERROR)
        QLOG_INFO("GZipCompress return Z_MEM_ERROR.");
    else if (rc == Z_BUF_ERROR)
        QLOG_INFO("GZipCompress return Z_BUF_ERROR.");
    else
        QLOG_INFO("GZipCompress return %d.", rc);
    // A compression failure sends nothing; the caller gets a null reply rather than an
    // uncompressed request.
    return false;
}

// The port text as a number; 0 (refused by SetConnParam) when it is not a port.
quint16 PortFromText(const QString& text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 10);
    // Example: " 8080 " trims to 8080, while "70000" or "80a" both give 0.
    return ok && value <= 0xFFFF ? static_cast<quint16>(value) : 0;
}

bool SetParamsFor(Server server)
{
    const ServiceSettings settings = CurrentServiceSettings();
    const QString proxy = g_strProxy.Value();
    QString host;
    quint16 port = 0;
    if (server == Server::Configured) {
        host = g_strServerIp.Value();
        port = PortFromText(g_strServerPort.Value());
    } else {
        host = settings.backupHost;
        port = settings.backupPort;
    }
    // With a proxy set, the proxy's own user and password are used; otherwise the HTTP credentials
    // from the service settings are used.
    if (!proxy.isEmpty())
        return SetConnParam(g_strProxyUser.Value(), g_strProxyPwd.Value(), host, port, proxy);
    return SetConnParam(settings.httpUser, settings.httpPassword, host, port);
}

QString SendTo(Server server, const QString& request, bool compress, const ApiSession& session, bool* success)
{
    // Cleared first, so every early return below reports failure.
    if (success)
        *success = false;
    try {
        const QByteArray key = WideToUtf8(session.key);
        QByteArray plain;
        if (!PackPlainBody(request, compress, plain))
            return QString();
        const std::optional<QByteArray> encrypted = Rc4Encrypt(plain, key);
        // An empty encryption result is logged as an empty key, and nothing goes out.
        if (!encrypted) {
            QLOG_ERROR("The secret key is empty; nothing was sent.");
            return QString();
        }
        const QByteArray body = Base64Encode(*encrypted);

        // The parameters are set on every call, so a server or proxy change since the last request
        // takes effect.
        if (!SetParamsFor(server)) {
            QLOG_ERROR("SetConnParam failed.");
            return QString();
        }
        std::unique_ptr<NetCommConnection> connection;
        std::unique_ptr<NetCommResult> result = CreateConnection(connection);
        if (result->Failed() || !connection) {
            QLOG_ERROR("Connect failed.");
            return QString();
        }

        AgentMgrRequest agentRequest(session.token, compress);
        const quint32 error = SendBodyInPieces(body, agentRequest, *connection, result);
        // A dispatch error, a missing result and an empty response body all count as failure.
        if (error != 0 || !result || result->m_response.isEmpty())
            return QString();

        // The reply is decrypted with the same key that encrypted the request.
        const QString reply = UnpackReply(result->m_response, key);
        if (reply.isNull())
            return QString();
        if (success)
            *success = true;
        return reply;
    } catch (const std::exception&) {
        QLOG_INFO("SendSmsFromWinHttp catch error is: %d ", 0);
        return QString();
    }
}

} // namespace

ApiSession ApiSession::FromGlobals()
{
    // Takes a snapshot of both globals, which the whole request then uses.
    return ApiSession{g_strAccessToken.Value(), g_strSecretKey.Value()};
}

ApiSession ApiSession::Default()
{
    const ServiceSettings settings = CurrentServiceSettings();
    return ApiSession{settings.defaultToken, settings.defaultKey};
}

QString UnpackReply(QByteArrayView body, QByteArrayView keyUtf8)
{
    const QByteArray cleaned = CleanReplyText(body);
    QLOG_INFO("szDealResultInfo Length is %d", static_cast<int>(cleaned.size()));
    // Logs the expected decoded size at three bytes per four characters: 400 cleaned characters
    // log 300.
    QLOG_INFO("nBaseDecryptLen is %d", static_cast<int>(cleaned.size() * 6 / 8));
    const std::optional<QByteArray> decoded = Base64Decode(cleaned);
    if (!decoded || decoded->isEmpty())
        return QString();
    // Tries the request's key first. Output that lacks "</Response>" falls through to a second try
    // with the built-in default key.
    if (const std::optional<QByteArray> plain = Rc4Decrypt(keyUtf8, *decoded)) {
        const QString reply = CutAfterResponseEnd(Utf8ToWide(*plain));
        if (!reply.isNull())
            return reply;
    }
    return CutAfterResponseEnd(DecryptWithDefaultKey(*decoded));
}

QString DecryptWithDefaultKey(QByteArrayView data)
{
    // A view with no data pointer yields a null text.
    if (data.data() == nullptr)
        return QString();
    const QByteArray key = WideToUtf8(CurrentServiceSettings().defaultKey);
    const std::optional<QByteArray> plain = Rc4Decrypt(key, data);
    if (!plain)
        return QString();
    return Utf8ToWide(*plain);
}

quint32 SendBodyInPieces(QByteArrayView body, NetCommRequest& request, NetCommConnection& connection,
                         std::unique_ptr<NetCommResult>& result)
{
    const qint64 size = body.size();
    QLOG_INFO("nDataSize is %ld", static_cast<long>(size));
    request.m_bFirstPiece = true;
    request.m_bLastPiece = false;
    request.m_contentLength = static_cast<quint64>(size);

    // Example: a 3 MiB body goes out in one dispatch, marked last.
    if (size <= kBodyPieceSize) {
        request.AppendData(body.data(), size);
        request.m_bLastPiece = true;
        DispatchRequest(result, request, connection);
        return result->m_errorCode;
    }
    // Example: a body of 0x1900000 bytes (25 MiB) goes out in pieces of 10, 10 and 5 MiB, and only
    // the final piece sets m_bLastPiece. m_contentLength already holds the whole size before the
    // first piece.
    for (qint64 offset = 0; offset < size; offset += kBodyPieceSize) {
        const qint64 length = std::min(kBodyPieceSize, size - offset);
        request.AppendData(body.data() + offset, length);
        if (offset + length == size) {
            request.m_bLastPiece = true;
            request.m_bFirstPiece = false;
        }
        DispatchRequest(result, request, connection);
        if (result->m_errorCode != 0)
            return result->m_errorCode;
    }
    return 0;
}

QString SendSmsFromWinHttp(const QString& request, bool compress, bool* success)
{
    return SendTo(Server::Configured, request, compress, ApiSession::FromGlobals(), success);
}

QString SendSmsFromWinHttp(const QString& request, bool compress, const ApiSession& session, bool* success)
{
    return SendTo(Server::Configured, request, compress, session, success);
}

QString SendSmsFromWinHttpBackup(const QString& request, bool compress, bool* success)
{
    return SendTo(Server::Fallback, request, compress, ApiSession::FromGlobals(), success);
}

QString SendSmsFromWinHttpBackup(const QString& request, bool compress, const ApiSession& session, bool* success)
{
    return SendTo(Server::Fallback, request, compress, session, success);
}

QString SendApiRequest(const QString& request, bool compress, bool* success)
{
    return SendApiRequest(request, compress, ApiSession::FromGlobals(), success);
}

QString SendApiRequest(const QString& request, bool compress, const ApiSession& session, bool* success)
{
    // Once the flag is set, the configured server is never tried again.
    if (g_bUseBackupServer.load() != 0)
        return SendTo(Server::Fallback, request, compress, session, success);

    bool ok = false;
    QString reply = SendTo(Server::Configured, request, compress, session, &ok);
    if (ok) {
        if (success)
            *success = true;
        return reply;
    }
    if (success)
        *success = false;
    // A stopped task is no failure of the server: the run keeps its server.
    if (const auto abort = CurrentTransferAbort(); abort && abort->IsAborted())
        return QString();
    // With no fallback host, the flag stays clear, so the next request tries the configured server
    // again.
    if (CurrentServiceSettings().backupHost.isEmpty()) {
        QLOG_ERROR("The request failed and no fallback server is set.");
        return QString();
    }
    reply = SendTo(Server::Fallback, request, compress, session, success);
    // The flag is set whatever the fallback attempt's outcome.
    g_bUseBackupServer = 1;
    return reply;
}

} // namespace core
