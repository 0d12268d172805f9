/*
 * Converts between doubles and 30-bit RK values. It tries, in turn, an integer form, a cut-down
 * double form and the same two forms scaled by 100. A form is accepted only when decoding it
 * reproduces the value's exact bits.
 */
#include "workbook/RkValue.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace workbook {
namespace {

bool SameBits(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }

std::optional<quint32> AsRkInteger(double v)
{
    // NaN fails both comparisons and is rejected. -0.0 passes here, but its encoding decodes to
    // +0.0, so the bit check in EncodeRk rejects it.
    if (!(v >= kRkIntMin && v <= kRkIntMax) || v != std::trunc(v))
        return std::nullopt;
    return quint32(qint32(v)) << 2 | 2u;
}

std::optional<quint32> AsRkFloat(double v)
{
    const quint64 bits = std::bit_cast<quint64>(v);
    // Accepted only when the low 34 bits are zero; 1.5, with bits 0x3FF8000000000000, gives RK
    // 0x3FF80000.
    if (bits & 0x3FFFFFFFFull)
        return std::nullopt;
    return quint32(bits >> 32);
}

} // namespace

double DecodeRk(quint32 rk)
{
    double v;
    if (rk & 2u)
        v = double(qint32(rk) >> 2);
    else
        v = std::bit_cast<double>(quint64(rk & ~3u) << 32);
    return (rk & 1u) ? v / 100.0 : v;
}

std::optional<quint32> EncodeRk(double value)
{
    // Each candidate is kept only when a reader's decoding gives back the very same double.
    if (auto rk = AsRkInteger(value); rk && SameBits(DecodeRk(*rk), value))
        return rk;
    if (auto rk = AsRkFloat(value); rk && SameBits(DecodeRk(*rk), value))
        return rk;
    // Example: for 12.34 the rounded scaled value 1234 gives RK 1234 << 2 | 3, kept because 1234 /
    // 100.0 equals 12.34 bit for bit.
    const double scaled = value * 100.0;
    if (auto rk = AsRkInteger(std::round(scaled)); rk && SameBits(DecodeRk(*rk | 1u), value))
        return *rk | 1u;
    if (auto rk = AsRkFloat(scaled); rk && SameBits(DecodeRk(*rk | 1u), value))
        return *rk | 1u;
    return std::nullopt;
}

std::optional<quint32> EncodeRkInteger(qint32 value)
{
    if (value < kRkIntMin || value > kRkIntMax)
        return std::nullopt;
    return quint32(value) << 2 | 2u;
}

} // namespace workbook
