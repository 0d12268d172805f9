// The API transport beside curl against the service double on loopback: 1,000 small
// requests in sequence (GetAccountInfo-sized) and one SendSms of 200,000 numbers.
// The curl baselines post the same pre-packed bodies to the same double in the same run,
// once through libcurl in this process and once through the curl program (one process for
// all requests of a batch). The double is put in its lean mode (no decoding) so the
// server's own work stays small beside the client's.
#include <benchmark/benchmark.h>

#ifdef QUILLET_HAVE_SERVICE_DOUBLE
#include "core/codec/Base64.h"
#include "core/codec/Rc4.h"
#include "core/codec/TextCodec.h"
#include "core/gzip/GzipPacker.h"
#include "core/log/Logger.h"
#include "core/net/ApiTransport.h"
#include "core/net/ConnectionGlobals.h"
#include "core/net/HttpLibrary.h"
#include "core/net/ServiceSettings.h"
#include "service/ServiceDouble.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <memory>

namespace {

// Set in main only after the double has started and cleared after the run; the benchmarks use it
// unchecked, so they must run in between.
testsupport::ServiceDouble* g_double = nullptr;
// Points at main's temporary directory; CurlToolPosts rewrites its body and config files there on
// every call.
QTemporaryDir* g_workDir = nullptr;
constexpr int kSmallRequests = 1000;

// The access token is read when this is called, so it must run after main has set
// core::g_strAccessToken, as it does from inside the benchmarks.
QString SmallRequest()
{
    return QStringLiteral("<Request><accessToken>%1</accessToken><APIType>GetAccountInfo</APIType>"
                          "<LoginedUid>1024</LoginedUid><CpyId>77</CpyId></Request>\r\n")
        .arg(core::g_strAccessToken.Value());
}

// Seed 7 makes every call produce the same 200,000 numbers: "13" plus 9 zero-padded digits plus a
// comma is 12 characters each, which is why 200000 * 12 characters are reserved. The last number
// also keeps its trailing comma.
QString SendSmsRequest()
{
    QString sims;
    sims.reserve(200000 * 12);
    QRandomGenerator rng(7);
    for (int i = 0; i < 200000; ++i)
        sims += QStringLiteral("13%1,").arg(rng.bounded(0, 1000000000), 9, 10, QLatin1Char('0'));
    return QStringLiteral("<Request><accessToken>%1</accessToken><APIType>SendSms</APIType><LoginedUid>1024"
                          "</LoginedUid><SmsKind>1</SmsKind><SendTime></SendTime><remindfulTime></remindfulTime>"
                          "<IsLongSMS>0</IsLongSMS><Paginate>0</Paginate><IsMulContext>0</IsMulContext><BatchNo>"
                          "0f8fad5b-d9cb-469f-a165-70867728950e</BatchNo><CurrentBatch>1</CurrentBatch><TotalBatch>1"
                          "</TotalBatch><Batch><Context><![CDATA[通知：明天上午九点开会]]></Context><sim>%2</sim>"
                          "</Batch></Request>\r\n\r\n\r\n")
        .arg(core::g_strAccessToken.Value(), sims);
}

// The body the transport would post, packed once outside the timing.
QByteArray PrePacked(const QString& request, bool compress)
{
    QByteArray plain = core::WideToUtf8(request);
    if (compress) {
        QByteArray member;
        // The gzip member is written into a buffer sized by GZipRequestCapacity, then
        // kGzipRequestPadding zero bytes are appended before encryption.
        core::GZipCompress(member, core::GZipRequestCapacity(plain.size()), plain);
        plain = member + QByteArray(core::kGzipRequestPadding, '\0');
    }
    // The bytes are RC4-encrypted with the UTF-8 secret key and then base64-encoded, the body the
    // transport would post, per the comment above.
    return core::Base64Encode(*core::Rc4Encrypt(plain, core::WideToUtf8(core::g_strSecretKey.Value())));
}

// The path carries the access token and the compressed flag, which must match how PrePacked built
// the body posted with it.
QByteArray PostUrl(bool compress)
{
    return g_double->Url(QStringLiteral("/handle/%1?compressed=%2")
                             .arg(core::g_strAccessToken.Value(), compress ? QStringLiteral("true") : QStringLiteral("false")))
        .toUtf8();
}

bool CurlPost(const QByteArray& url, const QByteArray& body)
{
    // A new easy handle per call means no connection is reused between posts.
    CURL* easy = curl_easy_init();
    QByteArray reply;
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    // libcurl does not copy POSTFIELDS, so body must stay alive until curl_easy_perform returns;
    // the explicit size keeps libcurl from using strlen.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_USERPWD, "sms:297305");
    // An empty proxy string makes libcurl use no proxy, even one set in the environment.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // The lambda captures nothing, so unary + turns it into a plain function pointer, which the
    // variadic curl_easy_setopt needs. Returning s * n tells libcurl that every byte was taken;
    // any other value aborts the transfer.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION,
                     +[](char* d, size_t s, size_t n, void* out) {
                         static_cast<QByteArray*>(out)->append(d, static_cast<qsizetype>(s * n));
                         return s * n;
                     });
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    // Without CURLOPT_FAILONERROR an HTTP error status still gives CURLE_OK, so a reply with a
    // body counts as success.
    const bool ok = curl_easy_perform(easy) == CURLE_OK && !reply.isEmpty();
    curl_easy_cleanup(easy);
    return ok;
}

// Runs the curl program once for `count` posts of the body; returns the elapsed seconds.
double CurlToolPosts(const QByteArray& url, const QByteArray& body, int count)
{
    const QString bodyFile = g_workDir->filePath(QStringLiteral("body.b64"));
    QFile(bodyFile).remove();
    QFile f(bodyFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size())
        return -1;
    f.close();
    QByteArray config;
    // Entries are separated by "next", so one curl process makes count separate transfers: 1,000
    // posts give 1,000 blocks with 999 "next" lines.
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            config += "next\n";
        config += "url = \"" + url + "\"\nuser = \"sms:297305\"\nnoproxy = \"*\"\ndata-binary = \"@" +
                  bodyFile.toUtf8() + "\"\noutput = \"/dev/null\"\n";
    }
    const QString configFile = g_workDir->filePath(QStringLiteral("curl.cfg"));
    QFile c(configFile);
    if (!c.open(QIODevice::WriteOnly) || c.write(config) != config.size())
        return -1;
    c.close();
    // The timer starts only after both files are written, so it counts the curl process and its
    // transfers.
    QElapsedTimer timer;
    timer.start();
    QProcess curl;
    // -f makes curl exit non-zero on an HTTP error status, and -K reads the transfers from the
    // config file.
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-K"), configFile});
    // Waits at most 600,000 ms (10 minutes); a timeout or a non-zero exit gives -1.
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0)
        return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void BM_Transport_SmallRequests(benchmark::State& state)
{
    const QString request = SmallRequest();
    for (auto _ : state) {
        for (int i = 0; i < kSmallRequests; ++i) {
            bool ok = false;
            benchmark::DoNotOptimize(core::SendApiRequest(request, false, &ok));
            if (!ok)
                state.SkipWithError("request failed");
        }
    }
    // Each iteration sends 1,000 requests, so items are iterations times 1,000.
    state.SetItemsProcessed(state.iterations() * kSmallRequests);
}

void BM_Libcurl_SmallRequests(benchmark::State& state)
{
    // Body and URL are built before timing, so the curl figures exclude the packing that
    // SendApiRequest pays.
    const QByteArray body = PrePacked(SmallRequest(), false);
    const QByteArray url = PostUrl(false);
    for (auto _ : state) {
        for (int i = 0; i < kSmallRequests; ++i)
            if (!CurlPost(url, body))
                state.SkipWithError("request failed");
    }
    state.SetItemsProcessed(state.iterations() * kSmallRequests);
}

void BM_CurlTool_SmallRequests(benchmark::State& state)
{
    const QByteArray body = PrePacked(SmallRequest(), false);
    const QByteArray url = PostUrl(false);
    for (auto _ : state) {
        const double seconds = CurlToolPosts(url, body, kSmallRequests);
        if (seconds < 0)
            state.SkipWithError("curl failed");
        // Under manual time the reported time is what CurlToolPosts measured, without the file
        // writes.
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kSmallRequests);
}

// Each iteration sends one 200,000-number request, including its packing, unlike the pre-packed
// curl baselines.
void BM_Transport_SendSms200k(benchmark::State& state)
{
    const QString request = SendSmsRequest();
    for (auto _ : state) {
        bool ok = false;
        benchmark::DoNotOptimize(core::SendApiRequest(request, true, &ok));
        if (!ok)
            state.SkipWithError("request failed");
    }
}

// The packing alone (UTF-8, gzip, RC4, base64): the part of the transport's time that the
// pre-packed curl baselines do not pay.
void BM_PackOnly_SendSms200k(benchmark::State& state)
{
    const QString request = SendSmsRequest();
    for (auto _ : state)
        benchmark::DoNotOptimize(PrePacked(request, true));
}

// The HTTP library alone posting the pre-packed body, as the curl baselines do.
void BM_HttpLibrary_SendSms200k(benchmark::State& state)
{
    const QByteArray body = PrePacked(SendSmsRequest(), true);
    const core::ServiceSettings settings = core::CurrentServiceSettings();
    for (auto _ : state) {
        // The connection parameters point at the double's host and port before each connection is
        // created.
        core::SetConnParam(settings.httpUser, settings.httpPassword, g_double->Host(), g_double->Port());
        std::unique_ptr<core::NetCommConnection> connection;
        std::unique_ptr<core::NetCommResult> result = core::CreateConnection(connection);
        core::AgentMgrRequest request(core::g_strAccessToken.Value(), true);
        // A null connection or a non-zero result from SendBodyInPieces counts as a failed request.
        if (!connection || core::SendBodyInPieces(body, request, *connection, result) != 0)
            state.SkipWithError("request failed");
    }
}

void BM_Libcurl_SendSms200k(benchmark::State& state)
{
    const QByteArray body = PrePacked(SendSmsRequest(), true);
    const QByteArray url = PostUrl(true);
    for (auto _ : state)
        if (!CurlPost(url, body))
            state.SkipWithError("request failed");
}

void BM_CurlTool_SendSms200k(benchmark::State& state)
{
    const QByteArray body = PrePacked(SendSmsRequest(), true);
    const QByteArray url = PostUrl(true);
    for (auto _ : state) {
        // With a count of 1, every post starts its own curl process, so process start-up is
        // counted each time.
        const double seconds = CurlToolPosts(url, body, 1);
        if (seconds < 0)
            state.SkipWithError("curl failed");
        state.SetIterationTime(seconds);
    }
}

// Fixed iterations: 3 iterations of 1,000 small requests make 3,000 posts per benchmark.
BENCHMARK(BM_Transport_SmallRequests)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Libcurl_SmallRequests)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CurlTool_SmallRequests)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Transport_SendSms200k)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PackOnly_SendSms200k)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HttpLibrary_SendSms200k)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Libcurl_SendSms200k)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CurlTool_SendSms200k)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The directory lives until main returns, so g_workDir stays valid for every benchmark.
    QTemporaryDir workDir;
    g_workDir = &workDir;
    core::SetLogFolderForTesting(workDir.path());
    testsupport::ServiceDouble service;
    // Without a running double no benchmark can post, so main exits with 1 and prints the double's
    // last error.
    if (!service.Start()) {
        fprintf(stderr, "the service double did not start: %s\n", qPrintable(service.LastError()));
        return 1;
    }
    service.SetDecode(false);
    g_double = &service;
    // The connection globals are reset first and then pointed at the double, so every request goes
    // to its host and port.
    core::ResetConnectionGlobals();
    core::g_strServerIp = service.Host();
    core::g_strServerPort = QString::number(service.Port());
    core::g_strAccessToken = QStringLiteral("e2fde8d1134c3d17");
    // SmallRequest, SendSmsRequest, PostUrl and PrePacked read this token and key when called, so
    // they are set before any benchmark runs.
    core::g_strSecretKey = core::DefaultServiceSettings().defaultKey;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared before the double goes out of scope, so the pointer never outlives it.
    g_double = nullptr;
    return 0;
}

#else
int main()
{
    // Returns 0 so a build without the double still yields a program that runs and does nothing.
    return 0; // built without the tests, so without the service double
}
#endif
