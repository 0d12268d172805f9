#include "core/log/Logger.h"

#include "core/util/ProgramPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ReadUtf16(const QString& path, bool* hasBom)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    *hasBom = bytes.startsWith("\xFF\xFE");
    const QByteArray body = bytes.mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()), body.size() / 2);
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        core::SetLogFolderForTesting(dir.path());
        core::ResetLogStateForTesting();
    }
    void TearDown() override { core::SetLogFolderForTesting({}); }
    QTemporaryDir dir;
};

TEST_F(LoggerTest, LinesHaveBomOnceHeaderAndCut)
{
    const QString path = core::GetLogPath(QStringLiteral("quillet"));
    EXPECT_EQ(path, dir.path() + "/quillet.log");
    core::LogInfo(path, "hello %s %d", "world", 7);
    core::LogError(path, "%s", QString(300, QLatin1Char('x')).toUtf8().constData());
    bool bom = false;
    const QString text = ReadUtf16(path, &bom);
    EXPECT_TRUE(bom);
    EXPECT_FALSE(text.contains(QChar(0xFEFF)));
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QRegularExpression header(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \[(INFO|ERROR)\] - )"));
    for (const QString& line : lines)
        EXPECT_TRUE(header.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("] - hello world 7")));
    EXPECT_EQ(lines[1].mid(lines[1].indexOf(QStringLiteral("] - ")) + 4), QString(259, QLatin1Char('x')));
}

TEST_F(LoggerTest, CutKeepsSurrogatePairsWhole)
{
    // The 259th unit is the first half of a pair: the whole pair goes.
    const QString path = core::GetLogPath(QStringLiteral("quillet"));
    const QString message = QString(258, QLatin1Char('x')) + QStringLiteral("\U0001F600tail");
    core::LogInfo(path, "%s", qUtf8Printable(message));
    bool bom = false;
    const QString text = ReadUtf16(path, &bom);
    const QString logged = text.mid(text.indexOf(QStringLiteral("] - ")) + 4).chopped(2);
    EXPECT_EQ(logged, QString(258, QLatin1Char('x')));
}

TEST_F(LoggerTest, RotatesPastTwoMebibytesAndCountsLines)
{
    const QString path = core::GetLogPath(QStringLiteral("tarnic"));
    const QString backup = dir.path() + "/tarnic.0.log";
    {
        QFile f(backup);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old backup");
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(core::kLogRotateSize, 'a'));
    }
    core::LogInfo(path, "stays"); // exactly 2 MiB: no move, counter stays at 100
    EXPECT_EQ(core::LogLineCounterForTesting(), 100);
    EXPECT_EQ(QFile(backup).size(), 10);
    core::LogInfo(path, "moves"); // now past 2 MiB: moved aside before this line
    EXPECT_EQ(core::LogLineCounterForTesting(), 0);
    EXPECT_GT(QFile(backup).size(), core::kLogRotateSize);
    bool bom = false;
    EXPECT_TRUE(ReadUtf16(path, &bom).endsWith(QStringLiteral("moves\r\n")));
    EXPECT_TRUE(bom);
    for (int i = 0; i < 100; ++i)
        core::LogInfo(core::GetLogPath(QStringLiteral("quillet")), "line %d", i);
    EXPECT_EQ(core::LogLineCounterForTesting(), 100);
}

// Many lines in one append: each line as a single call writes it, the size looked at once
// before them, and the lines counted as written unchecked.
TEST_F(LoggerTest, ManyLinesInOneAppendAreWrittenAndCountedAsSingleLines)
{
    const QString path = core::GetLogPath(QStringLiteral("quillet"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(core::kLogRotateSize + 1, 'a'));
    }
    QStringList messages;
    for (int i = 0; i < 150; ++i)
        messages << QStringLiteral("nSendRecord = %1").arg(i);
    messages << QString(300, QLatin1Char('y'));
    core::WriteLogLines(messages, path, "INFO");
    EXPECT_TRUE(QFile::exists(dir.path() + "/quillet.0.log")); // moved aside before the lines
    EXPECT_EQ(core::LogLineCounterForTesting(), 100);
    bool bom = false;
    const QStringList lines = ReadUtf16(path, &bom).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_TRUE(bom);
    ASSERT_EQ(lines.size(), 151);
    const QRegularExpression header(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \[INFO\] - )"));
    for (int i = 0; i < 150; ++i) {
        EXPECT_TRUE(header.match(lines[i]).hasMatch()) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral("] - nSendRecord = %1").arg(i))) << lines[i].toStdString();
    }
    EXPECT_EQ(lines[150].mid(lines[150].indexOf(QStringLiteral("] - ")) + 4), QString(259, QLatin1Char('y')));

    core::WriteLogLines({}, path, "INFO"); // nothing to say: nothing written
    EXPECT_EQ(ReadUtf16(path, &bom).count(QStringLiteral("\r\n")), 151);
}

// After a move the next 100 lines of any tag go unchecked; the 101st looks at the size again.
TEST_F(LoggerTest, AfterAMoveHundredLinesOfEitherTagGoUnchecked)
{
    const QString tarnic = core::GetLogPath(QStringLiteral("tarnic"));
    const QString quillet = core::GetLogPath(QStringLiteral("quillet"));
    for (const QString& path : {tarnic, quillet}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(core::kLogRotateSize + 1, 'a'));
    }
    core::LogInfo(tarnic, "moves tarnic");
    ASSERT_EQ(core::LogLineCounterForTesting(), 0);
    ASSERT_TRUE(QFile::exists(dir.path() + "/tarnic.0.log"));
    {
        QFile f(tarnic); // over the limit again right away
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(core::kLogRotateSize, 'b'));
    }
    for (int i = 0; i < 100; ++i)
        core::LogInfo(i % 2 ? tarnic : quillet, "unchecked %d", i);
    EXPECT_FALSE(QFile::exists(dir.path() + "/quillet.0.log"));
    EXPECT_GT(QFile(tarnic).size(), core::kLogRotateSize);
    EXPECT_LT(QFile(dir.path() + "/tarnic.0.log").size(), core::kLogRotateSize + 100);
    core::LogInfo(quillet, "checked again");
    EXPECT_TRUE(QFile::exists(dir.path() + "/quillet.0.log"));
    EXPECT_EQ(core::LogLineCounterForTesting(), 0);
}

TEST_F(LoggerTest, ATurnedOffTagWritesNothing)
{
    const QString client = QString::fromLatin1(core::kLogTagClient);
    const QString http = QString::fromLatin1(core::kLogTagHttp);
    core::SetLogTagEnabled(client, false);
    QLOG_INFO("not written");
    core::LogInfo(core::GetLogPath(http), "written");
    EXPECT_FALSE(QFile::exists(dir.filePath("quillet.log")));
    EXPECT_TRUE(QFile::exists(dir.filePath("tarnic.log")));
    core::SetLogTagEnabled(client, true);
    QLOG_INFO("written again");
    bool bom = false;
    EXPECT_TRUE(ReadUtf16(dir.filePath("quillet.log"), &bom).contains("written again"));
}

// Through a hard link in the log's place the lines would land in a file elsewhere: only a
// regular file of one name is written, and the link stays as it is.
TEST_F(LoggerTest, AHardLinkInTheLogsPlaceGetsNoLine)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString theirs = outside.filePath(QStringLiteral("theirs.txt"));
    ASSERT_TRUE(testsupport::WriteAll(theirs, "theirs"));
    const QString path = core::GetLogPath(QStringLiteral("quillet"));
    ASSERT_EQ(::link(QFile::encodeName(theirs).constData(), QFile::encodeName(path).constData()), 0);
    core::LogInfo(path, "not for them");
    core::WriteLogLines({QStringLiteral("nor this")}, path, "INFO");
    EXPECT_EQ(testsupport::ReadAll(theirs), "theirs");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
}

// A FIFO in the log's place neither holds the writer (nobody may ever read it) nor gets a line
// when someone does read it. A writer that waits holds the test until ctest's time-out ends it.
TEST_F(LoggerTest, AFifoInTheLogsPlaceHoldsNoWriterAndGetsNoLine)
{
    const QString path = core::GetLogPath(QStringLiteral("quillet"));
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(name.constData(), 0644), 0);
    std::thread writer([&] { core::LogInfo(path, "nobody reads this"); });
    writer.join();
    const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    core::LogInfo(path, "someone reads this");
    char buffer[512];
    EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "a line went into the FIFO";
    ::close(reader);
}

TEST(LoggerPathTest, ProgramFolderOrCurrentDirectory)
{
    core::SetLogFolderForTesting({});
    EXPECT_EQ(core::GetLogPath(QStringLiteral("quillet")), core::ProgramFolder() + "/quillet.log");
    EXPECT_EQ(core::BuildLogPathIn({}, QStringLiteral("tarnic")), QDir::currentPath() + "/tarnic.log");
    EXPECT_EQ(core::BuildLogPathIn(QStringLiteral("/opt/q/lib"), QStringLiteral("quillet")),
              QStringLiteral("/opt/q/lib/quillet.log"));
}

TEST_F(LoggerTest, ConcurrentWritersLoseNoLine)
{
    const QString path = core::GetLogPath(QStringLiteral("quillet"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, path] {
            for (int i = 0; i < 1000; ++i)
                core::LogInfo(path, "thread %d line %d", t, i);
        });
    for (auto& th : threads)
        th.join();
    bool bom = false;
    const QStringList lines = ReadUtf16(path, &bom).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 8000);
    for (const QString& line : lines)
        ASSERT_TRUE(line.contains(QStringLiteral("[INFO] - thread "))) << line.toStdString();
}

// Writers on several threads push the file past the size limit again and again, so they race on
// the move aside, on a fresh file's byte-order mark and on the line counter, not only on appends.
TEST_F(LoggerTest, ConcurrentWritersRaceOnRotation)
{
    const QString path = core::GetLogPath(QStringLiteral("quillet"));
    const QString backup = dir.path() + "/quillet.0.log";
    const QString padding(230, QLatin1Char('p')); // about 580 bytes a line: a move every ~3600 lines
    constexpr int kThreads = 12;
    constexpr int kLines = 4000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, path, padding] {
            for (int i = 0; i < kLines; ++i)
                core::LogInfo(path, "thread %d line %d %s", t, i, qUtf8Printable(padding));
        });
    for (auto& th : threads)
        th.join();

    // A move only ever takes a file past the limit: a smaller backup means two moves raced.
    EXPECT_GT(QFile(backup).size(), core::kLogRotateSize);
    const QRegularExpression line(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \[INFO\] - thread (\d+) line (\d+) p{230}$)"));
    std::vector<int> last(kThreads, -1); // per thread, lines stay in order across both files
    for (const QString& file : {backup, path}) {
        SCOPED_TRACE(file.toStdString());
        bool bom = false;
        const QString text = ReadUtf16(file, &bom);
        EXPECT_TRUE(bom);
        EXPECT_FALSE(text.contains(QChar(0xFEFF))) << "a second byte-order mark";
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        for (const QString& l : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const auto m = line.match(l);
            ASSERT_TRUE(m.hasMatch()) << l.left(80).toStdString();
            const int t = m.captured(1).toInt();
            const int i = m.captured(2).toInt();
            ASSERT_LT(t, kThreads);
            EXPECT_GT(i, last[t]) << "thread " << t;
            last[t] = i;
        }
    }
}

} // namespace
