// The build tool that creates the installation's database file.
#include "DbTestSupport.h"

#include <QFile>
#include <QFileInfo>

using dbtest::Shell;

namespace {

// Path of the database tool inside the build's binary directory; every test that runs it starts
// the built executable as a separate process.
QString Tool()
{
    return testsupport::BinaryDir() + QStringLiteral("/tools/make_database/make_database");
}

// Checks a database file against the layout the installation ships: owner-only permissions, the
// seven tables, the first custom fields, empty contact and category tables, the rollback journal
// and the Msg column types.
void ExpectShippedDatabase(const QString& path)
{
    ASSERT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
    // Qt reports the current user's bits in ReadUser and WriteUser, so these are masked out first.
    // What is left must be exactly owner read and write, with no group, other or execute bits.
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Tables whose names start with sqlite, such as the sqlite_sequence table that AUTOINCREMENT
    // creates, are left out. The sort ignores case, so mobileSegment falls between Custom_F and
    // Msg.
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                         "'sqlite%' ORDER BY name COLLATE NOCASE;")),
              QStringLiteral("BlackSim\nCustom_F\nmobileSegment\nMsg\nSmsWords\nT_Group\nW_Group"));
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT group_concat(C_Custom, ' ') FROM "
                                         "(SELECT C_Custom FROM Custom_F ORDER BY C_ShowOrder LIMIT 3);")),
              QStringLiteral("M_Name M_Sex M_Handset"));
    // The result 19|1|19|19 means 19 rows whose show orders are 1 to 19, each used once.
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT COUNT(*), MIN(C_ShowOrder), MAX(C_ShowOrder), "
                                         "COUNT(DISTINCT C_ShowOrder) FROM Custom_F;")),
              QStringLiteral("19|1|19|19"));
    // The five custom fields are the rows 14 to 18 that the field-rename command allows.
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT group_concat(C_ID) FROM Custom_F WHERE C_Custom LIKE 'M_custom_';")),
              QStringLiteral("14,15,16,17,18"));
    // Counts can't be negative, so a sum of 0 means both W_Group and Msg are empty.
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT (SELECT COUNT(*) FROM W_Group) + (SELECT COUNT(*) FROM Msg);")),
              QStringLiteral("0"));
    EXPECT_EQ(Shell(path, QStringLiteral("PRAGMA journal_mode;")), QStringLiteral("delete"));
    // Text compares without regard to case; Msg.GID is text; IDs are never reused.
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT type FROM pragma_table_info('Msg') WHERE name = 'GID';")),
              QStringLiteral("TEXT"));
    // The text stored in sqlite_master is the CREATE statement as written, so this match depends
    // on that clause's exact spacing.
    EXPECT_TRUE(Shell(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Msg';"))
                    .contains(QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT")));
}

class DatabaseToolTest : public dbtest::DbFixture {};

TEST_F(DatabaseToolTest, CreatesThePrivateDatabaseFile)
{
    // Removes the fixture's file so that the tool has to create the database and can't pass by
    // finding one already there.
    QFile::remove(m_path);
    // The target path is the tool's only argument; stderr is printed when the exit code is not 0.
    const auto r = testsupport::RunProcess(Tool(), {m_path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    ExpectShippedDatabase(m_path);
    // The number segments come from a later build step (tools/make_segments).
    EXPECT_EQ(Shell(m_path, QStringLiteral("SELECT COUNT(*) FROM mobileSegment;")), QStringLiteral("0"));
}

TEST_F(DatabaseToolTest, TheBuildStagedOne)
{
    // The staged copy under stage/lib must pass the same checks; despite its .dll suffix it is the
    // database file.
    ExpectShippedDatabase(testsupport::BinaryDir() + QStringLiteral("/stage/lib/sms.dll"));
}

TEST_F(DatabaseToolTest, FailsWhenTheFolderIsAFile)
{
    // A plain file stands where the folder of sms.dll should be, so the tool can't create its
    // target.
    const QString blocker = FilePath("plain");
    ASSERT_TRUE(testsupport::WriteAll(blocker, "x"));
    const auto r = testsupport::RunProcess(Tool(), {blocker + QStringLiteral("/sms.dll")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.err.isEmpty());
    // The failed run must not have changed the file that was in the way.
    EXPECT_EQ(testsupport::ReadAll(blocker), QByteArray("x"));
}

} // namespace
