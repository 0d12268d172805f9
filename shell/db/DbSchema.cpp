/*
 * Holds the text that defines the local database and assembles it into scripts. SchemaScript joins
 * the contact table, its indexes, the other six tables with their indexes, and the Custom_F seed
 * rows inside one BEGIN/COMMIT, so a new file gets either all of it or none. The contact table's
 * definition and indexes are also available on their own, with the table name as a parameter.
 * MsgColumns and RequiredTables list the contact columns and the table names that other code
 * checks files against.
 */
#include "shell/db/DbSchema.h"

#include "platform/db/Connection.h"

namespace shell {

namespace {

// Text columns compare without regard to letter case, as the original engine did. IDs are
// never reused (AUTOINCREMENT), so an ID kept by a page or a list never names a new row.
// Index names start with "ix_" so that they never meet the names the upgrade drops.
const char* const kMsgColumnsDdl = R"(
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    UID TEXT COLLATE NOCASE,
    GID TEXT COLLATE NOCASE DEFAULT '0',
    M_Name TEXT COLLATE NOCASE,
    M_IDCard TEXT COLLATE NOCASE,
    M_Sex TEXT COLLATE NOCASE,
    M_Handset TEXT COLLATE NOCASE,
    M_CallName VARCHAR(20) COLLATE NOCASE,
    M_Birthday VARCHAR(50) COLLATE NOCASE,
    M_Phone TEXT COLLATE NOCASE,
    M_Email TEXT COLLATE NOCASE,
    M_QQ TEXT COLLATE NOCASE,
    M_Addr TEXT COLLATE NOCASE,
    M_IncN TEXT COLLATE NOCASE,
    M_Job TEXT COLLATE NOCASE,
    M_Integral INTEGER DEFAULT 0,
    M_Else TEXT COLLATE NOCASE,
    M_custom1 TEXT COLLATE NOCASE,
    M_custom2 TEXT COLLATE NOCASE,
    M_custom3 TEXT COLLATE NOCASE,
    M_custom4 TEXT COLLATE NOCASE,
    M_custom5 TEXT COLLATE NOCASE
)";

// IF NOT EXISTS lets this script run on a file that already has these indexes. ix_Msg_Group leads
// with GID and then M_Name, so one group's contacts can be read in name order from a single index.
const char* const kMsgIndexes = R"(
CREATE INDEX IF NOT EXISTS ix_Msg_Name ON Msg(M_Name);
CREATE INDEX IF NOT EXISTS ix_Msg_Group ON Msg(GID, M_Name);
CREATE INDEX IF NOT EXISTS ix_Msg_Handset ON Msg(M_Handset);
)";

// Plain CREATE TABLE and CREATE INDEX fail if the object exists, so this part only suits a file
// that is still empty.
const char* const kOtherTables = R"(
CREATE TABLE T_Group (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    GroupName TEXT COLLATE NOCASE,
    GroupUID TEXT COLLATE NOCASE,
    G_UPID INTEGER DEFAULT 0,
    G_Code TEXT COLLATE NOCASE
);
CREATE INDEX ix_T_Group_Parent ON T_Group(G_UPID, GroupName);
CREATE INDEX ix_T_Group_Name ON T_Group(GroupName);

CREATE TABLE Custom_F (
    C_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    C_Custom TEXT COLLATE NOCASE,
    C_Name TEXT COLLATE NOCASE,
    C_ShowFlag TEXT COLLATE NOCASE,
    C_ShowOrder INTEGER
);
CREATE INDEX ix_Custom_F_Custom ON Custom_F(C_Custom);

CREATE TABLE BlackSim (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    BlackSim TEXT COLLATE NOCASE
);
CREATE INDEX ix_BlackSim_Number ON BlackSim(BlackSim);

CREATE TABLE SmsWords (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Context TEXT COLLATE NOCASE,
    Kind INTEGER DEFAULT 0,
    UID TEXT COLLATE NOCASE
);
CREATE INDEX ix_SmsWords_Kind ON SmsWords(Kind, UID);
CREATE INDEX ix_SmsWords_Context ON SmsWords(Context);

CREATE TABLE W_Group (
    W_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    W_Name TEXT COLLATE NOCASE,
    W_UPID INTEGER DEFAULT 0,
    UID TEXT COLLATE NOCASE,
    W_Code TEXT COLLATE NOCASE
);
CREATE INDEX ix_W_Group_Parent ON W_Group(W_UPID);

CREATE TABLE mobileSegment (
    segment TEXT COLLATE NOCASE,
    areacode TEXT COLLATE NOCASE,
    province TEXT COLLATE NOCASE,
    city TEXT COLLATE NOCASE
);
CREATE INDEX ix_mobileSegment_Segment ON mobileSegment(segment);
)";

// The contact fields in display order 1 to 19. The C_IDs keep the numbering of older files,
// where the five custom fields are rows 14 to 18 and the form of address came last (19).
const char* const kCustomFieldRows = R"(
INSERT INTO Custom_F(C_ID, C_Custom, C_Name, C_ShowFlag, C_ShowOrder) VALUES
    (1, 'M_Name', '姓名', '是', 1),
    (2, 'M_Sex', '性别', '是', 2),
    (3, 'M_Handset', '手机号码', '是', 3),
    (19, 'M_CallName', '称呼', '是', 4),
    (4, 'M_Birthday', '生日', '是', 5),
    (5, 'M_IDCard', '身份证号', '是', 6),
    (6, 'M_Phone', '固定电话', '是', 7),
    (7, 'M_Email', '电子邮件', '是', 8),
    (8, 'M_QQ', '即时通信', '是', 9),
    (9, 'M_Addr', '联系地址', '是', 10),
    (10, 'M_IncN', '公司名称', '是', 11),
    (11, 'M_Job', '职位', '是', 12),
    (12, 'M_Integral', '积分', '是', 13),
    (13, 'M_Else', '其他', '是', 14),
    (14, 'M_custom1', '自定义字段1', '是', 15),
    (15, 'M_custom2', '自定义字段2', '是', 16),
    (16, 'M_custom3', '自定义字段3', '是', 17),
    (17, 'M_custom4', '自定义字段4', '是', 18),
    (18, 'M_custom5', '自定义字段5', '是', 19);
)";

} // namespace

QString MsgTableDefinition(const QString& tableName)
{
    // The two-argument arg() fills %1 and %2 in a single pass, so a percent sign inside the column
    // text is not filled again. `tableName` goes in unquoted and must be a plain identifier.
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(tableName, QString::fromUtf8(kMsgColumnsDdl));
}

QString MsgIndexScript()
{
    return QString::fromUtf8(kMsgIndexes);
}

QString SchemaScript()
{
    // The order matters: the indexes need Msg, and the seed rows need Custom_F. The table
    // definition ends without a semicolon, so one is added here.
    return QStringLiteral("BEGIN;\n") + MsgTableDefinition(QStringLiteral("Msg")) + QStringLiteral(";\n") +
           MsgIndexScript() + QString::fromUtf8(kOtherTables) + QString::fromUtf8(kCustomFieldRows) +
           QStringLiteral("COMMIT;\n");
}

// The 21 names follow kMsgColumnsDdl after ID, in the same order. A column added there must be
// added here at the same place.
const QStringList& MsgColumns()
{
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& columns = *new QStringList{
        QStringLiteral("UID"),       QStringLiteral("GID"),        QStringLiteral("M_Name"),
        QStringLiteral("M_IDCard"),  QStringLiteral("M_Sex"),      QStringLiteral("M_Handset"),
        QStringLiteral("M_CallName"), QStringLiteral("M_Birthday"), QStringLiteral("M_Phone"),
        QStringLiteral("M_Email"),   QStringLiteral("M_QQ"),       QStringLiteral("M_Addr"),
        QStringLiteral("M_IncN"),    QStringLiteral("M_Job"),      QStringLiteral("M_Integral"),
        QStringLiteral("M_Else"),    QStringLiteral("M_custom1"),  QStringLiteral("M_custom2"),
        QStringLiteral("M_custom3"), QStringLiteral("M_custom4"),  QStringLiteral("M_custom5")};
    // A function-local static is built once on first use, and that first use may come from any
    // thread.
    return columns;
}

// These are the seven tables that SchemaScript creates. A restore refuses a file that lacks any of
// them, comparing names without regard to case.
const QStringList& RequiredTables()
{
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& tables = *new QStringList{QStringLiteral("Msg"),      QStringLiteral("T_Group"),
                                                 QStringLiteral("Custom_F"), QStringLiteral("BlackSim"),
                                                 QStringLiteral("SmsWords"), QStringLiteral("W_Group"),
                                                 QStringLiteral("mobileSegment")};
    return tables;
}

platform::db::Status CreateLocalDatabase(const QString& path)
{
    return platform::db::CreateDatabaseFile(path, SchemaScript());
}

} // namespace shell
