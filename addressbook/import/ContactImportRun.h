#pragma once
// A confirmed contact import, run on a thread of its own under the busy dialog with its "取消":
// the window goes on being drawn and served while the contacts are built from the rows and
// inserted in one transaction, on the worker's own turn at the shared database connection.
//
// The import ends whole or not at all. 取消, a close of the busy dialog from the window system,
// or the busy dialog's end by anything but the import (the program's exit ends every dialog)
// stop it: the worker's further statements are refused and its transaction is rolled back. The
// call always waits for the worker, serving the UI thread's queued work meanwhile (a task that
// holds the connection may be waiting for it), so nothing of the import outlives it.
#include "addressbook/import/ImportedContacts.h"

#include "platform/db/Status.h"

class QWidget;

namespace addressbook {

struct ContactImportOutcome {
    // Stopped before it was written: nothing of it is in the database, and nothing is said.
    bool stopped = false;
    // Otherwise: the whole import is in the database, or (a failure) none of it.
    platform::db::Status status;
};

// Imports the rows of `sheet` into group `gid` for `uid`; the busy dialog is shown over `owner`.
// UI thread.
ContactImportOutcome RunContactImport(QWidget* owner, const ContactSheet& sheet, const QString& uid,
                                      const QString& gid);

} // namespace addressbook
