#pragma once
// Putting a number on the blacklist (table BlackSim): the one test-and-insert that the blacklist
// manager and the received-message page share, so a number is never stored twice.
#include "platform/db/Connection.h"

#include <QString>

namespace addressbook {

// Numbers the blacklist takes: exactly 11 characters, the first not '0'.
bool IsBlacklistNumberForm(const QString& number);

enum class BlacklistAddResult { Added, AlreadyListed, Failed };

// Looks the number up (the whole value) and inserts it when absent, on a connection the caller
// holds open. Failed: the look-up or the insert failed; the failure is logged and nothing is
// written.
BlacklistAddResult AddBlacklistEntry(platform::db::Connection& db, const QString& number);

} // namespace addressbook
