#include "platform/sheet/CellText.h"

#include <QDate>
#include <charconv>
#include <cmath>

namespace platform::sheet {

int NumberChars(double value, char* out)
{
    if (!std::isfinite(value))
        return 0;
    if (value == 0) { // also -0
        out[0] = '0';
        return 1;
    }
    const auto result = std::nearbyint(value) == value && std::fabs(value) < 1e15
                            ? std::to_chars(out, out + kNumberTextRoom, static_cast<qint64>(value))
                            : std::to_chars(out, out + kNumberTextRoom, value);
    return int(result.ptr - out);
}

QString NumberText(double value)
{
    char buffer[kNumberTextRoom];
    const int length = NumberChars(value, buffer);
    return length == 0 ? QString() : QString::fromLatin1(buffer, length);
}

namespace {

// Last day a serial can name, 9999-12-31, in the 1900 system; the 1904 system counts from
// 1462 days later.
constexpr qint64 kLastDay1900 = 2958465;
constexpr qint64 kDays1900To1904 = 1462;

// Digits written by hand: this runs once per date cell of a large sheet.
void AppendDigits(QString& out, int value, int width)
{
    char16_t digits[8];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    }
    out.append(reinterpret_cast<const QChar*>(digits), width);
}

QString IsoDate(const QDate& date)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    QString text;
    text.reserve(19);
    AppendDigits(text, year, 4);
    text += QLatin1Char('-');
    AppendDigits(text, month, 2);
    text += QLatin1Char('-');
    AppendDigits(text, day, 2);
    return text;
}

void AppendTime(QString& out, qint64 seconds)
{
    const int s = static_cast<int>(seconds);
    AppendDigits(out, s / 3600, 2);
    out += QLatin1Char(':');
    AppendDigits(out, s / 60 % 60, 2);
    out += QLatin1Char(':');
    AppendDigits(out, s % 60, 2);
}

QString DatePart(qint64 days, bool date1904)
{
    if (date1904)
        return IsoDate(QDate(1904, 1, 1).addDays(days));
    // The 1900 system counts a 29 February 1900 that never was: serial 60.
    if (days == 60)
        return QStringLiteral("1900-02-29");
    const QDate base = days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    return IsoDate(base.addDays(days));
}

} // namespace

QString SerialDateText(double serial, bool date1904, bool timeOnlyFormat)
{
    const qint64 lastDay = date1904 ? kLastDay1900 - kDays1900To1904 : kLastDay1900;
    if (!std::isfinite(serial) || serial < 0 || serial >= static_cast<double>(lastDay + 1))
        return NumberText(serial);
    qint64 days = static_cast<qint64>(std::floor(serial));
    qint64 seconds = std::llround((serial - static_cast<double>(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    if (days > lastDay) // rounded up past the last day: no four-digit year can show it
        return NumberText(serial);
    if (timeOnlyFormat && days == 0) {
        QString time;
        AppendTime(time, seconds);
        return time;
    }
    QString text = DatePart(days, date1904);
    if (seconds != 0) {
        text += QLatin1Char(' ');
        AppendTime(text, seconds);
    }
    return text;
}

FormatKind ClassifyFormatCode(std::u16string_view code)
{
    bool date = false, month = false, time = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char16_t c = code[i];
        switch (c) {
        case u';':
            i = code.size(); // only the first section decides
            break;
        case u'"': { // literal text
            const size_t end = code.find(u'"', i + 1);
            i = end == std::u16string_view::npos ? code.size() : end;
            break;
        }
        case u'\\':
        case u'_':
        case u'*':
            ++i; // the next character is literal, a width or a fill
            break;
        case u'[': { // colour, locale, condition, or an elapsed time like [h] [mm] [ss]
            const size_t end = code.find(u']', i + 1);
            const std::u16string_view inner = code.substr(i + 1, end == std::u16string_view::npos ? code.npos : end - i - 1);
            if (!inner.empty() && inner.find_first_not_of(u"hHmMsS") == std::u16string_view::npos)
                time = true;
            i = end == std::u16string_view::npos ? code.size() : end;
            break;
        }
        case u'y': case u'Y': case u'd': case u'D':
            date = true;
            break;
        case u'm': case u'M':
            month = true;
            break;
        case u'h': case u'H': case u's': case u'S':
            time = true;
            break;
        case u'A': case u'a': // AM/PM or A/P
            if (code.substr(i, 5) == u"AM/PM" || code.substr(i, 5) == u"am/pm") {
                time = true;
                i += 4;
            } else if (code.substr(i, 3) == u"A/P" || code.substr(i, 3) == u"a/p") {
                time = true;
                i += 2;
            }
            break;
        default:
            break;
        }
    }
    // An m beside h or s is minutes; alone, or with y or d, it is a month.
    if (date || (month && !time))
        return FormatKind::Date;
    return time ? FormatKind::Time : FormatKind::Number;
}

FormatKind ClassifyBuiltinFormat(int id)
{
    // 14-17, 22: dates; 18-21, 45-47: times; 27-36 and 50-58 are the Chinese (zh-CN) dates
    // ("yyyy年m月d日" and the like) and times ("h时mm分", "上午/下午h时mm分").
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36
        || (id >= 50 && id <= 54) || id == 57 || id == 58)
        return FormatKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || (id >= 32 && id <= 35) || id == 55
        || id == 56)
        return FormatKind::Time;
    return FormatKind::Number;
}

} // namespace platform::sheet
