#include "core/sys/SingleInstance.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One helper process that tries to become the installation's client once released.
std::unique_ptr<QProcess> StartClient(const QString& lockFolder)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(QUILLET_SYS_LOCK_HOLDER), {lockFolder});
    EXPECT_TRUE(process->waitForStarted(10000));
    return process;
}

QByteArray Answer(QProcess& process)
{
    while (!process.canReadLine())
        if (!process.waitForReadyRead(10000))
            return "no answer";
    return process.readLine().trimmed();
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
        holder.waitForFinished(10000);
        EXPECT_TRUE(QFile::exists(lib.filePath(QStringLiteral("Quillet.lock"))));
        for (auto& c : clients) {
            c->closeWriteChannel();
            c->waitForFinished(10000);
        }
    }
    auto next = StartClient(lib.path());
    next->write("go\n");
    EXPECT_EQ(Answer(*next), "holding");
    next->closeWriteChannel();
    EXPECT_TRUE(next->waitForFinished(10000));
    EXPECT_EQ(next->exitCode(), 0);
}

TEST(SysSingleInstanceTest, UnusableLockFolderDoesNotBlockTheClient)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A regular file where the lib folder should be: the lock cannot be made at all.
    QFile blocker(dir.filePath(QStringLiteral("lib")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto client = StartClient(dir.filePath(QStringLiteral("lib")));
    client->write("go\n");
    EXPECT_EQ(Answer(*client), "holding");
    client->closeWriteChannel();
    client->waitForFinished(10000);
}

} // namespace
