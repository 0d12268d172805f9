#include "core/codec/TextCodec.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QByteArray Utf16LeBytes(const QString& s)
{
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

// Random valid text: ASCII, CJK, other BMP characters and supplementary characters
// (surrogate pairs), never a surrogate on its own and never a zero.
QString RandomValidText(QRandomGenerator& rng, int count)
{
    QString s;
    for (int n = 0; n < count; ++n) {
        char32_t cp = 0;
        switch (rng.bounded(4)) {
        case 0: cp = 0x20 + rng.bounded(0x5F); break;
        case 1: cp = 0x4E00 + rng.bounded(0x5200); break;
        case 2:
            do {
                cp = 0x80 + rng.bounded(0xFF80);
            } while (cp >= 0xD800 && cp <= 0xDFFF);
            break;
        default: cp = 0x10000 + rng.bounded(0x100000); break;
        }
        s += QString::fromUcs4(&cp, 1);
    }
    return s;
}

TEST(CodecText, MatchesIconvOnValidText)
{
    QRandomGenerator rng(1234);
    const QString text = RandomValidText(rng, 20000) + QString::fromUtf8("短信</Response>\U0001F600");
    const auto iconv = testsupport::RunProcess("iconv", {"-f", "UTF-16LE", "-t", "UTF-8"},
                                               Utf16LeBytes(text));
    ASSERT_EQ(iconv.exitCode, 0) << iconv.err.constData();
    const QByteArray utf8 = core::WideToUtf8(text);
    EXPECT_EQ(utf8, iconv.out);
    EXPECT_EQ(core::Utf8ToWide(iconv.out), text);
}

TEST(CodecText, IllFormedBytesBecomeReplacementCharacters)
{
    // iconv stops at these (or drops them with -c); ours gives one U+FFFD per bad byte.
    const QString r = QString(QChar(QChar::ReplacementCharacter));
    const std::pair<QByteArray, QString> table[] = {
        {"a\x80z", "a" + r + "z"},                          // stray continuation byte
        {"a\xC3z", "a" + r + "z"},                          // lead byte without its tail
        {"a\xE2\x82z", "a" + r + r + "z"},                  // truncated three-byte sequence
        {"\xC0\xAF", r + r},                                // overlong '/'
        {"\xED\xA0\x80", r + r + r},                        // encoded surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},                // past U+10FFFF
        {"\xFF\xFE", r + r},                                // bytes never used
        {"</Response>\x93\x11", "</Response>" + r + "\x11"}, // a reply's stray tail
        {"\xF0\x9F\x98", r + r + r},                        // truncated at the end
    };
    for (const auto& [bytes, expected] : table) {
        EXPECT_EQ(core::Utf8ToWide(bytes), expected) << bytes.toHex().constData();
        const auto iconv = testsupport::RunProcess("iconv", {"-f", "UTF-8", "-t", "UTF-16LE"}, bytes);
        EXPECT_NE(iconv.exitCode, 0) << "iconv accepted " << bytes.toHex().constData();
    }
}

TEST(CodecText, ConversionsStopAtTheFirstZero)
{
    EXPECT_EQ(core::Utf8ToWide(QByteArray("ab\0cd", 5)), QString("ab"));
    EXPECT_EQ(core::WideToUtf8(QString::fromUtf16(u"短\0x", 3)), QByteArray("\xE7\x9F\xAD"));
    EXPECT_TRUE(core::Utf8ToWide(QByteArray()).isEmpty());
    EXPECT_TRUE(core::WideToUtf8(QString()).isEmpty());
}

TEST(CodecText, LoneSurrogatesBecomeReplacementCharacter)
{
    const QByteArray fffd = "\xEF\xBF\xBD";
    QString s;
    s += QChar(0xD800);
    s += u'a';
    s += QChar(0xDC00);
    s += QString::fromUtf8("\U0001F600");
    s += QChar(0xD83D); // high surrogate at the very end
    EXPECT_EQ(core::WideToUtf8(s), fffd + "a" + fffd + "\xF0\x9F\x98\x80" + fffd);
}

} // namespace
