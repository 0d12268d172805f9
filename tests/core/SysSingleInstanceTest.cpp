#include "core/sys/SingleInstance.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The helper program where "nobody" may run it: a copy in a folder every user may enter, since
// the build tree may lie in one only root enters (/root).
QString HolderForNobody()
{
    static QTemporaryDir folder;
    static const QString copy = [] {
        const QString path = folder.filePath(QStringLiteral("sys_lock_holder"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(QUILLET_SYS_LOCK_HOLDER), path));
        EXPECT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
        return path;
    }();
    return copy;
}

// One helper process that tries to become the installation's client once released; as the
// unprivileged user "nobody" when asked, to whom a file root left there is read-only.
std::unique_ptr<QProcess> StartClient(const QString& lockFolder, bool asNobody = false)
{
    auto process = std::make_unique<QProcess>();
    const QString holder = QStringLiteral(QUILLET_SYS_LOCK_HOLDER);
    if (asNobody)
        process->start(QStringLiteral("setpriv"),
                       {"--reuid=65534", "--regid=65534", "--clear-groups", HolderForNobody(), lockFolder});
    else
        process->start(holder, {lockFolder});
    EXPECT_TRUE(process->waitForStarted(-1));
    return process;
}

QByteArray Answer(QProcess& process)
{
    while (!process.canReadLine())
        if (!process.waitForReadyRead(-1))
            return "no answer";
    return process.readLine().trimmed();
}

// Two clients released together; their answers, once both have answered. Both end afterwards.
QList<QByteArray> RaceTwoClients(const QString& lockFolder, bool asNobody = false)
{
    std::vector<std::unique_ptr<QProcess>> clients;
    clients.push_back(StartClient(lockFolder, asNobody));
    clients.push_back(StartClient(lockFolder, asNobody));
    for (auto& c : clients)
        c->write("go\n");
    QList<QByteArray> answers;
    for (auto& c : clients)
        answers << Answer(*c);
    for (auto& c : clients) {
        c->closeWriteChannel();
        EXPECT_TRUE(c->waitForFinished(-1));
    }
    std::sort(answers.begin(), answers.end());
    return answers;
}

// Root with setpriv, on a machine where "nobody" may run the helper's copy (a root folder only
// root enters lets nobody run anything).
bool CanRunAsNobody()
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return false;
    QProcess trial;
    trial.start(QStringLiteral("setpriv"), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                            QStringLiteral("/bin/sh"), "-c", "test -x \"$0\"", HolderForNobody()});
    return trial.waitForFinished(-1) && trial.exitStatus() == QProcess::NormalExit && trial.exitCode() == 0;
}

TEST(SysSingleInstanceTest, ExactlyOneOfTwoClientsStartedTogetherRuns)
{
    QTemporaryDir lib;
    ASSERT_TRUE(lib.isValid());
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<QProcess>> clients;
        clients.push_back(StartClient(lib.path()));
        clients.push_back(StartClient(lib.path()));
        for (auto& c : clients)
            c->write("go\n"); // released together
        const QByteArray first = Answer(*clients[0]);
        const QByteArray second = Answer(*clients[1]);
        EXPECT_TRUE((first == "holding" && second == "refused") || (first == "refused" && second == "holding"))
            << first.constData() << " / " << second.constData();

        // The holder dies without cleaning up; its lock file stays but must not block.
        QProcess& holder = first == "holding" ? *clients[0] : *clients[1];
        holder.kill();
        holder.waitForFinished(-1);
        EXPECT_TRUE(QFile::exists(lib.filePath(QStringLiteral("Quillet.lock"))));
        for (auto& c : clients) {
            c->closeWriteChannel();
            c->waitForFinished(-1);
        }
    }
    auto next = StartClient(lib.path());
    next->write("go\n");
    EXPECT_EQ(Answer(*next), "holding");
    next->closeWriteChannel();
    EXPECT_TRUE(next->waitForFinished(-1));
    EXPECT_EQ(next->exitCode(), 0);
}

// A folder that cannot hold the lock file is a failure of its own, not a lock held elsewhere
// nor one blocked: the client goes on there (see ClientApp), the updater does not.
TEST(SysSingleInstanceTest, AFolderThatCannotHoldTheLockFileFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A regular file where the lib folder should be: the lock cannot be made at all.
    QFile blocker(dir.filePath(QStringLiteral("lib")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto client = StartClient(dir.filePath(QStringLiteral("lib")));
    client->write("go\n");
    EXPECT_EQ(Answer(*client), "failed");
    client->closeWriteChannel();
    client->waitForFinished(-1);
}

// The lock file a killed run under sudo leaves (root's, 0644) is locked through a read-only open:
// of two clients of an ordinary user started together, exactly one runs, and its end removes the
// file. One no ordinary user may even read blocks both, and stays.
TEST(SysSingleInstanceTest, ALockFileRootLeftStillLetsExactlyOneClientRun)
{
    if (!CanRunAsNobody())
        GTEST_SKIP() << "needs root, setpriv and a helper an ordinary user may run";
    QTemporaryDir lib;
    ASSERT_TRUE(lib.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(lib.path()).constData(), 0777), 0);
    const QString lock = lib.filePath(QStringLiteral("Quillet.lock"));
    const QByteArray lockName = QFile::encodeName(lock);

    ASSERT_TRUE(testsupport::WriteAll(lock, "4242\n"));
    ASSERT_EQ(::chmod(lockName.constData(), 0644), 0);
    EXPECT_EQ(RaceTwoClients(lib.path(), true), (QList<QByteArray>{"holding", "refused"}));
    EXPECT_FALSE(QFile::exists(lock)) << "removed by the holder at its end";

    ASSERT_TRUE(testsupport::WriteAll(lock, "4242\n"));
    ASSERT_EQ(::chmod(lockName.constData(), 0600), 0);
    EXPECT_EQ(RaceTwoClients(lib.path(), true), (QList<QByteArray>{"blocked", "blocked"}));
    EXPECT_EQ(testsupport::ReadAll(lock), "4242\n");
}

// A link, a folder or a FIFO in the lock file's place: no client runs (neither could know of the
// other), and what is there stays as it was; a link is not followed.
TEST(SysSingleInstanceTest, SomethingElseInTheLockFilesPlaceLetsNoClientRun)
{
    struct Case {
        const char* what;
        std::function<bool(const QString& lock, const QString& outside)> make;
    };
    const Case cases[] = {
        {"a dangling link", [](const QString& lock, const QString& outside) {
             return QFile::link(outside + "/nothing-here", lock);
         }},
        {"a link to someone else's file", [](const QString& lock, const QString& outside) {
             return testsupport::WriteAll(outside + "/theirs.txt", "theirs") &&
                    QFile::link(outside + "/theirs.txt", lock);
         }},
        {"a folder with a file in it", [](const QString& lock, const QString&) {
             return QDir().mkpath(lock) && testsupport::WriteAll(lock + "/kept.txt", "kept");
         }},
        {"a FIFO", [](const QString& lock, const QString&) {
             return ::mkfifo(QFile::encodeName(lock).constData(), 0644) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir lib;
        QTemporaryDir outside;
        ASSERT_TRUE(lib.isValid() && outside.isValid());
        const QString lock = lib.filePath(QStringLiteral("Quillet.lock"));
        ASSERT_TRUE(c.make(lock, outside.path()));
        const QFileInfo before(lock);
        const QString target = before.symLinkTarget();

        EXPECT_EQ(RaceTwoClients(lib.path()), (QList<QByteArray>{"blocked", "blocked"}));
        const QFileInfo after(lock);
        EXPECT_TRUE(after.exists() || after.isSymLink());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.symLinkTarget(), target);
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_FALSE(QFile::exists(outside.filePath("nothing-here")));
        if (QFile::exists(outside.filePath("theirs.txt"))) {
            EXPECT_EQ(testsupport::ReadAll(outside.filePath("theirs.txt")), "theirs");
        }
        if (after.isDir()) {
            EXPECT_EQ(testsupport::ReadAll(lock + "/kept.txt"), "kept");
        }
    }
}

} // namespace
