/*
 * Builds the GetPayInfo and GetPayDetailed requests from the user's fields and reads their replies
 * through FetchRecords, naming the child element and its fields. Both functions trim every value
 * before it reaches a list.
 */
#include "accounts/account/BalanceRequests.h"

#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTypes.h"
#include "shell/login/UserRequest.h"

namespace accounts {

namespace {

// Takes the row by value and returns the trimmed copy.
QStringList Trimmed(QStringList row)
{
    for (QString& value : row)
        value = value.trimmed();
    return row;
}

} // namespace

std::vector<BalanceRow> FetchBalances()
{
    const QString request = shell::UserRequest(core::ApiType::GetPayInfo)
                                .Text(core::RequestEnding::OneBreak);
    const RecordReply reply = FetchRecords(request, QStringLiteral("Balance"),
                                           {QStringLiteral("GateTypeName"), QStringLiteral("BalanceCount"),
                                            QStringLiteral("BalanceGross"), QStringLiteral("BalanceType")});
    std::vector<BalanceRow> rows;
    // A failed reply gives no rows at all, never partial ones.
    if (!reply.Ok())
        return rows;
    for (const QStringList& raw : reply.rows) {
        const QStringList row = Trimmed(raw);
        // Short rows give empty texts through value(); the type is the leading decimal of the
        // fourth field, cast to int.
        rows.push_back({row.value(0), row.value(1), row.value(2), static_cast<int>(core::LeadingDecimal(row.value(3)))});
    }
    return rows;
}

RecordReply FetchBalanceRecords(const QString& balanceType, const QString& beginDate, const QString& endDate)
{
    const QString request = shell::UserRequest(core::ApiType::GetPayDetailed)
                                .Field(u"BalanceType", balanceType)
                                .Field(u"BeginDate", beginDate)
                                .Field(u"EndDate", endDate)
                                .Text(core::RequestEnding::OneBreak);
    RecordReply reply = FetchRecords(request, QStringLiteral("BalancekRecord"),
                                     {QStringLiteral("DateTime"), QStringLiteral("Type"), QStringLiteral("Quantity")});
    // A failed reply is still returned; callers check Ok() before they use the rows.
    for (QStringList& row : reply.rows)
        row = Trimmed(row);
    return reply;
}

} // namespace accounts
