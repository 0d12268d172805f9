// The .xls reader program's confinement: what a process may still do after it, shown by a probe
// that calls the same function; the reader confining itself before it opens a workbook; and what
// the client passes the reader when it starts it.
#include "platform/sheet/XlsReaderProcess.h"
#include "support/BuiltXlsReader.h"
#include "support/ChildProcesses.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <linux/landlock.h>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

bool KernelHasLandlock()
{
    return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) > 0;
}

// The process id of this process's child named `name`, 0 if none.
qint64 ChildNamed(const QString& name)
{
    for (const auto& [pid, childName] : testsupport::ChildProcesses())
        if (childName == name)
            return pid;
    return 0;
}

// The open descriptors of process `pid`, each with what it points to.
std::map<int, QString> DescriptorsOf(qint64 pid)
{
    std::map<int, QString> descriptors;
    const QDir folder(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : folder.entryList(QDir::System | QDir::NoDotAndDotDot))
        descriptors[fd.toInt()] = QFile::symLinkTarget(folder.filePath(fd));
    return descriptors;
}

class ReaderConfinementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // x86-64 code that returns 42 (mov eax, 42; ret), for the probe to try to run.
        ASSERT_TRUE(testsupport::WriteAll(Path("workbook.xls"), QByteArray("\xB8\x2A\0\0\0\xC3", 6)));
        ASSERT_TRUE(testsupport::WriteAll(Path("existing"), "kept"));
        ASSERT_TRUE(Listen());
        for (QProcess* process : {&target, &victim}) {
            process->start(QStringLiteral("/bin/sleep"), {QStringLiteral("infinity")});
            ASSERT_TRUE(process->waitForStarted(-1));
        }
    }

    void TearDown() override
    {
        close(listener);
        for (QProcess* process : {&target, &victim}) {
            process->kill();
            process->waitForFinished(-1);
        }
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
            {QString::fromLatin1(mode), Path("workbook.xls"), dir.path(), QString::number(port),
             QString::number(target.processId()), QString::number(victim.processId())});
        EXPECT_EQ(run.exitCode, 0) << run.out.constData() << run.err.constData();
        return QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    int listener = -1;
    int port = 0;
    QProcess target; // a process to ptrace and whose environment to read
    QProcess victim; // a process to kill by a signal a descriptor sends
};

// Without the confinement every step works, so each refusal below is the confinement's doing.
TEST_F(ReaderConfinementTest, AfterConfinementReadingWorksAndNothingElseDoes)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const char* const hugeAllocation = "ok"; // the sanitizers' shadow memory leaves the address space unlimited
#else
    const char* const hugeAllocation = "ENOMEM";
#endif
    // Where the kernel has no Landlock, the filter alone lets every file be opened for reading.
    const char* const otherFiles = KernelHasLandlock() ? "EACCES" : "ok";
    // Each step and what it gives once confined; unconfined, each gives "ok".
    const std::pair<const char*, const char*> steps[] = {
        {"read", "ok"},
        {"read another file", otherFiles},
        {"read /proc/<pid>/environ", otherFiles},
        {"allocate 3 GiB", hugeAllocation},
        {"tcp connect", "EPERM"},
        {"unix socket", "EPERM"},
        {"write", "EPERM"},
        {"open read-write", "EPERM"},
        {"truncate", "EPERM"},
        {"create", "EPERM"},
        {"rename", "EPERM"},
        {"ptrace", "EPERM"},
        {"fcntl flags", "ok"},
        // A descriptor that signals another process, copies onto another descriptor, a lease that
        // holds up another program's open, a lock that holds up its writes.
        {"fcntl F_SETOWN", "EPERM"},
        {"fcntl F_SETSIG", "EPERM"},
        {"fcntl F_SETFL O_ASYNC", "EPERM"},
        {"fcntl F_DUPFD", "EPERM"},
        {"fcntl F_SETLEASE", "EPERM"},
        {"fcntl F_SETLK", "EPERM"},
        // No code made or run from memory or from the workbook: no mapping, or change of one,
        // becomes executable.
        {"mmap workbook rwx", "EPERM"},
        {"mmap workbook r-x", "EPERM"},
        {"mmap anonymous rwx", "EPERM"},
        {"mprotect to r-x", "EPERM"},
        {"pkey_mprotect to r-x", "EPERM"},
    };
    QStringList unconfined, confined;
    for (const auto& [step, result] : steps) {
        unconfined << QStringLiteral("%1: ok").arg(QLatin1String(step));
        confined << QStringLiteral("%1: %2").arg(QLatin1String(step), QLatin1String(result));
    }
    confined << QStringLiteral("exec: EPERM");

    EXPECT_EQ(RunProbe("--unconfined"), unconfined);
    EXPECT_TRUE(AcceptConnection());
    EXPECT_TRUE(QFile::exists(Path("exec-ran")));
    ASSERT_TRUE(victim.waitForFinished(-1)) << "the signal the pipe sent did not reach the victim";
    EXPECT_EQ(victim.exitStatus(), QProcess::CrashExit);
    victim.start(QStringLiteral("/bin/sleep"), {QStringLiteral("infinity")});
    ASSERT_TRUE(victim.waitForStarted(-1));
    ASSERT_TRUE(QFile::remove(Path("exec-ran")));
    ASSERT_TRUE(QFile::remove(Path("created")));
    ASSERT_TRUE(testsupport::WriteAll(Path("existing"), "kept"));

    EXPECT_EQ(RunProbe("--confined"), confined);
    // Nothing reached the network, the files or the victim.
    EXPECT_FALSE(AcceptConnection());
    EXPECT_EQ(testsupport::ReadAll(Path("existing")), QByteArray("kept"));
    EXPECT_FALSE(QFile::exists(Path("created")));
    EXPECT_FALSE(QFile::exists(Path("renamed")));
    EXPECT_FALSE(QFile::exists(Path("exec-ran")));
    EXPECT_FALSE(victim.waitForFinished(100));
}

// The reader opens the workbook confined: it is given a FIFO, and while it waits on it for the
// workbook's bytes, the kernel shows its seccomp filter.
TEST_F(ReaderConfinementTest, ReaderProgramIsConfinedBeforeItOpensTheWorkbook)
{
    const QString fifo = Path("book.xls");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess reader;
    reader.start(QStringLiteral(QUILLET_XLS_READER), {fifo});
    ASSERT_TRUE(reader.waitForStarted(-1));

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
    ASSERT_TRUE(reader.waitForFinished(-1));
    EXPECT_EQ(reader.exitCode(), 0);
    EXPECT_TRUE(reader.readAllStandardOutput().startsWith(QByteArray("QXLS\0", 5)));
}

// The client passes the reader nothing but its standard descriptors, and the reader runs with
// limits of its own. The reader is given a FIFO as its workbook and, while it waits on it for the
// workbook's bytes, shows its descriptors and limits.
TEST_F(ReaderConfinementTest, ReaderGetsOnlyTheStandardDescriptorsAndLimitsOfItsOwn)
{
    // A descriptor of the client's without close-on-exec, as the network library makes its sockets.
    const int inheritable = open(QUILLET_SOURCE_DIR "/README.md", O_RDONLY);
    ASSERT_GE(inheritable, 0);
    const QString fifo = Path("waiting.xls");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Open for both reading and writing, so that neither this open nor the reader's blocks.
    const int workbookEnd = open(QFile::encodeName(fifo).constData(), O_RDWR);
    ASSERT_GE(workbookEnd, 0);

    testsupport::UseBuiltXlsReader();
    bool listed = true;
    std::unique_ptr<QThread> reading(QThread::create([&listed, fifo] {
        QStringList names;
        QString error;
        listed = platform::sheet::ListXlsSheets(fifo, names, &error);
    }));
    reading->start();
    qint64 reader = 0;
    std::map<int, QString> descriptors;
    const auto hasWorkbookOpen = [&] {
        return std::any_of(descriptors.begin(), descriptors.end(), [&](const auto& d) { return d.second == fifo; });
    };
    // Until the reader has the workbook open (or the read ended without it), however long it takes.
    for (; !hasWorkbookOpen() && !reading->isFinished(); QThread::msleep(5)) {
        if (reader == 0)
            reader = ChildNamed(QStringLiteral("XlsReader"));
        if (reader != 0)
            descriptors = DescriptorsOf(reader);
    }
    const QString limits = QString::fromLatin1(testsupport::ReadAll(QStringLiteral("/proc/%1/limits").arg(reader)));
    // Not a workbook: the reader answers that it cannot read it.
    EXPECT_EQ(write(workbookEnd, "not a workbook", 14), 14);
    close(workbookEnd);
    reading->wait();
    EXPECT_FALSE(listed);
    // The client's own descriptor is left as it was.
    EXPECT_EQ(fcntl(inheritable, F_GETFD), 0);
    close(inheritable);

    ASSERT_TRUE(hasWorkbookOpen()) << "the reader never opened the workbook";
    for (const auto& [fd, target] : descriptors) {
        EXPECT_TRUE(fd <= STDERR_FILENO || target == fifo) << fd << " -> " << qPrintable(target);
        EXPECT_NE(target, QStringLiteral(QUILLET_SOURCE_DIR "/README.md"));
    }
    EXPECT_TRUE(limits.contains(QRegularExpression(QStringLiteral("Max cpu time +60 +60 +seconds"))))
        << qPrintable(limits);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_TRUE(limits.contains(QRegularExpression(QStringLiteral("Max address space +1073741824 +1073741824 "))))
        << qPrintable(limits);
#endif
}

} // namespace
