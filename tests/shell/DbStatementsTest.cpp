// Every statement form over the local tables, with bound values, and the text rules the
// address book relies on.
#include "DbTestSupport.h"

#include "shell/db/ContactStatements.h"
#include "shell/db/CustomFields.h"
#include "shell/db/GroupStatements.h"
#include "shell/db/ListStatements.h"

#include <functional>

using namespace shell;
using platform::db::Connection;
using platform::db::QueryResult;

namespace {

// Text shaped to close a quoted literal and start a second statement. The tests below check that
// it is stored and matched exactly as written, and that no table is dropped.
const QString kInjection = QStringLiteral("x'); DROP TABLE Msg;--");

// Builds a contact with a fixed UID, sex and integral. custom[4] holds "c5", which the recipient
// query reads back as M_custom5. gid is text, so the default "0" is the group ID as a string.
ContactColumns Contact(const QString& name, const QString& handset, const QString& gid = QStringLiteral("0"))
{
    ContactColumns c;
    c.uid = QStringLiteral("acme");
    c.gid = gid;
    c.name = name;
    c.handset = handset;
    c.sex = QStringLiteral("男");
    c.integral = 12;
    c.custom[4] = QStringLiteral("c5");
    return c;
}

// Only the group is optional. std::nullopt leaves the group out of the filter, while an empty
// QString still adds a GID condition that matches no contact.
AdvancedSearchFields Search(std::optional<QString> group, const QString& name = {}, const QString& mobile = {},
                            const QString& address = {})
{
    AdvancedSearchFields f;
    f.groupId = std::move(group);
    f.name = name;
    f.mobile = mobile;
    f.address = address;
    return f;
}

class DbStatementsTest : public dbtest::DbOpenFixture {
protected:
    void SetUp() override
    {
        // The base SetUp opens db and must run first. Rows get IDs in insertion order, and the
        // tests rely on them: groups 1 to 3, contacts Wang 1, ann 2, Bob 3, O'Neil 4, blacklist
        // entries 1 and 2, phrases 1 and 2.
        DbOpenFixture::SetUp();
        // Groups 1 家人, 2 Family under 1, 3 同事; four contacts.
        ASSERT_TRUE(InsertGroup(db, QStringLiteral("家人"), QStringLiteral("acme"), 0));
        ASSERT_TRUE(InsertGroup(db, QStringLiteral("Family"), QStringLiteral("acme"), 1));
        ASSERT_TRUE(InsertGroup(db, QStringLiteral("同事"), QStringLiteral("acme"), 0));
        ASSERT_TRUE(InsertContact(db, Contact(QStringLiteral("Wang"), QStringLiteral("13900000001"), "1")));
        ASSERT_TRUE(InsertContact(db, Contact(QStringLiteral("ann"), QStringLiteral("13900000002"), "3")));
        ASSERT_TRUE(InsertContact(db, Contact(QStringLiteral("Bob"), QStringLiteral("13900000003"))));
        ASSERT_TRUE(InsertContact(db, Contact(QStringLiteral("O'Neil"), QStringLiteral("13900000004"), "1")));
        // The letters are uppercase so that a lowercase lookup can show that blacklist matches
        // ignore case.
        ASSERT_TRUE(InsertBlacklistNumber(db, QStringLiteral("13700000001")));
        ASSERT_TRUE(InsertBlacklistNumber(db, QStringLiteral("+86ABC")));
        // Phrase 1 is the own phrase of kind 0 and phrase 2 belongs to another owner with kind 3;
        // the filters below tell them apart by these two values.
        ASSERT_TRUE(InsertPhrase(db, QStringLiteral("新年好"), 0, QString::fromLatin1(kOwnPhraseUid)));
        ASSERT_TRUE(InsertPhrase(db, QStringLiteral("生日快乐"), 3, QStringLiteral("other")));
        // Phrase categories are inserted directly. 节日 has 祝福 (W_ID 3) as its parent, so asking for
        // the children of 3 returns only 节日.
        ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO W_Group(W_ID, W_Name, W_UPID, UID, W_Code) VALUES "
                                              "(3, '祝福', 0, 'sys', 'a'), (4, '节日', 3, 'sys', 'b')")));
        // The segment is the first seven digits shared by all four fixture handsets.
        ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO mobileSegment VALUES ('1390000', '010', '北京', '北京')")));
    }

    // Runs a query and joins the values of one column with '|'. With no column name it reads the
    // first column by position, for expressions that have no name. A failed query is flagged
    // through EXPECT, and no rows give an empty string.
    QString Column(const QString& sql, const char* column = nullptr)
    {
        const QueryResult r = db.Query(sql);
        EXPECT_TRUE(r.status) << qPrintable(r.status.message);
        QStringList values;
        for (int i = 0; i < r.rows.size(); ++i) {
            values << (column ? r.rows.text(i, QString::fromLatin1(column)) : r.rows.value(i, 0).toString());
        }
        return values.join(u'|');
    }
    // Adds "<failed>" in front when the query failed. A failure then never equals an expected
    // value, even an empty one such as an expected miss.
    static QString Names(const QueryResult& r, const char* column = "M_Name")
    {
        QStringList values;
        for (int i = 0; i < r.rows.size(); ++i) {
            values << r.rows.text(i, QString::fromLatin1(column));
        }
        return (r.status ? QString() : QStringLiteral("<failed>")) + values.join(u'|');
    }
};

TEST_F(DbStatementsTest, QueriesReturnTheirRows)
{
    struct Case {
        const char* what;
        std::function<QueryResult(Connection&)> query;
        const char* column;
        QString expected;
    };
    // Names read back with ’ because the apostrophe is stored that way. The sort ignores case, so
    // ann comes before Bob. With 3 rows per page, page 2 holds only the fourth contact, Wang.
    const Case cases[] = {
        {"all contacts by name", [](Connection& c) { return SelectContacts(c, {}); }, "M_Name",
         QStringLiteral("ann|Bob|O’Neil|Wang")},
        {"one group", [](Connection& c) { return SelectContacts(c, GroupFilter(1)); }, "M_Name",
         QStringLiteral("O’Neil|Wang")},
        {"root is everyone", [](Connection& c) { return SelectContacts(c, GroupFilter(-1)); }, "M_Name",
         QStringLiteral("ann|Bob|O’Neil|Wang")},
        {"page 2 of 3 rows", [](Connection& c) { return SelectContactPage(c, {}, 2, 3); }, "M_Name",
         QStringLiteral("Wang")},
        {"by ID", [](Connection& c) { return SelectContactById(c, 3); }, "M_Name", QStringLiteral("Bob")},
        {"recipients of groups 1 and 3",
         [](Connection& c) { return SelectRecipientContacts(c, GroupListFilter({QStringLiteral("1"), QStringLiteral("3")})); },
         "M_Name", QStringLiteral("ann|O’Neil|Wang")},
        {"recipients with a date column",
         [](Connection& c) { return SelectRecipientContacts(c, GroupListFilter({QStringLiteral("0")}), QStringLiteral("M_custom5")); },
         "M_custom5", QStringLiteral("c5")},
        {"numbers for export", [](Connection& c) { return SelectContactNumbers(c, GroupFilter(3)); }, "M_Handset",
         QStringLiteral("13900000002")},
        {"by number", [](Connection& c) { return FindContactsByHandset(c, QStringLiteral("13900000003")); }, "M_Name",
         QStringLiteral("Bob")},
        {"children of a group", [](Connection& c) { return SelectGroupChildren(c, 0); }, "GroupName",
         QStringLiteral("同事|家人")},
        {"groups by ID", [](Connection& c) { return SelectGroupsById(c); }, "GroupName",
         QStringLiteral("家人|Family|同事")},
        {"all groups", [](Connection& c) { return SelectAllGroups(c); }, "ID", QStringLiteral("3 groups")},
        {"group by ID", [](Connection& c) { return SelectGroupById(c, 2); }, "GroupName", QStringLiteral("Family")},
        {"group name under a parent",
         [](Connection& c) { return SelectGroupsByNameUnder(c, QStringLiteral("Family"), 1); }, "ID",
         QStringLiteral("2")},
        {"group name under another parent",
         [](Connection& c) { return SelectGroupsByNameUnder(c, QStringLiteral("Family"), 0); }, "ID", QString()},
        {"custom fields in order", [](Connection& c) { return SelectCustomFields(c); }, "C_ShowOrder",
         QStringLiteral("1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19")},
        {"blacklist", [](Connection& c) { return SelectBlacklist(c); }, "BlackSim",
         QStringLiteral("13700000001|+86ABC")},
        {"blacklist search", [](Connection& c) { return SelectBlacklist(c, BlacklistSearchFilter(QStringLiteral("700"))); },
         "BlackSim", QStringLiteral("13700000001")},
        {"own phrases",
         [](Connection& c) { return SelectPhrases(c, PhraseKindOwnerFilter(0, QString::fromLatin1(kOwnPhraseUid))); },
         "Context", QStringLiteral("新年好")},
        {"phrases of a kind", [](Connection& c) { return SelectPhrases(c, PhraseKindFilter(3)); }, "Context",
         QStringLiteral("生日快乐")},
        {"phrase by text", [](Connection& c) { return FindPhrase(c, QStringLiteral("新年好")); }, "Context",
         QStringLiteral("新年好")},
        {"phrase categories", [](Connection& c) { return SelectPhraseCategories(c, 3); }, "W_Name",
         QStringLiteral("节日")},
        {"number segment", [](Connection& c) { return LookupMobileSegment(c, QStringLiteral("1390000")); }, "city",
         QStringLiteral("北京")},
    };
    for (const Case& c : cases) {
        const QueryResult r = c.query(db);
        // SelectAllGroups asks for no order, so only the row count is compared; 3 rows give "3
        // groups".
        if (c.expected.endsWith(u" groups")) {  // no order is asked for
            EXPECT_EQ(QStringLiteral("%1 groups").arg(r.rows.size()), c.expected) << c.what;
            continue;
        }
        EXPECT_EQ(Names(r, c.column), c.expected) << c.what;
    }
    // Starts at -1 so that a call which leaves the count unset can't pass by chance.
    qint64 count = -1;
    // Group 1 holds Wang and O'Neil.
    ASSERT_TRUE(CountContacts(db, GroupFilter(1), &count));
    EXPECT_EQ(count, 2);
    // Only M_Birthday and the custom fields can be named as the date column.
    EXPECT_FALSE(SelectRecipientContacts(db, {}, QStringLiteral("M_Name FROM Msg; --")).status.ok);
}

TEST_F(DbStatementsTest, WritesChangeExactlyTheirRows)
{
    struct Case {
        const char* what;
        std::function<platform::db::Status(Connection&)> write;
        QString check;
        QString expected;
    };
    // The UID is set to "intruder", but the expected row still reads acme.
    ContactColumns changed = Contact(QStringLiteral("Bobby"), QStringLiteral("13900000009"), "3");
    changed.uid = QStringLiteral("intruder");  // UID is never changed by an update
    changed.birthday = QStringLiteral("2000-01-02");
    changed.callName = QStringLiteral("先生");
    // The cases run in order against one database, and each expected value includes the earlier
    // writes. After "move", Wang, ann and Bobby are all in group 3, so "ungroup" leaves 3 contacts
    // in group '0'. Deleting group 1's contacts then removes only O'Neil, and deleting IDs 1 and 2
    // leaves Bobby.
    const Case cases[] = {
        {"update a contact", [&](Connection& c) { return UpdateContact(c, 3, changed); },
         QStringLiteral("SELECT UID || ',' || GID || ',' || M_Name || ',' || M_Handset || ',' || M_Birthday || ',' || "
                        "M_CallName FROM Msg WHERE ID = 3"),
         QStringLiteral("acme,3,Bobby,13900000009,2000-01-02,先生")},
        {"move a contact", [](Connection& c) { return MoveContactToGroup(c, 1, QStringLiteral("3")); },
         QStringLiteral("SELECT GID FROM Msg WHERE ID = 1"), QStringLiteral("3")},
        {"ungroup", [](Connection& c) { return UngroupContacts(c, 3); },
         QStringLiteral("SELECT COUNT(*) FROM Msg WHERE GID = '0'"), QStringLiteral("3")},
        {"delete a group's contacts", [](Connection& c) { return DeleteContactsOfGroup(c, 1); },
         QStringLiteral("SELECT M_Name FROM Msg ORDER BY ID"), QStringLiteral("Wang|ann|Bobby")},
        {"delete by IDs", [](Connection& c) { return DeleteContactsByIds(c, {1, 2}); },
         QStringLiteral("SELECT M_Name FROM Msg ORDER BY ID"), QStringLiteral("Bobby")},
        {"rename a group", [](Connection& c) { return RenameGroup(c, 2, QStringLiteral("亲戚")); },
         QStringLiteral("SELECT GroupName FROM T_Group WHERE ID = 2"), QStringLiteral("亲戚")},
        {"delete a group", [](Connection& c) { return DeleteGroupById(c, 3); },
         QStringLiteral("SELECT ID FROM T_Group ORDER BY ID"), QStringLiteral("1|2")},
        {"field order", [](Connection& c) { return UpdateCustomFieldOrder(c, 7, 14); },
         QStringLiteral("SELECT C_ShowOrder FROM Custom_F WHERE C_ID = 14"), QStringLiteral("7")},
        {"field name", [](Connection& c) { return UpdateCustomFieldName(c, QStringLiteral("车牌"), 14); },
         QStringLiteral("SELECT C_Name FROM Custom_F WHERE C_ID = 14"), QStringLiteral("车牌")},
        {"field shown", [](Connection& c) { return UpdateCustomFieldShowFlag(c, QStringLiteral("否"), 14); },
         QStringLiteral("SELECT C_ShowFlag FROM Custom_F WHERE C_ID = 14"), QStringLiteral("否")},
        {"delete blacklist entries", [](Connection& c) { return DeleteBlacklistByIds(c, {1}); },
         QStringLiteral("SELECT BlackSim FROM BlackSim"), QStringLiteral("+86ABC")},
        {"delete phrases", [](Connection& c) { return DeletePhrasesByIds(c, {2}); },
         QStringLiteral("SELECT Context FROM SmsWords"), QStringLiteral("新年好")},
        {"birthday", [](Connection& c) { return UpdateBirthday(c, 3, QStringLiteral("1999-09-09")); },
         QStringLiteral("SELECT M_Birthday FROM Msg WHERE ID = 3"), QStringLiteral("1999-09-09")},
    };
    for (const Case& c : cases) {
        // ASSERT and not EXPECT: once a write fails, every later expected value is wrong.
        ASSERT_TRUE(c.write(db)) << c.what;
        EXPECT_EQ(Column(c.check), c.expected) << c.what;
    }
    qint64 id = 0;
    // The new group's ID comes back through the last argument. The check reads the stored parent
    // and code in one text value.
    ASSERT_TRUE(InsertGroup(db, QStringLiteral("新组"), QStringLiteral("acme"), 2, &id));
    EXPECT_EQ(Column(QStringLiteral("SELECT G_UPID || ',' || G_Code FROM T_Group WHERE ID = %1").arg(id)),
              QStringLiteral("2,100200300"));
    // An empty ID list is reported as a failure.
    EXPECT_FALSE(DeleteContactsByIds(db, {}).ok);
    // Table text that names more than a table makes the call fail.
    EXPECT_FALSE(DeleteRowsByIds(db, QStringLiteral("Msg; DROP TABLE T_Group"), {1}).ok);
}

TEST_F(DbStatementsTest, ApostropheIsStoredAsRightQuoteAndFoundBySearchWithApostrophe)
{
    EXPECT_EQ(Column(QStringLiteral("SELECT M_Name FROM Msg WHERE ID = 4")), QStringLiteral("O’Neil"));
    // The search text gets the same ' to ’ change as stored names, so o'ne finds O’Neil. Matching
    // ignores case.
    EXPECT_EQ(Names(SelectContacts(db, QuickSearchFilter(QStringLiteral("o'ne")))), QStringLiteral("O’Neil"));
    EXPECT_EQ(Names(SelectContacts(db, AdvancedSearchFilter(Search({}, QStringLiteral("'N"))))),
              QStringLiteral("O’Neil"));
    // "%" is a wildcard, not escaped: it matches every row.
    EXPECT_EQ(Names(SelectContacts(db, QuickSearchFilter(QStringLiteral("%")))).count(u'|'), 3);
    // Letter case does not matter in searches, group names or blacklist numbers.
    EXPECT_EQ(Names(SelectContacts(db, QuickSearchFilter(QStringLiteral("ANN")))), QStringLiteral("ann"));
    // The uppercase name still finds group 2, Family.
    EXPECT_EQ(Names(SelectGroupsByName(db, QStringLiteral("FAMILY")), "ID"), QStringLiteral("2"));
    EXPECT_EQ(Names(FindBlacklistNumber(db, QStringLiteral("+86abc")), "BlackSim"), QStringLiteral("+86ABC"));
}

TEST_F(DbStatementsTest, AdvancedSearchJoinsConditionsInOrder)
{
    // The conditions come in a fixed order: group, name, mobile, address. Each is ANDed, and each
    // value is bound and not written into the clause.
    const SqlFilter f = AdvancedSearchFilter(
        Search(QStringLiteral("1"), QStringLiteral("a'b"), QStringLiteral("139"), QStringLiteral("路")));
    EXPECT_EQ(f.clause, QStringLiteral("where GID = ? and M_Name LIKE ? and M_Handset LIKE ? and M_Addr LIKE ?"));
    // Only the text fields are wrapped in % for LIKE, and the name's ' becomes ’. The group ID is
    // bound as it is.
    EXPECT_EQ(f.params, (platform::db::Params{QStringLiteral("1"), QStringLiteral("%a’b%"), QStringLiteral("%139%"),
                                              QStringLiteral("%路%")}));
    // With no fields set, the filter is empty and adds no where clause.
    EXPECT_TRUE(AdvancedSearchFilter({}).isEmpty());
    // A group name that was not found gives an empty ID, which matches no contact.
    EXPECT_EQ(Names(SelectContacts(db, AdvancedSearchFilter(Search(QString())))), QString());
}

// ID and group lists of any length select exactly their contacts, past SQLite's limits on
// expression depth (1000) and on bound values (32766).
TEST_F(DbStatementsTest, LongIdAndGroupListsSelectTheirContacts)
{
    // Generates contacts 100 to 40099, 40000 in all. GID is x % 2000, so each of the 2000 groups
    // holds 20 of them. Names start with m, as in m00100.
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "WITH RECURSIVE s(x) AS (SELECT 100 UNION ALL SELECT x + 1 FROM s WHERE x < 40099) "
        "INSERT INTO Msg(ID, GID, M_Name, M_Handset) SELECT x, x % 2000, printf('m%05d', x), '139' FROM s")));
    // Only rows named with a leading m are counted. The four fixture contacts, whose groups 0, 1
    // and 3 are also in the list below, are left out.
    const auto count = [this](const SqlFilter& filter) {
        const QueryResult r = SelectRecipientContacts(db, filter);
        EXPECT_TRUE(r.status) << qPrintable(r.status.message);
        qsizetype rows = 0;
        for (int i = 0; i < r.rows.size(); ++i)
            rows += r.rows.text(i, u"M_Name").startsWith(QLatin1Char('m'));
        return rows;
    };
    // A list of 1000 IDs reaches the expression depth limit, and 40000 is more than the
    // bound-value limit.
    for (const qsizetype n : {1000, 40000}) {
        SCOPED_TRACE(n);
        QList<qint64> ids;
        for (qint64 id = 100; id < 100 + n; ++id)
            ids << id;
        // The extra ID must add nothing, so the count stays n.
        ids << 999999; // no such contact
        EXPECT_EQ(count(ContactIdFilter(ids)), n);
    }
    QStringList groups;
    for (int gid = 0; gid < 1500; ++gid)
        groups << QStringLiteral(" %1").arg(gid); // read as decimal numbers
    // The 1500 groups 0 to 1499 hold 20 generated contacts each: 1500 × 20 = 30000 = 40000 * 1500
    // / 2000.
    EXPECT_EQ(count(GroupListFilter(groups)), 40000 * 1500 / 2000);
}

TEST_F(DbStatementsTest, InjectionTextIsStoredOrLookedUpLiterally)
{
    qint64 groupId = 0;
    ASSERT_TRUE(InsertGroup(db, kInjection, QStringLiteral("acme"), 0, &groupId));
    // Group names are stored as written, with the plain apostrophe; only contact names get the ’
    // change.
    EXPECT_EQ(Names(SelectGroupById(db, groupId), "GroupName"), kInjection);
    EXPECT_EQ(Names(SelectGroupsByName(db, kInjection), "ID"), QString::number(groupId));
    // The doubled text must also be accepted as a new name.
    ASSERT_TRUE(RenameGroup(db, groupId, kInjection + kInjection));
    // A number from a service reply is compared as it is.
    EXPECT_EQ(Names(FindContactsByHandset(db, kInjection)), QString());
    ASSERT_TRUE(InsertBlacklistNumber(db, kInjection));
    EXPECT_EQ(Names(FindBlacklistNumber(db, kInjection), "BlackSim"), kInjection);
    // Typed as a contact name it is stored with ’.
    qint64 contactId = 0;
    ASSERT_TRUE(InsertContact(db, Contact(kInjection, QStringLiteral("13900000005")), &contactId));
    EXPECT_EQ(Names(SelectContactById(db, contactId)), QStringLiteral("x’); DROP TABLE Msg;--"));
    EXPECT_EQ(Names(SelectContacts(db, QuickSearchFilter(kInjection))), QStringLiteral("x’); DROP TABLE Msg;--"));
    // All seven tables are still there after every call above.
    EXPECT_EQ(Column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                    "ORDER BY name")),
              QStringLiteral("BlackSim|Custom_F|Msg|SmsWords|T_Group|W_Group|mobileSegment"));
    // The four fixture contacts plus the one inserted here.
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM Msg")), QStringLiteral("5"));
}

TEST_F(DbStatementsTest, LongIdListsAreDeletedInOneTransaction)
{
    QList<qint64> ids;
    // The 1200 inserts run inside one transaction; their IDs are collected from LastInsertId after
    // each one.
    ASSERT_TRUE(db.Execute(QStringLiteral("BEGIN")));
    for (int i = 0; i < 1200; ++i) {
        ASSERT_TRUE(InsertBlacklistNumber(db, QStringLiteral("1360000%1").arg(i, 4, 10, QLatin1Char('0'))));
        ids << db.LastInsertId();
    }
    ASSERT_TRUE(db.Execute(QStringLiteral("COMMIT")));
    ids << 999999;  // an ID that no longer exists is no failure
    ASSERT_TRUE(DeleteBlacklistByIds(db, ids));
    // Only the two fixture entries remain.
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM BlackSim")), QStringLiteral("2"));
}

TEST_F(DbStatementsTest, DeleteWhoseCommitFailsIsReportedAndUndone)
{
    // A deferred foreign key lets every DELETE run and fails only the commit at the end.
    ASSERT_TRUE(db.Execute(QStringLiteral("PRAGMA foreign_keys = ON")));
    // With the foreign key deferred, deleting a referenced row is allowed until COMMIT, where the
    // whole delete fails.
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "CREATE TABLE Hold (BlackID INTEGER REFERENCES BlackSim(ID) DEFERRABLE INITIALLY DEFERRED)")));
    ASSERT_TRUE(InsertBlacklistNumber(db, QStringLiteral("13600000001")));
    const qint64 held = db.LastInsertId();
    ASSERT_TRUE(InsertBlacklistNumber(db, QStringLiteral("13600000002")));
    const qint64 free = db.LastInsertId();
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO Hold VALUES (?)"), {held}));

    // The delete of both IDs fails at commit and is rolled back. Both rows remain: 2 fixture
    // entries plus these 2 make 4.
    EXPECT_FALSE(DeleteBlacklistByIds(db, {held, free}));
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM BlackSim")), QStringLiteral("4"));
    // No transaction is left open behind the failure: the next write stands on its own.
    EXPECT_TRUE(DeleteBlacklistByIds(db, {free}));
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM BlackSim")), QStringLiteral("3"));
}

TEST_F(DbStatementsTest, StatementsAreLoggedWithPlaceholdersOnly)
{
    // The values carry the marker "Secret" and a full number, so any bound value copied into the
    // log would show.
    ASSERT_TRUE(InsertContact(db, Contact(QStringLiteral("Secretname"), QStringLiteral("13912345678"))));
    ASSERT_TRUE(InsertGroup(db, QStringLiteral("Secretgroup"), QStringLiteral("acme"), 0));
    const QString log = LogText();
    // The log holds the statement text with its ? placeholders, not the values bound to them.
    EXPECT_TRUE(log.contains(QStringLiteral("strCmdText is INSERT INTO Msg(UID, GID, M_Name")));
    EXPECT_TRUE(log.contains(QStringLiteral("VALUES (?, ?, ?, ?)")));
    EXPECT_FALSE(log.contains(QStringLiteral("Secret")));
    EXPECT_FALSE(log.contains(QStringLiteral("13912345678")));
}

} // namespace
