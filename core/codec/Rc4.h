#pragma once
// RC4 (ARCFOUR) stream cipher used for every request and reply body of the service API.
// The service fixes the cipher; it is not a security measure of ours.
#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace core {

// Key schedule and keystream position of one RC4 stream.
struct Rc4State {
    std::array<std::uint8_t, 256> s{};
    std::uint8_t i = 0;
    std::uint8_t j = 0;
};

// Runs the key schedule. An empty key has no schedule: returns false and leaves `state` untouched.
bool Rc4Init(const std::uint8_t* key, std::size_t keyLength, Rc4State& state);

// XORs `length` bytes of `in` with the keystream into `out`; `in` and `out` may be the same buffer.
void Rc4Crypt(Rc4State& state, const std::uint8_t* in, std::uint8_t* out, std::size_t length);

// The service's key is a zero-terminated 8-bit text: only the bytes before the first zero count.
// For the API this is the UTF-8 form of the secret key (`WideToUtf8(g_strSecretKey)`).
QByteArrayView Rc4KeyBytes(QByteArrayView key);

// Encrypts `data` with `key` (see Rc4KeyBytes). The result has exactly data.size() bytes
// (QByteArray keeps a terminating zero after them). std::nullopt when the key is empty.
std::optional<QByteArray> Rc4Encrypt(QByteArrayView data, QByteArrayView key);

// The same transform (RC4 is symmetric), argument order as the decrypting callers write it.
std::optional<QByteArray> Rc4Decrypt(QByteArrayView key, QByteArrayView data);

} // namespace core
