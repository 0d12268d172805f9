#pragma once
// The pickers of the mobile numbers in a number file's lines: for a text in UTF-16 (decoded, or
// the file's own bytes) and for UTF-8 bytes, read a line at a time. Each picks as
// MobileNumbersFromText says, and looks at its first line and every 4,096 lines after it whether the
// read was given up (platform::sheet::ReadCancelled).
#include "core/util/TextRules.h"
#include "platform/sheet/ReadCancel.h"

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QStringDecoder>
#include <QStringView>

#include <cstring>

namespace messaging::numberlines {

inline constexpr qsizetype kLongestNumber = 14; // "+861" and ten digits

inline bool IsByteOrderMark(char16_t c)
{
    return c == 0xFEFF || c == 0xFFFE;
}

// The mobile number a line holds (its "\n" left out), into `number`: the line trimmed of white
// space, its byte-order characters dropped wherever they stand, turned half-width. Trimming again
// after that, as the rule says, would change nothing: no character turns into a space that was not
// one. Empty when the line holds no number; no line's text is copied otherwise.
inline QStringView LineNumber(const char16_t* begin, const char16_t* end, char16_t (&number)[kLongestNumber])
{
    const auto dropped = [](char16_t c) { return QChar::isSpace(c) || IsByteOrderMark(c); };
    while (begin != end && dropped(*begin))
        ++begin;
    while (end != begin && dropped(end[-1]))
        --end;
    qsizetype length = 0;
    for (; begin != end; ++begin) {
        const char16_t c = *begin;
        if (c >= 0x80 && IsByteOrderMark(c))
            continue;
        if (length == kLongestNumber)
            return {};
        number[length++] = c < 0x80 ? c : core::HalfWidthOf(c);
    }
    const QStringView candidate(number, length);
    return core::IsMobileNumber(candidate) ? candidate : QStringView();
}

inline bool IsAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool AllAsciiDigits(const char* begin, const char* end)
{
    for (; begin != end; ++begin)
        if (*begin < '0' || *begin > '9')
            return false;
    return true;
}

// The mobile number of a line of ASCII: the rule above, where no character is full-width or a
// byte-order character and the only white space is ASCII's.
inline QLatin1StringView AsciiLineNumber(const char* begin, const char* end)
{
    while (begin != end && IsAsciiSpace(*begin))
        ++begin;
    while (end != begin && IsAsciiSpace(end[-1]))
        --end;
    const qsizetype length = end - begin;
    const bool number = (length == 11 && *begin == '1' && AllAsciiDigits(begin, end)) ||
                        (length == 14 && std::memcmp(begin, "+861", 4) == 0 && AllAsciiDigits(begin + 4, end));
    return number ? QLatin1StringView(begin, length) : QLatin1StringView();
}

inline bool IsAscii(const char* begin, const char* end)
{
    unsigned char any = 0;
    for (; begin != end; ++begin)
        any |= static_cast<unsigned char>(*begin);
    return any < 0x80;
}

// How a picking of lines ended; NotUtf8 only for bytes read as UTF-8 that are not.
enum class LinesPicked { Whole, Cancelled, NotUtf8 };

// How often a picker looks whether its read was given up, in lines: a few tenths of a millisecond
// of picking, and a piece of few lines looks too.
inline constexpr size_t kLinesBetweenCancelLooks = 4096;

// Calls `take` with the number (a QStringView) of every line of `text` that holds one, lines
// ending at "\n".
template <typename Take>
LinesPicked ForEachLineNumber(QStringView text, Take&& take)
{
    const char16_t* line = text.utf16();
    const char16_t* const end = line + text.size();
    char16_t number[kLongestNumber];
    for (size_t lines = 0; line != end; ++lines) {
        if (lines % kLinesBetweenCancelLooks == 0 && platform::sheet::ReadCancelled())
            return LinesPicked::Cancelled;
        const char16_t* lineEnd = line;
        while (lineEnd != end && *lineEnd != u'\n')
            ++lineEnd;
        const QStringView found = LineNumber(line, lineEnd, number);
        if (!found.isEmpty())
            take(found);
        line = lineEnd == end ? end : lineEnd + 1;
    }
    return LinesPicked::Whole;
}

// Calls `take` with the number (a QLatin1StringView or a QStringView) of every line of `bytes`,
// read as UTF-8, without decoding them whole: a line of ASCII is read as it stands, any other is
// decoded on its own. A "\n" is never part of a UTF-8 sequence, so the lines are those of the
// whole text, and the bytes are valid UTF-8 when each line is: NotUtf8, part way, at the first
// line that is not.
template <typename Take>
LinesPicked ForEachUtf8LineNumber(QByteArrayView bytes, Take&& take)
{
    const char* line = bytes.data();
    const char* const end = line + bytes.size();
    char16_t number[kLongestNumber];
    for (size_t lines = 0; line != end; ++lines) {
        if (lines % kLinesBetweenCancelLooks == 0 && platform::sheet::ReadCancelled())
            return LinesPicked::Cancelled;
        const auto* newline = static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
        const char* lineEnd = newline ? newline : end;
        if (IsAscii(line, lineEnd)) {
            const QLatin1StringView found = AsciiLineNumber(line, lineEnd);
            if (!found.isEmpty())
                take(found);
        } else {
            QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            const QString text = utf8.decode(QByteArrayView(line, lineEnd));
            if (utf8.hasError())
                return LinesPicked::NotUtf8;
            const auto* chars = reinterpret_cast<const char16_t*>(text.utf16());
            const QStringView found = LineNumber(chars, chars + text.size(), number);
            if (!found.isEmpty())
                take(found);
        }
        line = newline ? newline + 1 : end;
    }
    return LinesPicked::Whole;
}

} // namespace messaging::numberlines
