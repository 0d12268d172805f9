/*
 * Holds the number-form test and the look-up-then-insert step for the blacklist. AddBlacklistEntry
 * runs both statements on the caller's connection and maps each outcome to one BlacklistAddResult.
 */
#include "addressbook/blacklist/BlacklistEntry.h"

#include "shell/db/ListStatements.h"
#include "shell/db/LocalDatabase.h"

namespace addressbook {

bool IsBlacklistNumberForm(const QString& number)
{
    return number.size() == 11 && number.at(0) != QLatin1Char('0');
}

BlacklistAddResult AddBlacklistEntry(platform::db::Connection& db, const QString& number)
{
    const platform::db::QueryResult found = shell::FindBlacklistNumber(db, number);
    if (!found.status) {
        shell::LogDatabaseError("blacklist look-up", found.status);
        return BlacklistAddResult::Failed;
    }
    // Any matching row means the number is already listed, and nothing is inserted.
    if (!found.rows.empty())
        return BlacklistAddResult::AlreadyListed;
    const platform::db::Status inserted = shell::InsertBlacklistNumber(db, number);
    if (!inserted) {
        shell::LogDatabaseError("blacklist insert", inserted);
        return BlacklistAddResult::Failed;
    }
    return BlacklistAddResult::Added;
}

} // namespace addressbook
