// The address rule of update packages: https with a checked certificate, plain http only to a
// loopback address, every redirect held to the same rule; a refused address is logged and
// nothing is fetched from it or written.
#include "core/download/UpdatePackageDownload.h"
#include "service/DoubleSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace core;
using testsupport::ReadAll;

namespace {

// An https server on 127.0.0.1 with a self-signed certificate made by the openssl program; it
// answers every GET with a fixed body (which must never reach the file).
class SelfSignedServer {
public:
    bool Start(const QString& folder)
    {
        const QString cert = folder + QStringLiteral("/cert.pem");
        const QString key = folder + QStringLiteral("/key.pem");
        const auto made = testsupport::RunProcess(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
             QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
             QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
             QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
        if (made.exitCode != 0)
            return false;
        // Port 0 lets the system pick a free port. The server prints that port as one flushed JSON
        // line, which is the only line Start reads. log_message is silenced, so request logging
        // never reaches the output.
        static const char* kServer = R"(
import http.server, json, ssl, sys
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"served over tls"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), H)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(json.dumps({"port": server.server_address[1]}), flush=True)
server.serve_forever()
)";
        // -u keeps Python's output unbuffered, so the port line arrives while the server keeps
        // running.
        m_process.start(QString::fromLatin1(testsupport::kPython),
                        {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromLatin1(kServer), cert, key});
        if (!m_process.waitForStarted(-1))
            return false;
        // Waits with no timeout until a whole line is buffered. If a wait returns false, for
        // example because the process ended, Start fails.
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(-1))
                return false;
        // A line that is not JSON, or that has no "port", yields 0, which Start reports as
        // failure.
        m_port = QJsonDocument::fromJson(m_process.readLine()).object().value(QLatin1String("port")).toInt();
        return m_port != 0;
    }
    // Kills the server process and waits up to 3000 ms for it to exit.
    ~SelfSignedServer()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    int Port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

// Fixture on the shared double suite. s_double is the HTTP double, with its port, served paths and
// request count, and s_logs exposes the client log text. m_dir is a fresh folder per test, and the
// download target is the only file that should ever appear in it.
class UpdatePackageDownloadTest : public testsupport::DoubleSuite {
protected:
    void SetUp() override
    {
        DoubleSuite::SetUp();
        // Restores the default download timeouts before each test, so a timeout changed by another
        // test, as OtherLoopbackAddressesPassTheRule does, does not apply here.
        SetDownloadTimeouts(DownloadTimeouts{});
    }
    QString Target() const { return m_dir.filePath(QStringLiteral("smsdownloads.rar")); }
    // Lists every entry, hidden and system ones included, so any leftover partial or temporary
    // file shows up.
    QStringList FolderEntries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QString Url(const QString& host, const QString& path) const
    {
        return QStringLiteral("http://%1:%2%3").arg(host).arg(s_double->Port()).arg(path);
    }

    QTemporaryDir m_dir;
};

TEST_F(UpdatePackageDownloadTest, TheRuleReadsTheAddressAsFetched)
{
    struct Case {
        const char* scheme;
        const char* host;
        bool safe;
    };
    const Case cases[] = {
        {"https", "updates.example.com", true}, {"https", "192.0.2.1", true},
        {"http", "127.0.0.1", true},            {"http", "127.8.9.10", true},
        {"http", "[::1]", true},                {"http", "localhost", false},
        {"http", "192.0.2.1", false},           {"http", "[::ffff:192.0.2.1]", false},
        {"http", "[fe80::1]", false},           {"http", "128.0.0.1", false},
        {"ftp", "127.0.0.1", false},            {"file", "", false},
        {"https", "", false},
    };
    for (const Case& c : cases) {
        const DownloadTarget target{QString(), QString::fromLatin1(c.scheme), QString::fromLatin1(c.host)};
        EXPECT_EQ(IsSafePackageTarget(target), c.safe) << c.scheme << "://" << c.host;
    }
}

TEST_F(UpdatePackageDownloadTest, LoopbackHttpFetchesAndRefusedAddressesFetchNothing)
{
    const QByteArray package("Rar!\x1a\x07\x00 package bytes", 21);
    s_double->ServeFile(QStringLiteral("/pkg.rar"), package);
    // /moved redirects to a relative path on the same loopback server, so it must end Done after
    // two requests. /away and /byname redirect to a non-loopback IP and to a host name, and must
    // be refused after only the first request.
    s_double->ServeFile(QStringLiteral("/moved"), "", 302, {{QStringLiteral("Location"), QStringLiteral("/pkg.rar")}});
    s_double->ServeFile(QStringLiteral("/away"), "", 302,
                        {{QStringLiteral("Location"), QStringLiteral("http://192.0.2.1/pkg.rar")}});
    s_double->ServeFile(QStringLiteral("/byname"), "", 301,
                        {{QStringLiteral("Location"), Url(QStringLiteral("localhost"), QStringLiteral("/pkg.rar"))}});

    struct Case {
        QString url;
        DownloadOutcome outcome;
        int requests; // what the double received
    };
    const Case cases[] = {
        {Url(QStringLiteral("127.0.0.1"), QStringLiteral("/pkg.rar")), DownloadOutcome::Done, 1},
        {Url(QStringLiteral("127.0.0.1"), QStringLiteral("/moved")), DownloadOutcome::Done, 2},
        {Url(QStringLiteral("127.0.0.1"), QStringLiteral("/away")), DownloadOutcome::Refused, 1},
        {Url(QStringLiteral("127.0.0.1"), QStringLiteral("/byname")), DownloadOutcome::Refused, 1},
        {Url(QStringLiteral("127.0.0.1"), QStringLiteral("/missing")), DownloadOutcome::Failed, 1},
        // "localhost" reaches the double, but a name is refused before connecting.
        {Url(QStringLiteral("localhost"), QStringLiteral("/pkg.rar")), DownloadOutcome::Refused, 0},
        {QStringLiteral("http://192.0.2.1/pkg.rar"), DownloadOutcome::Refused, 0},
        {QStringLiteral("ftp://127.0.0.1/pkg.rar"), DownloadOutcome::Refused, 0},
        {QStringLiteral("file:///etc/hostname"), DownloadOutcome::Refused, 0},
        {QString(), DownloadOutcome::Failed, 0},
    };
    for (const Case& c : cases) {
        // Requests and log lines are measured per case: the counter is cleared and the log is cut
        // at its current size before the call.
        s_double->ClearRequests();
        const QString before = s_logs->ClientLogText();
        EXPECT_EQ(DownloadUpdatePackage(c.url, Target()), c.outcome) << qPrintable(c.url);
        EXPECT_EQ(s_double->RequestCount(), c.requests) << qPrintable(c.url);
        if (c.outcome == DownloadOutcome::Done) {
            EXPECT_EQ(ReadAll(Target()), package);
            // Removing the target empties the folder again for the check below and for the next
            // case.
            QFile::remove(Target());
        }
        // Every outcome, Refused and Failed included, must leave the folder empty, with no partial
        // file or target.
        EXPECT_TRUE(FolderEntries().isEmpty()) << qPrintable(c.url);
        const QString logged = s_logs->ClientLogText().mid(before.size());
        if (c.outcome == DownloadOutcome::Refused) {
            EXPECT_TRUE(logged.contains(QStringLiteral("Update package address refused"))) << qPrintable(logged);
        } else {
            // Failures that are not refusals, such as a 404 or an empty address, must not log a
            // refusal.
            EXPECT_FALSE(logged.contains(QStringLiteral("refused"))) << qPrintable(logged);
        }
    }
}

TEST_F(UpdatePackageDownloadTest, OtherLoopbackAddressesPassTheRule)
{
    // Nothing listens there for this port: the rule lets the attempt through and it fails
    // to connect.
    DownloadTimeouts timeouts;
    // A 2000 ms connect limit bounds how long each failed attempt can wait.
    timeouts.connectMs = 2000;
    SetDownloadTimeouts(timeouts);
    for (const QString& host : {QStringLiteral("127.8.9.10"), QStringLiteral("[::1]")}) {
        const QString before = s_logs->ClientLogText();
        EXPECT_EQ(DownloadUpdatePackage(Url(host, QStringLiteral("/pkg.rar")), Target()), DownloadOutcome::Failed)
            << qPrintable(host);
        // The missing refusal log shows the rule let the host through and the failure came from
        // connecting.
        EXPECT_FALSE(s_logs->ClientLogText().mid(before.size()).contains(QStringLiteral("refused")));
        EXPECT_TRUE(FolderEntries().isEmpty());
    }
}

// Loopback does not excuse https from verification: a self-signed certificate makes the download
// fail, and no file is written.
TEST_F(UpdatePackageDownloadTest, SelfSignedHttpsFailsOnItsCertificate)
{
    SelfSignedServer server;
    ASSERT_TRUE(server.Start(m_dir.path()));
    const QString url = QStringLiteral("https://127.0.0.1:%1/pkg.rar").arg(server.Port());
    EXPECT_EQ(DownloadUpdatePackage(url, m_dir.filePath(QStringLiteral("got.rar"))), DownloadOutcome::Failed);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("got.rar"))));
    // curl's code for an unverifiable peer certificate.
    EXPECT_TRUE(s_logs->ClientLogText().contains(QStringLiteral("curl code 60")));
}

} // namespace
