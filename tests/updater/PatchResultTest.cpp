// The patch program's start and the wait for its result file.
#include "updater/UpdaterFixture.h"

#include "core/net/ServiceSettings.h"
#include "updater/PatchProgram.h"
#include "updater/UpdaterApp.h"
#include "updater/UpdaterTexts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace updatertest {
namespace {

using namespace updater;

class PatchResultTest : public UpdaterTest {
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        QDir().mkpath(InRoot("lib"));
    }
    void TearDown() override
    {
        core::ResetServiceSettings();
        UpdaterTest::TearDown();
    }
    QString Success() const { return InRoot("lib/Sms_UpgradeSuccess.txt"); }
    QString Error() const { return InRoot("lib/Sms_UpgradeError.txt"); }
};

TEST_F(PatchResultTest, ResultFilesAfterEachSleep)
{
    struct Case {
        const char* label;
        int writeAfterSleep; // the pass (1-9) after whose sleep the patch program has answered; 0: never
        bool success;
        bool error;
        bool expected;
        QList<int> sleeps;
    };
    const Case cases[] = {
        {"success", 1, true, false, true, {1000}},
        {"error", 3, false, true, false, {1000, 2000, 3000}},
        {"both: success wins", 2, true, true, true, {1000, 2000}},
        {"none", 0, false, false, false, {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000}},
    };
    for (const Case& c : cases) {
        QList<int> sleeps;
        const bool result = WaitPatchResult(Root(), [&](int ms) {
            sleeps << ms;
            if (sleeps.size() == c.writeAfterSleep) {
                if (c.success)
                    testsupport::WriteAll(Success(), "ok");
                if (c.error)
                    testsupport::WriteAll(Error(), "failed");
            }
        });
        EXPECT_EQ(result, c.expected) << c.label;
        EXPECT_EQ(sleeps, c.sleeps) << c.label;
        // The file found is deleted; with both, the error file stays.
        EXPECT_FALSE(QFile::exists(Success())) << c.label;
        EXPECT_EQ(QFile::exists(Error()), c.success && c.error) << c.label;
        QFile::remove(Error());
    }
}

TEST_F(PatchResultTest, NoResultFailsAndALateFileStays)
{
    MakeInstall();
    // The patch program of this package answers nothing in time.
    const QJsonArray entries = {FileEntry("lib/Quillet", "#!/bin/sh\n"), FileEntry("lib/Mendrel", "#!/bin/sh\nexit 0\n"),
                                FileEntry("skin/blue/config.xml", "<skin/>")};
    AnswerVersion("2.0.0.5", ServePackage(entries));
    m_options.sleep = [this](int ms) { m_sleeps << ms; };
    m_script->Then([this](uitest::ModalContext& m) {
        // Written after the wait gave up: nobody deletes it.
        testsupport::WriteAll(Success(), "late");
        m.Answer(platform::ui::IDOK);
    });
    auto dialog = MakeDialog();
    StartAndWait(*dialog);
    EXPECT_EQ(m_sleeps, (QList<int>{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000}));
    EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusDone, kStatusDone, kStatusFailed}));
    EXPECT_EQ(Boxes(), QStringList{kUpgradeFailedText});
    EXPECT_TRUE(ButtonsEnabled(*dialog));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(QFile::exists(Success()));
    EXPECT_FALSE(QFile::exists(InRoot("lib/Mendrel"))); // deleted after the wait
}

// A patch program that hangs (a stand-in that sleeps, started as the real one is): when the waits
// for its result give up, the run ends it before it says the update failed, and 取消 or the
// window's close then ends UpDate with no process of it left behind.
TEST_F(PatchResultTest, AHangingPatchProgramDoesNotOutliveUpDate)
{
    const QString pidFile = Scratch() + "/patch.pid";
    const QString fdsFile = Scratch() + "/patch.fds";
    // The stand-in lists the descriptors it was started with before it runs anything (what a
    // program opens as it starts is its own, and comes and goes): the shell's glob reads the
    // folder through a descriptor of its own, closed once the glob is done, so only those still
    // open are listed. Those open on the script itself are listed as "script".
    const QString standIn = QStringLiteral("#!/bin/sh\n"
                                           "for f in /proc/$$/fd/*; do\n"
                                           "  if [ \"$f\" -ef \"$0\" ]; then fds=\"$fds script\"\n"
                                           "  elif [ -L \"$f\" ]; then fds=\"$fds ${f##*/}\"; fi\n"
                                           "done\n"
                                           "echo $fds > %2\n"
                                           "echo $$ > %1.new && mv %1.new %1\n"
                                           "exec sleep 300\n")
                                .arg(pidFile, fdsFile);
    const QJsonArray entries = {FileEntry("lib/Quillet", "#!/bin/sh\n"), FileEntry("lib/Mendrel", standIn),
                                FileEntry("skin/blue/config.xml", "<skin/>")};
    struct Case {
        const char* how;
        std::function<void(UpdaterDialog*)> end;
    };
    const Case cases[] = {
        {"取消", [](UpdaterDialog* window) { uitest::MouseClickOn(window->Control(kIdCancel)); }},
        {"the window's close", [](UpdaterDialog* window) { uitest::WindowSystemClose(window); }},
    };
    // A descriptor of UpDate's without close-on-exec, as the network library makes its sockets.
    const int inheritable = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inheritable, 0);
    const auto closeInheritable = qScopeGuard([inheritable] { ::close(inheritable); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        MakeInstall();
        AnswerVersion("2.0.0.5", ServePackage(entries));
        QFile::remove(pidFile);
        QFile::remove(fdsFile);
        ResetScript();
        // The first wait lasts until the stand-in runs; the waits after it pass at once.
        pid_t pid = 0;
        m_options.sleep = [&](int) {
            QElapsedTimer timer;
            timer.start();
            while (pid == 0 && timer.elapsed() < 30000) {
                pid = testsupport::ReadAll(pidFile).trimmed().toInt();
                QThread::msleep(5);
            }
        };
        bool ranToTheFailure = false;
        m_script->Then([&](uitest::ModalContext& m) {
            auto* window = static_cast<UpdaterDialog*>(m.Window());
            uitest::MouseClickOn(window->Control(kIdStart));
            ASSERT_TRUE(WaitFor([&] { return !window->IsRunning(); }));
            uitest::ProcessEvents();
            ranToTheFailure = ButtonsEnabled(*window);
            c.end(window);
            EXPECT_FALSE(window->isVisible());
        });
        EXPECT_EQ(UpdaterApp().InitInstance(m_options), 0);
        ASSERT_GT(pid, 0) << "the stand-in never ran";
        // It inherits none of UpDate's descriptors but the standard ones.
        // Of those open on the script itself, one is the shell's own.
        QStringList fds = QString::fromLatin1(testsupport::ReadAll(fdsFile).trimmed()).split(' ', Qt::SkipEmptyParts);
        fds.removeOne(QStringLiteral("script"));
        EXPECT_EQ(fds, QStringList({"0", "1", "2"}));
        EXPECT_TRUE(ranToTheFailure);
        EXPECT_EQ(m_script->Count(platform::ui::ModalKind::MessageBox), 1);
        EXPECT_EQ(Boxes().value(1), kUpgradeFailedText); // after the window itself
        // Gone and reaped: a zombie would still take the signal.
        const bool gone = ::kill(pid, 0) != 0 && errno == ESRCH;
        EXPECT_TRUE(gone) << "the patch program " << pid << " outlived UpDate";
        if (!gone)
            ::kill(pid, SIGKILL);
    }
}

// A patch program that started a program of its own (a stand-in running `sleep` in the
// background): when the run ends after the waits for its result gave up, nothing it started is
// left running, whether it still hangs itself or ended at once, and also when what it started
// ignores the request to end.
TEST_F(PatchResultTest, NoProgramThePatchProgramStartedOutlivesTheRun)
{
    const QString programPidFile = Scratch() + "/patch.pid";
    const QString childPidFile = Scratch() + "/child.pid";
    struct Case {
        const char* label;
        const char* startChild; // a line of the script that starts the child in the background
        bool programExits;      // it ends at once instead of waiting for the child
    };
    const Case cases[] = {
        {"hangs waiting for its child", "sleep 300 &", false},
        {"ends at once, its child left", "sleep 300 &", true},
        {"ends at once, its child ignoring SIGTERM", "sh -c \"trap '' TERM; exec sleep 300\" &", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString script = QStringLiteral("#!/bin/sh\n"
                                              "echo $$ > %1.new && mv %1.new %1\n"
                                              "%3\n"
                                              "echo $! > %2.new && mv %2.new %2\n"
                                              "%4\n")
                                   .arg(programPidFile, childPidFile, QString::fromLatin1(c.startChild),
                                        c.programExits ? QStringLiteral("exit 0") : QStringLiteral("wait"));
        const QJsonArray entries = {FileEntry("lib/Quillet", "#!/bin/sh\n"), FileEntry("lib/Mendrel", script),
                                    FileEntry("skin/blue/config.xml", "<skin/>")};
        MakeInstall();
        AnswerVersion("2.0.0.5", ServePackage(entries));
        QFile::remove(programPidFile);
        QFile::remove(childPidFile);
        ResetScript();
        // The first wait lasts until the child is the sleep (its signals set) and the patch
        // program has ended when it ends at once; the waits after it pass at once.
        pid_t program = 0;
        pid_t child = 0;
        m_options.sleep = [&](int) {
            QElapsedTimer timer;
            timer.start();
            const auto ready = [&] {
                program = testsupport::ReadAll(programPidFile).trimmed().toInt();
                child = testsupport::ReadAll(childPidFile).trimmed().toInt();
                return program > 0 && child > 0 &&
                       testsupport::ReadAll(QStringLiteral("/proc/%1/comm").arg(child)).trimmed() == "sleep" &&
                       (!c.programExits || ProcessEnded(program));
            };
            while (!ready() && timer.elapsed() < 30000)
                QThread::msleep(5);
        };
        m_script->Then([&](uitest::ModalContext& m) {
            auto* window = static_cast<UpdaterDialog*>(m.Window());
            uitest::MouseClickOn(window->Control(kIdStart));
            ASSERT_TRUE(WaitFor([&] { return !window->IsRunning(); }));
            uitest::ProcessEvents();
            uitest::MouseClickOn(window->Control(kIdCancel));
        });
        EXPECT_EQ(UpdaterApp().InitInstance(m_options), 0);
        ASSERT_GT(program, 0) << "the stand-in never ran";
        ASSERT_GT(child, 0) << "the stand-in started no child";
        EXPECT_EQ(Boxes().value(1), kUpgradeFailedText);
        // The patch program is reaped; its child, orphaned, may still wait for init to reap it.
        EXPECT_TRUE(::kill(program, 0) != 0 && errno == ESRCH) << "the patch program " << program << " was left";
        const bool childEnded = WaitFor([&] { return ProcessEnded(child); }, 10000);
        EXPECT_TRUE(childEnded) << "the patch program's child " << child << " outlived the run";
        if (!childEnded)
            ::kill(child, SIGKILL);
    }
}

// Only a result the patch program of this run writes counts. A success file from before its
// start (one an ended run left, one the package brought) does not turn a failed configuration
// merge into success; a folder of that name, which cannot be cleared, leaves the answer unknown:
// the patch program is not started and the update failed.
TEST_F(PatchResultTest, AResultFromBeforeThePatchProgramStartedIsNotTaken)
{
    struct Case {
        const char* label;
        bool full;          // no configuration of the user's: the package is installed whole
        bool folder;        // a folder named like the success file is in the installation
        QJsonArray entries; // the package
        bool patchProgramRuns;
    };
    const QJsonArray brokenMerge = {FileEntry("lib/Quillet", "#!/bin/sh\n"), CopyEntry("lib/Mendrel", BuiltMendrel()),
                                    FileEntry("skin/blue/config.xml", "<skin/>"),
                                    FileEntry("lib/SmsLocalConfig.xml", "not a configuration")};
    const Case cases[] = {
        {"a success file an ended run left", false, false, brokenMerge, true},
        {"a success file the package brings", true, false,
         GoodPackage("2.0.0.5", {FileEntry("lib/Sms_UpgradeSuccess.txt", "ok\n"),
                                 FileEntry("lib/SmsLocalConfig_new.xml", "not a configuration")}),
         true},
        {"a folder named like the success file", false, true, GoodPackage(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MakeInstall();
        if (c.full) {
            QFile::remove(ConfigPath());
            core::ServiceSettings settings = core::CurrentServiceSettings();
            settings.updateServerHost = m_double.Host();
            settings.updateServerPort = m_double.Port();
            core::SetServiceSettings(settings);
        } else {
            core::ResetServiceSettings();
        }
        const bool placed = c.folder ? QDir().mkpath(Success() + "/inside") : testsupport::WriteAll(Success(), "ok\n");
        ASSERT_TRUE(placed);
        AnswerVersion("2.0.0.5", ServePackage(c.entries));
        ResetScript();
        m_sleeps.clear();
        auto dialog = MakeDialog();
        StartAndWait(*dialog);
        EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusDone, kStatusDone, kStatusFailed}));
        EXPECT_EQ(Boxes(), QStringList{kUpgradeFailedText});
        EXPECT_TRUE(ButtonsEnabled(*dialog));
        EXPECT_EQ(!m_sleeps.isEmpty(), c.patchProgramRuns);
        // Nothing merged: the patch program failed, or never ran (installed whole, the configuration
        // is the package's).
        EXPECT_EQ(ConfigValue(ConfigPath(), "ClientVersion"), c.full ? "2.0.0.5" : "2.0.0.4");
        EXPECT_FALSE(QFile::exists(InRoot("lib/Mendrel")));
        EXPECT_EQ(QFile::exists(Success()), c.folder);
        QDir(Success()).removeRecursively();
    }
}

TEST_F(PatchResultTest, PatchProgramThatCannotStart)
{
    MakeInstall();
    // Its interpreter does not exist: the process cannot be created.
    const QJsonArray entries = {FileEntry("lib/Quillet", "#!/bin/sh\n"),
                                FileEntry("lib/Mendrel", "#!/nonexistent/interpreter\n"),
                                FileEntry("skin/blue/config.xml", "<skin/>")};
    AnswerVersion("2.0.0.5", ServePackage(entries));
    auto dialog = MakeDialog();
    StartAndWait(*dialog);
    EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusDone, kStatusDone, kStatusFailed}));
    EXPECT_EQ(Boxes(), QStringList{kPatchStartFailedText});
    EXPECT_EQ(Captions(), QStringList{kPatchStartCaption});
    EXPECT_TRUE(ButtonsEnabled(*dialog));
    EXPECT_TRUE(m_sleeps.isEmpty());
    EXPECT_TRUE(QFile::exists(InRoot("lib/Mendrel"))); // left in place on this path
}

} // namespace
} // namespace updatertest
