/*
 * Tests text helpers: mobile number check, digit check, SMS part count, splitting and full-width
 * to half-width conversion. ToHalfWidth is checked against a reference built with iconv. Each BMP
 * character is encoded to GBK, a byte rule is applied and the result is decoded back. ToHalfWidth
 * must match wherever the reference changes a character and leave every other character alone.
 */
#include "core/util/TextRules.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

TEST(UtilTextRules, IsMobileNumber)
{
    // Accepted forms are 11 digits starting with 1, or the same after +86. A bare 86 prefix, a
    // wrong length, a non-digit, an empty string or a full-width digit fail.
    const std::pair<const char*, bool> table[] = {
        {"13800138000", true},     {"19912345678", true},    {"+8613800138000", true},
        {"23800138000", false},    {"1380013800", false},    {"138001380000", false},
        {"1380013800a", false},    {"+8513800138000", false}, {"+8623800138000", false},
        {"+861380013800", false},  {"+86138001380000", false}, {"8613800138000", false},
        {"+86138001380a0", false}, {"", false},              {"１3800138000", false},
    };
    for (const auto& [text, expected] : table)
        EXPECT_EQ(core::IsMobileNumber(QString::fromUtf8(text)), expected) << text;
}

TEST(UtilTextRules, IsAllDigits)
{
    // The empty string counts as all digits; only ASCII 0-9 qualify.
    EXPECT_TRUE(core::IsAllDigits(""));
    EXPECT_TRUE(core::IsAllDigits("0123456789"));
    EXPECT_FALSE(core::IsAllDigits("12 3"));
    EXPECT_FALSE(core::IsAllDigits("-1"));
    EXPECT_FALSE(core::IsAllDigits(QString::fromUtf8("１２")));  // full-width digits
    EXPECT_FALSE(core::IsAllDigits(QString::fromUtf8("١٢")));    // Arabic-Indic digits
}

TEST(UtilTextRules, CountSmsParts)
{
    struct Case {
        int length, limit, parts;
    };
    // Zero length is still one part. With limit 70, two parts hold up to 132 characters and 133
    // needs three; with limit 60, 120 fits in two and 121 needs three. Limits of 0 or below give 2
    // parts for length 2 and 1 part for a negative length.
    const Case table[] = {
        {0, 70, 1},   {70, 70, 1},  {71, 70, 2},  {132, 70, 2}, {133, 70, 3}, {60, 60, 1},
        {121, 60, 3}, {120, 60, 2}, {61, 60, 2},  {5, 4, 2},    {9, 4, 3},    {3, 1, 3},
        {2, 0, 2},    {2, -3, 2},   {-5, -9, 1},  {1, 5, 1},    {6, 5, 6},
    };
    for (const auto& c : table)
        EXPECT_EQ(core::CountSmsParts(c.length, c.limit), c.parts) << c.length << "/" << c.limit;
}

TEST(UtilTextRules, SplitString)
{
    // Empty fields are kept, leading and trailing ones included, and an empty string gives one
    // empty field.
    const std::pair<const char*, QStringList> table[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {"a,b,", {"a", "b", ""}},
        {",", {"", ""}},
        {"abc", {"abc"}},
        {"", {""}},
    };
    for (const auto& [text, parts] : table)
        EXPECT_EQ(core::SplitString(text, ','), parts) << text;
    EXPECT_EQ(core::SplitString(QString::fromUtf8("张三|李四"), '|'),
              QStringList({QString::fromUtf8("张三"), QString::fromUtf8("李四")}));
}

// The Windows function's effect on one character: encode to GBK, apply the byte rule, decode.
// std::nullopt when GBK has no mapping for the character.
std::optional<QString> GbkByteRuleReference(char16_t ch, iconv_t enc, iconv_t dec)
{
    char in[2];
    std::memcpy(in, &ch, 2);
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = 2, ol = sizeof out;
    // Resets the encoder state so nothing from the previous character carries over.
    iconv(enc, nullptr, nullptr, nullptr, nullptr);
    // A character GBK cannot encode gives nullopt, and the test then requires it to stay
    // unchanged.
    if (iconv(enc, &ip, &il, &op, &ol) == static_cast<size_t>(-1))
        return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(out);
    const size_t n = static_cast<size_t>(op - out);
    std::string r;
    // Walks the encoded bytes. A pair starting 0xA3 becomes its second byte minus 0x80, e.g. a
    // trail byte 0xC1 gives 0x41, and the pair A1 A1 becomes a space. Bytes up to 0x80, and 0xFF,
    // pass alone. Any other lead byte is copied together with its trail byte when that byte lies
    // in 0x40..0xFE.
    for (size_t i = 0; i < n;) {
        const unsigned c = b[i];
        if (c == 0xA3 && i + 1 < n) {
            r += static_cast<char>(b[i + 1] - 0x80);
            i += 2;
        } else if (c == 0xA1 && i + 1 < n && b[i + 1] == 0xA1) {
            r += ' ';
            i += 2;
        } else if (c <= 0x80 || c == 0xFF) {
            r += static_cast<char>(c);
            ++i;
        } else {
            r += static_cast<char>(c);
            ++i;
            if (i < n && b[i] >= 0x40 && b[i] <= 0xFE)
                r += static_cast<char>(b[i++]);
        }
    }
    char16_t back[8];
    ip = r.data();
    il = r.size();
    op = reinterpret_cast<char*>(back);
    ol = sizeof back;
    iconv(dec, nullptr, nullptr, nullptr, nullptr);
    if (iconv(dec, &ip, &il, &op, &ol) == static_cast<size_t>(-1))
        return QString();  // not decodable: never equal to a real result
    // The bytes written, halved, give the number of UTF-16 units decoded.
    return QString::fromUtf16(back, (op - reinterpret_cast<char*>(back)) / 2);
}

TEST(UtilTextRules, ToHalfWidthEqualsGbkByteRuleOverTheWholeBmp)
{
    iconv_t enc = iconv_open("CP936", "UTF-16LE");
    iconv_t dec = iconv_open("UTF-16LE", "CP936");
    ASSERT_NE(enc, reinterpret_cast<iconv_t>(-1));
    ASSERT_NE(dec, reinterpret_cast<iconv_t>(-1));
    int changed = 0;
    // Code point 0 is skipped, and surrogates are left out because they are not characters on
    // their own.
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const char16_t ch = static_cast<char16_t>(cp);
        const QString one(QChar{ch});
        const QString ours = core::ToHalfWidth(one);
        const auto reference = GbkByteRuleReference(ch, enc, dec);
        // Only characters the reference really changes are counted toward the expected total.
        if (reference && *reference != one) {
            ++changed;
            EXPECT_EQ(ours, *reference) << std::hex << unsigned(cp);
        } else {
            // Characters the reference leaves alone, or GBK cannot hold, stay unchanged.
            EXPECT_EQ(ours, one) << std::hex << unsigned(cp);
        }
    }
    iconv_close(enc);
    iconv_close(dec);
    EXPECT_EQ(changed, 95);
}

TEST(UtilTextRules, ToHalfWidthConvertsTheWholeText)
{
    // Repeated 20 times the text is well over 127 UTF-8 bytes, so the whole text must convert, not
    // just a leading part.
    const QString text = QString::fromUtf8("ＡＢＣ１２３　短信！￥５０￣").repeated(20);
    const QString expected = QString::fromUtf8("ABC123 短信!$50~").repeated(20);
    EXPECT_GT(text.toUtf8().size(), 127);
    EXPECT_EQ(core::ToHalfWidth(text), expected);
    // Unmappable characters (an emoji, U+0080) survive instead of becoming '?'.
    const QString odd = QString::fromUtf8("\U0001F600\u0080＄～");
    EXPECT_EQ(core::ToHalfWidth(odd), odd);
}

} // namespace
