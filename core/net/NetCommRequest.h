#pragma once
// Request objects of the HTTP library. A request carries the bytes still to be written and
// the piece marks that let one HTTP request body be handed over in several pieces.
#include <QByteArray>
#include <QString>

namespace core {

class NetCommRequest {
public:
    NetCommRequest() = default;
    virtual ~NetCommRequest() = default;

    // The object path of the request ("/" here). False when it does not fit in maxChars
    // characters with room for a terminator.
    virtual bool GetPath(QString& path, int maxChars) const;

    // Appends bytes to the body; false for null data or a length of 0.
    virtual bool AppendData(const char* data, qint64 length);

    const QByteArray& Body() const { return m_body; }
    void ClearBody() { m_body.clear(); }

    bool m_bGet = false;           // GET when set, POST otherwise
    quint64 m_contentLength = 0;   // total announced for a body sent in pieces
    bool m_bLastPiece = true;
    bool m_bFirstPiece = true;

protected:
    static bool PathFits(const QString& path, int maxChars) { return maxChars >= 1 && path.size() < maxChars; }

private:
    QByteArray m_body;
};

// The request of the API transport: POST /handle/<token>?compressed=true|false.
class AgentMgrRequest : public NetCommRequest {
public:
    AgentMgrRequest(const QString& handleName, bool compressed);

    bool GetPath(QString& path, int maxChars) const override;

    QString m_strCategory;
    QString m_strType;
    QString m_strCompanyCode;
    QString m_strServerCode;
    QString m_strMachineCode;
    QString m_strHandleName;
    int m_nCompressed = 0;
    int m_nPathMode = 4;
};

// A copy of the stored connection parameters taken when a connection is created.
struct ConnParams {
    quint16 port = 0;
    QString user;
    QString password;
    QString host;
    QString proxy;       // "host:port", trimmed
    bool needProxy = false;
};

} // namespace core
