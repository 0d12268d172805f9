// A client quits after it gave up an import read on a network folder whose server took the request
// and never answers it: the read waits in the kernel uninterruptibly, so the client's process
// cannot go (it stays a zombie) for as long as the share does not answer. The client started
// again meanwhile must find no lock of the one that quit. The quitting client is a program of
// its own (helpers/GivenUpReadQuit.cpp).
#include "core/sys/SingleInstance.h"
#include "support/ProcStat.h"
#include "support/StalledFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The state letters ('Z' a zombie, 'D' an uninterruptible wait, ...) of the process's threads,
// its leader's first; empty once it is gone.
QString ThreadStatesOf(pid_t pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    QStringList ids = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ids.removeOne(QString::number(pid));
    ids.prepend(QString::number(pid));
    QString states;
    for (const QString& id : ids) {
        if (const auto stat = testsupport::ReadProcStat(tasks + '/' + id + QStringLiteral("/stat")))
            states += QLatin1Char(stat->state);
    }
    return states;
}

// Whether process `pid` runs the quitting client's program (as its folder's server, forked from
// it, does).
bool RunsTheQuittingClient(pid_t pid)
{
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return !program.isEmpty() && program == QFileInfo(QStringLiteral(QUILLET_GIVEN_UP_READ_QUIT)).canonicalFilePath();
}

// Polls until `done`; false once `bound` passed (none: as long as it takes).
bool PollUntil(const std::function<bool()>& done, std::optional<std::chrono::milliseconds> bound = std::nullopt)
{
    const auto began = std::chrono::steady_clock::now();
    while (!done()) {
        if (bound && std::chrono::steady_clock::now() - began >= *bound)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// One run of the quitting client. Whatever happens, it ends with its folder's server killed and
// the client reaped (after a failure, each waited for a bounded time).
class QuittingClient {
public:
    QuittingClient(const QString& lib, const QString& share, const QString& serverPidFile)
        : m_serverPidFile(serverPidFile)
    {
        const QByteArray program(QUILLET_GIVEN_UP_READ_QUIT);
        const std::vector<QByteArray> args{program, QFile::encodeName(lib), QFile::encodeName(share),
                                           QFile::encodeName(serverPidFile)};
        std::vector<char*> argv;
        for (const QByteArray& arg : args)
            argv.push_back(const_cast<char*>(arg.constData()));
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }

    ~QuittingClient()
    {
        EndServer();
        if (!Reaped() && !PollReaped(10s)) {
            ::kill(m_pid, SIGKILL);
            PollReaped(10s);
        }
    }

    bool Started() const { return m_pid > 0; }

    // Waits until the client's main thread has gone while one of its threads still waits in the
    // kernel uninterruptibly; false when the client ended whole instead.
    bool WaitForTheStuckRead()
    {
        PollUntil([this] {
            const QString states = ThreadStatesOf(m_pid);
            return PollReaped(0ms) || (states.startsWith('Z') && states.contains('D'));
        });
        return !Reaped();
    }

    // The folder's server ends: the mount is aborted and every request waiting on it fails. Once,
    // and only while its process id is still the server's: one that ended is reaped by others,
    // and its process id may then be another's.
    void EndServer()
    {
        if (m_serverEnded)
            return;
        QFile file(m_serverPidFile);
        const pid_t server = file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
        if (server > 0 && server != m_pid && RunsTheQuittingClient(server))
            m_serverEnded = ::kill(server, SIGKILL) == 0;
    }

    // Reaps the client once it ended, however long that takes.
    bool Reap() { return PollReaped(std::nullopt); }
    // The same, giving up after `bound`.
    bool PollReaped(std::optional<std::chrono::milliseconds> bound)
    {
        return PollUntil(
            [this] {
                if (!Reaped() && ::waitpid(m_pid, &m_status, WNOHANG) == m_pid)
                    m_reaped = true;
                return Reaped();
            },
            bound);
    }

    bool Reaped() const { return m_pid <= 0 || m_reaped; }

    // How the client ended, once reaped.
    QString Outcome() const
    {
        if (!m_reaped)
            return QStringLiteral("still there: %1").arg(ThreadStatesOf(m_pid));
        if (WIFEXITED(m_status))
            return QStringLiteral("exited with %1").arg(WEXITSTATUS(m_status));
        return QStringLiteral("killed by signal %1").arg(WTERMSIG(m_status));
    }

private:
    QString m_serverPidFile;
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_reaped = false;
    bool m_serverEnded = false;
};

TEST(GivenUpReadQuit, AClientThatQuitWhileItsReadStaysStuckOnTheShareCanBeStartedAgainAtOnce)
{
    QTemporaryDir dir;
    const QString lib = dir.filePath(QStringLiteral("lib"));
    const QString share = dir.filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(lib) && QDir().mkpath(share));
    if (!testsupport::CanMountStalledFolder(share))
        GTEST_SKIP() << "no FUSE mount can be made on this machine";
    QuittingClient client(lib, share, dir.filePath(QStringLiteral("server.pid")));
    ASSERT_TRUE(client.Started());
    ASSERT_TRUE(client.WaitForTheStuckRead()) << qPrintable(client.Outcome());
    {
        // What a second start does first.
        const core::InstanceLock second(lib, QString::fromLatin1(core::kClientLockName));
        EXPECT_EQ(second.State(), core::LockState::Held) << "the client that quit still holds its lock";
    }
    // The share going away ends the read, and with it the client: it had ended as the exit ends
    // when it leaves reads behind.
    client.EndServer();
    ASSERT_TRUE(client.Reap()) << qPrintable(client.Outcome());
    EXPECT_EQ(client.Outcome(), QStringLiteral("exited with 0"));
}

} // namespace
