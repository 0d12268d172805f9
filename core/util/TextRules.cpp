/*
 * Character rules for message texts: full-width to half-width conversion, mobile number and digit
 * tests, SMS part counts and splitting.
 */
#include "core/util/TextRules.h"

namespace core {
namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool AllDigits(QStringView text)
{
    for (QChar c : text) {
        if (!IsDigit(c))
            return false;
    }
    return true;
}

} // namespace

char16_t HalfWidthOf(char16_t c)
{
    // Full-width ASCII forms shift down by 0xFEE0, for example 0xFF21 to 'A' (0x41); 0xFF04 is
    // left out and comes back unchanged.
    if (c >= 0xFF01 && c <= 0xFF5D && c != 0xFF04)
        return static_cast<char16_t>(c - 0xFEE0);
    switch (c) {
    case 0xFFE5: return u'$';
    case 0xFFE3: return u'~';
    case 0x3000: return u' ';
    default: return c;
    }
}

bool IsMobileNumber(QStringView text)
{
    // Valid numbers are 11 digits starting with '1', or "+861" followed by 10 digits.
    if (text.size() == 11)
        return text[0] == u'1' && AllDigits(text);
    if (text.size() == 14)
        return text.startsWith(u"+861") && AllDigits(text.sliced(4));
    return false;
}

bool IsAllDigits(const QString& text)
{
    return AllDigits(text);
}

QString ToHalfWidth(QString text)
{
    // Most texts hold nothing to convert: they are returned as they came, without a copy.
    const char16_t* const begin = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype first = 0;
    while (first < text.size() && HalfWidthOf(begin[first]) == begin[first])
        ++first;
    if (first == text.size())
        return text;
    // data() is reached only once a character needs changing, so an unchanged text keeps sharing
    // its buffer.
    char16_t* chars = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = first; i < text.size(); ++i)
        chars[i] = HalfWidthOf(chars[i]);
    return text;
}

int CountSmsParts(int length, int limit)
{
    // Text within the limit, or of length 0 or less, is one part.
    if (length <= limit || length <= 0)
        return 1;
    // A limit of 60 keeps 60 characters per part, while other limits give up 4 per part: 150
    // characters at limit 70 give 66 per part, so 3 parts.
    int perPart = limit == 60 ? 60 : limit - 4;
    if (perPart <= 0)
        perPart = qMax(limit, 1);
    // The sum is widened to 64 bits so that a length near INT_MAX cannot overflow.
    return static_cast<int>((static_cast<qint64>(length) + perPart - 1) / perPart);
}

QStringList SplitString(const QString& text, char delimiter)
{
    // Empty fields are kept, so "a,,b" gives {"a", "", "b"}.
    return text.split(QLatin1Char(delimiter), Qt::KeepEmptyParts);
}

} // namespace core
