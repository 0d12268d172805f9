#pragma once
// Small text rules of the pages: phone numbers, digits, full-width characters, message parts,
// splitting.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace core {

// 11 digits starting with '1', or "+861" followed by 10 digits (14 characters).
bool IsMobileNumber(QStringView text);

// Every character is '0'..'9' (true for an empty text).
bool IsAllDigits(const QString& text);

// Full-width ASCII forms to ASCII, as the Windows GBK round trip does it: U+FF01..U+FF5E less
// U+FF04 and U+FF5E shift down by 0xFEE0, U+FFE5 (fullwidth yen, GBK's full-width dollar) -> '$',
// U+FFE3 (fullwidth macron, GBK's full-width tilde) -> '~', U+3000 -> ' '. Every other character
// stays as it is, and the whole text is converted whatever its length.
QString ToHalfWidth(QString text);

// One character as ToHalfWidth converts it.
char16_t HalfWidthOf(char16_t c);

// Message parts of an SMS of `length` characters where one message holds `limit`: one part up to
// the limit; beyond it limit characters a part when the limit is 60, otherwise limit - 4 (room
// for the part header). A limit of 4 or less cannot spare the header: its parts hold `limit`
// characters (at least one).
int CountSmsParts(int length, int limit);

// The parts between occurrences of `delimiter`, empty parts included; a text without it gives
// one part, the text itself.
QStringList SplitString(const QString& text, char delimiter);

} // namespace core
