// The API transport against two service doubles (the configured server and the fallback):
// what arrives, how replies are unpacked, when the fallback takes over, and the pieces of
// large bodies.
#include "core/codec/Rc4.h"
#include "core/log/Logger.h"
#include "core/net/ApiTransport.h"
#include "core/net/ConnectionGlobals.h"
#include "core/net/HttpLibrary.h"
#include "core/net/ServiceSettings.h"
#include "core/net/TransferAbort.h"
#include "core/net/WinHttpConnection.h"
#include "service/ServiceDouble.h"
#include "support/LogFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace core;
using testsupport::RecordedRequest;
using testsupport::ScriptedReply;
using testsupport::ServiceDouble;

namespace {

// The key the Login reply hands out. The doubles accept it beside the settings' default key, and
// LoggedIn installs it as the secret key.
const QString kLoginKey = QStringLiteral("7f3a9c21e4b8d650");

// Builds a Login request around the current settings' login token. The password is inserted raw,
// without escaping, so markup characters reach the server exactly as given.
QString LoginRequest(const QString& password)
{
    return QStringLiteral("<Request><accessToken>%1</accessToken><APIType>Login</APIType>"
                          "<CpyNickname>%2</CpyNickname><LoginName>%3</LoginName><Password>%4</Password>"
                          "<OemType>%5</OemType></Request>\r\n")
        .arg(CurrentServiceSettings().loginToken, QStringLiteral("岚雀公司"), QStringLiteral("admin"), password,
             QStringLiteral("Moraq"));
}

// Builds a SendSms request with the given count of numbers. Each number is "13" plus nine
// zero-padded digits from a generator seeded with 42, so the same count always gives the same
// text. Each entry is 12 characters with its comma, so 200000 numbers make about 2.4 million
// characters. The CDATA content and the trailing blank lines must reach the server unchanged.
QString SendSmsRequest(int numbers)
{
    QString sims;
    sims.reserve(numbers * 12);
    QRandomGenerator rng(42);
    for (int i = 0; i < numbers; ++i)
        sims += QStringLiteral("13%1,").arg(rng.bounded(0, 1000000000), 9, 10, QLatin1Char('0'));
    return QStringLiteral("<Request><accessToken>%1</accessToken><APIType>SendSms</APIType>"
                          "<LoginedUid>42</LoginedUid><SmsKind>1</SmsKind><SendTime></SendTime>"
                          "<remindfulTime></remindfulTime><IsLongSMS>0</IsLongSMS><Paginate>0</Paginate>"
                          "<IsMulContext>0</IsMulContext><BatchNo>0f8fad5b-d9cb-469f-a165-70867728950e</BatchNo>"
                          "<CurrentBatch>1</CurrentBatch><TotalBatch>1</TotalBatch><Batch><Context><![CDATA["
                          "会议改到三点 & <准时>]]></Context><sim>%2</sim></Batch></Request>\r\n\r\n\r\n")
        .arg(g_strAccessToken.Value(), sims);
}

// A minimal request of the given APIType that carries the current access token.
QString Simple(const QString& apiType)
{
    return QStringLiteral("<Request><accessToken>%1</accessToken><APIType>%2</APIType><LoginedUid>42</LoginedUid>"
                          "</Request>\r\n")
        .arg(g_strAccessToken.Value(), apiType);
}

// Counts the pieces a connection is given.
class CountingConnection : public WinHttpConnection {
public:
    // Records the body size of each piece before handing it to the real connection, so tests can
    // see how a body was split.
    std::unique_ptr<NetCommResult> Send(NetCommRequest& request) override
    {
        ++sends;
        pieceSizes.append(request.Body().size());
        return WinHttpConnection::Send(request);
    }
    // Number of Send calls, including any that a subclass fails itself.
    int sends = 0;
    QList<qsizetype> pieceSizes;
};

class TransportTest : public ::testing::Test {
protected:
    // The log folder and both doubles live for the whole suite; SetUp only resets their state for
    // each test.
    static void SetUpTestSuite()
    {
        s_logs = new testsupport::ScopedLogFolder;
        s_primary = new ServiceDouble;
        s_fallback = new ServiceDouble;
        ASSERT_TRUE(s_primary->Start()) << qPrintable(s_primary->LastError());
        ASSERT_TRUE(s_fallback->Start()) << qPrintable(s_fallback->LastError());
    }
    static void TearDownTestSuite()
    {
        // The doubles go first, then the settings and globals that named their hosts, and the log
        // folder last.
        delete s_primary;
        delete s_fallback;
        s_primary = s_fallback = nullptr;
        ResetServiceSettings();
        ResetConnectionGlobals();
        delete s_logs;
        s_logs = nullptr;
    }
    void SetUp() override
    {
        // Every test starts from reset globals, with the primary double as the configured server
        // and the fallback double as the backup.
        ResetConnectionGlobals();
        g_strServerIp = s_primary->Host();
        g_strServerPort = QString::number(s_primary->Port());
        ServiceSettings settings = DefaultServiceSettings();
        settings.backupHost = s_fallback->Host();
        settings.backupPort = s_fallback->Port();
        SetServiceSettings(settings);
        // Each double forgets its faults and recorded requests, decodes incoming bodies, and
        // answers every API type with a default reply.
        for (ServiceDouble* d : {s_primary, s_fallback}) {
            d->ClearFaults();
            d->ClearRequests();
            d->SetDecode(true);
            // Both keys are accepted, so requests sent before a login and after one can both be
            // decoded.
            d->SetKeys({settings.defaultKey, kLoginKey});
            d->Script(QStringLiteral("*"), ScriptedReply{});
        }
    }
    // As after a login: the token and key of the Login reply.
    void LoggedIn()
    {
        // Sets the globals directly instead of sending a Login, so tests that need a session do
        // not depend on the Login path.
        g_strAccessToken = QStringLiteral("e2fde8d1134c3d17");
        g_strSecretKey = kLoginKey;
    }
    static QString ReplyText(const ScriptedReply& reply)
    {
        // The text the transport is expected to return for a scripted reply: Code and errorDesc
        // first, then each field in its given order.
        QString text = QStringLiteral("<Response><Code>%1</Code><errorDesc>%2</errorDesc>").arg(reply.code, reply.desc);
        for (const auto& [name, value] : reply.fields)
            text += QStringLiteral("<%1>%2</%1>").arg(name, value);
        return text + QStringLiteral("</Response>");
    }

    static ServiceDouble* s_primary;
    static ServiceDouble* s_fallback;
    static testsupport::ScopedLogFolder* s_logs;
};

ServiceDouble* TransportTest::s_primary = nullptr;
ServiceDouble* TransportTest::s_fallback = nullptr;
testsupport::ScopedLogFolder* TransportTest::s_logs = nullptr;

TEST_F(TransportTest, LoginArrivesUncompressedAndDecoded)
{
    ScriptedReply reply;
    reply.fields = {{QStringLiteral("accessToken"), QStringLiteral("e2fde8d1134c3d17")},
                    {QStringLiteral("secretKey"), kLoginKey},
                    {QStringLiteral("SignName"), QStringLiteral("岚雀")}};
    s_primary->Script(QStringLiteral("Login"), reply);

    // Values go out as they stand, '<' and '&' included.
    const QString request = LoginRequest(QStringLiteral("pa<ss&1"));
    bool success = false;
    // With false the body goes out uncompressed, which the double records as "false".
    const QString answer = SendApiRequest(request, false, &success);
    EXPECT_TRUE(success);
    EXPECT_EQ(answer, ReplyText(reply));

    const auto requests = s_primary->Requests();
    ASSERT_EQ(requests.size(), 1);
    const RecordedRequest& r = requests[0];
    EXPECT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.text, request);
    // Before any login, the settings' default key encrypts the request.
    EXPECT_EQ(r.key, DefaultServiceSettings().defaultKey);
    EXPECT_EQ(r.compressed, QStringLiteral("false"));
    EXPECT_EQ(r.token, DefaultServiceSettings().defaultToken); // the URL carries the access token
    EXPECT_EQ(r.Field(QStringLiteral("accessToken")), QStringLiteral("5093718246"));
    EXPECT_EQ(r.Field(QStringLiteral("Password")), QStringLiteral("pa<ss&1"));
    EXPECT_EQ(r.packedLength, request.toUtf8().size()); // exactly the UTF-8 bytes, no terminator
    EXPECT_EQ(r.auth, (QStringList{QStringLiteral("sms"), QStringLiteral("297305")}));
    EXPECT_EQ(r.Header(QStringLiteral("User-Agent")), QStringLiteral("KX Connection Agent"));
    // A primary that answers leaves the fallback untouched.
    EXPECT_EQ(s_fallback->RequestCount(), 0);
}

TEST_F(TransportTest, LargeSendSmsArrivesCompressedAndExact)
{
    LoggedIn();
    // About 2.4 million characters, sent with compression requested.
    const QString request = SendSmsRequest(200000);
    bool success = false;
    SendApiRequest(request, true, &success);
    EXPECT_TRUE(success);

    const auto requests = s_primary->Requests();
    ASSERT_EQ(requests.size(), 1);
    const RecordedRequest& r = requests[0];
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.text, request);
    // After login, both the key and the URL token come from the login globals.
    EXPECT_EQ(r.key, kLoginKey);
    EXPECT_EQ(r.token, QStringLiteral("e2fde8d1134c3d17"));
    EXPECT_EQ(r.compressed, QStringLiteral("true"));
    // The leading and trailing bytes the double saw in the compressed body are compared byte for
    // byte with fixed values.
    EXPECT_EQ(r.gzipHeader, QByteArray::fromHex("1f8b080000000000000b"));
    EXPECT_EQ(r.gzipTrailing, QByteArray(10, '\0'));
    // The body is announced with a Content-Length equal to its raw length, and it is not chunked.
    EXPECT_EQ(r.Header(QStringLiteral("Content-Length")), QString::number(r.rawLength));
    EXPECT_FALSE(r.HasHeader(QStringLiteral("Transfer-Encoding")));
}

TEST_F(TransportTest, RepliesAreUnpackedOrRefused)
{
    LoggedIn();
    ScriptedReply reply;
    // A non-zero Code with a description still counts as a reply. Success here means a reply was
    // unpacked, not that the API call succeeded.
    reply.code = QStringLiteral("13");
    reply.desc = QStringLiteral("余额不足");
    reply.fields = {{QStringLiteral("Balance"), QStringLiteral("0")}};
    s_primary->Script(QStringLiteral("*"), reply);
    const QString expected = ReplyText(reply);

    struct Case {
        const char* fault;
        bool succeeds;
    };
    // Each fault hits one primary request. The first five cases still give the full reply; the
    // rest give a null answer and success false.
    const Case cases[] = {
        {"", true},           {"status500", true}, {"broken", true},   {"trailing", true},
        {"default_key", true}, {"status501", false}, {"garbage", false}, {"empty", false},
        {"no_end", false},    {"drop_reply", false}, {"refuse", false},
    };
    for (const Case& c : cases) {
        s_primary->ClearFaults();
        if (*c.fault)
            s_primary->Fault(QString::fromLatin1(c.fault), 1);
        // success starts as the opposite of the expected value, so the call must actually set it.
        bool success = !c.succeeds;
        const QString answer = SendSmsFromWinHttp(Simple(QStringLiteral("GetAccountInfo")), false, &success);
        EXPECT_EQ(success, c.succeeds) << c.fault;
        if (c.succeeds)
            EXPECT_EQ(answer, expected) << c.fault;
        else
            EXPECT_TRUE(answer.isNull()) << c.fault;
    }
    EXPECT_EQ(g_bUseBackupServer.load(), 0); // the primary-only call never switches
}

TEST_F(TransportTest, FallbackTakesOverForTheRestOfTheRun)
{
    LoggedIn();
    // The primary's reply cannot be read under either key, so the request is retried at the
    // fallback.
    s_primary->Fault(QStringLiteral("no_end"), -1); // no "</Response>" under either key
    const QString first = Simple(QStringLiteral("GetBalanceInfo"));
    bool success = false;
    const QString answer = SendApiRequest(first, false, &success);
    EXPECT_TRUE(success);
    EXPECT_TRUE(answer.endsWith(QStringLiteral("</Response>")));
    // A single failed primary request switches the run to the fallback. The fallback receives the
    // same request text with the same HTTP credentials.
    EXPECT_EQ(g_bUseBackupServer.load(), 1);
    ASSERT_EQ(s_primary->RequestCount(), 1);
    const auto atFallback = s_fallback->Requests();
    ASSERT_EQ(atFallback.size(), 1);
    EXPECT_EQ(atFallback[0].text, first);
    EXPECT_EQ(atFallback[0].auth, (QStringList{QStringLiteral("sms"), QStringLiteral("297305")}));

    // Even with the primary healthy again, later calls go only to the fallback, for a total of one
    // primary request and three at the fallback.
    s_primary->ClearFaults();
    for (const char* api : {"GetAccountInfo", "Logout"}) {
        SendApiRequest(Simple(QString::fromLatin1(api)), false, &success);
        EXPECT_TRUE(success);
    }
    EXPECT_EQ(s_primary->RequestCount(), 1);
    EXPECT_EQ(s_fallback->RequestCount(), 3);
}

TEST_F(TransportTest, FailedFallbackStillSwitches)
{
    // The primary refuses and the fallback fails once. The first call fails as a whole, yet the
    // switch has already been made, and the next call succeeds at the fallback.
    s_primary->Fault(QStringLiteral("refuse"), -1);
    s_fallback->Fault(QStringLiteral("status501"), 1);
    bool success = true;
    EXPECT_TRUE(SendApiRequest(Simple(QStringLiteral("GetAccountInfo")), false, &success).isNull());
    EXPECT_FALSE(success);
    EXPECT_EQ(g_bUseBackupServer.load(), 1);
    SendApiRequest(Simple(QStringLiteral("GetAccountInfo")), false, &success);
    EXPECT_TRUE(success);
    EXPECT_EQ(s_fallback->RequestCount(), 2);
}

TEST_F(TransportTest, OwnSessionServesBothServersAndLeavesTheLoginAlone)
{
    LoggedIn();
    EXPECT_EQ(ApiSession::Default().token, DefaultServiceSettings().defaultToken);
    EXPECT_EQ(ApiSession::Default().key, DefaultServiceSettings().defaultKey);
    // Neither the login's nor the default values, so no second try can mask a wrong key.
    const ApiSession own{QStringLiteral("5f0c7e1a9b3d2468"), QStringLiteral("b1d3f5a7c9e0f2a4")};
    // The doubles answer under the key that decoded the request: only the session's key reads it.
    for (ServiceDouble* d : {s_primary, s_fallback})
        d->SetKeys({own.key});
    // The primary refuses the first request, so it is retried at the fallback, still under the own
    // session's token and key.
    s_primary->Fault(QStringLiteral("refuse"), 1);

    const QString request = Simple(QStringLiteral("GetClientVersion"));
    bool success = false;
    // This overload takes an explicit ApiSession in place of the login globals.
    EXPECT_TRUE(SendApiRequest(request, false, own, &success).endsWith(QStringLiteral("</Response>")));
    EXPECT_TRUE(success);
    const auto atFallback = s_fallback->Requests();
    ASSERT_EQ(atFallback.size(), 1);
    EXPECT_EQ(atFallback[0].token, own.token);
    EXPECT_EQ(atFallback[0].key, own.key);
    EXPECT_EQ(atFallback[0].text, request);
    // The logged-in token and key are as they were and serve the next plain request.
    EXPECT_EQ(g_strAccessToken.Value(), QStringLiteral("e2fde8d1134c3d17"));
    EXPECT_EQ(g_strSecretKey.Value(), kLoginKey);
    // The fallback now reads only the login key, so the next plain request succeeds only if it
    // uses the globals again.
    s_fallback->SetKeys({kLoginKey});
    SendApiRequest(Simple(QStringLiteral("GetAccountInfo")), false, &success);
    EXPECT_TRUE(success);
    const auto later = s_fallback->Requests();
    ASSERT_EQ(later.size(), 2);
    EXPECT_EQ(later[1].token, QStringLiteral("e2fde8d1134c3d17"));
    EXPECT_EQ(later[1].key, kLoginKey);
}

TEST_F(TransportTest, WithoutFallbackTheFailureIsReportedAndThePrimaryKept)
{
    // With the backup host cleared there is nothing to switch to. The failure returns a null
    // answer, and the next request goes to the primary again.
    ServiceSettings settings = CurrentServiceSettings();
    settings.backupHost.clear();
    SetServiceSettings(settings);
    s_primary->Fault(QStringLiteral("garbage"), 1);

    bool success = true;
    EXPECT_TRUE(SendApiRequest(Simple(QStringLiteral("GetAccountInfo")), false, &success).isNull());
    EXPECT_FALSE(success);
    EXPECT_EQ(g_bUseBackupServer.load(), 0);

    SendApiRequest(Simple(QStringLiteral("GetAccountInfo")), false, &success);
    EXPECT_TRUE(success);
    EXPECT_EQ(s_primary->RequestCount(), 2);
    EXPECT_EQ(s_fallback->RequestCount(), 0);
}

TEST_F(TransportTest, ProxyCarriesTheRequestWithItsCredentials)
{
    // The configured server is unreachable; the double stands in as the proxy.
    g_strServerIp = QStringLiteral("api.example.invalid");
    g_strServerPort = QStringLiteral("8088");
    // The primary double serves as the proxy. The request line it receives names the unreachable
    // host in absolute form, with the access token in the path and compressed=false.
    g_strProxy = QStringLiteral("127.0.0.1:%1").arg(s_primary->Port());
    g_strProxyUser = QStringLiteral("puser");
    g_strProxyPwd = QStringLiteral("ppass");
    const QString request = Simple(QStringLiteral("GetAccountInfo"));
    bool success = false;
    SendApiRequest(request, false, &success);
    EXPECT_TRUE(success);
    const auto requests = s_primary->Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].requestLine.section(QLatin1Char(' '), 1, 1),
              QStringLiteral("http://api.example.invalid:8088/handle/%1?compressed=false").arg(g_strAccessToken.Value()));
    // Only the proxy credentials travel; the request carries no Authorization header.
    EXPECT_EQ(requests[0].proxyAuth, (QStringList{QStringLiteral("puser"), QStringLiteral("ppass")}));
    EXPECT_FALSE(requests[0].HasHeader(QStringLiteral("Authorization")));
    EXPECT_EQ(requests[0].text, request);
}

TEST_F(TransportTest, AbortedTaskDoesNotSwitchToTheFallback)
{
    // The primary holds the request without answering, so the send is still under way when the
    // abort comes.
    s_primary->Fault(QStringLiteral("hold"), 1);
    auto abort = std::make_shared<TransferAbort>();
    bool success = true;
    std::thread task([&] {
        // Binds the abort to this thread for the call; Abort from the test thread then ends the
        // send.
        ScopedTransferAbort bind(abort);
        SendApiRequest(Simple(QStringLiteral("GetAccountInfo")), false, &success);
    });
    // Aborts only once the request has reached the primary.
    while (s_primary->RequestCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    abort->Abort();
    task.join();
    // The held connection is let go only after the task has ended.
    s_primary->Release();
    EXPECT_FALSE(success);
    // An aborted send fails without counting as a server failure: there is no switch and nothing
    // reaches the fallback.
    EXPECT_EQ(g_bUseBackupServer.load(), 0);
    EXPECT_EQ(s_fallback->RequestCount(), 0);
}

TEST_F(TransportTest, EmptyKeyOrBadPortSendsNothing)
{
    ServiceSettings settings = CurrentServiceSettings();
    settings.backupHost.clear();
    SetServiceSettings(settings);
    // An empty secret key fails the request before anything is sent. The primary's request count
    // of zero at the end covers both calls.
    g_strSecretKey = QString();
    bool success = true;
    EXPECT_TRUE(SendApiRequest(Simple(QStringLiteral("GetAccountInfo")), false, &success).isNull());
    EXPECT_FALSE(success);

    g_strSecretKey = kLoginKey;
    // 65536 + the double's port would wrap onto the double if the port were cut to 16 bits.
    g_strServerPort = QString::number(65536 + s_primary->Port());
    EXPECT_TRUE(SendApiRequest(Simple(QStringLiteral("GetAccountInfo")), false, &success).isNull());
    EXPECT_EQ(s_primary->RequestCount(), 0);
}

TEST_F(TransportTest, BodiesAreWrittenInPiecesAndArriveIntact)
{
    // These bodies are arbitrary bytes, not encrypted requests, so the double takes them raw.
    s_primary->SetDecode(false);
    // Sizes of exactly one piece, one byte over a piece, and two pieces plus five bytes.
    for (const qint64 size : {kBodyPieceSize, kBodyPieceSize + 1, 2 * kBodyPieceSize + 5}) {
        s_primary->ClearRequests();
        QByteArray body(size, '\0');
        for (qint64 i = 0; i < size; ++i)
            body[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
        // Stores the credentials and address that the connection then reads through
        // StoredConnParams.
        ASSERT_TRUE(SetConnParam(QStringLiteral("sms"), QStringLiteral("297305"), s_primary->Host(), s_primary->Port()));
        CountingConnection connection;
        ASSERT_EQ(connection.Connect(StoredConnParams())->m_errorCode, 0u);
        AgentMgrRequest request(QStringLiteral("tok"), true);
        std::unique_ptr<NetCommResult> result;
        EXPECT_EQ(SendBodyInPieces(body, request, connection, result), 0u);
        ASSERT_NE(result, nullptr);
        EXPECT_FALSE(result->m_response.isEmpty());

        // Ceiling division. For 2 * kBodyPieceSize + 5 that gives three sends, the last one
        // carrying 5 bytes. For exactly kBodyPieceSize it gives one send of the full size.
        const qsizetype expectedSends = (size + kBodyPieceSize - 1) / kBodyPieceSize;
        EXPECT_EQ(connection.sends, expectedSends) << size;
        EXPECT_EQ(connection.pieceSizes.last(), size - (expectedSends - 1) * kBodyPieceSize) << size;
        const auto requests = s_primary->Requests();
        ASSERT_EQ(requests.size(), 1);
        // The server sees one request whose length, Content-Length and SHA-256 all match the whole
        // body.
        EXPECT_EQ(requests[0].rawLength, size);
        EXPECT_EQ(requests[0].Header(QStringLiteral("Content-Length")), QString::number(size));
        EXPECT_EQ(requests[0].rawSha256,
                  QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex()));
    }
}

TEST_F(TransportTest, DroppedRequestFailsTheBody)
{
    // How many pieces go out before the drop is seen depends on the socket buffers (on
    // loopback they can hold the whole body); that a failed piece stops the body is below.
    s_primary->SetDecode(false);
    s_primary->Fault(QStringLiteral("drop_request"), 1);
    const QByteArray body(2 * kBodyPieceSize + 5, 'x');
    ASSERT_TRUE(SetConnParam(QStringLiteral("sms"), QStringLiteral("297305"), s_primary->Host(), s_primary->Port()));
    CountingConnection connection;
    connection.Connect(StoredConnParams());
    AgentMgrRequest request(QStringLiteral("tok"), true);
    std::unique_ptr<NetCommResult> result;
    // A body the server drops fails with kNetErrTransport and leaves no response.
    EXPECT_EQ(SendBodyInPieces(body, request, connection, result), kNetErrTransport);
    EXPECT_TRUE(result->m_response.isEmpty());
}

TEST_F(TransportTest, FailedPieceStopsTheBody)
{
    // The connection fails one piece as a dropped connection would; the pieces before it
    // reach the real server.
    class FailingPiece : public CountingConnection {
    public:
        // failing is the 1-based number of the piece that fails.
        explicit FailingPiece(int failing) : failing_(failing) {}
        std::unique_ptr<NetCommResult> Send(NetCommRequest& request) override
        {
            // Pieces before the failing one go through the base class, which counts them.
            if (sends + 1 < failing_)
                return CountingConnection::Send(request);
            // The failing piece is counted too, then reported as a transport error without
            // touching the network.
            ++sends;
            auto result = std::make_unique<NetCommResult>();
            result->SetError(kNetErrTransport, QStringLiteral("connection dropped"));
            return result;
        }

    private:
        int failing_;
    };
    s_primary->SetDecode(false);
    const QByteArray body(2 * kBodyPieceSize + 5, 'x');
    ASSERT_TRUE(SetConnParam(QStringLiteral("sms"), QStringLiteral("297305"), s_primary->Host(), s_primary->Port()));
    // With three pieces, each position fails once. A send count equal to failing shows that no
    // piece follows the failed one.
    for (const int failing : {1, 2, 3}) {
        SCOPED_TRACE(failing);
        FailingPiece connection(failing);
        connection.Connect(StoredConnParams());
        AgentMgrRequest request(QStringLiteral("tok"), true);
        std::unique_ptr<NetCommResult> result;
        EXPECT_EQ(SendBodyInPieces(body, request, connection, result), kNetErrTransport);
        EXPECT_EQ(connection.sends, failing);
        EXPECT_TRUE(result->m_response.isEmpty());
    }
    // The double records a cut-off request once its connection closes: both are awaited, so
    // neither lands in a later test's list.
    while (s_primary->Requests().size() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Two requests are recorded, from the runs where one or two pieces went out before the
    // failure; each is shorter than the body.
    const auto requests = s_primary->Requests();
    ASSERT_EQ(requests.size(), 2);
    for (const RecordedRequest& r : requests)
        EXPECT_LT(r.rawLength, body.size());
}

TEST_F(TransportTest, TwoThreadsReachTheirOwnServers)
{
    s_primary->SetDecode(false);
    s_fallback->SetDecode(false);
    std::atomic<int> failures{0};
    // Each worker stores its own connection parameters before every connection. The test passes
    // only if those parameters do not cross between the threads.
    auto worker = [&failures](ServiceDouble* target, const QString& user) {
        for (int i = 0; i < 40; ++i) {
            if (!SetConnParam(user, QStringLiteral("pw-") + user, target->Host(), target->Port())) {
                ++failures;
                continue;
            }
            std::unique_ptr<NetCommConnection> connection;
            auto result = CreateConnection(connection);
            AgentMgrRequest request(user, false);
            // Failures are counted and checked after both threads have joined.
            if (result->m_errorCode != 0 || SendBodyInPieces("QUFBQQ==", request, *connection, result) != 0)
                ++failures;
        }
    };
    std::thread a(worker, s_primary, QStringLiteral("alpha"));
    std::thread b(worker, s_fallback, QStringLiteral("beta"));
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    // Each double must see exactly 40 requests, each with its own thread's token and credentials.
    for (const auto& [target, user] : {std::pair{s_primary, QStringLiteral("alpha")}, std::pair{s_fallback, QStringLiteral("beta")}}) {
        const auto requests = target->Requests();
        EXPECT_EQ(requests.size(), 40);
        for (const RecordedRequest& r : requests) {
            EXPECT_EQ(r.token, user);
            EXPECT_EQ(r.auth, (QStringList{user, QStringLiteral("pw-") + user}));
        }
    }
}

TEST_F(TransportTest, SecretsAndBodiesStayOutOfTheLogs)
{
    g_strProxy = QString(); // direct, with the built-in credentials
    // A login with a recognisable password, a compressed SendSms with 50 numbers and a failing
    // call, so the logs cover success, compression and failure.
    SendApiRequest(LoginRequest(QStringLiteral("Secret-Pw-77")), false);
    LoggedIn();
    SendApiRequest(SendSmsRequest(50), true);
    s_primary->Fault(QStringLiteral("garbage"), 1);
    SendApiRequest(Simple(QStringLiteral("GetAccountInfo")), false);

    QString logs;
    for (const QString& name : QDir(s_logs->Path()).entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile f(s_logs->Path() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The log files are read as UTF-16 code units; halving the byte count drops an odd
        // trailing byte.
        logs += QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }
    EXPECT_TRUE(logs.contains(QStringLiteral("nDataSize is"))); // the transport did log
    EXPECT_TRUE(logs.contains(QStringLiteral("End Send Data")));
    const ServiceSettings s = DefaultServiceSettings();
    // No credential, key, password or request or response markup may appear in any log file.
    for (const QString& secret : {s.httpPassword, s.defaultKey, s.loginToken, kLoginKey, QStringLiteral("Secret-Pw-77"),
                                  QStringLiteral("<Request>"), QStringLiteral("Response>")})
        EXPECT_FALSE(logs.contains(secret)) << qPrintable(secret);
    EXPECT_FALSE(logs.contains(QRegularExpression(QStringLiteral("13\\d{9}")))); // no phone number
}

TEST(TransportCodec, DefaultKeyDecryption)
{
    // Empty input gives a null string, not an empty one.
    EXPECT_TRUE(DecryptWithDefaultKey(QByteArrayView()).isNull());
    const QString text = QStringLiteral("<Response><Code>0</Code><Name>岚雀</Name></Response>");
    const auto sealed = Rc4Encrypt(text.toUtf8(), DefaultServiceSettings().defaultKey.toUtf8());
    ASSERT_TRUE(sealed.has_value());
    // Text encrypted with the default key decrypts back to the same text.
    EXPECT_EQ(DecryptWithDefaultKey(*sealed), text);
    // The decrypted text ends at its first zero byte.
    const auto withZero = Rc4Encrypt(text.toUtf8() + QByteArray(1, '\0') + "tail", DefaultServiceSettings().defaultKey.toUtf8());
    EXPECT_EQ(DecryptWithDefaultKey(*withZero), text);
}

} // namespace

// The fallback host is built in; a build configured without one (the default) has none.
TEST(TransportSettings, DefaultBuildHasNoFallbackHost)
{
    // The configured host is a compile-time string; when it is not empty the build has a fallback
    // host and the test is skipped.
    if (QByteArray(QUILLET_CONFIGURED_BACKUP_HOST).size() > 0)
        GTEST_SKIP() << "this build was configured with a fallback host";
    EXPECT_TRUE(DefaultServiceSettings().backupHost.isEmpty());
    // Without a host, the backup port still defaults to 8080.
    EXPECT_EQ(DefaultServiceSettings().backupPort, 8080);
}
