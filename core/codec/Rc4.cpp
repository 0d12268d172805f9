/*
 * Implements RC4 and wraps it into one-shot buffer encryption. Rc4KeyBytes cuts the key at its
 * first zero byte, Rc4Init builds the 256-entry permutation from it, and Rc4Crypt XORs data with
 * the keystream while advancing the i and j stored in Rc4State. Rc4Init must run before Rc4Crypt,
 * and further Rc4Crypt calls on the same state continue the same stream.
 */
#include "core/codec/Rc4.h"

#include <utility>

namespace core {

bool Rc4Init(const std::uint8_t* key, std::size_t keyLength, Rc4State& state)
{
    if (key == nullptr || keyLength == 0)
        return false;
    for (int n = 0; n < 256; ++n)
        state.s[n] = static_cast<std::uint8_t>(n);
    std::uint8_t j = 0;
    for (std::size_t n = 0; n < 256; ++n) {
        // The key repeats cyclically, so with a 3-byte key positions 0, 3, 6 and so on use key[0];
        // the uint8 cast keeps j modulo 256.
        j = static_cast<std::uint8_t>(j + state.s[n] + key[n % keyLength]);
        std::swap(state.s[n], state.s[j]);
    }
    state.i = 0;
    state.j = 0;
    return true;
}

void Rc4Crypt(Rc4State& state, const std::uint8_t* in, std::uint8_t* out, std::size_t length)
{
    // Local copies of the indices let the compiler keep them in registers.
    std::uint8_t i = state.i;
    std::uint8_t j = state.j;
    auto& s = state.s;
    for (std::size_t n = 0; n < length; ++n) {
        i = static_cast<std::uint8_t>(i + 1);
        const std::uint8_t si = s[i];
        j = static_cast<std::uint8_t>(j + si);
        const std::uint8_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        // The keystream byte is taken only after the swap, at (si + sj) modulo 256.
        out[n] = in[n] ^ s[static_cast<std::uint8_t>(si + sj)];
    }
    state.i = i;
    state.j = j;
}

QByteArrayView Rc4KeyBytes(QByteArrayView key)
{
    const qsizetype zero = key.indexOf('\0');
    return zero < 0 ? key : key.first(zero);
}

std::optional<QByteArray> Rc4Encrypt(QByteArrayView data, QByteArrayView key)
{
    const QByteArrayView keyBytes = Rc4KeyBytes(key);
    // Each call starts a fresh state, so every buffer is encrypted from the start of the
    // keystream.
    Rc4State state;
    if (!Rc4Init(reinterpret_cast<const std::uint8_t*>(keyBytes.data()),
                 static_cast<std::size_t>(keyBytes.size()), state))
        return std::nullopt;
    QByteArray out(data.size(), Qt::Uninitialized);
    Rc4Crypt(state, reinterpret_cast<const std::uint8_t*>(data.data()),
             reinterpret_cast<std::uint8_t*>(out.data()), static_cast<std::size_t>(data.size()));
    return out;
}

std::optional<QByteArray> Rc4Decrypt(QByteArrayView key, QByteArrayView data)
{
    return Rc4Encrypt(data, key);
}

} // namespace core
