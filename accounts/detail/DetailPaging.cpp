/*
 * Pure functions over the DetailPageState texts: which page a paging action asks for, the first
 * row's number, and the two footers. Nothing is stored; each call reads the state it is given.
 */
#include "accounts/detail/DetailPaging.h"

#include "core/net/ApiReply.h"

namespace accounts {

std::optional<QString> PageToRequest(PageAction action, const DetailPageState& state, const QString& typed)
{
    const qint64 cur = core::LeadingDecimal(state.curPage);
    const qint64 total = core::LeadingDecimal(state.totalPages);
    switch (action) {
    case PageAction::First:
        if (cur != 1)
            return QStringLiteral("1");
        break;
    case PageAction::Previous:
        // E.g. cur 3 of 5 gives "2"; cur 1, or cur above total, gives none.
        if (cur <= total && cur > 1)
            return QString::number(cur - 1);
        break;
    case PageAction::Next:
        // E.g. cur 4 of 5 gives "5"; cur 5 of 5 gives none.
        if (cur >= 1 && cur < total)
            return QString::number(cur + 1);
        break;
    case PageAction::Last:
        // Returns the total text unchanged rather than the parsed number.
        if (cur != total)
            return state.totalPages;
        break;
    case PageAction::Go: {
        // E.g. typed "3" with total 5 gives "3"; "0" or "6" gives none.
        const qint64 page = core::LeadingDecimal(typed);
        if (page >= 1 && page <= total)
            return QString::number(page);
        break;
    }
    }
    return std::nullopt;
}

qint64 FirstSequenceNumber(const DetailPageState& state, qint64 rows)
{
    qint64 cur = core::LeadingDecimal(state.curPage);
    if (cur < 1)
        cur = 1;
    const qint64 size = core::LeadingDecimal(state.pageSize);
    qint64 first = 0;
    // If (cur - 1) * size + 1 overflows 64 bits, numbering falls back to 1.
    if (__builtin_mul_overflow(cur - 1, size, &first) || __builtin_add_overflow(first, 1, &first))
        return 1;
    qint64 last = 0;
    // The last row's number must fit too; with no rows only the first is checked.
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
