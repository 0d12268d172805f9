#pragma once
// Shared fixtures of the database tests: a fresh client database in a temporary folder,
// the process-wide connection pointed at it, and an older file shape built by hand.
#include "shell/db/DbSchema.h"
#include "shell/db/LocalDatabase.h"

#include "core/log/Logger.h"
#include "platform/db/Connection.h"
#include "support/LogFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <ostream>

#include <gtest/gtest.h>

namespace dbtest {

// sqlite3 shell output of some SQL run on a file (an independent reader of our files).
inline QString Shell(const QString& path, const QString& sql)
{
    const auto r = testsupport::RunProcess(QStringLiteral("sqlite3"), {path, sql});
    return QString::fromUtf8(r.out).trimmed() + (r.exitCode == 0 ? QString() : QStringLiteral("<error>") + QString::fromUtf8(r.err));
}

// A file with the shape older installations left: no M_CallName, a plain ID column and
// indexes named G_Code and ID, birthdays with slashes, no Custom_F row for M_CallName.
inline QString OldShapeScript()
{
    return QStringLiteral(R"(
CREATE TABLE Msg (ID INTEGER, UID TEXT, GID TEXT, M_Name TEXT, M_IDCard TEXT, M_Sex TEXT, M_Handset TEXT,
  M_Birthday TEXT, M_Phone TEXT, M_Email TEXT, M_QQ TEXT, M_Addr TEXT, M_IncN TEXT, M_Job TEXT,
  M_Integral INTEGER, M_Else TEXT, M_custom1 TEXT, M_custom2 TEXT, M_custom3 TEXT, M_custom4 TEXT, M_custom5 TEXT);
CREATE INDEX ID ON Msg(ID);
CREATE TABLE T_Group (ID INTEGER, GroupName TEXT, GroupUID TEXT, G_UPID INTEGER, G_Code TEXT);
CREATE INDEX G_Code ON T_Group(G_Code);
CREATE TABLE Custom_F (C_ID INTEGER, C_Custom TEXT, C_Name TEXT, C_ShowFlag TEXT, C_ShowOrder INTEGER);
CREATE TABLE BlackSim (ID INTEGER, BlackSim TEXT);
CREATE TABLE SmsWords (ID INTEGER, Context TEXT, Kind INTEGER, UID TEXT);
CREATE TABLE W_Group (W_ID INTEGER, W_Name TEXT, W_UPID INTEGER, UID TEXT, W_Code TEXT);
CREATE TABLE mobileSegment (segment TEXT, areacode TEXT, province TEXT, city TEXT);
INSERT INTO Custom_F VALUES (1,'M_Name','姓名','是',1),(2,'M_Sex','性别','是',2),(3,'M_Handset','手机','是',3),
  (4,'M_Birthday','生日','是',4),(5,'M_IDCard','身份证','是',5),(6,'M_Phone','电话','是',6),(7,'M_Email','邮件','是',7),
  (8,'M_QQ','QQ','是',8),(9,'M_Addr','地址','是',9),(10,'M_IncN','公司','是',10),(11,'M_Job','职位','是',11),
  (12,'M_Integral','积分','是',12),(13,'M_Else','其他','是',13),(14,'M_custom1','c1','是',14),
  (15,'M_custom2','c2','是',15),(16,'M_custom3','c3','是',16),(17,'M_custom4','c4','是',17),(18,'M_custom5','c5','否',18);
INSERT INTO T_Group VALUES (1,'家人','u',0,'100200300'),(2,'同事','u',0,'100200300');
INSERT INTO Msg(ID, GID, M_Name, M_Handset, M_Birthday) VALUES
  (5,'1','Zhao','13800000001','1980/5/7'),
  (5,'0','Qian','13800000002','1990-1-2'),
  (NULL,'2','Sun','13800000003','生日不详'),
  (9,'2','Li','13800000004','2001-02-03');
)");
}

// Database files live in memory-backed storage when the machine has it: the engine syncs
// every commit to disk, which would make the tests slow, not more real.
inline QString TempTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/quillet-db-XXXXXX");
}

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("sms.dll"));
        ASSERT_TRUE(shell::CreateLocalDatabase(m_path)) << "schema script failed";
        ASSERT_TRUE(shell::CreateDatabaseConnection());
        shell::g_strDbFilePath = m_path;
    }

    QString FilePath(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString LogText() const { return m_logs.ClientLogText(); }

    QTemporaryDir m_dir{TempTemplate()};
    testsupport::ScopedLogFolder m_logs;
    QString m_path;
};

// A fixture whose test connection is open on the fresh file for the whole test.
class DbOpenFixture : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        ASSERT_TRUE(db.Open(m_path));
    }
    void TearDown() override
    {
        db.Close();
        DbFixture::TearDown();
    }
    platform::db::Connection db;
};

} // namespace dbtest
