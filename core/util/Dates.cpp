#include "core/util/Dates.h"

#include "core/log/Logger.h"

#include <QLocale>
#include <QRegularExpression>

#include <climits>

namespace core {
namespace {

// Reads one "%d" as sscanf does: leading white space, an optional sign, digits. Huge values are
// clamped instead of overflowing.
bool ScanInt(const QString& text, qsizetype& pos, int& value)
{
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    const qsizetype start = pos;
    qint64 v = 0;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
        v = qMin<qint64>(v * 10 + (text[pos].unicode() - u'0'), INT_MAX);
        ++pos;
    }
    if (pos == start)
        return false;
    value = static_cast<int>(negative ? -v : v);
    return true;
}

// The anniversary of (month, day) in `year`; 29 February becomes 28 February in a common year.
QDate Anniversary(int year, int month, int day)
{
    if (month == 2 && day == 29 && !QDate::isLeapYear(year))
        day = 28;
    return QDate(year, month, day);
}

// The common plain form "yyyy-M-d" (or with '/' or '.'), read without the patterns below: an
// import converts every row's date. Nullopt when `text` is not in exactly that form.
std::optional<std::optional<QDate>> ParsePlainDate(QStringView text)
{
    int parts[3] = {0, 0, 0};
    qsizetype pos = 0;
    QChar separator;
    for (int n = 0; n < 3; ++n) {
        if (n > 0) {
            if (pos >= text.size() || (text[pos] != u'-' && text[pos] != u'/' && text[pos] != u'.'))
                return std::nullopt;
            if (n == 1)
                separator = text[pos];
            else if (text[pos] != separator)
                return std::nullopt;
            ++pos;
        }
        const qsizetype start = pos;
        while (pos < text.size() && pos - start < (n == 0 ? 4 : 2) && text[pos] >= u'0' && text[pos] <= u'9')
            parts[n] = parts[n] * 10 + (text[pos++].unicode() - u'0');
        if (pos - start < (n == 0 ? 4 : 1))
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    const QDate d(parts[0], parts[1], parts[2]);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// A month and day alone, as the reminder windows write them ("12-05", "3/7"), in `year`;
// nullopt when `text` is not in that form, a null date when that day is not in `year`.
std::optional<QDate> ParseMonthDay(const QString& text, int year)
{
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& monthDay = *new QRegularExpression(QStringLiteral(R"(^\s*(\d{1,2})\s*([-/])\s*(\d{1,2})\s*$)"));
    const QRegularExpressionMatch md = monthDay.match(text);
    if (!md.hasMatch())
        return std::nullopt;
    return QDate(year, md.captured(1).toInt(), md.captured(3).toInt());
}

// Every form ParseDateText reads; a month and day alone fall in `monthDayYear`.
std::optional<QDate> ParseDate(const QString& text, int monthDayYear)
{
    if (const auto plain = ParsePlainDate(text))
        return *plain;
    if (const auto md = ParseMonthDay(text, monthDayYear))
        return md->isValid() ? md : std::nullopt;
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& numeric = *new QRegularExpression(QStringLiteral(
        R"(^\s*(\d{4})\s*([-/.年])\s*(\d{1,2})\s*([-/.月])\s*(\d{1,2})\s*日?)"
        R"((?:(?:\s+|T)(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = numeric.match(text);
    if (m.hasMatch()) {
        const QString sep1 = m.captured(2);
        const QString sep2 = m.captured(4);
        // "年" goes with "月"; otherwise both separators are the same.
        const bool chinese = sep1 == u"年" && sep2 == u"月";
        if (!chinese && sep1 != sep2)
            return std::nullopt;
        if (!m.captured(6).isEmpty()) {
            const int h = m.captured(6).toInt();
            const int mi = m.captured(7).toInt();
            const int s = m.captured(8).isEmpty() ? 0 : m.captured(8).toInt();
            if (h > 23 || mi > 59 || s > 59)
                return std::nullopt;
        }
        const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(5).toInt());
        if (d.isValid())
            return d;
        return std::nullopt;
    }
    const QLocale locale = QLocale::system();
    for (auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDate d = locale.toDate(text.trimmed(), format);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// A date whose year does not count (anniversaries): a month and day alone read in a leap year,
// so that 29 February is one whatever the current year.
std::optional<QDate> ParseAnniversaryDate(const QString& text)
{
    return ParseDate(text, 2000);
}

} // namespace

std::optional<QDate> ParseDateText(const QString& text, const Clock& clock)
{
    return ParseDate(text, clock.Today().year());
}

bool StringToDateFormat(const QString& text, QString& out)
{
    if (text.isEmpty())
        return false;
    QChar separator;
    if (text.contains(u'/'))
        separator = u'/';
    else if (text.contains(u'-'))
        separator = u'-';
    else
        return false;

    int numbers[3] = {0, 0, 0};
    qsizetype pos = 0;
    for (int n = 0; n < 3; ++n) {
        if (n > 0) {
            if (pos >= text.size() || text[pos] != separator)
                break;
            ++pos;
        }
        if (!ScanInt(text, pos, numbers[n])) {
            // A missing number would give a day or month of 00: refuse the text instead.
            QLOG_ERROR("StringToDateFormat is failed.");
            return false;
        }
        if (n == 2) {
            out = QString::asprintf("%.4d-%.2d-%.2d", numbers[0], numbers[1], numbers[2]);
            return true;
        }
    }
    QLOG_ERROR("StringToDateFormat is failed.");
    return false;
}

bool FormatDateSlash(const QString& text, QString& out)
{
    const auto d = ParseDateText(text);
    if (!d)
        return false;
    if (d->year() < 1 || d->year() > 9999) {
        out = d->toString(QStringLiteral("yyyy/MM/dd"));
        return true;
    }
    // Written by hand: the format text would be read again for every row of an import.
    const int parts[3] = {d->year(), d->month(), d->day()};
    char16_t digits[10] = {0, 0, 0, 0, u'/', 0, 0, u'/', 0, 0};
    for (int i = 3, v = parts[0]; i >= 0; --i, v /= 10)
        digits[i] = char16_t(u'0' + v % 10);
    digits[5] = char16_t(u'0' + parts[1] / 10);
    digits[6] = char16_t(u'0' + parts[1] % 10);
    digits[8] = char16_t(u'0' + parts[2] / 10);
    digits[9] = char16_t(u'0' + parts[2] % 10);
    out = QString(reinterpret_cast<const QChar*>(digits), 10);
    return true;
}

bool IsDateInRange(const QString& date, const QString& start, const QString& end, const Clock& clock)
{
    const auto d = ParseAnniversaryDate(date);
    const auto s = ParseAnniversaryDate(start);
    const auto e = ParseAnniversaryDate(end);
    if (!d || !s || !e)
        return false;
    // The range's days in real years, so that a 29 February falls where that year puts it.
    const QDate first = NextAnniversary(*s, clock.Today());
    return NextAnniversary(*d, first) <= NextAnniversary(*e, first);
}

QDate NextAnniversary(const QDate& monthDay, const QDate& from)
{
    QDate next = Anniversary(from.year(), monthDay.month(), monthDay.day());
    if (next < from)
        next = Anniversary(from.year() + 1, monthDay.month(), monthDay.day());
    return next;
}

bool IsDateInDayWindow(const QString& date, int days, const Clock& clock)
{
    const auto d = ParseAnniversaryDate(date);
    if (!d)
        return false;
    const QDate today = clock.Today();
    return today.daysTo(NextAnniversary(*d, today)) <= days;
}

qint64 DaysBetween(const QDateTime& later, const QDateTime& earlier)
{
    return earlier.date().daysTo(later.date());
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DayOfYear(int year, int day, int month)
{
    static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    month = qBound(1, month, 12);
    return kDaysBefore[month - 1] + (month > 2 && IsLeapYear(year) ? 1 : 0) + day;
}

} // namespace core
