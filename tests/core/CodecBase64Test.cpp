#include "core/codec/Base64.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using core::Base64Padding;

TEST(CodecBase64, Rfc4648Vectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(core::Base64Encode(QByteArray(plain)), QByteArray(encoded)) << plain;
        EXPECT_EQ(core::Base64EncodedLength(qstrlen(plain)), qstrlen(encoded)) << plain;
        const auto exact = core::Base64Decode(QByteArray(encoded), Base64Padding::Drop);
        ASSERT_TRUE(exact.has_value()) << encoded;
        EXPECT_EQ(*exact, QByteArray(plain));
    }
}

TEST(CodecBase64, PaddingGroupsDecodeToZeroBytes)
{
    // Every group gives three bytes; the bytes standing for "=" are zero.
    EXPECT_EQ(core::Base64Decode(QByteArray("Zg==")), QByteArray("f\0\0", 3));
    EXPECT_EQ(core::Base64Decode(QByteArray("Zm8=")), QByteArray("fo\0", 3));
    EXPECT_EQ(core::Base64Decode(QByteArray("Zm9vYg==")), QByteArray("foob\0\0", 6));
    // Stray bits in the character before the padding do not leak into the zeroed bytes.
    EXPECT_EQ(core::Base64Decode(QByteArray("Zh==")), QByteArray("f\0\0", 3));
    EXPECT_EQ(core::Base64Decode(QByteArray("Zh=="), Base64Padding::Drop), QByteArray("f"));
}

TEST(CodecBase64, MatchesCoreutilsOnRandomBuffers)
{
    QRandomGenerator rng(77);
    for (int length : {1, 2, 3, 4, 5, 57, 58, 59, 1000, 65537}) {
        QByteArray data(length, Qt::Uninitialized);
        for (auto& c : data)
            c = static_cast<char>(rng.bounded(256));
        const QByteArray ours = core::Base64Encode(data);
        const auto enc = testsupport::RunProcess("base64", {"-w", "0"}, data);
        ASSERT_EQ(enc.exitCode, 0);
        EXPECT_EQ(ours, enc.out) << length;

        const auto dec = testsupport::RunProcess("base64", {"-d"}, ours);
        ASSERT_EQ(dec.exitCode, 0);
        EXPECT_EQ(dec.out, data) << length;
        EXPECT_EQ(core::Base64Decode(enc.out, Base64Padding::Drop), data) << length;
        const auto zeroFilled = core::Base64Decode(enc.out);
        ASSERT_TRUE(zeroFilled.has_value());
        EXPECT_EQ(zeroFilled->size(), ours.size() / 4 * 3);
        EXPECT_TRUE(zeroFilled->startsWith(data));
    }
}

TEST(CodecBase64, BrokenInputFailsWithoutDecoding)
{
    const char* broken[] = {
        "Zm9",                 // truncated group
        "Zm9vY",               // one character past a whole group
        "Zm9v\r\nYmFy",        // line breaks are not part of the alphabet
        "Zm 9v",               // blank
        "Zm9-",                // URL-safe alphabet
        "Zm9_",
        "Z===",                // too much padding
        "=m9v",
        "Zm=v",                // padding in the middle of a group
        "Zg==Zm9v",            // padding before the last group
        "<html><body>500</body></html>", // an error page
        "Zm9v\xC3\xA9\xC3\xA9",
    };
    for (const char* text : broken) {
        EXPECT_FALSE(core::Base64Decode(QByteArray(text)).has_value()) << text;
        EXPECT_FALSE(core::Base64Decode(QByteArray(text), Base64Padding::Drop).has_value()) << text;
    }
    // A zero byte inside the text is outside the alphabet too.
    EXPECT_FALSE(core::Base64Decode(QByteArray("Zm9\0", 4)).has_value());
}

TEST(CodecBase64, ReplyCleanupRemovesBlanksAndLineBreaksAtAnyPlace)
{
    QByteArray data(3000, Qt::Uninitialized);
    QRandomGenerator rng(5);
    for (auto& c : data)
        c = static_cast<char>(rng.bounded(256));
    const QByteArray clean = core::Base64Encode(data);

    // Blanks, CR and LF at random places, runs of them included; some land on the edges of the
    // 500-byte slices, where the trimming of each slice takes them.
    const char noise[] = {' ', '\r', '\n'};
    QByteArray body = " \r\n";
    for (char c : clean) {
        while (rng.bounded(8) == 0)
            body += noise[rng.bounded(3)];
        body += c;
    }
    body += "\r\n\r\n";
    ASSERT_GT(body.size(), clean.size() + 300);
    EXPECT_EQ(core::CleanReplyText(body), clean);
    EXPECT_EQ(core::Base64Decode(core::CleanReplyText(body), Base64Padding::Drop), data);
}

TEST(CodecBase64, ReplyCleanupCutsEachSliceAtItsFirstZero)
{
    // The zero ends only its own 500-byte slice; the next slice counts again.
    QByteArray body = QByteArray(10, 'A') + QByteArray(1, '\0') + QByteArray(489, 'B')
                      + QByteArray(4, 'C');
    EXPECT_EQ(core::CleanReplyText(body), QByteArray(10, 'A') + QByteArray(4, 'C'));
    // A tab inside a slice is not a blank: it stays and makes the decoding fail.
    EXPECT_EQ(core::CleanReplyText("\tZm9v\tYmFy\t"), QByteArray("Zm9v\tYmFy"));
    EXPECT_TRUE(core::CleanReplyText("").isEmpty());
}

} // namespace
