#pragma once
// The backup and restore commands of the tools menu, without their file choosers and
// message boxes: each returns whether it worked and the message the window shows.
#include "platform/db/Connection.h"

#include <QString>

#include <functional>

namespace shell {

inline constexpr const char16_t* kBackupDoneText = u"数据备份成功！";
inline constexpr const char16_t* kBackupFailedText = u"数据备份失败，请重新尝试！";
inline constexpr const char16_t* kRestoreDoneText = u"数据还原成功！";
inline constexpr const char16_t* kRestoreFailedText = u"数据还原失败，请重新尝试！";
inline constexpr const char16_t* kRestoreAccessFileText =
    u"所选文件是旧版（Access 格式）的数据文件，本程序无法读取，未作还原！";
inline constexpr const char16_t* kRestoreNotDatabaseText = u"所选文件不是本程序的数据文件，未作还原！";
inline constexpr const char16_t* kRestoreDamagedText = u"所选数据文件已损坏，未作还原！";

struct DatabaseCommandResult {
    bool ok = false;
    QString message;  // what the window shows, whatever the outcome
};

// Copies the local database to `targetPath` through the engine's online backup, so the copy
// is a consistent database even while another connection is writing. The target appears
// only when the copy is complete.
DatabaseCommandResult BackupDatabase(const QString& targetPath);

// Puts a saved copy back. The chosen file is checked first (a database file of this engine,
// not damaged, with every table of the client), then upgraded in a copy inside one
// transaction; only then does the current file move to "sms.dll.bak" and the copy take its
// place. Any refusal or failure leaves the current file exactly as it was. `refreshPage`
// runs after a successful swap, before the result is returned (the address-book page
// refills and expands its tree, empties its list and resets its page fields there).
DatabaseCommandResult RestoreDatabase(const QString& chosenPath, const std::function<void()>& refreshPage);

// The path the current file is kept under by a restore.
QString RestoreBackupPath();

} // namespace shell
