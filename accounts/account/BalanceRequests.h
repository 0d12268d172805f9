#pragma once
// The account's balances and balance records: the requests GetPayInfo and GetPayDetailed and
// what their replies hold. Each call blocks the calling thread until the reply comes.
#include "accounts/records/RecordFetch.h"

#include <QString>

#include <vector>

namespace accounts {

// One kind of message of the account.
struct BalanceRow {
    QString name;  // GateTypeName
    QString count; // BalanceCount: what is left
    QString gross; // BalanceGross: what was bought
    int type = 0;  // BalanceType; 0 when it is not a number
};

// The balances, one per "Balance" child in reply order; empty on any failure (the page says
// nothing then, and an unreadable reply has been logged).
std::vector<BalanceRow> FetchBalances();

// The balance records of kind `balanceType` from `beginDate` to `endDate` ("yyyy-MM-dd"): per
// "BalancekRecord" child its DateTime, Type and Quantity, trimmed.
RecordReply FetchBalanceRecords(const QString& balanceType, const QString& beginDate, const QString& endDate);

} // namespace accounts
