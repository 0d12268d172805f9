#pragma once
// The API transport: packs a request (UTF-8, optional gzip + 10 zero bytes, RC4 with the
// secret key, base64), posts it to /handle/<token>?compressed=..., and unpacks the reply
// (clean-up, base64, RC4, UTF-8, cut after "</Response>", a second try with the default key).
// After a failure of the configured server the fallback server serves the rest of the run.
// Log lines go to the client's log; bodies, keys and passwords never do.
#include "core/net/NetCommConnection.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace core {

// Bodies larger than this go out in pieces of this size written into one HTTP request.
inline constexpr qint64 kBodyPieceSize = 0xA00000;

// The token and key of one request: the token forms the URL path, the key encrypts the request
// and decrypts its reply. The logged-in session lives in the globals (g_strAccessToken,
// g_strSecretKey); a request that must not read or change them names its own session.
struct ApiSession {
    QString token;
    QString key;

    // The globals as they stand now.
    static ApiSession FromGlobals();
    // The built-in default token and key (the session before a login).
    static ApiSession Default();
};

// Sends the request to the server in force and returns the reply text ending with
// "</Response>", or a null text on failure; `success` (optional) says which.
// Without a session the globals' token and key are used.
QString SendApiRequest(const QString& request, bool compress, bool* success = nullptr);
QString SendApiRequest(const QString& request, bool compress, const ApiSession& session, bool* success = nullptr);

// The same against the configured server only, and against the fallback server only.
QString SendSmsFromWinHttp(const QString& request, bool compress, bool* success = nullptr);
QString SendSmsFromWinHttp(const QString& request, bool compress, const ApiSession& session, bool* success = nullptr);
QString SendSmsFromWinHttpBackup(const QString& request, bool compress, bool* success = nullptr);
QString SendSmsFromWinHttpBackup(const QString& request, bool compress, const ApiSession& session,
                                 bool* success = nullptr);

// Hands `body` to `request` (in pieces above kBodyPieceSize) and dispatches it over
// `connection`. Returns the error code of the first failing piece, or 0; the last dispatch's
// result is left in `result`.
quint32 SendBodyInPieces(QByteArrayView body, NetCommRequest& request, NetCommConnection& connection,
                         std::unique_ptr<NetCommResult>& result);

// RC4-decrypts with the built-in default key and converts from UTF-8 (up to the first zero).
QString DecryptWithDefaultKey(QByteArrayView data);

// Unpacks a reply body with the given key (UTF-8 bytes): the text up to and including
// "</Response>", or a null text when neither that key nor the default key yields one.
QString UnpackReply(QByteArrayView body, QByteArrayView keyUtf8);

} // namespace core
