#include "core/codec/Base64.h"

#include <array>
#include <cstdint>

namespace core {
namespace {

constexpr std::uint8_t kInvalid = 0xFF;
constexpr std::uint8_t kPad = 0xFE;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable()
{
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table)
        v = kInvalid;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int n = 0; n < 64; ++n)
        table[static_cast<unsigned char>(alphabet[n])] = static_cast<std::uint8_t>(n);
    table['='] = kPad;
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = MakeDecodeTable();

// White space as the C library's isspace() sees it in the "C" locale.
bool IsTrimSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

QByteArrayView Trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && IsTrimSpace(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && IsTrimSpace(v.back()))
        v.chop(1);
    return v;
}

} // namespace

qsizetype Base64EncodedLength(qsizetype n)
{
    return (n + 2) / 3 * 4;
}

QByteArray Base64Encode(QByteArrayView data)
{
    return QByteArray::fromRawData(data.data(), data.size()).toBase64();
}

std::optional<QByteArray> Base64Decode(QByteArrayView text, Base64Padding padding)
{
    const qsizetype length = text.size();
    if (length % 4 != 0)
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype groups = length / 4;
    QByteArray out(groups * 3, Qt::Uninitialized);
    auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
    int padCount = 0;
    for (qsizetype g = 0; g < groups; ++g, in += 4, dst += 3) {
        std::uint8_t a = kDecode[in[0]];
        std::uint8_t b = kDecode[in[1]];
        std::uint8_t c = kDecode[in[2]];
        std::uint8_t d = kDecode[in[3]];
        if ((a | b | c | d) & 0xC0) {
            // Some character is not a plain alphabet character: only "x=" or "==" may end the text.
            const bool last = g == groups - 1;
            if (!last || a >= 64 || b >= 64 || d != kPad || (c != kPad && c >= 64))
                return std::nullopt;
            padCount = c == kPad ? 2 : 1;
            if (c == kPad)
                c = 0;
            d = 0;
        }
        dst[0] = static_cast<std::uint8_t>(a << 2 | b >> 4);
        dst[1] = static_cast<std::uint8_t>(b << 4 | c >> 2);
        dst[2] = static_cast<std::uint8_t>(c << 6 | d);
        // The bytes standing for padding are zero whatever bits the last character carried.
        if (padCount >= 1)
            dst[2] = 0;
        if (padCount == 2)
            dst[1] = 0;
    }
    if (padding == Base64Padding::Drop)
        out.chop(padCount);
    return out;
}

QByteArray CleanReplyText(QByteArrayView body)
{
    QByteArray cleaned;
    cleaned.reserve(body.size());
    for (qsizetype start = 0; start < body.size(); start += kReplySliceLength) {
        QByteArrayView slice = body.sliced(start, qMin(kReplySliceLength, body.size() - start));
        const qsizetype zero = slice.indexOf('\0');
        if (zero >= 0)
            slice = slice.first(zero);
        // After the trim the slice starts and ends with visible characters, so removing CR, LF
        // and blanks inside cannot expose new white space at its ends: a second trim is a no-op.
        // Other white space inside (a tab) stays and later fails the decoding.
        for (char c : Trimmed(slice)) {
            if (c != ' ' && c != '\r' && c != '\n')
                cleaned.append(c);
        }
    }
    return cleaned;
}

} // namespace core
