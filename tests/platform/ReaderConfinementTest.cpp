// The .xls reader program's confinement: what a process may still do after it, shown by a probe
// that calls the same function, and the reader confining itself before it opens a workbook.
#include "support/BuiltXlsReader.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class ReaderConfinementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(testsupport::WriteAll(Path("existing"), "kept"));
        ASSERT_TRUE(Listen());
        target.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
        ASSERT_TRUE(target.waitForStarted());
    }

    void TearDown() override
    {
        close(listener);
        target.kill();
        target.waitForFinished();
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // A loopback TCP port for the probe to connect to; `listener` never blocks.
    bool Listen()
    {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener, 4) != 0
            || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return false;
        port = ntohs(address.sin_port);
        return true;
    }

    // Whether a connection is waiting: on loopback a connect() has finished the handshake when it returns.
    bool AcceptConnection()
    {
        const int connection = accept(listener, nullptr, nullptr);
        return connection >= 0 && close(connection) == 0;
    }

    // The probe's lines, one "<step>: <result>" each.
    QStringList RunProbe(const char* mode)
    {
        const auto run = testsupport::RunProcess(
            QStringLiteral(QUILLET_CONFINEMENT_PROBE),
            {QString::fromLatin1(mode), QStringLiteral(QUILLET_SOURCE_DIR "/README.md"), dir.path(),
             QString::number(port), QString::number(target.processId())});
        EXPECT_EQ(run.exitCode, 0) << run.out.constData() << run.err.constData();
        return QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    int listener = -1;
    int port = 0;
    QProcess target; // a process to ptrace
};

// Without the confinement every step works, so each refusal below is the confinement's doing.
TEST_F(ReaderConfinementTest, AfterConfinementReadingWorksAndNothingElseDoes)
{
    const QStringList free = RunProbe("--unconfined");
    EXPECT_EQ(free, QStringList({"read: ok", "tcp connect: ok", "unix socket: ok", "write: ok", "open read-write: ok",
                                 "truncate: ok", "create: ok", "rename: ok", "ptrace: ok"}));
    EXPECT_TRUE(AcceptConnection());
    EXPECT_TRUE(QFile::exists(Path("exec-ran")));
    ASSERT_TRUE(QFile::remove(Path("exec-ran")));
    ASSERT_TRUE(QFile::remove(Path("created")));
    ASSERT_TRUE(testsupport::WriteAll(Path("existing"), "kept"));

    const QStringList confined = RunProbe("--confined");
    EXPECT_EQ(confined, QStringList({"read: ok", "tcp connect: EPERM", "unix socket: EPERM", "write: EPERM",
                                     "open read-write: EPERM", "truncate: EPERM", "create: EPERM", "rename: EPERM",
                                     "ptrace: EPERM", "exec: EPERM"}));
    // Nothing reached the network or the files.
    EXPECT_FALSE(AcceptConnection());
    EXPECT_EQ(testsupport::ReadAll(Path("existing")), QByteArray("kept"));
    EXPECT_FALSE(QFile::exists(Path("created")));
    EXPECT_FALSE(QFile::exists(Path("renamed")));
    EXPECT_FALSE(QFile::exists(Path("exec-ran")));
}

// The reader opens the workbook confined: it is given a FIFO, and while it waits on it for the
// workbook's bytes, the kernel shows its seccomp filter.
TEST_F(ReaderConfinementTest, ReaderProgramIsConfinedBeforeItOpensTheWorkbook)
{
    const QString fifo = Path("book.xls");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess reader;
    reader.start(QStringLiteral(QUILLET_XLS_READER), {fifo});
    ASSERT_TRUE(reader.waitForStarted());

    // Opening the write end returns once the reader has opened the other; should the reader end
    // without opening it, a read end of our own lets the opener go.
    std::atomic<int> writeEnd{-1};
    std::atomic<bool> opened{false};
    std::thread opener([&] {
        writeEnd = open(QFile::encodeName(fifo).constData(), O_WRONLY);
        opened = true;
    });
    while (!opened && reader.state() == QProcess::Running)
        reader.waitForFinished(50);
    int ownReadEnd = -1;
    if (!opened)
        ownReadEnd = open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    opener.join();
    ASSERT_EQ(reader.state(), QProcess::Running) << "the reader ended without opening the workbook: "
                                                 << reader.readAllStandardOutput().constData();

    const QString status = QString::fromLatin1(
        testsupport::ReadAll(QStringLiteral("/proc/%1/status").arg(reader.processId())));
    EXPECT_TRUE(status.contains(QRegularExpression(QStringLiteral("\nSeccomp:\\s+2\n")))) << qPrintable(status);

    // Not a workbook: the reader answers that it cannot read it, as ever.
    ASSERT_EQ(write(writeEnd, "not a workbook", 14), 14);
    close(writeEnd);
    if (ownReadEnd >= 0)
        close(ownReadEnd);
    ASSERT_TRUE(reader.waitForFinished());
    EXPECT_EQ(reader.exitCode(), 0);
    EXPECT_TRUE(reader.readAllStandardOutput().startsWith(QByteArray("QXLS\0", 5)));
}

} // namespace
