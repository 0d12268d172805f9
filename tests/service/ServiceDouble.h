#pragma once
// Starts the web-service double (service_double.py) on a free loopback port and talks to it:
// scripts replies, injects faults, registers files, and reads back what it recorded.
#include "service/ChildProcess.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace testsupport {

// One request as the double received and decoded it.
struct RecordedRequest {
    QString method;
    QString requestLine;
    QString path;
    bool absoluteForm = false;
    QString token;               // from /handle/<token>
    QString compressed;          // the query's compressed value
    QList<QPair<QString, QString>> headers;
    QStringList auth;            // Basic user and password, empty when none
    QStringList proxyAuth;
    qint64 rawLength = 0;
    qint64 packedLength = -1;    // bytes under the base64, -1 when not base64
    QString rawSha256;           // of the body as it arrived
    QString key;                 // the key that decoded it
    QString text;                // the decoded request text
    QString apiType;
    QList<QPair<QString, QString>> fields; // children of <Request>, in order
    QByteArray gzipHeader;       // first 10 bytes of the member (compressed requests)
    QByteArray gzipTrailing;     // bytes after the member
    QString error;               // why it could not be decoded, if so

    bool HasHeader(const QString& name) const;
    QString Header(const QString& name) const;
    QString Field(const QString& name) const;
};

// A scripted reply: Code, errorDesc, fields and list items, or a raw text.
struct ScriptedReply {
    QString code = QStringLiteral("0");
    QString desc;
    QList<QPair<QString, QString>> fields;
    struct Item {
        QString name;
        QList<QPair<QString, QString>> fields;
    };
    QList<Item> items;
    QString raw; // when set, sent as it stands

    static ScriptedReply Raw(const QString& text)
    {
        ScriptedReply reply;
        reply.raw = text;
        return reply;
    }
    static ScriptedReply Failure(const QString& code, const QString& desc)
    {
        ScriptedReply reply;
        reply.code = code;
        reply.desc = desc;
        return reply;
    }

    QJsonObject ToJson() const;
};

class ServiceDouble {
public:
    ServiceDouble();
    ~ServiceDouble();
    ServiceDouble(const ServiceDouble&) = delete;
    ServiceDouble& operator=(const ServiceDouble&) = delete;

    // Starts the double; false (with the reason in LastError) when it does not come up.
    bool Start(const QStringList& arguments = {});
    // Starts it as the demo service (demo account, sessions, the demo answers of every area);
    // scripts and faults set by the test still come first.
    bool StartDemo(const QString& clientVersion);
    quint16 Port() const { return m_port; }
    QString Host() const { return QStringLiteral("127.0.0.1"); }
    QString Url(const QString& path) const;
    QString LastError() const { return m_error; }

    // Keys it tries, in order, on a request; a reply goes out under the key that decoded it.
    void SetKeys(const QStringList& keys);
    void Script(const QString& apiType, const ScriptedReply& reply); // "*" = any APIType
    void ClearScripts();
    // Faults: refuse, drop_request, drop_reply, delay (seconds), hold (the reply waits until
    // Release or ClearFaults, however long the test takes to get there), status500, status501,
    // status (status), empty, garbage, no_end, trailing, broken, default_key; huge (bytes: a
    // body that long) and endless (a chunked body that never ends), also for served files.
    // count = how many connections it applies to (-1 = all).
    void Fault(const QString& mode, int count = -1, const QJsonObject& extra = {});
    // Lets the replies a hold keeps go.
    void Release();
    void ClearFaults();
    void SetDecode(bool on);
    void ServeFile(const QString& path, const QByteArray& body, int status = 200,
                   const QList<QPair<QString, QString>>& headers = {}, bool dropMidBody = false);
    // Serves the bytes of the file at `filePath`, read from the disk as they are sent: for bodies
    // too large to hand over in a command.
    void ServeFileFrom(const QString& path, const QString& filePath);

    int RequestCount();
    QList<RecordedRequest> Requests();
    void ClearRequests();

    // Sends one command line and returns its answer (an object with "ok").
    QJsonObject Command(const QJsonObject& command);

private:
    std::unique_ptr<ChildProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};

// The path of the double's script in the source tree.
QString ServiceDoubleScript();

} // namespace testsupport
