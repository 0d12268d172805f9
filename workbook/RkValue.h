#pragma once
// RK values: the 30-bit compact number form of BIFF8 cells (RK and MULRK records).
// Bit 0 = the value is divided by 100; bit 1 = the upper 30 bits are a signed integer,
// otherwise they are the upper 30 bits of an IEEE double whose lower 34 bits are zero.
#include <QtGlobal>
#include <optional>

namespace workbook {

inline constexpr qint32 kRkIntMin = -(1 << 29);
inline constexpr qint32 kRkIntMax = (1 << 29) - 1;

// The number a reader gets back from an RK value.
double DecodeRk(quint32 rk);

// An RK value that decodes to exactly `value` (same bits), or nothing when none does;
// such a number must go into a NUMBER record.
std::optional<quint32> EncodeRk(double value);

// An integer in -2^29 .. 2^29-1 as an RK integer; nothing outside that range.
std::optional<quint32> EncodeRkInteger(qint32 value);

} // namespace workbook
