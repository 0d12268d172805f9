#include "accounts/detail/DetailPaging.h"

#include <limits>

namespace accounts {

qint64 ReadDecimal64(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Accumulated as a negative number, which has room for the smallest value.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    bool saturated = false;
    for (; i < n && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        if (saturated || value < (kMin + digit) / 10) {
            saturated = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (saturated)
        return negative ? kMin : std::numeric_limits<qint64>::max();
    if (negative)
        return value;
    return value == kMin ? std::numeric_limits<qint64>::max() : -value;
}

std::optional<QString> PageToRequest(PageAction action, const DetailPageState& state, const QString& typed)
{
    const qint64 cur = ReadDecimal64(state.curPage);
    const qint64 total = ReadDecimal64(state.totalPages);
    switch (action) {
    case PageAction::First:
        if (cur != 1)
            return QStringLiteral("1");
        break;
    case PageAction::Previous:
        if (cur <= total && cur > 1)
            return QString::number(cur - 1);
        break;
    case PageAction::Next:
        if (cur >= 1 && cur < total)
            return QString::number(cur + 1);
        break;
    case PageAction::Last:
        if (cur != total)
            return state.totalPages;
        break;
    case PageAction::Go: {
        const qint64 page = ReadDecimal64(typed);
        if (page >= 1 && page <= total)
            return QString::number(page);
        break;
    }
    }
    return std::nullopt;
}

qint64 FirstSequenceNumber(const DetailPageState& state, qint64 rows)
{
    qint64 cur = ReadDecimal64(state.curPage);
    if (cur < 1)
        cur = 1;
    const qint64 size = ReadDecimal64(state.pageSize);
    qint64 first = 0;
    if (__builtin_mul_overflow(cur - 1, size, &first) || __builtin_add_overflow(first, 1, &first))
        return 1;
    qint64 last = 0;
    if (rows > 0 && __builtin_add_overflow(first, rows - 1, &last))
        return 1;
    return first;
}

QString DetailPageFooter(const DetailPageState& state)
{
    return state.pageSize + QStringLiteral("条/页 页次：") + state.curPage + u'/' + state.totalPages;
}

QString OpeningPageFooter(const DetailPageState& state)
{
    return QStringLiteral("20条/页 页次：1/") + state.totalPages;
}

} // namespace accounts
