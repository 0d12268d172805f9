/*
 * Checks the gzip member that core::GZipCompress builds for requests. Its deflate bytes must match
 * zlib's own gzip output for the same parameters. It must decode in the gzip tool and in Python
 * even with the kGzipRequestPadding zero bytes appended, and it must fit GZipRequestCapacity along
 * with that padding for 10 MiB of random data. The helpers build the inputs: seeded random bytes,
 * a request text that repeats, and zlib's reference member. When the capacity is too small, the
 * call must return Z_BUF_ERROR, leave the length unchanged and write nothing past the capacity.
 */
#include "core/gzip/GzipPacker.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Whole 32-bit words come from fillRange, then the n % 4 tail bytes are filled one at a time. For
// example, n = 5001 gives 1250 words plus 1 byte, while 70000 has no tail. A fixed seed makes each
// run see the same bytes.
QByteArray RandomBytes(qsizetype n, quint32 seed)
{
    QByteArray data(n, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    rng.fillRange(reinterpret_cast<quint32*>(data.data()), n / 4);
    for (qsizetype i = n / 4 * 4; i < n; ++i)
        data[i] = static_cast<char>(rng.bounded(256));
    return data;
}

// The phone numbers cycle with period 9000 (1000 + n % 9000), so the text compresses well and
// grows linearly with numbers.
QByteArray SmsRequestText(int numbers)
{
    QByteArray text = "<Request><accessToken>5093718246</accessToken><APIType>SendSms</APIType>"
                      "<Content><![CDATA[测试短信]]></Content><Mobiles>";
    for (int n = 0; n < numbers; ++n)
        text += "1380013" + QByteArray::number(1000 + n % 9000) + ",";
    return text + "</Mobiles></Request>\r\n";
}

QByteArray Member(const QByteArray& source)
{
    QByteArray member;
    // EXPECT rather than ASSERT because the helper returns a value; a failed call shows up as an
    // empty member in the caller's comparisons.
    EXPECT_EQ(core::GZipCompress(member, core::GZipRequestCapacity(source.size()), source), Z_OK);
    return member;
}

// zlib's own gzip member with the same deflate parameters.
QByteArray ZlibGzip(const QByteArray& source)
{
    // MAX_WBITS + 16 makes zlib write a gzip wrapper. Level, memLevel 8 and strategy must match
    // the packer's settings for the deflate bytes to compare equal.
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8,
                           Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound sizes the buffer so that a single Z_FINISH call completes the stream.
    QByteArray out(static_cast<qsizetype>(deflateBound(&s, source.size())), Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.data()));
    s.avail_in = source.size();
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = out.size();
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.truncate(static_cast<qsizetype>(s.total_out));
    deflateEnd(&s);
    return out;
}

TEST(GzipPacker, MemberLayoutAndDeflateBytesEqualZlib)
{
    const QByteArray source = SmsRequestText(500);
    const QByteArray member = Member(source);
    ASSERT_GE(member.size(), 18);
    EXPECT_EQ(member.left(10), QByteArray("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x0B", 10));
    const QByteArray zlibMember = ZlibGzip(source);
    // Same deflate data; zlib's header differs only in OS (03 for Unix).
    EXPECT_EQ(member.mid(10), zlibMember.mid(10));
    const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(source.data()), source.size());
    // t points at the last 8 bytes: the CRC-32 and then the input size, each little-endian.
    const auto* t = reinterpret_cast<const uchar*>(member.constData()) + member.size() - 8;
    EXPECT_EQ(quint32(t[0] | t[1] << 8 | t[2] << 16 | quint32(t[3]) << 24), crc);
    EXPECT_EQ(quint32(t[4] | t[5] << 8 | t[6] << 16 | quint32(t[7]) << 24), quint32(source.size()));
}

TEST(GzipPacker, MemberWithTenZeroBytesIsReadByGzipAndPython)
{
    for (const QByteArray& source : {SmsRequestText(3000), RandomBytes(70000, 9), QByteArray()}) {
        QByteArray wire = Member(source);
        wire.append(core::kGzipRequestPadding, '\0');

        // gzip treats zero bytes after a member as padding and says so only as a warning.
        const auto gz = testsupport::RunProcess("gzip", {"-dc"}, wire);
        // Exit code 2 is gzip's warning status for the trailing zeros, so anything up to 2 passes.
        EXPECT_LE(gz.exitCode, 2) << gz.err.constData();
        EXPECT_EQ(gz.out, source);

        const auto py = testsupport::RunPython(
            "import gzip,sys\n"
            "data=sys.stdin.buffer.read()\n"
            "sys.stdout.buffer.write(gzip.decompress(data))\n",
            {}, wire);
        EXPECT_EQ(py.exitCode, 0) << py.err.constData();
        EXPECT_EQ(py.out, source);
    }
}

TEST(GzipPacker, EmptySourceGivesTwentyBytes)
{
    const QByteArray member = Member(QByteArray());
    // 20 bytes are the 10 header bytes, 2 deflate bytes for an empty final block, and an 8-byte
    // trailer of zeros, since the CRC of no data is 0 and the size is 0.
    EXPECT_EQ(member.toHex(), QByteArray("1f8b0800" "00000000" "000b" "0300" "00000000" "00000000"));
    EXPECT_EQ(member.size(), 20);
}

TEST(GzipPacker, TenMiBOfRandomBytesFitTheRequestCapacity)
{
    const QByteArray source = RandomBytes(10 * 1024 * 1024, 42);
    const std::size_t capacity = core::GZipRequestCapacity(source.size());
    QByteArray member;
    ASSERT_EQ(core::GZipCompress(member, capacity, source), Z_OK);
    // The ten zero bytes the transport sends after the member fit in the same capacity.
    EXPECT_LE(static_cast<std::size_t>(member.size()) + core::kGzipRequestPadding, capacity);
    const auto py = testsupport::RunPython(
        "import gzip,sys,hashlib\n"
        "print(hashlib.sha256(gzip.decompress(sys.stdin.buffer.read())).hexdigest())\n",
        {}, member);
    ASSERT_EQ(py.exitCode, 0) << py.err.constData();
    EXPECT_EQ(py.out.trimmed(),
              QCryptographicHash::hash(source, QCryptographicHash::Sha256).toHex());
}

TEST(GzipPacker, TooSmallCapacityFailsWithBufError)
{
    const QByteArray source = RandomBytes(5000, 3);
    const QByteArray good = Member(source);
    // The 18 bytes are the 10-byte header plus the 8-byte trailer.
    const std::size_t deflated = good.size() - 18;
    // Room for the deflate data but not for header and trailer, one byte short, and nothing.
    for (std::size_t capacity : {deflated, std::size_t(good.size() - 1), std::size_t(10),
                                 std::size_t(0)}) {
        // One guard byte of 0xAA past the capacity reveals any overrun.
        std::vector<std::uint8_t> dest(capacity + 1, 0xAA);
        std::size_t length = capacity;
        EXPECT_EQ(core::GZipCompress(dest.data(), length,
                                     reinterpret_cast<const std::uint8_t*>(source.data()),
                                     source.size()),
                  Z_BUF_ERROR)
            << capacity;
        EXPECT_EQ(length, capacity);
        EXPECT_EQ(dest[capacity], 0xAA) << "wrote past the capacity";
    }
    QByteArray member("stale");
    // The QByteArray overload empties the output on failure, so the stale content is gone.
    EXPECT_EQ(core::GZipCompress(member, 10, source), Z_BUF_ERROR);
    EXPECT_TRUE(member.isEmpty());
    // Exactly the member's size is enough.
    std::vector<std::uint8_t> exact(good.size());
    std::size_t length = exact.size();
    // A capacity equal to the member's size succeeds, so the capacity check has no off-by-one.
    ASSERT_EQ(core::GZipCompress(exact.data(), length,
                                 reinterpret_cast<const std::uint8_t*>(source.data()), source.size()),
              Z_OK);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(exact.data()), length), good);
}

} // namespace
