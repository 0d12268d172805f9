// The connection layer: opening only existing database files, bound values, row sets,
// nesting on one thread and exclusion across threads.
#include "DbTestSupport.h"

#include "platform/db/PreparedStatement.h"

#include <QFile>

#include <atomic>
#include <cstdio>
#include <limits>
#include <new>
#include <thread>

using platform::db::Connection;

namespace {

class DbConnectionTest : public dbtest::DbFixture {};

TEST_F(DbConnectionTest, MissingFileFailsClearlyAndCreatesNothing)
{
    const QString missing = FilePath("gone/sms.dll");
    const QString missingHere = FilePath("absent.dll");
    Connection db;
    for (const QString& path : {missing, missingHere}) {
        const platform::db::Status st = db.Open(path);
        EXPECT_FALSE(st.ok);
        EXPECT_EQ(st.message, QStringLiteral("the database file does not exist"));
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(db.IsOpen());
    }
    // The global connection, the way every user opens it, fails the same way.
    shell::g_strDbFilePath = missingHere;
    EXPECT_FALSE(shell::OpenLocalDatabase().ok);
    EXPECT_FALSE(QFile::exists(missingHere));
}

TEST_F(DbConnectionTest, FileThatIsNoDatabaseAndAKeyAreRefused)
{
    const QString junk = FilePath("junk.dll");
    ASSERT_TRUE(testsupport::WriteAll(junk, QByteArray(4096, 'x')));
    Connection db;
    const platform::db::Status st = db.Open(junk);
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.code, 26);  // not a database
    EXPECT_EQ(testsupport::ReadAll(junk), QByteArray(4096, 'x'));
    EXPECT_FALSE(db.Open(m_path, QStringLiteral("kavimrol")).ok);
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(DbConnectionTest, StatementsBindValuesAndReadRowsByName)
{
    Connection db;
    ASSERT_TRUE(db.Open(m_path));
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE t (a TEXT, b INTEGER, c REAL)")));
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"), {QStringLiteral("x'y"), 7, 2.5}));
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"), {QVariant(), QVariant(), QVariant()}));
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"),
                           {QStringLiteral("12abc"), std::numeric_limits<qint64>::max(), -3.0e12}));
    const auto r = db.Query(QStringLiteral("SELECT a, b, c FROM t ORDER BY rowid"));
    ASSERT_TRUE(r.status);
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_EQ(r.rows.text(0, u"A"), QStringLiteral("x'y"));  // names are found without regard to case
    EXPECT_EQ(r.rows.integer(0, u"b"), 7);
    EXPECT_EQ(r.rows.integer(0, u"c"), 2);
    EXPECT_EQ(r.rows.text(1, u"a"), QString());  // NULL reads as empty text or 0
    EXPECT_EQ(r.rows.integer(1, u"b"), 0);
    EXPECT_TRUE(r.rows.isNull(1, u"a"));
    EXPECT_EQ(r.rows.integer(2, u"a"), 0);  // text that is no number
    EXPECT_EQ(r.rows.integer(2, u"b"), std::numeric_limits<qint32>::max());
    EXPECT_EQ(r.rows.integer(2, u"c"), std::numeric_limits<qint32>::min());
    EXPECT_EQ(r.rows.text(0, u"nosuch"), QString());
    db.Close();
}

TEST_F(DbConnectionTest, RowsCanBeHandedOverOneAtATimeAsRead)
{
    Connection db;
    ASSERT_TRUE(db.Open(m_path));
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE t (a TEXT, b INTEGER)")));
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {QStringLiteral("张三 13900000001"), 7}));
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {QVariant(), -12}));
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {QStringLiteral("skipped"), 1}));
    QStringList seen;
    const auto collect = [&seen](const platform::db::RowCursor& row) {
        ASSERT_EQ(row.columnCount(), 2);
        seen << (row.isNull(0) ? QStringLiteral("NULL") : row.text(0)) + QLatin1Char('|') + row.text(1);
        EXPECT_EQ(row.utf8(0), row.text(0).toUtf8());
    };
    ASSERT_TRUE(db.QueryEach(QStringLiteral("SELECT a, b FROM t WHERE a IS NOT ? ORDER BY rowid"), {QStringLiteral("skipped")}, collect));
    EXPECT_EQ(seen, QStringList({"张三 13900000001|7", "NULL|-12"}));
    // A handler that runs out of memory ends the read and leaves no statement open: the table can
    // be dropped at once.
    EXPECT_THROW(db.QueryEach(QStringLiteral("SELECT a, b FROM t"), {},
                              [](const platform::db::RowCursor&) { throw std::bad_alloc(); }),
                 std::bad_alloc);
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE dropped (a TEXT)")));
    EXPECT_TRUE(db.Execute(QStringLiteral("DROP TABLE dropped")));
    // A failing statement hands over nothing and says why; so does a closed connection.
    seen.clear();
    const platform::db::Status bad = db.QueryEach(QStringLiteral("SELECT nosuch FROM t"), {}, collect);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.message.contains(QStringLiteral("nosuch")));
    db.Close();
    EXPECT_FALSE(db.QueryEach(QStringLiteral("SELECT a, b FROM t"), {}, collect).ok);
    EXPECT_TRUE(seen.isEmpty());
}

// Several texts of one row share one buffer while bound: each must arrive whole, in both kinds
// of statement and over repeated runs of a prepared one; an empty text stays '' and not NULL.
TEST_F(DbConnectionTest, TextsOfARowArriveWholeInBothStatementKinds)
{
    Connection db;
    ASSERT_TRUE(db.Open(m_path));
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE t (a TEXT, b TEXT, c TEXT, d INTEGER)")));
    const QList<QStringList> rows = {
        {QStringLiteral("王五"), QString(), QStringLiteral("x😀y")},
        {QString(300, u'长'), QStringLiteral(""), QStringLiteral("a'b🀄")},
        {QStringLiteral("1"), QStringLiteral("二"), QString()},
    };
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)"),
                           {rows[0][0], rows[0][1], rows[0][2], 0}));
    {
        platform::db::PreparedStatement insert(db, QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)"));
        for (int r = 1; r < rows.size(); ++r)
            ASSERT_TRUE(insert.Run({rows[r][0], rows[r][1], rows[r][2], r}));
    }
    const auto read = db.Query(QStringLiteral("SELECT a, b, c, b IS NULL AS bNull FROM t ORDER BY d"));
    ASSERT_TRUE(read.status);
    ASSERT_EQ(read.rows.size(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(read.rows.text(r, u"a"), rows[r][0]);
        EXPECT_EQ(read.rows.text(r, u"b"), rows[r][1]);
        EXPECT_EQ(read.rows.text(r, u"c"), rows[r][2]);
        EXPECT_EQ(read.rows.integer(r, u"bNull"), 0);
    }
    db.Close();
}

TEST_F(DbConnectionTest, FailuresComeBackAsStatusWithTheEngineMessage)
{
    Connection db;
    EXPECT_FALSE(db.Execute(QStringLiteral("SELECT 1")).ok);  // not open
    ASSERT_TRUE(db.Open(m_path));
    const auto bad = db.Query(QStringLiteral("SELECT nosuch FROM Msg"));
    EXPECT_FALSE(bad.status.ok);
    EXPECT_TRUE(bad.status.message.contains(QStringLiteral("nosuch")));
    // One statement per call, and exactly one value per placeholder.
    EXPECT_FALSE(db.Execute(QStringLiteral("DELETE FROM Msg; DROP TABLE Msg")).ok);
    EXPECT_FALSE(db.Execute(QStringLiteral("DELETE FROM Msg WHERE ID = ?")).ok);
    EXPECT_FALSE(db.Execute(QStringLiteral("DELETE FROM Msg WHERE ID = ?"), {1, 2}).ok);
    EXPECT_TRUE(db.Query(QStringLiteral("SELECT COUNT(*) FROM Msg")).status.ok);
    db.Close();
}

TEST_F(DbConnectionTest, OpensNestOnOneThreadAndExcludeOtherThreads)
{
    // Both users run on threads of their own, started by the test.
    Connection db;
    std::atomic<bool> holderOpen{false};
    std::atomic<bool> otherIn{false};
    std::atomic<bool> otherSawOpen{true};
    std::atomic<int> holderChecks{0};
    std::thread holder([&] {
        holderChecks += db.Open(m_path).ok;
        holderChecks += db.Open(m_path).ok;  // a user reached while its caller holds the connection
        holderChecks += !db.Open(FilePath("other.dll")).ok;
        db.Close();
        holderChecks += db.IsOpen();  // still the caller's
        holderOpen = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holderChecks += !otherIn.load();  // the other user waits for the close
        holderChecks += db.Query(QStringLiteral("SELECT 1")).status.ok;
        db.Close();
        holderChecks += !db.IsOpen();
    });
    while (!holderOpen.load()) {
        std::this_thread::yield();
    }
    std::thread other([&] {
        otherSawOpen = db.IsOpen();  // not open for this thread
        db.Close();                  // a close from a thread that holds nothing changes nothing
        if (db.Open(m_path)) {
            otherIn = true;
            db.Close();
        }
    });
    holder.join();
    other.join();
    EXPECT_EQ(holderChecks.load(), 7);
    EXPECT_TRUE(otherIn.load());
    EXPECT_FALSE(otherSawOpen.load());
}

TEST_F(DbConnectionTest, FileStaysOneFileWithRollbackJournal)
{
    // A file left in WAL mode (as a restored file might be) is switched back on open.
    ASSERT_EQ(dbtest::Shell(m_path, QStringLiteral("PRAGMA journal_mode=WAL;")), QStringLiteral("wal"));
    Connection db;
    ASSERT_TRUE(db.Open(m_path));
    db.Close();
    EXPECT_EQ(dbtest::Shell(m_path, QStringLiteral("PRAGMA journal_mode;")), QStringLiteral("delete"));
    EXPECT_FALSE(QFile::exists(m_path + QStringLiteral("-wal")));
}

} // namespace

namespace {

class DbConnectionReuseTest : public dbtest::DbFixture {};

// The handle kept between uses never hides a file that was replaced, moved away or deleted.
TEST_F(DbConnectionReuseTest, NextOpenSeesTheFileNowInPlace)
{
    Connection db;
    ASSERT_TRUE(db.Open(m_path));
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO BlackSim(BlackSim) VALUES ('first')")));
    db.Close();

    // Replaced by rename, as a restore does.
    const QString other = FilePath("other.dll");
    ASSERT_TRUE(platform::db::CreateDatabaseFile(
        other, QStringLiteral("CREATE TABLE BlackSim (ID INTEGER PRIMARY KEY, BlackSim TEXT);"
                              "INSERT INTO BlackSim(BlackSim) VALUES ('second');")));
    ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(m_path).constData()), 0);
    ASSERT_TRUE(db.Open(m_path));
    auto r = db.Query(QStringLiteral("SELECT BlackSim FROM BlackSim"));
    EXPECT_EQ(r.rows.text(0, u"BlackSim"), QStringLiteral("second"));
    db.Close();

    // Changed in place by another connection.
    ASSERT_EQ(dbtest::Shell(m_path, QStringLiteral("UPDATE BlackSim SET BlackSim = 'third';")), QString());
    ASSERT_TRUE(db.Open(m_path));
    r = db.Query(QStringLiteral("SELECT BlackSim FROM BlackSim"));
    EXPECT_EQ(r.rows.text(0, u"BlackSim"), QStringLiteral("third"));
    // A transaction left open by its user ends with the close.
    ASSERT_TRUE(db.Execute(QStringLiteral("BEGIN")));
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM BlackSim")));
    db.Close();
    EXPECT_EQ(dbtest::Shell(m_path, QStringLiteral("SELECT COUNT(*) FROM BlackSim;")), QStringLiteral("1"));

    // Deleted: the open fails and creates nothing.
    ASSERT_TRUE(QFile::remove(m_path));
    EXPECT_FALSE(db.Open(m_path).ok);
    EXPECT_FALSE(QFile::exists(m_path));
}

} // namespace
