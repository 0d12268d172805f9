// Backup and restore of the local database file.
#include "DbTestSupport.h"

#include "shell/db/ContactStatements.h"
#include "shell/db/DatabaseBackup.h"
#include "shell/db/GroupStatements.h"
#include "shell/db/GroupTree.h"

#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include <sys/stat.h>

using namespace shell;
using dbtest::Shell;

namespace {

// Each test starts from a live database at m_path that holds one group and one contact named
// "Live"; backups and restores are checked against those rows.
class BackupRestoreTest : public dbtest::DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // The fixture's own connection is closed again before the test body runs, so the backup
        // and restore code sees no open connection from the setup.
        platform::db::Connection db;
        ASSERT_TRUE(db.Open(m_path));
        ASSERT_TRUE(InsertGroup(db, QStringLiteral("现有组"), QStringLiteral("acme"), 0));
        ContactColumns c;
        c.name = QStringLiteral("Live");
        ASSERT_TRUE(InsertContact(db, c));
        db.Close();
    }

    // The old-shape schema plus any `extraSql` goes into saved.mdb, so a test can add, for
    // example, a trigger that makes the later upgrade fail.
    QString MakeOldFile(const QString& extraSql = {})
    {
        const QString path = FilePath("saved.mdb");
        EXPECT_TRUE(platform::db::CreateDatabaseFile(path, dbtest::OldShapeScript() + extraSql));
        return path;
    }

    // Restores and checks that the live file is byte-identical and no stray file is left.
    void ExpectRefused(const QString& chosen, const char16_t* message)
    {
        // The live bytes are taken before the restore so the check below can prove a refused
        // restore wrote nothing to the live file.
        const QByteArray live = testsupport::ReadAll(m_path);
        bool refreshed = false;
        // The refresh callback only raises a flag: a refused restore must never call it.
        const DatabaseCommandResult r = RestoreDatabase(chosen, [&] { refreshed = true; });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromUtf16(message));
        EXPECT_FALSE(refreshed);
        EXPECT_EQ(testsupport::ReadAll(m_path), live);
        EXPECT_FALSE(QFile::exists(RestoreBackupPath()));
        // The only entry left that matches sms.dll* is the live file itself, so a refused restore
        // leaves no .bak and no temporary sibling.
        const QStringList left = QDir(m_dir.path()).entryList({QStringLiteral("sms.dll*")}, QDir::Files);
        EXPECT_EQ(left, QStringList{QStringLiteral("sms.dll")});
    }
};

TEST_F(BackupRestoreTest, BackupWhileAnotherConnectionWritesIsAValidDatabase)
{
    // This connection holds an open write transaction while the backup runs. BEGIN IMMEDIATE takes
    // the write lock at once, so the backup has to copy around a pending writer.
    platform::db::Connection writer;
    ASSERT_TRUE(writer.Open(m_path));
    ASSERT_TRUE(writer.Execute(QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_TRUE(writer.Execute(QStringLiteral("INSERT INTO Msg(M_Name) VALUES ('uncommitted')")));

    const QString target = FilePath("backup.mdb");
    const DatabaseCommandResult r = BackupDatabase(target);
    // The rollback comes after the backup, so the uncommitted row never reaches the live file. A
    // backup whose Msg table holds only "Live" therefore copied only committed data.
    ASSERT_TRUE(writer.Execute(QStringLiteral("ROLLBACK")));
    writer.Close();

    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("数据备份成功！"));
    EXPECT_EQ(Shell(target, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    EXPECT_EQ(Shell(target, QStringLiteral("SELECT M_Name FROM Msg;")), QStringLiteral("Live"));
    EXPECT_EQ(Shell(target, QStringLiteral("PRAGMA journal_mode;")), QStringLiteral("delete"));
    // The group and other read bits must both be clear on the backup file.
    EXPECT_EQ(QFile::permissions(target) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_F(BackupRestoreTest, FailedBackupIsReportedAndLeavesNoFile)
{
    // The target's folder is a regular file.
    const QString blocker = FilePath("plain");
    ASSERT_TRUE(testsupport::WriteAll(blocker, "x"));
    // This target can never be created because its parent path is a plain file, so the backup has
    // to fail and leave nothing behind.
    const DatabaseCommandResult r = BackupDatabase(blocker + QStringLiteral("/backup.mdb"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("数据备份失败，请重新尝试！"));
    EXPECT_FALSE(BackupDatabase(m_path).ok);  // never over the live file itself
    // The backup source follows this global; pointing it at a file that does not exist must fail
    // without creating the target.
    g_strDbFilePath = FilePath("missing.dll");
    EXPECT_FALSE(BackupDatabase(FilePath("b.mdb")).ok);
    EXPECT_FALSE(QFile::exists(FilePath("b.mdb")));
}

TEST_F(BackupRestoreTest, RestoreUpgradesKeepsOneBakAndRefreshesAfterTheSwap)
{
    // The pre-restore live bytes are kept so the test can check that they end up, unchanged, in
    // the .bak file.
    const QByteArray original = testsupport::ReadAll(m_path);
    const QString chosen = MakeOldFile();
    const QByteArray chosenBytes = testsupport::ReadAll(chosen);
    QTreeWidget tree;
    int refreshes = 0;
    // The refresh rebuilds the tree from the database. Because it runs after the swap, the tree
    // must show the restored file's groups and not the fixture's group.
    const auto refresh = [&] {
        ++refreshes;
        tree.clear();
        ASSERT_TRUE(FillGroupTree(&tree));
        tree.expandAll();
    };
    DatabaseCommandResult r = RestoreDatabase(chosen, refresh);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("数据还原成功！"));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(testsupport::ReadAll(RestoreBackupPath()), original);
    EXPECT_EQ(testsupport::ReadAll(chosen), chosenBytes);  // the chosen file itself is not touched
    // These rows come from the old-shape script, carried through the upgrade with their IDs
    // unchanged.
    EXPECT_EQ(Shell(m_path, QStringLiteral("SELECT ID, M_Name FROM Msg ORDER BY ID;")),
              QStringLiteral("5|Zhao\n9|Li\n10|Qian\n11|Sun"));
    // The page saw the restored groups.
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    // The restored file gives one top-level item with two child groups. expandAll in the refresh
    // is what makes the isExpanded check hold.
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    EXPECT_EQ(QFile::permissions(m_path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // A second restore keeps the file the first one put in place as the only .bak.
    const QByteArray first = testsupport::ReadAll(m_path);
    // On a second restore the .bak is replaced by the file the first restore put in place, so
    // exactly two sms.dll* files remain.
    r = RestoreDatabase(chosen, refresh);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(testsupport::ReadAll(RestoreBackupPath()), first);
    const QStringList left = QDir(m_dir.path()).entryList({QStringLiteral("sms.dll*")}, QDir::Files);
    EXPECT_EQ(left, (QStringList{QStringLiteral("sms.dll"), QStringLiteral("sms.dll.bak")}));
}

// The restored file is the owner's alone, whatever mode the chosen file had.
TEST_F(BackupRestoreTest, RestoredFileHasMode0600)
{
    const QString chosen = MakeOldFile();
    // The chosen file is made world-readable so the check shows that the restore sets its own mode
    // and does not copy the source's mode.
    ASSERT_EQ(::chmod(QFile::encodeName(chosen).constData(), 0644), 0);
    ASSERT_TRUE(RestoreDatabase(chosen, {}).ok);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(m_path).constData(), &st), 0);
    // Only the owner read and write bits may be set on the live file; the .bak only has to have no
    // group or other bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(RestoreBackupPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(BackupRestoreTest, FilesThatAreNoClientDatabaseAreRefused)
{
    const QString garbage = FilePath("garbage.mdb");
    // 8192 bytes of a single value cannot carry an SQLite header, so the file is refused as not
    // being a database.
    ASSERT_TRUE(testsupport::WriteAll(garbage, QByteArray(8192, '\x5a')));
    ExpectRefused(garbage, kRestoreNotDatabaseText);

    QByteArray jet(4096, '\0');
    // A file that starts with the Access Jet header gets its own message, different from the one
    // for unknown files.
    jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
    const QString access = FilePath("access.mdb");
    ASSERT_TRUE(testsupport::WriteAll(access, jet));
    ExpectRefused(access, kRestoreAccessFileText);

    const QString other = FilePath("other.mdb");
    // This is a valid SQLite file with a Msg table but none of the client's other schema, so it is
    // refused as not being the client's database.
    ASSERT_TRUE(platform::db::CreateDatabaseFile(other, QStringLiteral("CREATE TABLE Msg (ID INTEGER);")));
    ExpectRefused(other, kRestoreNotDatabaseText);

    // A path that does not exist ends with the general failure text.
    ExpectRefused(FilePath("nosuch.mdb"), kRestoreFailedText);
}

TEST_F(BackupRestoreTest, DamagedFileIsRefused)
{
    const QString damaged = FilePath("damaged.mdb");
    ASSERT_TRUE(QFile::copy(MakeOldFile(), damaged));
    // Overwrite the inside of the second page (the first table's data) with noise.
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The offset skips the first 4096-byte page and the 8-byte header of the second. 4000 bytes of
    // 0xff end at 8104, still inside the second page, so the file header stays valid while the
    // table data is destroyed.
    ASSERT_TRUE(f.seek(4096 + 8));
    f.write(QByteArray(4000, '\xff'));
    f.close();
    ExpectRefused(damaged, kRestoreDamagedText);
}

TEST_F(BackupRestoreTest, FailureMidUpgradeLeavesTheLiveFileUnchanged)
{
    // The trigger aborts every UPDATE on Custom_F, so the restore's upgrade fails part way. The
    // live file must stay byte-identical and no stray file may be left.
    const QString chosen = MakeOldFile(QStringLiteral(
        "CREATE TRIGGER stop BEFORE UPDATE ON Custom_F BEGIN SELECT RAISE(ABORT, 'injected'); END;"));
    ExpectRefused(chosen, kRestoreFailedText);
}

} // namespace
