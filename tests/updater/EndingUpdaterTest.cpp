// UpDate ended while its run waits for the patch program's result, as the system ends it: by a
// termination signal, by its display going away, by a kill. The patch program (a stand-in that
// starts a program of its own and waits for it) and what it started do not outlive it.
#include "updater/UpdaterFixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <functional>

namespace updatertest {
namespace {

class EndingUpdaterTest : public UpdaterTest {
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        const QString script = QStringLiteral("#!/bin/sh\n"
                                              "echo $$ > %1.new && mv %1.new %1\n"
                                              "sleep 300 &\n"
                                              "echo $! > %2.new && mv %2.new %2\n"
                                              "wait\n")
                                   .arg(ProgramPidFile(), ChildPidFile());
        MakeInstall();
        AnswerVersion("2.0.0.5", ServePackage({FileEntry("lib/Quillet", "#!/bin/sh\n"), FileEntry("lib/Mendrel", script),
                                               FileEntry("skin/blue/config.xml", "<skin/>")}));
    }
    void TearDown() override
    {
        // Whatever a failed case left: the patch program's group, UpDate.
        if (m_program > 0)
            ::kill(-m_program, SIGKILL);
        if (m_updater.state() != QProcess::NotRunning) {
            m_updater.kill();
            m_updater.waitForFinished();
        }
        UpdaterTest::TearDown();
    }

    QString ProgramPidFile() const { return Scratch() + "/patch.pid"; }
    QString ChildPidFile() const { return Scratch() + "/child.pid"; }

    // UpDate started with 开始升级 clicked, on `display` ("": off screen); true once its run waits
    // for the patch program, the program's own child running.
    bool StartUntilThePatchProgramWaits(const QString& display = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CACHE_HOME", CacheFolder());
        env.insert("QT_QPA_PLATFORM", display.isEmpty() ? "offscreen" : "xcb");
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        m_updater.setProcessEnvironment(env);
        m_updater.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_updater.start(QStringLiteral(UPDATER_STARTED), {Root()});
        return m_updater.waitForStarted() && WaitFor([this] {
                   m_program = testsupport::ReadAll(ProgramPidFile()).trimmed().toInt();
                   m_child = testsupport::ReadAll(ChildPidFile()).trimmed().toInt();
                   return m_program > 0 && m_child > 0 &&
                          testsupport::ReadAll(QStringLiteral("/proc/%1/comm").arg(m_child)).trimmed() == "sleep";
               });
    }

    QProcess m_updater;
    pid_t m_program = 0;
    pid_t m_child = 0;
};

// SIGTERM, SIGHUP and SIGINT: the patch program's group ends, and UpDate ends by the signal.
TEST_F(EndingUpdaterTest, ATerminationSignalEndsThePatchProgramAndWhatItStarted)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        QFile::remove(ProgramPidFile());
        QFile::remove(ChildPidFile());
        ASSERT_TRUE(StartUntilThePatchProgramWaits());
        ::kill(static_cast<pid_t>(m_updater.processId()), signal);
        ASSERT_TRUE(m_updater.waitForFinished(20000));
        EXPECT_EQ(m_updater.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(m_updater.exitCode(), signal);
        EXPECT_TRUE(ProcessEnded(m_program)) << "the patch program outlived UpDate";
        EXPECT_TRUE(WaitFor([this] { return ProcessEnded(m_child); }, 10000))
            << "the patch program's child outlived UpDate";
        ::kill(-m_program, SIGKILL);
    }
}

// The X server goes: Qt ends UpDate with exit(1), and the group ends on the way out.
TEST_F(EndingUpdaterTest, ADisplayThatGoesAwayEndsThePatchProgramAndWhatItStarted)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "no Xvfb to serve a display that can go away (scripts/setup installs it)";
    QProcess server;
    server.setProcessChannelMode(QProcess::SeparateChannels);
    // It picks a free display and writes its number on its output once it takes clients.
    server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
    ASSERT_TRUE(server.waitForStarted());
    QByteArray number;
    ASSERT_TRUE(WaitFor([&] {
        number += server.readAllStandardOutput();
        return number.endsWith('\n');
    }, 20000)) << "Xvfb gave no display";
    ASSERT_TRUE(StartUntilThePatchProgramWaits(":" + QString::fromLatin1(number.trimmed())));
    server.kill();
    server.waitForFinished();
    ASSERT_TRUE(m_updater.waitForFinished(20000)) << "UpDate outlived its display";
    EXPECT_EQ(m_updater.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(ProcessEnded(m_program)) << "the patch program outlived UpDate";
    EXPECT_TRUE(WaitFor([this] { return ProcessEnded(m_child); }, 10000))
        << "the patch program's child outlived UpDate";
}

// Killed outright, UpDate can end nothing itself: the patch program ends by its parent-death
// signal (what it started is left; the test ends it).
TEST_F(EndingUpdaterTest, AKilledUpdaterTakesThePatchProgramWithIt)
{
    ASSERT_TRUE(StartUntilThePatchProgramWaits());
    m_updater.kill();
    ASSERT_TRUE(m_updater.waitForFinished(20000));
    EXPECT_TRUE(WaitFor([this] { return ProcessEnded(m_program); }, 10000))
        << "the patch program outlived UpDate";
}

} // namespace
} // namespace updatertest
