/*
 * Backs up and restores the local database file. A backup refuses an empty target or the live file
 * itself, then copies through the open session's BackupInto. A restore runs in a fixed order:
 * checks on the chosen path, a reservation of the shared connection, a private copy beside the
 * live file, checks and the upgrade on that copy in CheckAndUpgrade, the live file kept as .bak,
 * and finally the copy renamed over the live file. Each failure after the copy is made removes it,
 * and refreshPage runs only after the reservation is released.
 */
#include "shell/db/DatabaseBackup.h"

#include "shell/db/DbSchema.h"
#include "shell/db/LocalDatabase.h"
#include "shell/db/SchemaUpgrade.h"

#include "core/log/Logger.h"
#include "core/util/AtomicFile.h"
#include "core/util/FileOps.h"

#include <QFile>
#include <QFileInfo>

namespace shell {

using platform::db::Connection;
using platform::db::Status;

namespace {

DatabaseCommandResult Result(bool ok, const char16_t* text)
{
    return {ok, QString::fromUtf16(text)};
}

bool IsAccessFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = f.read(20);
    // Only 20 bytes are read. Bytes 4 to 18 of an Access file's header name its engine. A shorter
    // file gives a shorter slice and never matches.
    return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

void RemoveWithJournal(const QString& path)
{
    QFile::remove(path);
    // The engine's rollback journal sits beside the file under this suffix and may be left behind
    // by opening or upgrading the copy.
    QFile::remove(path + QStringLiteral("-journal"));
}

const char16_t* CheckAndUpgrade(const QString& workCopy)
{
    Connection db;
    Status st = db.Open(workCopy);
    if (!st) {
        QLOG_INFO("restore: the chosen file cannot be opened: (%d) %s", st.code, qUtf8Printable(st.message));
        // Any other open failure is reported as a damaged file.
        return st.code == 26 /* not a database */ ? kRestoreNotDatabaseText : kRestoreDamagedText;
    }
    const char16_t* refusal = nullptr;
    const platform::db::QueryResult check = db.Query(QStringLiteral("PRAGMA quick_check"));
    // quick_check returns a single row "ok" when it finds nothing wrong. A failed query, several
    // rows of problems, or any other text counts as damage.
    if (!check.status || check.rows.size() != 1 || check.rows.value(0, 0).toString() != u"ok") {
        QLOG_INFO("restore: the chosen file fails its integrity check");
        refusal = kRestoreDamagedText;
    }
    if (!refusal) {
        const platform::db::QueryResult tables =
            db.Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        QStringList names;
        // When the query fails the list stays empty, so the first required table is reported
        // missing and the file is refused as not this client's database.
        for (int i = 0; tables.status && i < tables.rows.size(); ++i) {
            names << tables.rows.text(i, u"name");
        }
        for (const QString& required : RequiredTables()) {
            if (!names.contains(required, Qt::CaseInsensitive)) {
                QLOG_INFO("restore: the chosen file has no table %s", qUtf8Printable(required));
                refusal = kRestoreNotDatabaseText;
                break;
            }
        }
    }
    // The upgrade runs only on a file that passed every check, and only on the working copy.
    if (!refusal && !UpgradeRestoredDatabase(db)) {
        refusal = kRestoreFailedText;
    }
    // Closed before returning, so the caller can rename or delete the copy.
    db.Close();
    return refusal;
}

} // namespace

QString RestoreBackupPath()
{
    return g_strDbFilePath + QStringLiteral(".bak");
}

DatabaseCommandResult BackupDatabase(const QString& targetPath)
{
    // Absolute paths are compared so that a relative path naming the live file is refused as well.
    if (targetPath.isEmpty() || QFileInfo(targetPath).absoluteFilePath() == QFileInfo(g_strDbFilePath).absoluteFilePath()) {
        return Result(false, kBackupFailedText);
    }
    LocalDatabaseSession session;
    if (!session) {
        return Result(false, kBackupFailedText);
    }
    const Status st = session.connection().BackupInto(targetPath);
    if (!st) {
        LogDatabaseError("BackupDatabase", st);
        return Result(false, kBackupFailedText);
    }
    return Result(true, kBackupDoneText);
}

DatabaseCommandResult RestoreDatabase(const QString& chosenPath, const std::function<void()>& refreshPage)
{
    if (!g_pConnection || !QFileInfo(chosenPath).isFile()) {
        return Result(false, kRestoreFailedText);
    }
    if (IsAccessFile(chosenPath)) {
        return Result(false, kRestoreAccessFileText);
    }
    // The header check runs before anything is copied, so a non-database file costs no copy.
    if (!platform::db::HasDatabaseHeader(chosenPath)) {
        return Result(false, kRestoreNotDatabaseText);
    }
    // The file is replaced between uses: no other thread may have it open meanwhile, and the
    // calling thread must not be in the middle of one.
    if (g_pConnection->IsOpen()) {
        return Result(false, kRestoreFailedText);
    }
    // Held from here until the swap is done, and unlocked before refreshPage, which reads the
    // database again.
    auto reserved = g_pConnection->Reserve();

    const QString live = g_strDbFilePath;
    // A sibling of the live file, so the final rename stays inside one folder.
    const QString work = core::UniqueSiblingPath(live, QLatin1StringView(".restore-"));
    // The copy keeps the chosen file's mode: make it the owner's alone before anything is
    // read into it or it becomes the live file.
    if (!QFile::copy(chosenPath, work) ||
        !QFile::setPermissions(work, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        QFile::remove(work);
        return Result(false, kRestoreFailedText);
    }
    if (const char16_t* refusal = CheckAndUpgrade(work)) {
        RemoveWithJournal(work);
        return Result(false, refusal);
    }
    // Skipped when no live file exists. An existing .bak is overwritten, so only the file replaced
    // by the latest restore is kept.
    if (QFileInfo::exists(live) && !core::CopyFileOver(live, RestoreBackupPath())) {
        QLOG_INFO("restore: the current file cannot be kept as .bak");
        RemoveWithJournal(work);
        return Result(false, kRestoreFailedText);
    }
    // One rename replaces the live file, so no moment exists without a file at that path.
    if (!core::RenameOver(work, live)) {
        RemoveWithJournal(work);
        return Result(false, kRestoreFailedText);
    }
    reserved.unlock();
    if (refreshPage) {
        refreshPage();
    }
    return Result(true, kRestoreDoneText);
}

} // namespace shell
