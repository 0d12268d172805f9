/*
 * Drives the Python service double as a child process over a line protocol of compact JSON. Start
 * runs the script unbuffered with -u and reads one hello line carrying the HTTP port. After that
 * each control method sends one command object through Command and waits, without bound, for one
 * answer line, so commands and answers pair up strictly in order. Requests turns the recorded
 * requests in an answer into RecordedRequest values. Before a successful Start, and on any broken
 * answer, Command yields an empty object that the void methods ignore.
 */
#include "service/ServiceDouble.h"

#include "support/TestSupport.h"

#include <QJsonDocument>

namespace testsupport {
namespace {

// The double's answers are waited for with no bound of the test's own (ctest's time-out ends a
// hang).
constexpr int kAnswerTimeoutMs = -1;

// Turns an array of [name, value] arrays into pairs, keeping order and duplicates; a missing
// element reads as an empty string, so [["a","1"],["b"]] gives (a, 1) and (b, empty).
QList<QPair<QString, QString>> Pairs(const QJsonValue& value)
{
    QList<QPair<QString, QString>> out;
    for (const QJsonValue& pair : value.toArray()) {
        const QJsonArray a = pair.toArray();
        out.append({a.at(0).toString(), a.at(1).toString()});
    }
    return out;
}

QJsonArray PairsToJson(const QList<QPair<QString, QString>>& pairs)
{
    QJsonArray out;
    for (const auto& [name, value] : pairs)
        out.append(QJsonArray{name, value});
    return out;
}

QStringList Strings(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out.append(v.toString());
    return out;
}

// Keys absent from the answer leave defaults: empty strings and lists, false, a raw length of 0
// and a packed length of -1. The gzip fields come as hex text and are turned back into bytes;
// "compressed" sits inside the "query" object.
RecordedRequest FromJson(const QJsonObject& o)
{
    RecordedRequest r;
    r.method = o.value(QLatin1String("method")).toString();
    r.requestLine = o.value(QLatin1String("request_line")).toString();
    r.path = o.value(QLatin1String("path")).toString();
    r.absoluteForm = o.value(QLatin1String("absolute_form")).toBool();
    r.token = o.value(QLatin1String("token")).toString();
    r.compressed = o.value(QLatin1String("query")).toObject().value(QLatin1String("compressed")).toString();
    r.headers = Pairs(o.value(QLatin1String("headers")));
    r.auth = Strings(o.value(QLatin1String("auth")));
    r.proxyAuth = Strings(o.value(QLatin1String("proxy_auth")));
    r.rawLength = o.value(QLatin1String("raw_len")).toInteger();
    r.packedLength = o.value(QLatin1String("packed_len")).toInteger(-1);
    r.rawSha256 = o.value(QLatin1String("raw_sha256")).toString();
    r.key = o.value(QLatin1String("key")).toString();
    r.text = o.value(QLatin1String("text")).toString();
    r.apiType = o.value(QLatin1String("api_type")).toString();
    r.fields = Pairs(o.value(QLatin1String("fields")));
    r.gzipHeader = QByteArray::fromHex(o.value(QLatin1String("gzip_header")).toString().toLatin1());
    r.gzipTrailing = QByteArray::fromHex(o.value(QLatin1String("gzip_trailing")).toString().toLatin1());
    r.error = o.value(QLatin1String("error")).toString();
    return r;
}

} // namespace

// Header names match without regard to case; a repeated header is found by its first occurrence.
bool RecordedRequest::HasHeader(const QString& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// An absent header and an empty one both give an empty string; HasHeader tells them apart.
QString RecordedRequest::Header(const QString& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QString();
}

// Unlike headers, field names match with case.
QString RecordedRequest::Field(const QString& name) const
{
    for (const auto& f : fields)
        if (f.first == name)
            return f.second;
    return QString();
}

// A non-null raw, even an empty one, replaces the whole structured reply; code, desc, fields and
// items are then not sent.
QJsonObject ScriptedReply::ToJson() const
{
    if (!raw.isNull())
        return QJsonObject{{QStringLiteral("raw"), raw}};
    QJsonArray itemArray;
    for (const Item& item : items)
        itemArray.append(QJsonObject{{QStringLiteral("name"), item.name},
                                     {QStringLiteral("fields"), PairsToJson(item.fields)}});
    return QJsonObject{{QStringLiteral("code"), code},
                       {QStringLiteral("desc"), desc},
                       {QStringLiteral("fields"), PairsToJson(fields)},
                       {QStringLiteral("items"), itemArray}};
}

QString ServiceDoubleScript()
{
    return SourceDir() + QStringLiteral("/tests/service/service_double.py");
}

ServiceDouble::ServiceDouble() = default;

ServiceDouble::~ServiceDouble() = default;

bool ServiceDouble::StartDemo(const QString& clientVersion)
{
    return Start({QStringLiteral("--demo"), QStringLiteral("--control"), QStringLiteral("--client-version"),
                  clientVersion});
}

// Replacing m_process ends any earlier child through its destructor before the new one starts.
// Only the hello line's port is read: no line puts the child's standard error in m_error, and a
// missing or zero port gives false.
bool ServiceDouble::Start(const QStringList& arguments)
{
    m_process = std::make_unique<ChildProcess>();
    if (!m_process->Start(QString::fromLatin1(kPython), QStringList{QStringLiteral("-u"), ServiceDoubleScript()} + arguments,
                          &m_error))
        return false;
    QByteArray line;
    if (!m_process->ReadLine(kAnswerTimeoutMs, &line)) {
        m_error = QString::fromUtf8(m_process->ErrorOutput());
        return false;
    }
    const QJsonObject hello = QJsonDocument::fromJson(line).object();
    m_port = static_cast<quint16>(hello.value(QLatin1String("port")).toInt());
    return m_port != 0;
}

QString ServiceDouble::Url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

// One line out, one line back. An empty object stands for not started, a failed write or read, or
// an answer that is not a JSON object; callers reading a value then get its default.
QJsonObject ServiceDouble::Command(const QJsonObject& command)
{
    if (!m_process)
        return {};
    QByteArray line;
    if (!m_process->WriteLine(QJsonDocument(command).toJson(QJsonDocument::Compact)) ||
        !m_process->ReadLine(kAnswerTimeoutMs, &line))
        return {};
    return QJsonDocument::fromJson(line).object();
}

void ServiceDouble::SetKeys(const QStringList& keys)
{
    Command({{QStringLiteral("cmd"), QStringLiteral("keys")}, {QStringLiteral("keys"), QJsonArray::fromStringList(keys)}});
}

void ServiceDouble::Script(const QString& apiType, const ScriptedReply& reply)
{
    Command({{QStringLiteral("cmd"), QStringLiteral("script")},
             {QStringLiteral("api"), apiType},
             {QStringLiteral("reply"), reply.ToJson()}});
}

void ServiceDouble::ClearScripts()
{
    Command({{QStringLiteral("cmd"), QStringLiteral("clear_scripts")}});
}

// cmd, mode and count are written after `extra` is copied, so they win over keys of the same name
// in it.
void ServiceDouble::Fault(const QString& mode, int count, const QJsonObject& extra)
{
    QJsonObject command = extra;
    command.insert(QStringLiteral("cmd"), QStringLiteral("fault"));
    command.insert(QStringLiteral("mode"), mode);
    command.insert(QStringLiteral("count"), count);
    Command(command);
}

void ServiceDouble::Release()
{
    Command({{QStringLiteral("cmd"), QStringLiteral("release")}});
}

void ServiceDouble::ClearFaults()
{
    Command({{QStringLiteral("cmd"), QStringLiteral("clear_faults")}});
}

void ServiceDouble::SetDecode(bool on)
{
    Command({{QStringLiteral("cmd"), QStringLiteral("decode")}, {QStringLiteral("on"), on}});
}

// The body goes as base64 because JSON text cannot carry arbitrary bytes.
void ServiceDouble::ServeFile(const QString& path, const QByteArray& body, int status,
                              const QList<QPair<QString, QString>>& headers, bool dropMidBody)
{
    Command({{QStringLiteral("cmd"), QStringLiteral("file")},
             {QStringLiteral("path"), path},
             {QStringLiteral("body_b64"), QString::fromLatin1(body.toBase64())},
             {QStringLiteral("status"), status},
             {QStringLiteral("headers"), PairsToJson(headers)},
             {QStringLiteral("drop"), dropMidBody}});
}

// Only the path is sent: the double reads the file itself, so `filePath` must be readable by that
// process.
void ServiceDouble::ServeFileFrom(const QString& path, const QString& filePath)
{
    Command({{QStringLiteral("cmd"), QStringLiteral("file")},
             {QStringLiteral("path"), path},
             {QStringLiteral("body_file"), filePath}});
}

// Gives -1 when no answer came, since the missing value falls back to it.
int ServiceDouble::RequestCount()
{
    return Command({{QStringLiteral("cmd"), QStringLiteral("count")}}).value(QLatin1String("count")).toInt(-1);
}

// An empty list also stands for no answer.
QList<RecordedRequest> ServiceDouble::Requests()
{
    QList<RecordedRequest> out;
    const QJsonObject answer = Command({{QStringLiteral("cmd"), QStringLiteral("requests")}});
    for (const QJsonValue& v : answer.value(QLatin1String("requests")).toArray())
        out.append(FromJson(v.toObject()));
    return out;
}

void ServiceDouble::ClearRequests()
{
    Command({{QStringLiteral("cmd"), QStringLiteral("clear")}});
}

} // namespace testsupport
