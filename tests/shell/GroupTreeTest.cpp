// The group tree fill and the custom-field definitions.
#include "DbTestSupport.h"

#include "shell/db/CustomFields.h"
#include "shell/db/GroupStatements.h"
#include "shell/db/GroupTree.h"

#include <QTreeWidget>

using namespace shell;

namespace {

// "name(id)[children]" of a subtree, depth first.
QString Shape(const QTreeWidgetItem* item)
{
    // Builds "name(id)" from column 0 and GroupIdOf, then appends the children's shapes in
    // brackets, so the whole expected tree can be checked with one string compare; for example, a
    // root holding one group g with ID 1 gives "所有联系人(-1)[g(1)]".
    QString out = item->text(0) + QStringLiteral("(%1)").arg(GroupIdOf(item));
    if (item->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i) {
            children << Shape(item->child(i));
        }
        out += QLatin1Char('[') + children.join(u',') + QLatin1Char(']');
    }
    return out;
}

QString TreeShape(const QTreeWidget& tree)
{
    QStringList tops;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        // Top-level items are joined with ';', so a group that wrongly sits beside the root,
        // rather than under it, shows up as a second top-level part.
        tops << Shape(tree.topLevelItem(i));
    }
    return tops.join(u';');
}

class GroupTreeTest : public dbtest::DbFixture {
protected:
    // Rows go in out of name order on purpose; IDs follow the insert order.
    void AddGroups(const QList<std::pair<const char16_t*, qint64>>& groups)
    {
        platform::db::Connection db;
        ASSERT_TRUE(db.Open(m_path));
        // Rows are inserted in list order, so the first pair gets ID 1, the second ID 2, and so
        // on; a failed ASSERT here returns only from this helper.
        for (const auto& [name, parent] : groups) {
            ASSERT_TRUE(InsertGroup(db, QString::fromUtf16(name), QStringLiteral("acme"), parent));
        }
        db.Close();
    }
    QTreeWidget tree;
};

TEST_F(GroupTreeTest, EmptyTableGivesOnlyTheRoot)
{
    ASSERT_TRUE(FillGroupTree(&tree, QString()));
    // The root alone, with ID -1, is still added when there are no groups.
    EXPECT_EQ(TreeShape(tree), QStringLiteral("所有联系人(-1)"));
}

TEST_F(GroupTreeTest, ThreeLevelsComeDepthFirstInNameOrder)
{
    AddGroups({{u"b", 0},    // 1
               {u"a", 0},    // 2
               {u"b2", 1},   // 3
               {u"B1", 1},   // 4 (names compare without regard to case)
               {u"a1", 2},   // 5
               {u"x", 3},    // 6
               {u"c", 4},    // 7
               {u"lost", 99}});  // 8: its parent exists nowhere, so it is not shown
    // Expected order: a(2) comes before b(1), and B1(4) before b2(3), though both were inserted
    // later; lost(8) is absent from the result.
    ASSERT_TRUE(FillGroupTree(&tree));
    EXPECT_EQ(TreeShape(tree), QStringLiteral("所有联系人(-1)[a(2)[a1(5)],b(1)[B1(4)[c(7)],b2(3)[x(6)]]]"));
}

TEST_F(GroupTreeTest, RestoredCycleIsShownOnceWithoutHanging)
{
    // An older file whose T_Group.ID is no key: a second row with ID 1 sits under group 2,
    // which sits under group 1, and a row points at itself.
    const QString path = FilePath("cycle.dll");
    // The table is created without a key on ID, so duplicate IDs, a self-parented row and a row
    // with ID 0 can all be stored.
    ASSERT_TRUE(platform::db::CreateDatabaseFile(path, QStringLiteral(
        "CREATE TABLE T_Group (ID INTEGER, GroupName TEXT, GroupUID TEXT, G_UPID INTEGER, G_Code TEXT);"
        "INSERT INTO T_Group VALUES (1, 'A', 'u', 0, ''), (2, 'B', 'u', 1, ''), (1, 'C', 'u', 2, ''),"
        " (3, 'D', 'u', 3, ''), (3, 'E', 'u', 0, ''), (0, 'Z', 'u', 0, '');")));
    // Points FillGroupTree at this file instead of the fixture's database.
    g_strDbFilePath = path;
    ASSERT_TRUE(FillGroupTree(&tree));
    // The second row with ID 1 (C) and the self-parented D do not appear; the first E(3) and the
    // ID-0 row Z sit under the root.
    EXPECT_EQ(TreeShape(tree), QStringLiteral("所有联系人(-1)[A(1)[B(2)],E(3),Z(0)]"));
}

TEST_F(GroupTreeTest, UsesTheCallersOpenConnectionAndLeavesItOpen)
{
    AddGroups({{u"g", 0}});
    ASSERT_TRUE(OpenLocalDatabase());
    ASSERT_TRUE(FillGroupTree(&tree));
    // FillGroupTree must reuse the global connection already opened by OpenLocalDatabase and must
    // not close it.
    EXPECT_TRUE(g_pConnection->IsOpen());
    g_pConnection->Close();
    EXPECT_FALSE(g_pConnection->IsOpen());
    EXPECT_EQ(TreeShape(tree), QStringLiteral("所有联系人(-1)[g(1)]"));
}

TEST_F(GroupTreeTest, UnreadableDatabaseLeavesTheTreeAsItWas)
{
    g_strDbFilePath = FilePath("missing.dll");
    EXPECT_FALSE(FillGroupTree(&tree).ok);
    // On failure not even the root is added, and no connection is left open.
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_FALSE(g_pConnection->IsOpen());
    // The list starts with one entry so the test can show that a failed load empties it.
    std::vector<CustomFieldDef> fields{CustomFieldDef(1, "x", "y", "z")};
    EXPECT_FALSE(LoadCustomFields(fields).ok);
    EXPECT_TRUE(fields.empty());
}

TEST_F(GroupTreeTest, CustomFieldsLoadInDisplayOrder)
{
    std::vector<CustomFieldDef> fields;
    ASSERT_TRUE(LoadCustomFields(fields));
    ASSERT_EQ(fields.size(), 19u);
    EXPECT_EQ(fields[0], CustomFieldDef(1, QStringLiteral("M_Name"), QStringLiteral("姓名"), QStringLiteral("是")));
    EXPECT_EQ(fields[1].C_Custom, QStringLiteral("M_Sex"));
    EXPECT_EQ(fields[2].C_Custom, QStringLiteral("M_Handset"));
    EXPECT_EQ(fields[3].C_Custom, QStringLiteral("M_CallName"));
    EXPECT_EQ(fields[18].C_Custom, QStringLiteral("M_custom5"));
    for (size_t i = 0; i < fields.size(); ++i) {
        // The fixture database numbers its 19 display orders 1 to 19, so each order equals its
        // index plus one.
        EXPECT_EQ(fields[i].order, static_cast<int>(i) + 1);
    }

    // A NULL name reads as empty and a NULL order as 0 (first).
    platform::db::Connection db;
    ASSERT_TRUE(db.Open(m_path));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Custom_F SET C_Name = NULL, C_ShowOrder = NULL WHERE C_ID = 14")));
    db.Close();
    ASSERT_TRUE(LoadCustomFields(fields));
    // Once its order reads as 0, row 14 (M_custom1) sorts to the front.
    EXPECT_EQ(fields[0], CustomFieldDef(0, QStringLiteral("M_custom1"), QString(), QStringLiteral("是")));
}

} // namespace
