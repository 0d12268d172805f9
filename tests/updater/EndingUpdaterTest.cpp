// UpDate ended while its run waits for the patch program's result, while the run ends the program
// itself, or while it starts the program, as the system ends it: by a termination signal, by its
// display going away, by a kill. The patch program (a stand-in that starts a program of its own,
// one that ignores SIGTERM, and waits for it) and what it started do not outlive it.
#include "support/ProcStat.h"
#include "updater/UpdaterFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>

namespace updatertest {
namespace {

// The processes whose parent is `parent`, as /proc shows them.
QList<pid_t> ChildrenOf(pid_t parent)
{
    QList<pid_t> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto stat = testsupport::ReadProcStat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (stat && stat->parent == parent)
            children << entry.toInt();
    }
    return children;
}

// The process ignores SIGTERM (its SigIgn mask in /proc).
bool IgnoresSigterm(pid_t pid)
{
    const QByteArray status = testsupport::ReadAll(QStringLiteral("/proc/%1/status").arg(pid));
    const qsizetype at = status.indexOf("SigIgn:");
    if (at < 0)
        return false;
    const qsizetype end = status.indexOf('\n', at);
    bool ok = false;
    const qulonglong mask = status.mid(at + 7, end - at - 7).trimmed().toULongLong(&ok, 16);
    return ok && (mask & (1ULL << (SIGTERM - 1))) != 0;
}

class EndingUpdaterTest : public UpdaterTest {
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        MakeInstall();
        ServeStandIn(false);
    }
    void TearDown() override
    {
        // Whatever a failed case left: the patch program's group, UpDate, the display.
        if (m_program > 0)
            ::kill(-m_program, SIGKILL);
        if (m_updater.state() != QProcess::NotRunning) {
            m_updater.kill();
            m_updater.waitForFinished();
        }
        KillDisplay();
        UpdaterTest::TearDown();
    }

    // The package with the stand-in patch program. Its child ignores SIGTERM, so only the SIGKILL
    // after the grace ends it. `answers`: once the child runs, the stand-in writes its success
    // result (and goes on waiting), so that the run reads it and ends the group itself.
    void ServeStandIn(bool answers)
    {
        const QString answer =
            QStringLiteral("until read name < /proc/$!/comm && [ \"$name\" = sleep ]; do sleep 0.01; done\n"
                           "echo ok > %1.new && mv %1.new %1\n")
                .arg(InRoot("lib/Sms_UpgradeSuccess.txt"));
        const QString script = QStringLiteral("#!/bin/sh\n"
                                              "echo $$ > %1.new && mv %1.new %1\n"
                                              "(trap '' TERM; exec sleep 300) &\n"
                                              "echo $! > %2.new && mv %2.new %2\n"
                                              "%3"
                                              "wait\n")
                                   .arg(ProgramPidFile(), ChildPidFile(), answers ? answer : QString());
        AnswerVersion("2.0.0.5",
                      ServePackage({FileEntry("lib/Quillet", "#!/bin/sh\n"), FileEntry("lib/Mendrel", script),
                                    FileEntry("skin/blue/config.xml", "<skin/>")}));
    }

    // An X server of the test's own; its display (":N"), "" when there is none.
    QString ServeDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            return {};
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        // It picks a free display and writes its number on its output once it takes clients.
        m_server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
        QByteArray number;
        const auto gaveDisplay = [&] {
            number += m_server.readAllStandardOutput();
            return number.endsWith('\n');
        };
        if (!m_server.waitForStarted() || !WaitFor(gaveDisplay, 20000)) {
            ADD_FAILURE() << "Xvfb gave no display";
            return {};
        }
        return ":" + QString::fromLatin1(number.trimmed());
    }
    void KillDisplay()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.kill();
        m_server.waitForFinished();
    }

    QString ProgramPidFile() const { return Scratch() + "/patch.pid"; }
    QString ChildPidFile() const { return Scratch() + "/child.pid"; }

    // UpDate started with 开始升级 clicked, on `display` ("": off screen), with `added` in its
    // environment.
    bool StartUpdater(const QString& display, const QProcessEnvironment& added = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CACHE_HOME", CacheFolder());
        env.insert("QT_QPA_PLATFORM", display.isEmpty() ? "offscreen" : "xcb");
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        env.insert(added);
        m_updater.setProcessEnvironment(env);
        m_updater.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_updater.start(QStringLiteral(UPDATER_STARTED), {Root()});
        return m_updater.waitForStarted();
    }

    // UpDate started as StartUpdater starts it; true once its run waits for the patch program,
    // the program's own child running.
    bool StartUntilThePatchProgramWaits(const QString& display = {})
    {
        return StartUpdater(display) && WaitFor([this] {
                   m_program = testsupport::ReadAll(ProgramPidFile()).trimmed().toInt();
                   m_child = testsupport::ReadAll(ChildPidFile()).trimmed().toInt();
                   return m_program > 0 && m_child > 0 &&
                          testsupport::ReadAll(QStringLiteral("/proc/%1/comm").arg(m_child)).trimmed() == "sleep" &&
                          IgnoresSigterm(m_child);
               });
    }

    QProcess m_updater;
    QProcess m_server;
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
    const QString display = ServeDisplay();
    if (display.isEmpty())
        GTEST_SKIP() << "no Xvfb to serve a display that can go away (scripts/setup installs it)";
    ASSERT_TRUE(StartUntilThePatchProgramWaits(display));
    KillDisplay();
    ASSERT_TRUE(m_updater.waitForFinished(20000)) << "UpDate outlived its display";
    EXPECT_EQ(m_updater.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(ProcessEnded(m_program)) << "the patch program outlived UpDate";
    EXPECT_TRUE(WaitFor([this] { return ProcessEnded(m_child); }, 10000))
        << "the patch program's child outlived UpDate";
}

// UpDate ended while an end of the patch program's group is under way, in the grace before the
// SIGKILL its child needs: the run's end (the stand-in answered, the run ends the program), or
// the end a SIGTERM began when the display then goes. The end under way is waited for, so the
// child is killed all the same, and UpDate ends as the first of its own ends says: by the signal
// when one came, even when an exit() follows it.
TEST_F(EndingUpdaterTest, AnEndOfUpDateWaitsForTheEndOfTheGroupUnderWay)
{
    struct Case {
        const char* label;
        bool runsEnd; // the run is ending the group; else SIGTERM's end is, and the display goes
        bool signal;  // SIGTERM to UpDate
        bool display; // its display killed (after the signal, at once)
    };
    const Case cases[] = {
        {"the run's end, then SIGTERM", true, true, false},
        {"the run's end, then the display goes", true, false, true},
        {"the run's end, then SIGTERM and the display gone at once", true, true, true},
        {"SIGTERM's end, then the display goes", false, true, true},
    };
    const bool xvfb = !QStandardPaths::findExecutable("Xvfb").isEmpty();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.display && !xvfb)
            continue; // no display that can go away (scripts/setup installs Xvfb)
        ServeStandIn(c.runsEnd);
        QFile::remove(ProgramPidFile());
        QFile::remove(ChildPidFile());
        const QString display = c.display ? ServeDisplay() : QString();
        ASSERT_EQ(display.isEmpty(), !c.display);
        ASSERT_TRUE(StartUntilThePatchProgramWaits(display));
        // An end of the group is under way once the patch program has gone (SIGTERM ends it, its
        // child stays until the SIGKILL).
        const auto groupEnding = [this] { return WaitFor([this] { return ProcessEnded(m_program); }, 30000); };
        if (c.runsEnd) {
            ASSERT_TRUE(groupEnding()) << "the run never ended the patch program";
        }
        if (c.signal)
            ::kill(static_cast<pid_t>(m_updater.processId()), SIGTERM);
        if (!c.runsEnd) {
            ASSERT_TRUE(groupEnding()) << "SIGTERM did not end the patch program";
        }
        if (c.display)
            KillDisplay();
        ASSERT_TRUE(m_updater.waitForFinished(20000));
        if (c.signal) {
            EXPECT_EQ(m_updater.exitStatus(), QProcess::CrashExit);
            EXPECT_EQ(m_updater.exitCode(), SIGTERM);
        } else {
            EXPECT_EQ(m_updater.exitStatus(), QProcess::NormalExit);
        }
        EXPECT_TRUE(WaitFor([this] { return ProcessEnded(m_child); }, 10000))
            << "the patch program's child outlived UpDate";
        ::kill(-m_program, SIGKILL);
    }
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

// UpDate ended while its patch program is created but not yet running: the program's exec
// stalls (the shim preloaded into UpDate holds it, as a disk that hangs would). UpDate ends the
// program's group without waiting for the exec, which is never made; the created program, still
// UpDate's code and memory, takes the default action of every signal (a handler of UpDate's that
// ran in it would keep it alive). An exec held inside the kernel acts on no signal but SIGKILL:
// the shim stands for one by blocking SIGTERM, and UpDate kills the program it takes from a start
// at once, never asking it with a SIGTERM that would leave it for the grace. So UpDate ends
// without waiting for either; the test shows the time it took. By SIGTERM, and by an exit() (the
// display goes).
TEST_F(EndingUpdaterTest, AnEndDoesNotWaitForThePatchProgramsExec)
{
    // Far longer than an end takes, so that an end that waited for the exec shows as one on a
    // loaded machine too.
    constexpr int kExecStallSeconds = 20;
    struct Case {
        const char* label;
        bool display; // its display killed; else SIGTERM to UpDate
        bool held;    // the stall stands for one in the kernel: SIGTERM cannot act
    };
    const Case cases[] = {{"SIGTERM", false, false},
                          {"the display goes", true, false},
                          {"SIGTERM, the exec held in the kernel", false, true},
                          {"the display goes, the exec held in the kernel", true, true}};
    const bool xvfb = !QStandardPaths::findExecutable("Xvfb").isEmpty();
    const QString report = Scratch() + "/exec-stall";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.display && !xvfb)
            continue; // no display that can go away (scripts/setup installs Xvfb)
        QFile::remove(report);
        const QString display = c.display ? ServeDisplay() : QString();
        ASSERT_EQ(display.isEmpty(), !c.display);
        QProcessEnvironment stall;
        stall.insert("LD_PRELOAD", QStringLiteral(UPDATER_EXEC_STALL));
        stall.insert("UPDATER_EXEC_STALL", report);
        stall.insert("UPDATER_EXEC_STALL_SECONDS", QString::number(kExecStallSeconds));
        if (c.held)
            stall.insert("UPDATER_EXEC_STALL_HELD", "1");
        // An AddressSanitizer build would refuse a library loaded ahead of its runtime.
        stall.insert("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        ASSERT_TRUE(StartUpdater(display, stall));
        const auto updater = static_cast<pid_t>(m_updater.processId());
        const QString updaterProgram = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(updater));
        // In the stall: UpDate's child, still running UpDate's program.
        QList<QByteArray> stalling;
        ASSERT_TRUE(WaitFor([&] {
            stalling = testsupport::ReadAll(report).split('\n').first().split(' ');
            if (stalling.size() != 3 || stalling[0] != "stalling")
                return false;
            m_program = stalling[1].toInt();
            const auto stat = testsupport::ReadProcStat(m_program);
            return stat && stat->parent == updater &&
                   QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(m_program)) == updaterProgram;
        })) << "the patch program's exec never stalled";
        if (c.held) {
            ASSERT_EQ(stalling[2].toStdString(), "held");
        } else {
            EXPECT_EQ(stalling[2].toStdString(), "ends")
                << "the created program does not end by the SIGTERM its group gets";
        }
        const QList<pid_t> children = ChildrenOf(updater);
        QElapsedTimer told;
        told.start();
        if (c.display)
            KillDisplay();
        else
            ::kill(updater, SIGTERM);
        ASSERT_TRUE(m_updater.waitForFinished((kExecStallSeconds + 30) * 1000));
        const qint64 endedMs = told.elapsed();
        std::printf("%s: UpDate ended %lld ms after it was told\n", c.label, static_cast<long long>(endedMs));
        std::fflush(stdout);
        if (c.display) {
            EXPECT_EQ(m_updater.exitStatus(), QProcess::NormalExit);
        } else {
            EXPECT_EQ(m_updater.exitStatus(), QProcess::CrashExit);
            EXPECT_EQ(m_updater.exitCode(), SIGTERM);
        }
        const QByteArray said = testsupport::ReadAll(report);
        EXPECT_FALSE(said.contains("\nexec\n"))
            << "UpDate waited for the patch program's exec: it ended " << endedMs << " ms after it was told";
        EXPECT_FALSE(said.contains("\ninterrupted\n"))
            << "a handler of UpDate's ran in the created program, which outlived the SIGTERM";
        EXPECT_FALSE(said.contains("\nasked\n"))
            << "the created program was sent a SIGTERM it could not act on, and left for the grace: UpDate ended "
            << endedMs << " ms after it was told";
        for (const pid_t child : children) {
            EXPECT_TRUE(WaitFor([child] { return ProcessEnded(child); }, 10000))
                << "UpDate's child " << child << " outlived it";
        }
        EXPECT_TRUE(WaitFor([this] { return ::kill(-m_program, 0) != 0 && errno == ESRCH; }, 10000))
            << "a process of the patch program's group outlived UpDate";
        ::kill(-m_program, SIGKILL);
        KillDisplay();
    }
}

// An end of the updater (as a signal or an exit() ends it) that meets the patch program's start
// on the run's thread, at each point of it: a sweep of the delay between the two, each try in a
// process of its own. Whether the end comes before the start, while the program is created or
// after, nothing the program started is left once the updater has ended. The stand-in obeys
// SIGTERM and reaps its child first, so that an ended group empties at once.
TEST(PatchProgramStartTest, AnEndThatMeetsTheStartLeavesNothingBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("lib")));
    const QString program = dir.filePath("lib/Mendrel");
    ASSERT_TRUE(testsupport::WriteAll(program, "#!/bin/sh\n"
                                               "trap 'wait; exit 0' TERM\n"
                                               "sleep 300 &\n"
                                               "echo $! > \"$0.child.new\" && mv \"$0.child.new\" \"$0.child\"\n"
                                               "wait\n"));
    ASSERT_TRUE(
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QStringList left;
    for (int delayUs = 0; delayUs <= 2500; delayUs += 50) {
        QFile::remove(program + ".child");
        const testsupport::ProcessResult tried =
            testsupport::RunProcess(QStringLiteral(UPDATER_PATCH_START_RACE), {dir.path(), QString::number(delayUs)});
        ASSERT_EQ(tried.exitCode, 0) << delayUs << " us: " << tried.err.constData();
        const pid_t child = testsupport::ReadAll(program + ".child").trimmed().toInt();
        if (child > 0 && !WaitFor([child] { return ProcessEnded(child); }, 10000)) {
            left << QString::number(delayUs);
            ::kill(child, SIGKILL);
        }
    }
    EXPECT_TRUE(left.isEmpty()) << "the program's child outlived the updater that ended "
                                << left.join(", ").toStdString() << " us after the start began";
}

} // namespace
} // namespace updatertest
