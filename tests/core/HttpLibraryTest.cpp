// The HTTP library against the service double over loopback: parameters, the request it
// puts on the wire, the status rule, time-outs and aborts.
#include "core/log/Logger.h"
#include "core/net/HttpLibrary.h"
#include "core/net/HttpTimeouts.h"
#include "core/net/TransferAbort.h"
#include "core/net/WinHttpConnection.h"
#include "service/DoubleSuite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace core;
using testsupport::ServiceDouble;

namespace {

// A request for a path of the test's choice (the double serves files on GET).
class PathRequest : public NetCommRequest {
public:
    // The path is taken as given; GetPath reports through PathFits whether it fits in maxChars.
    explicit PathRequest(QString path) : m_path(std::move(path)) {}
    bool GetPath(QString& path, int maxChars) const override
    {
        path = m_path;
        // The out parameter is filled even when the path does not fit; only the return value tells
        // the caller it was too long.
        return PathFits(path, maxChars);
    }

private:
    QString m_path;
};

// Each test talks to the shared double, s_double, which records every request it receives and can
// be set to inject faults.
class HttpLibraryTest : public testsupport::DoubleSuite {
protected:
    void SetUp() override
    {
        DoubleSuite::SetUp();
        // Time-outs are reset to their defaults both before and after each test, so the short
        // receive time-out set by one test cannot carry over into the next.
        SetHttpTimeouts(HttpTimeouts{});
    }
    void TearDown() override { SetHttpTimeouts(HttpTimeouts{}); }

    // Connects to the double with the given credentials and proxy and posts `body`.
    std::unique_ptr<NetCommResult> Post(const QByteArray& body, const QString& host, quint16 port,
                                        const QString& proxy = {}, bool compressed = true)
    {
        // The password holds '@' and ':' so the tests can see that credentials arrive intact.
        // EXPECT is used here because gtest's fatal ASSERT only works in functions that return
        // void.
        EXPECT_TRUE(SetConnParam(QStringLiteral("sms"), QStringLiteral("p@ss:w"), host, port, proxy));
        std::unique_ptr<NetCommConnection> connection;
        // CreateConnection creates the result object, and DispatchRequest later fills that same
        // object; errorCode 0 means success at each step.
        auto result = CreateConnection(connection);
        EXPECT_EQ(result->m_errorCode, 0u);
        AgentMgrRequest request(QStringLiteral("tok123"), compressed);
        request.AppendData(body.constData(), body.size());
        DispatchRequest(result, request, *connection);
        return result;
    }

};

// Parameter checks that need no server; their log lines go to a temporary folder.
class HttpParams : public ::testing::Test {
protected:
    testsupport::ScopedLogFolder m_logs;
};

// Accepted lengths: host up to 129 characters, user up to 128, password up to 256. A longer value,
// an empty host or port 0 is refused.
TEST_F(HttpParams, LimitsOfTheStore)
{
    const QString host129(129, QLatin1Char('h'));
    EXPECT_TRUE(SetConnParam(QStringLiteral("u"), QStringLiteral("p"), host129, 80));
    EXPECT_EQ(StoredConnParams().host, host129);
    EXPECT_FALSE(SetConnParam(QStringLiteral("u"), QStringLiteral("p"), host129 + QLatin1Char('h'), 80));
    EXPECT_FALSE(SetConnParam(QString(129, QLatin1Char('u')), QStringLiteral("p"), QStringLiteral("h"), 80));
    EXPECT_FALSE(SetConnParam(QStringLiteral("u"), QString(257, QLatin1Char('p')), QStringLiteral("h"), 80));
    EXPECT_TRUE(SetConnParam(QString(128, QLatin1Char('u')), QString(256, QLatin1Char('p')), QStringLiteral("h"), 80));
    EXPECT_FALSE(SetConnParam(QStringLiteral("u"), QStringLiteral("p"), QString(), 80));
    EXPECT_FALSE(SetConnParam(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("h"), 0));

    // The proxy is cut to its first 129 characters and then trimmed. Here left(129) is one space
    // plus 128 'x', so the stored proxy is 128 'x' and needProxy is true.
    const QString longProxy = QStringLiteral(" ") + QString(140, QLatin1Char('x'));
    ASSERT_TRUE(SetConnParam(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("h"), 80, longProxy));
    const ConnParams params = StoredConnParams();
    EXPECT_EQ(params.proxy, longProxy.left(129).trimmed());
    EXPECT_TRUE(params.needProxy);
    // A proxy made only of spaces trims to empty, so no proxy is used.
    ASSERT_TRUE(SetConnParam(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("h"), 80, QStringLiteral("  ")));
    EXPECT_FALSE(StoredConnParams().needProxy);
}

TEST_F(HttpParams, DispatchWithoutParametersIsRefused)
{
    // A new thread has an empty store, as the process has before any SetConnParam.
    std::thread([] {
        // With no parameters set, CreateConnection fails with kNetErrParams and leaves the
        // connection null.
        std::unique_ptr<NetCommConnection> connection;
        auto result = CreateConnection(connection);
        EXPECT_EQ(result->m_errorCode, kNetErrParams);
        EXPECT_EQ(result->m_errorText, QStringLiteral("net comm para is null"));
        EXPECT_EQ(connection, nullptr);

        // This connection is never opened, so the test can reach DispatchRequest without a live
        // socket.
        WinHttpConnection unconnected;
        AgentMgrRequest request(QStringLiteral("t"), false);
        request.AppendData("x", 1);
        // DispatchRequest checks the parameter store before it touches the connection, so the
        // error is still kNetErrParams, this time with its own text.
        DispatchRequest(result, request, unconnected);
        EXPECT_EQ(result->m_errorCode, kNetErrParams);
        EXPECT_EQ(result->m_errorText, QStringLiteral("Error!Haven't Set the Connection Param!"));

        ASSERT_TRUE(SetConnParam(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("h"), 80));
        DispatchRequest(result, request, unconnected);
        EXPECT_EQ(result->m_errorCode, kNetErrTransport); // reaches the connection, which is not open
        EXPECT_EQ(result->m_errorText, QStringLiteral("Connection is Null!"));
    }).join();
}

// An AgentMgrRequest path is "/handle/<token>?compressed=<true|false>", and maxChars must leave
// room for one more character.
TEST_F(HttpParams, RequestPaths)
{
    QString path;
    AgentMgrRequest plain(QStringLiteral("9c05e8d2f6a"), false);
    ASSERT_TRUE(plain.GetPath(path, 2048));
    EXPECT_EQ(path, QStringLiteral("/handle/9c05e8d2f6a?compressed=false"));
    AgentMgrRequest packed(QStringLiteral("abc"), true);
    ASSERT_TRUE(packed.GetPath(path, 2048));
    EXPECT_EQ(path, QStringLiteral("/handle/abc?compressed=true"));
    // "/handle/abc?compressed=true" is 27 characters, so a maxChars of 28 fits and 27 is refused.
    const int needed = path.size() + 1;
    EXPECT_TRUE(packed.GetPath(path, needed));
    EXPECT_FALSE(packed.GetPath(path, needed - 1));
    EXPECT_FALSE(packed.GetPath(path, 0));

    // The base request's path is "/", so it needs a maxChars of 2.
    NetCommRequest base;
    ASSERT_TRUE(base.GetPath(path, 2));
    EXPECT_EQ(path, QStringLiteral("/"));
    // AppendData refuses both null data and a zero length.
    EXPECT_FALSE(base.AppendData(nullptr, 3));
    EXPECT_FALSE(base.AppendData("x", 0));
}

TEST_F(HttpLibraryTest, PostCarriesOnlyTheHeadersItNeeds)
{
    // Over 1 MiB, where libcurl would otherwise ask "Expect: 100-continue".
    const QByteArray body(2 * 1024 * 1024 + 3, 'Q');
    auto result = Post(body, s_double->Host(), s_double->Port());
    ASSERT_EQ(result->m_errorCode, 0u) << qPrintable(result->m_errorText);
    EXPECT_FALSE(result->m_response.isEmpty());

    const auto requests = s_double->Requests();
    ASSERT_EQ(requests.size(), 1);
    const auto& r = requests[0];
    EXPECT_EQ(r.requestLine, QStringLiteral("POST /handle/tok123?compressed=true HTTP/1.1"));
    EXPECT_EQ(r.Header(QStringLiteral("User-Agent")), QStringLiteral("KX Connection Agent"));
    // auth holds the server credentials the double decoded from the request, as user and password.
    EXPECT_EQ(r.auth, (QStringList{QStringLiteral("sms"), QStringLiteral("p@ss:w")}));
    EXPECT_TRUE(r.proxyAuth.isEmpty());
    EXPECT_EQ(r.Header(QStringLiteral("Content-Length")), QString::number(body.size()));
    // Each of these headers must be absent. Content-Length alone tells the server the body size,
    // and no Expect header means the body is sent without waiting for a go-ahead.
    for (const char* absent : {"Expect", "Accept", "Content-Type", "Transfer-Encoding", "Proxy-Authorization"})
        EXPECT_FALSE(r.HasHeader(QString::fromLatin1(absent))) << absent;
    // rawLength matches the body size, which shows the body came in one piece and without chunked
    // framing.
    EXPECT_EQ(r.rawLength, body.size());
}

TEST_F(HttpLibraryTest, ProxyGetsItsOwnCredentialsAndTheServerNone)
{
    // The double acts as the proxy. The target host uses the .invalid domain, so the request only
    // succeeds if it goes through the proxy.
    const QString proxy = QStringLiteral("127.0.0.1:%1").arg(s_double->Port());
    auto result = Post("abcd", QStringLiteral("api.example.invalid"), 8123, proxy, false);
    ASSERT_EQ(result->m_errorCode, 0u) << qPrintable(result->m_errorText);

    const auto requests = s_double->Requests();
    ASSERT_EQ(requests.size(), 1);
    const auto& r = requests[0];
    // A request sent to an HTTP proxy names its target with the full URL in the request line
    // (absolute form).
    EXPECT_TRUE(r.absoluteForm);
    EXPECT_EQ(r.requestLine,
              QStringLiteral("POST http://api.example.invalid:8123/handle/tok123?compressed=false HTTP/1.1"));
    // With a proxy, the stored credentials go only to the proxy, and the target server gets no
    // Authorization header.
    EXPECT_EQ(r.proxyAuth, (QStringList{QStringLiteral("sms"), QStringLiteral("p@ss:w")}));
    EXPECT_FALSE(r.HasHeader(QStringLiteral("Authorization")));
}

TEST_F(HttpLibraryTest, ProxyWithoutUserGetsNoCredentials)
{
    const QString proxy = QStringLiteral("127.0.0.1:%1").arg(s_double->Port());
    // With an empty user, no Proxy-Authorization header is sent, even though a proxy is set.
    ASSERT_TRUE(SetConnParam(QString(), QString(), QStringLiteral("api.example.invalid"), 8123, proxy));
    std::unique_ptr<NetCommConnection> connection;
    auto result = CreateConnection(connection);
    AgentMgrRequest request(QStringLiteral("tok123"), false);
    request.AppendData("abcd", 4);
    DispatchRequest(result, request, *connection);
    ASSERT_EQ(result->m_errorCode, 0u) << qPrintable(result->m_errorText);

    const auto requests = s_double->Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].absoluteForm);
    EXPECT_FALSE(requests[0].HasHeader(QStringLiteral("Proxy-Authorization")));
    EXPECT_FALSE(requests[0].HasHeader(QStringLiteral("Authorization")));
}

// The token is one path segment whatever it holds; a hex token goes out as it is.
TEST_F(HttpLibraryTest, TokenStaysInsideItsPathSegment)
{
    const QString hex = QStringLiteral("0123456789abcdef0123456789ABCDEF");
    // These tokens contain query and fragment marks, dot segments, a space, '%' and characters
    // outside ASCII. Each must reach the double as one segment under /handle/ and decode back to
    // itself.
    const QString tokens[] = {QStringLiteral("a?b"), QStringLiteral("x#y"), QStringLiteral("../z"),
                              QStringLiteral(".."), QStringLiteral("tok?compressed=true#"),
                              QStringLiteral("空 格%"), hex};
    for (const QString& token : tokens) {
        // The request log is cleared on every pass, so after the loop it holds only the last
        // token's request, which is the hex one.
        s_double->ClearRequests();
        ASSERT_TRUE(SetConnParam(QStringLiteral("sms"), QStringLiteral("pw"), s_double->Host(), s_double->Port()));
        std::unique_ptr<NetCommConnection> connection;
        auto result = CreateConnection(connection);
        AgentMgrRequest request(token, false);
        request.AppendData("abcd", 4);
        DispatchRequest(result, request, *connection);
        EXPECT_EQ(result->m_errorCode, 0u) << qPrintable(token);

        const auto requests = s_double->Requests();
        ASSERT_EQ(requests.size(), 1) << qPrintable(token);
        EXPECT_TRUE(requests[0].path.startsWith(QStringLiteral("/handle/"))) << qPrintable(requests[0].requestLine);
        EXPECT_EQ(requests[0].token, token);
        // A '?' or '#' inside the token must not change the query, so the compressed flag is still
        // "false".
        EXPECT_EQ(requests[0].compressed, QStringLiteral("false")) << qPrintable(token);
    }
    // The hex token needs no escaping, so it appears in the request line exactly as given.
    EXPECT_EQ(s_double->Requests().at(0).requestLine,
              QStringLiteral("POST /handle/%1?compressed=false HTTP/1.1").arg(hex));
}

// Both spellings of the variable are set because either may be read.
TEST_F(HttpLibraryTest, EnvironmentProxyIsIgnored)
{
    // A proxy that would refuse everything; the request must still go direct.
    qputenv("http_proxy", "http://127.0.0.1:1");
    qputenv("HTTP_PROXY", "http://127.0.0.1:1");
    auto result = Post("abcd", s_double->Host(), s_double->Port());
    // The variables are removed before the checks, so a failed expectation cannot leave them set
    // for later tests.
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");
    EXPECT_EQ(result->m_errorCode, 0u) << qPrintable(result->m_errorText);
    EXPECT_EQ(s_double->RequestCount(), 1);
}

// With a body, any status up to 500 passes and 501 or 503 fails. Without a body, 200 passes and
// 500 fails.
TEST_F(HttpLibraryTest, StatusRule)
{
    struct Case {
        int status;
        bool bodyPath;
        bool passes;
    };
    const Case cases[] = {{200, true, true},  {404, true, true},   {500, true, true}, {501, true, false},
                          {503, true, false}, {200, false, true},  {500, false, false}};
    for (const Case& c : cases) {
        s_double->ClearFaults();
        // The status fault applies to one request only, and the faults are cleared on each pass so
        // earlier cases do not stack up.
        s_double->Fault(QStringLiteral("status"), 1, {{QStringLiteral("status"), c.status}});
        ASSERT_TRUE(SetConnParam(QStringLiteral("sms"), QStringLiteral("p"), s_double->Host(), s_double->Port()));
        std::unique_ptr<NetCommConnection> connection;
        auto result = CreateConnection(connection);
        AgentMgrRequest request(QStringLiteral("t"), false);
        // When the request has no appended data it carries no body, which is the bodyPath == false
        // case.
        if (c.bodyPath)
            request.AppendData("AAAA", 4);
        DispatchRequest(result, request, *connection);
        if (c.passes) {
            EXPECT_EQ(result->m_errorCode, 0u) << c.status << " body " << c.bodyPath;
            EXPECT_FALSE(result->m_response.isEmpty()) << c.status;
        } else {
            EXPECT_EQ(result->m_errorCode, kNetErrTransport) << c.status << " body " << c.bodyPath;
            EXPECT_EQ(result->m_errorText, QStringLiteral("ReceiveResponse Error!"));
            EXPECT_TRUE(result->m_response.isEmpty());
        }
    }
}

TEST_F(HttpLibraryTest, ByteOrderMarkIsDroppedOnlyAtTheStart)
{
    // The marker bytes appear once at the start and again after 70000 filler bytes. Only the first
    // two bytes may be dropped, so the expected response is body.mid(2).
    QByteArray body("\xFF\xFE" "ab", 4);
    body += QByteArray(70000, 'z'); // long enough to arrive in several chunks
    body += QByteArray("\xFF\xFE" "cd", 4);
    s_double->ServeFile(QStringLiteral("/bom"), body);
    ASSERT_TRUE(SetConnParam(QStringLiteral("u"), QStringLiteral("p"), s_double->Host(), s_double->Port()));
    std::unique_ptr<NetCommConnection> connection;
    auto result = CreateConnection(connection);
    PathRequest request(QStringLiteral("/bom"));
    // m_bGet makes the request a GET, which the double answers with the file served at that path.
    request.m_bGet = true;
    DispatchRequest(result, request, *connection);
    ASSERT_EQ(result->m_errorCode, 0u) << qPrintable(result->m_errorText);
    EXPECT_EQ(result->m_response, body.mid(2));
    EXPECT_EQ(s_double->Requests().value(0).method, QStringLiteral("GET"));
}

TEST_F(HttpLibraryTest, FailuresOfTheExchange)
{
    // Nobody listens on a port that was just released.
    quint16 closedPort = 0;
    {
        // The double starts on a free port and shuts down at the end of this scope, which leaves a
        // port that nothing listens on.
        ServiceDouble gone;
        ASSERT_TRUE(gone.Start());
        closedPort = gone.Port();
    }
    auto refused = Post("AAAA", QStringLiteral("127.0.0.1"), closedPort);
    EXPECT_EQ(refused->m_errorCode, kNetErrTransport);
    // A refused connection fails at the send step, so only the start of the error text is checked.
    EXPECT_TRUE(refused->m_errorText.startsWith(QStringLiteral("Send Request Return"))) << qPrintable(refused->m_errorText);

    // Each fault below applies to one request only, so every Post meets exactly one failure.
    s_double->Fault(QStringLiteral("drop_reply"), 1);
    auto dropped = Post("AAAA", s_double->Host(), s_double->Port());
    EXPECT_EQ(dropped->m_errorCode, kNetErrTransport);
    EXPECT_TRUE(dropped->m_response.isEmpty());

    s_double->Fault(QStringLiteral("refuse"), 1);
    auto reset = Post("AAAA", s_double->Host(), s_double->Port());
    EXPECT_EQ(reset->m_errorCode, kNetErrTransport);
}

TEST_F(HttpLibraryTest, ServerThatNeverAnswersEndsAfterTheReceiveTimeout)
{
    HttpTimeouts shortWait;
    shortWait.receiveMs = 300;
    // Only the receive time-out is shortened; every other time-out keeps its default.
    SetHttpTimeouts(shortWait);
    // The double holds a valid reply until the time-out has ended the transfer.
    s_double->Fault(QStringLiteral("hold"), 1);
    auto result = Post("AAAA", s_double->Host(), s_double->Port());
    // The reply is released only after the time-out has ended the transfer, so the double does not
    // stay blocked for the next test.
    s_double->Release();
    EXPECT_EQ(result->m_errorCode, kNetErrTransport);
    EXPECT_EQ(result->m_errorText, QStringLiteral("ReceiveResponse Error!"));
    EXPECT_TRUE(result->m_response.isEmpty());
}

TEST_F(HttpLibraryTest, AbortEndsATransferInFlight)
{
    // The double holds its reply, so the sender's transfer stays in flight until it is aborted.
    s_double->Fault(QStringLiteral("hold"), -1);
    // The abort is shared: this thread triggers it, and each sender thread binds it for the length
    // of its Post.
    auto abort = std::make_shared<TransferAbort>();
    std::unique_ptr<NetCommResult> result;
    std::thread sender([&] {
        ScopedTransferAbort bind(abort);
        result = Post("AAAA", s_double->Host(), s_double->Port());
    });
    // Abort once the request has reached the double.
    while (s_double->RequestCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The abort is triggered only after the double has counted the request, so it ends a transfer
    // that is already on the wire, not one that has not started.
    abort->Abort();
    sender.join();
    // join() makes the sender thread's write to result visible here.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->m_errorCode, kNetErrTransport);

    // Once aborted, a later transfer on a thread bound to it fails at once.
    std::thread([&] {
        // The abort stays set, so a new thread bound to it fails before it sends anything.
        ScopedTransferAbort bind(abort);
        result = Post("AAAA", s_double->Host(), s_double->Port());
    }).join();
    EXPECT_EQ(result->m_errorCode, kNetErrTransport);
    // The count is still 1, which shows the second transfer never reached the double.
    EXPECT_EQ(s_double->RequestCount(), 1);
    s_double->Release();
}

} // namespace
