#pragma once
// The paging model of the record pages' detail dialogs: the page state is kept as the texts the
// service last answered ("1", "1", "20" until then) and read as a number only where a decision
// needs one, by the decimal rule of core::LeadingDecimal (64 bits). One table says which page
// each paging action asks for.
#include <QString>

#include <optional>

namespace accounts {

struct DetailPageState {
    QString curPage = QStringLiteral("1");
    QString totalPages = QStringLiteral("1");
    QString pageSize = QStringLiteral("20");
};

enum class PageAction { First, Previous, Next, Last, Go };

// The page text `action` asks for on `state`, or none when the action does nothing there.
// `typed` is the page-number edit's text (Go only).
//   First     when cur != 1                 -> "1"
//   Previous  when 1 < cur <= total          -> cur - 1
//   Next      when 1 <= cur < total          -> cur + 1
//   Last      when cur != total              -> the total pages text as it stands
//   Go        when 1 <= typed <= total       -> typed, as a number
std::optional<QString> PageToRequest(PageAction action, const DetailPageState& state, const QString& typed = {});

// The number of the first of `rows` rows on the current page: (cur - 1) * size + 1, cur taken as
// 1 below 1; rows number from 1 when that (or the last row's number) does not fit in 64 bits.
qint64 FirstSequenceNumber(const DetailPageState& state, qint64 rows);

// "<size>条/页 页次：<cur>/<total>", the footer after a page change.
QString DetailPageFooter(const DetailPageState& state);
// "20条/页 页次：1/<total>", the footer a dialog opens with, whatever the reply said.
QString OpeningPageFooter(const DetailPageState& state);

} // namespace accounts
