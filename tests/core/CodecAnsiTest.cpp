#include "core/codec/AnsiCodec.h"
#include "core/codec/TextCodec.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(CodecAnsi, GbkRoundTripMatchesIconv)
{
    const QString text = QString::fromUtf8("短信平台 SMS € ＡＢＣ　，。《》「」");
    const QByteArray ours = core::WideToAnsi(text);
    const auto iconv = testsupport::RunProcess("iconv", {"-f", "UTF-8", "-t", "CP936"}, text.toUtf8());
    ASSERT_EQ(iconv.exitCode, 0);
    EXPECT_EQ(ours, iconv.out);
    EXPECT_EQ(core::AnsiToWide(ours), text);
}

TEST(CodecAnsi, UnmappableBecomesQuestionMark)
{
    QString text = QString::fromUtf8("a\U0001F600b\u00C0c");
    text += QChar(0xD800); // lone surrogate
    EXPECT_EQ(core::WideToAnsi(text), QByteArray("a?b?c?"));
    EXPECT_EQ(core::WideToAnsi(QString::fromUtf16(u"短\0x", 3)), QByteArray("\xB6\xCC"));
    EXPECT_TRUE(core::WideToAnsi(QString()).isEmpty());
    // A lead byte without its trail byte, and a byte GBK never uses.
    EXPECT_EQ(core::AnsiToWide(QByteArray("a\xB6")), QString::fromUtf8("a\uFFFD"));
    EXPECT_EQ(core::AnsiToWide(QByteArray("\xFF" "b")), QString::fromUtf8("\uFFFDb"));
}

TEST(CodecAnsi, Gb18030TakesFourByteSequencesAndTheWholeInput)
{
    // "张" in two bytes, U+0080 in four (not GBK), a zero byte, and a byte GB18030 never uses.
    const QByteArray bytes("\xD5\xC5\x81\x30\x81\x30\0z\xFF", 9);
    const QString expected = QString::fromUtf16(u"\u5F20\u0080\0z\uFFFD", 5);
    EXPECT_EQ(core::Gb18030ToWide(bytes), expected);
    EXPECT_EQ(core::AnsiToWide(bytes.first(2)), QString::fromUtf16(u"\u5F20"));
}

TEST(CodecText, Utf16LeRoundTrip)
{
    const QString text = QString::fromUtf8("a\u5F20\U0001F600");
    const QByteArray bytes = core::WideToUtf16Le(text);
    EXPECT_EQ(bytes, QByteArray("a\0\x20\x5F\x3D\xD8\x00\xDE", 8));
    EXPECT_EQ(core::Utf16LeToWide(bytes), text);
    EXPECT_EQ(core::Utf16LeToWide(bytes + 'x'), text); // an odd last byte is dropped
}

} // namespace
