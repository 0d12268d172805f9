/*
 * Checks the RC4 functions in three ways: Rc4Encrypt and Rc4Decrypt against fixed key, plaintext
 * and ciphertext triples; the one-shot result against the openssl command on 100000 random bytes;
 * and the streaming pair Rc4Init and Rc4Crypt against the one-shot result. Rc4Init fills an
 * Rc4State that Rc4Crypt then advances, so pieces must be fed in order. The last test pins the key
 * rules: an empty key fails, and a key ends at its first zero byte.
 */
#include "core/codec/Rc4.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

struct Rc4Vector {
    const char* key;
    const char* plain;
    const char* cipherHex;
};

TEST(CodecRc4, PublishedVectors)
{
    // Each cipherHex is uppercase hex, and toHex gives lowercase, so the test applies toUpper
    // before comparing.
    const Rc4Vector vectors[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
    };
    for (const auto& v : vectors) {
        const auto cipher = core::Rc4Encrypt(QByteArray(v.plain), QByteArray(v.key));
        ASSERT_TRUE(cipher.has_value()) << v.key;
        EXPECT_EQ(cipher->toHex().toUpper(), QByteArray(v.cipherHex)) << v.key;
        // Rc4Decrypt takes the key first, the reverse of Rc4Encrypt's argument order.
        const auto plain = core::Rc4Decrypt(QByteArray(v.key), *cipher);
        ASSERT_TRUE(plain.has_value());
        EXPECT_EQ(*plain, QByteArray(v.plain));
    }
}

TEST(CodecRc4, MatchesOpensslWithSixteenByteKey)
{
    // The API's default key is 16 ASCII characters; OpenSSL's RC4 key length is 16 bytes too.
    const QByteArray key = "c4e1a97b2d05f386";
    QByteArray data(100000, Qt::Uninitialized);
    QRandomGenerator rng(20240611);
    // fillRange writes data.size() / 4 = 25000 words of 32 bits, which covers all 100000 bytes.
    // The fixed seed makes each run use the same data.
    rng.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);

    const auto ours = core::Rc4Encrypt(data, key);
    ASSERT_TRUE(ours.has_value());
    // -K takes the key as hex, so the 16 key bytes are passed as 32 hex digits. RC4 comes from the
    // legacy provider, and the default provider is listed too so that enc keeps its usual
    // algorithms.
    const auto ssl = testsupport::RunProcess(
        "openssl", {"enc", "-rc4", "-K", QString::fromLatin1(key.toHex()), "-provider", "legacy",
                    "-provider", "default"},
        data);
    ASSERT_EQ(ssl.exitCode, 0) << ssl.err.constData();
    EXPECT_EQ(*ours, ssl.out);
}

TEST(CodecRc4, StreamingInPiecesEqualsOneShot)
{
    const QByteArray key = "piece-key";
    const QByteArray data = QByteArray("The quick brown fox jumps over the lazy dog. ").repeated(40);
    const auto whole = core::Rc4Encrypt(data, key);
    ASSERT_TRUE(whole.has_value());

    // The state carries the keystream position from one Rc4Crypt call to the next.
    core::Rc4State state;
    ASSERT_TRUE(core::Rc4Init(reinterpret_cast<const std::uint8_t*>(key.data()), key.size(), state));
    QByteArray pieces = data;
    auto* p = reinterpret_cast<std::uint8_t*>(pieces.data());
    // In place, in uneven pieces.
    core::Rc4Crypt(state, p, p, 7);
    core::Rc4Crypt(state, p + 7, p + 7, 500);
    // Source and destination are the same pointer in every call. The text is a 45-character
    // sentence repeated 40 times, or 1800 bytes, so this last piece is 1800 - 507 = 1293 bytes.
    core::Rc4Crypt(state, p + 507, p + 507, pieces.size() - 507);
    EXPECT_EQ(pieces, *whole);
}

TEST(CodecRc4, EmptyKeyFailsAndKeyEndsAtFirstZero)
{
    EXPECT_FALSE(core::Rc4Encrypt(QByteArray("data"), QByteArray()).has_value());
    // A key whose first byte is zero is an empty zero-terminated key.
    EXPECT_FALSE(core::Rc4Encrypt(QByteArray("data"), QByteArray("\0abc", 4)).has_value());
    core::Rc4State state;
    // A null key with length 0 fails the same way as an empty key.
    EXPECT_FALSE(core::Rc4Init(nullptr, 0, state));

    // The bytes after the zero are ignored, so this gives the same ciphertext as the "Key" vector
    // above.
    const auto cut = core::Rc4Encrypt(QByteArray("Plaintext"), QByteArray("Key\0junk", 8));
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->toHex().toUpper(), QByteArray("BBF316E8D940AF0AD3"));

    // Empty data with a valid key succeeds with an empty result, so an empty output is not a
    // failure.
    const auto empty = core::Rc4Encrypt(QByteArray(), QByteArray("Key"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
}

} // namespace
