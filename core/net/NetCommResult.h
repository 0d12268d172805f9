#pragma once
// The outcome of one exchange of the HTTP library: the response bytes, or an error code
// and its text.
#include <QByteArray>
#include <QString>

namespace core {

// A step of the HTTP exchange failed (connecting, sending, receiving, the status).
inline constexpr quint32 kNetErrTransport = 0xE3050001;
// Parameters are missing or wrong (no host or port, no parameters set, a bad path).
inline constexpr quint32 kNetErrParams = 0xE3050002;

class NetCommResult {
public:
    QByteArray m_response;
    quint32 m_errorCode = 0;
    QString m_errorText;
    QString m_extraText;
    bool m_extraFlag = false;

    void SetError(quint32 code, const QString& text)
    {
        m_errorCode = code;
        m_errorText = text;
    }
    bool Failed() const { return m_errorCode != 0; }
};

} // namespace core
