// The schema upgrade of restored files.
#include "DbTestSupport.h"

#include "shell/db/BirthdayFormat.h"
#include "shell/db/CustomFields.h"
#include "shell/db/SchemaUpgrade.h"

using namespace shell;
using dbtest::Shell;

namespace {

class UpgradeTest : public dbtest::DbFixture {
protected:
    // Creates a file in the old schema from the test support script.
    QString MakeOldFile()
    {
        const QString path = FilePath("old.mdb");
        EXPECT_TRUE(platform::db::CreateDatabaseFile(path, dbtest::OldShapeScript()));
        return path;
    }
    // The connection is closed only after a successful open; when the open fails, its status is
    // returned without an upgrade.
    platform::db::Status Upgrade(const QString& path)
    {
        platform::db::Connection db;
        platform::db::Status st = db.Open(path);
        if (st) {
            st = UpgradeRestoredDatabase(db);
            db.Close();
        }
        return st;
    }
};

TEST_F(UpgradeTest, OldShapeReachesTheCurrentSchemaKeepingUniqueIds)
{
    const QString path = MakeOldFile();
    // In the old file IDs 5 and 9 are unique, while a second 5 and a NULL get 10 and 11, one past
    // the highest ID, 9. Numeric birthdays are rewritten as dates, and other text is kept.
    ASSERT_TRUE(Upgrade(path));
    // Unique IDs stay, the repeated 5 and the NULL are numbered after the highest.
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT ID, M_Name, GID, M_Birthday FROM Msg ORDER BY ID;")),
              QStringLiteral("5|Zhao|1|1980-05-07\n9|Li|2|2001-02-03\n10|Qian|0|1990-01-02\n11|Sun|2|生日不详"));
    // ID becomes the INTEGER primary key (pk 1), and M_CallName is added as VARCHAR(20).
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT name, type, pk FROM pragma_table_info('Msg') "
                                         "WHERE name IN ('ID', 'M_CallName');")),
              QStringLiteral("ID|INTEGER|1\nM_CallName|VARCHAR(20)|0"));
    // The old indexes are gone; the table's own are in place.
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name;")),
              QStringLiteral("ix_Msg_Group\nix_Msg_Handset\nix_Msg_Name"));
    // The form of address has its field at order 4, the others moved behind it.
    std::vector<CustomFieldDef> fields;
    platform::db::Connection db;
    ASSERT_TRUE(db.Open(path));
    ASSERT_TRUE(ReadCustomFields(db, fields));
    // New contacts get IDs after the highest, never a reused one.
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO Msg(M_Name) VALUES ('Zhou')")));
    // The highest ID after the upgrade is 11, so the next insert gets 12.
    EXPECT_EQ(db.LastInsertId(), 12);
    db.Close();
    ASSERT_EQ(fields.size(), 19u);
    QStringList order;
    for (const CustomFieldDef& f : fields) {
        order << QStringLiteral("%1:%2").arg(f.order).arg(f.C_Custom);
    }
    EXPECT_EQ(order.join(u' '),
              QStringLiteral("1:M_Name 2:M_Sex 3:M_Handset 4:M_CallName 5:M_Birthday 6:M_IDCard 7:M_Phone 8:M_Email "
                             "9:M_QQ 10:M_Addr 11:M_IncN 12:M_Job 13:M_Integral 14:M_Else 15:M_custom1 16:M_custom2 "
                             "17:M_custom3 18:M_custom4 19:M_custom5"));
    // The form-of-address row has C_ID 19, which follows the existing rows.
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT C_ID, C_Name, C_ShowFlag FROM Custom_F WHERE C_Custom = 'M_CallName';")),
              QStringLiteral("19|称呼|是"));
    EXPECT_EQ(Shell(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
}

// The upgrade must be idempotent: a second run on an upgraded file, and a run on the fixture's
// current file (m_path), must leave identical dumps.
TEST_F(UpgradeTest, SecondUpgradeAndCurrentFileChangeNothing)
{
    const QString path = MakeOldFile();
    ASSERT_TRUE(Upgrade(path));
    const QString once = Shell(path, QStringLiteral(".dump"));
    ASSERT_TRUE(Upgrade(path));
    EXPECT_EQ(Shell(path, QStringLiteral(".dump")), once);

    const QString current = Shell(m_path, QStringLiteral(".dump"));
    ASSERT_TRUE(Upgrade(m_path));
    EXPECT_EQ(Shell(m_path, QStringLiteral(".dump")), current);
}

TEST_F(UpgradeTest, FailureMidwayLeavesTheFileAsItWas)
{
    const QString path = MakeOldFile();
    // The Custom_F orders are written after the contact table was rebuilt.
    ASSERT_EQ(Shell(path, QStringLiteral("CREATE TRIGGER stop BEFORE UPDATE ON Custom_F "
                                         "BEGIN SELECT RAISE(ABORT, 'injected'); END;")),
              QString());
    const QString before = Shell(path, QStringLiteral(".dump"));
    const platform::db::Status st = Upgrade(path);
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.message, QStringLiteral("injected"));
    EXPECT_EQ(Shell(path, QStringLiteral(".dump")), before);
}

TEST_F(UpgradeTest, ContactTableWithoutIdGetsOne)
{
    const QString path = FilePath("noid.mdb");
    ASSERT_TRUE(platform::db::CreateDatabaseFile(path, dbtest::OldShapeScript()));
    // Removes the ID index and column and adds an Extra column that the rebuild must carry over.
    ASSERT_EQ(Shell(path, QStringLiteral("DROP INDEX ID; ALTER TABLE Msg DROP COLUMN ID; "
                                         "ALTER TABLE Msg ADD COLUMN Extra TEXT; UPDATE Msg SET Extra = 'e' || M_Name;")),
              QString());
    ASSERT_TRUE(Upgrade(path));
    // Rows without an ID are numbered from 1, and Extra keeps its values.
    EXPECT_EQ(Shell(path, QStringLiteral("SELECT ID, M_Name, Extra FROM Msg ORDER BY ID;")),
              QStringLiteral("1|Zhao|eZhao\n2|Qian|eQian\n3|Sun|eSun\n4|Li|eLi"));
}

TEST(BirthdayFormatTest, RewritesNumericDatesAndKeepsTheRest)
{
    // Slash or dash dates are zero-padded to YYYY-MM-DD, and surrounding spaces are trimmed ("
    // 99/1/2 " gives "0099-01-02"). Compact digits, two or four parts, letters, empty text and a
    // full-width digit are rejected.
    const std::pair<const char*, const char*> cases[] = {
        {"1980/5/7", "1980-05-07"}, {"2013-2-5", "2013-02-05"}, {"2013/02/05", "2013-02-05"},
        {" 99/1/2 ", "0099-01-02"}, {"20130205", nullptr},      {"生日不详", nullptr},
        {"1980/5", nullptr},        {"a/b/c", nullptr},          {"1980/5/7/1", nullptr},
        {"", nullptr},              {"1980-5-７", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        // The sentinel shows that a rejected input leaves the output untouched.
        QString out = QStringLiteral("unchanged");
        const bool ok = NormalizeBirthday(QString::fromUtf8(text), &out);
        EXPECT_EQ(ok, expected != nullptr) << text;
        EXPECT_EQ(out, expected ? QString::fromUtf8(expected) : QStringLiteral("unchanged")) << text;
    }
}

} // namespace
