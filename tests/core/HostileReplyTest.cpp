// Replies and downloads that never end or are far too large: each ends as a failed request
// within its size limit, nothing is thrown, no file is left, and the next request works.
#include "core/codec/TextCodec.h"
#include "core/download/DownloadUrlToFile.h"
#include "core/net/ApiTransport.h"
#include "core/net/ConnectionGlobals.h"
#include "core/net/CurlTransfer.h"
#include "core/net/HttpTimeouts.h"
#include "core/net/ServiceSettings.h"
#include "core/net/TransferSizeLimits.h"
#include "service/DoubleSuite.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <new>

using namespace core;
using testsupport::ScriptedReply;

namespace {

// The process's peak resident size, reset before each case.
void ResetPeakRss()
{
    // Writing 5 to clear_refs resets the kernel's peak resident size (VmHWM) to the current value.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Finds the line that starts with field and takes its first number, which is in kB, then converts
// it to bytes. For example, "VmRSS:  12345 kB" gives 12641280. Returns -1 if the file or the field
// is missing.
qint64 ProcStatusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

constexpr qint64 kMiB = qint64(1) << 20;

class HostileReplyTest : public testsupport::DoubleSuite {
protected:
    void SetUp() override
    {
        DoubleSuite::SetUp();
        ResetConnectionGlobals();
        ResetServiceSettings(); // no fallback host: a failure stays a failure
        g_strServerIp = s_double->Host();
        g_strServerPort = QString::number(s_double->Port());
        // The double decodes requests under the default key. The "*" script answers every API type
        // with a default reply, so each follow-up request succeeds.
        s_double->SetDecode(true);
        s_double->SetKeys({CurrentServiceSettings().defaultKey});
        s_double->Script(QStringLiteral("*"), ScriptedReply{});
        SetHttpTimeouts(HttpTimeouts{});
    }
    void TearDown() override
    {
        // Restores the limits and timeouts so a lowered limit does not carry over to the next
        // test.
        SetTransferSizeLimits(TransferSizeLimits{});
        SetHttpTimeouts(HttpTimeouts{});
        SetDownloadTimeouts(DownloadTimeouts{});
        ResetConnectionGlobals();
    }

    static QString Request()
    {
        return QStringLiteral("<Request><accessToken>%1</accessToken><APIType>GetAccountInfo</APIType>"
                              "</Request>\r\n").arg(g_strAccessToken.Value());
    }
    QString TransportLog() const
    {
        QFile file(QDir(s_logs->Path()).filePath(QStringLiteral("tarnic.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        // The log is UTF-16LE. The two-byte mark is skipped when present.
        return Utf16LeToWide(QByteArrayView(bytes).sliced(bytes.startsWith("\xFF\xFE") ? 2 : 0));
    }

    struct Case {
        const char* fault;
        qint64 bytes;   // "huge": the body's size
    };
    // Clears earlier faults and arms this one for a single request. bytes is sent only when
    // positive.
    void Arm(const Case& c)
    {
        s_double->ClearFaults();
        QJsonObject extra;
        if (c.bytes > 0)
            extra.insert(QStringLiteral("bytes"), static_cast<double>(c.bytes));
        s_double->Fault(QString::fromLatin1(c.fault), 1, extra);
    }
};

TEST_F(HostileReplyTest, ApiRepliesPastTheLimitFail)
{
    const qint64 limit = 8 * kMiB;
    TransferSizeLimits limits;
    limits.replyBytes = limit;
    SetTransferSizeLimits(limits);
    // A 128 MiB body against an 8 MiB limit, an endless body, and a dropped reply.
    const Case cases[] = {{"huge", 16 * limit}, {"endless", 0}, {"drop_reply", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Arm(c);
        const qint64 before = ProcStatusBytes("VmRSS:");
        ResetPeakRss();
        bool success = true;
        QString reply;
        EXPECT_NO_THROW(reply = SendApiRequest(Request(), false, &success));
        EXPECT_FALSE(success);
        EXPECT_TRUE(reply.isNull());
        // The bound is 4 × 8 + 48 = 80 MiB, less than the 128 MiB body, so holding the whole body
        // would fail here.
        EXPECT_LT(ProcStatusBytes("VmHWM:") - before, 4 * limit + 48 * kMiB);

        s_double->ClearFaults();
        EXPECT_FALSE(SendApiRequest(Request(), false, &success).isNull());
        EXPECT_TRUE(success) << "the next request works";
    }
    // drop_reply fails without logging this text, which leaves two matches.
    EXPECT_EQ(TransportLog().count(QStringLiteral("reply too large")), 2) << "huge and endless";
}

TEST_F(HostileReplyTest, ShippedReplyLimit)
{
    EXPECT_EQ(CurrentTransferSizeLimits().replyBytes, 256 * kMiB);
    // One byte past the shipped limit of 256 MiB.
    Arm({"huge", 256 * kMiB + 1});
    const qint64 before = ProcStatusBytes("VmRSS:");
    ResetPeakRss();
    bool success = true;
    EXPECT_NO_THROW(SendApiRequest(Request(), false, &success));
    EXPECT_FALSE(success);
    // Peak growth must stay under 3 × 256 MiB.
    EXPECT_LT(ProcStatusBytes("VmHWM:") - before, 3 * 256 * kMiB);
    // 268435456 is 256 × 1048576, the limit written in bytes.
    EXPECT_EQ(TransportLog().count(QStringLiteral("reply too large: more than 268435456 bytes")), 1);
}

TEST_F(HostileReplyTest, DownloadsPastTheLimitFailAndLeaveNoFile)
{
    const qint64 limit = 8 * kMiB;
    TransferSizeLimits limits;
    limits.downloadBytes = limit;
    SetTransferSizeLimits(limits);
    EXPECT_EQ(kMaxDownloadBytes, 1024 * kMiB);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("update.rar"));
    s_double->ServeFile(QStringLiteral("/pkg.rar"), QByteArray(1000, 'x'));
    const QString url = s_double->Url(QStringLiteral("/pkg.rar"));

    const Case cases[] = {{"huge", 16 * limit}, {"endless", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Arm(c);
        const qint64 before = ProcStatusBytes("VmRSS:");
        ResetPeakRss();
        bool done = true;
        EXPECT_NO_THROW(done = DownloadUrlToFile(url, target));
        EXPECT_FALSE(done);
        EXPECT_LT(ProcStatusBytes("VmHWM:") - before, 4 * limit + 48 * kMiB);
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        s_double->ClearFaults();
        EXPECT_TRUE(DownloadUrlToFile(url, target)) << "the next download works";
        EXPECT_EQ(QFile(target).size(), 1000);
        // Removing the file lets the next case check for an empty folder again.
        QFile::remove(target);
    }
    // A body exactly at the limit is a whole download.
    Arm({"huge", limit});
    EXPECT_TRUE(DownloadUrlToFile(url, target));
    EXPECT_EQ(QFile(target).size(), limit);
}

// An exception thrown while a body is taken in ends the transfer as a failure instead of
// unwinding through libcurl.
TEST_F(HostileReplyTest, ThrowingSinkFailsTheTransfer)
{
    s_double->ServeFile(QStringLiteral("/f"), QByteArray(100000, 'x'));
    const QByteArray url = s_double->Url(QStringLiteral("/f")).toUtf8();
    // Default TransferLimits, with the URL set directly on the easy handle.
    CurlTransfer transfer(TransferLimits{});
    curl_easy_setopt(transfer.Easy(), CURLOPT_URL, url.constData());
    transfer.SetSink([](const char*, size_t) -> bool { throw std::bad_alloc(); });
    bool completed = true;
    EXPECT_NO_THROW(completed = transfer.Start() && transfer.Finish());
    EXPECT_FALSE(completed);
    // The exception is reported as a write error from the sink.
    EXPECT_EQ(transfer.Result(), CURLE_WRITE_ERROR);
}

} // namespace
