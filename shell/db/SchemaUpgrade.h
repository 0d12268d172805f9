#pragma once
// Brings a restored database file to the current schema.
#include "platform/db/Connection.h"

namespace shell {

// Runs on an open connection, all in one transaction: nothing changes unless every step
// succeeds. Steps: the old G_Code index is dropped; M_CallName is added when missing; the
// contact table is rebuilt with ID as its auto-numbered integer key when it is not one
// already (unique IDs are kept, NULL and repeated IDs are numbered anew after the highest);
// the Custom_F row of M_CallName is added, with the display orders that go with it, when
// missing; birthdays in the forms "y/m/d" and "y-m-d" are rewritten as "yyyy-MM-dd".
// Running it again on an upgraded file changes nothing.
platform::db::Status UpgradeRestoredDatabase(platform::db::Connection& db);

} // namespace shell
