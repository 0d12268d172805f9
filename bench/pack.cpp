// Packing of a SendSms request (UTF-8 -> gzip -> RC4 -> base64) and unpacking of a reply
// (clean-up -> base64 -> RC4 -> UTF-8 -> cut after "</Response>"), each beside its floor:
// zlib's raw deflate + a plain base64 of the same bytes, and a plain base64 decode.
#include "core/codec/Base64.h"
#include "core/codec/Rc4.h"
#include "core/codec/TextCodec.h"
#include "core/gzip/GzipPacker.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

const QByteArray kKey = "c4e1a97b2d05f386";

// The text of an ordinary-page SendSms request to 200,000 numbers.
QString SendSmsRequest()
{
    QRandomGenerator rng(2013);
    QString text = QStringLiteral(
        "<Request><accessToken>5093718246</accessToken><APIType>SendSms</APIType>"
        "<LoginedUid>admin</LoginedUid><SmsKind>0</SmsKind><SendTime></SendTime>"
        "<remindfulTime></remindfulTime><IsLongSMS>1</IsLongSMS><Paginate>1</Paginate>"
        "<IsMulContext>0</IsMulContext><BatchNo>6B29FC40-CA47-1067-B31D-00DD010662DA</BatchNo>"
        "<CurrentBatch>1</CurrentBatch><TotalBatch>1</TotalBatch><Batch><Content><![CDATA[");
    text += QString::fromUtf8("尊敬的客户：您好！本店周年庆全场八折，欢迎光临。回复TD退订【岚雀】");
    text += QStringLiteral("]]></Content><Mobiles>");
    static const char* prefixes[] = {"138", "139", "150", "186", "189", "177"};
    for (int n = 0; n < 200000; ++n) {
        text += QLatin1String(prefixes[rng.bounded(6)]);
        text += QString::number(10000000 + rng.bounded(90000000));
        text += u',';
    }
    text += QStringLiteral("</Mobiles></Batch></Request>\r\n\r\n\r\n");
    return text;
}

// A reply body of about 5 MB: base64 of the encrypted UTF-8 reply, broken into lines.
QByteArray ReplyBody()
{
    QString xml = QStringLiteral("<Response><Code>0</Code><errorDesc></errorDesc><List>");
    int n = 0;
    while (xml.size() < 3600000) {
        xml += QStringLiteral("<Item><Mobile>1380013%1</Mobile><Content>").arg(n % 10000, 4, 10, QChar(u'0'));
        xml += QString::fromUtf8("短信内容第%1条，已送达。").arg(n++);
        xml += QStringLiteral("</Content><Time>2013-02-05 10:20:30</Time></Item>");
    }
    xml += QStringLiteral("</List></Response>");
    const QByteArray base64 = core::Base64Encode(*core::Rc4Encrypt(core::WideToUtf8(xml), kKey));
    QByteArray body;
    for (qsizetype at = 0; at < base64.size(); at += 76)
        body += base64.mid(at, 76) + "\r\n";
    return body;
}

QByteArray PackRequest(const QString& request)
{
    const QByteArray utf8 = core::WideToUtf8(request);
    QByteArray member;
    if (core::GZipCompress(member, core::GZipRequestCapacity(utf8.size()), utf8) != Z_OK)
        return {};
    member.append(core::kGzipRequestPadding, '\0');
    return core::Base64Encode(*core::Rc4Encrypt(member, kKey));
}

void BM_PackSendSms(benchmark::State& state)
{
    const QString request = SendSmsRequest();
    const qsizetype utf8Size = core::WideToUtf8(request).size();
    for (auto _ : state) {
        QByteArray body = PackRequest(request);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(state.iterations() * utf8Size);
    state.counters["utf8_bytes"] = static_cast<double>(utf8Size);
}

// The floor: the same deflate of the same UTF-8 bytes and a plain base64 of its output.
void BM_FloorDeflateBase64(benchmark::State& state)
{
    const QByteArray utf8 = core::WideToUtf8(SendSmsRequest());
    QByteArray out(static_cast<qsizetype>(compressBound(utf8.size())), Qt::Uninitialized);
    for (auto _ : state) {
        std::size_t length = static_cast<std::size_t>(out.size());
        core::RawDeflate(reinterpret_cast<std::uint8_t*>(out.data()), length,
                         reinterpret_cast<const std::uint8_t*>(utf8.constData()), utf8.size());
        QByteArray body = QByteArray::fromRawData(out.constData(), length).toBase64();
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(state.iterations() * utf8.size());
}

void BM_UnpackReply(benchmark::State& state)
{
    const QByteArray body = ReplyBody();
    for (auto _ : state) {
        const QByteArray clean = core::CleanReplyText(body);
        const auto decoded = core::Base64Decode(clean);
        const QString text = core::Utf8ToWide(*core::Rc4Decrypt(kKey, *decoded));
        const qsizetype end = text.indexOf(QStringLiteral("</Response>"));
        QString reply = text.left(end + 11);
        benchmark::DoNotOptimize(reply.data());
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

// The floor: a plain base64 decode of the same body (Qt skips the line breaks itself).
void BM_FloorBase64Decode(benchmark::State& state)
{
    const QByteArray body = ReplyBody();
    for (auto _ : state) {
        QByteArray decoded = QByteArray::fromBase64(body);
        benchmark::DoNotOptimize(decoded.data());
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

BENCHMARK(BM_PackSendSms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorDeflateBase64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorBase64Decode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
