#include "core/codec/AnsiCodec.h"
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

} // namespace
