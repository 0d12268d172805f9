// The patch program's start and the wait for its result file.
#include "updater/UpdaterFixture.h"

#include "updater/PatchProgram.h"
#include "updater/UpdaterApp.h"
#include "updater/UpdaterTexts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <functional>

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
    const QJsonArray entries = {
        FileEntry("lib/Quillet", "#!/bin/sh\n"),
        FileEntry("lib/Mendrel",
                  QStringLiteral("#!/bin/sh\necho $$ > %1.new && mv %1.new %1\nexec sleep 300\n").arg(pidFile)),
        FileEntry("skin/blue/config.xml", "<skin/>")};
    struct Case {
        const char* how;
        std::function<void(UpdaterDialog*)> end;
    };
    const Case cases[] = {
        {"取消", [](UpdaterDialog* window) { uitest::MouseClickOn(window->Control(kIdCancel)); }},
        {"the window's close", [](UpdaterDialog* window) { uitest::WindowSystemClose(window); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        MakeInstall();
        AnswerVersion("2.0.0.5", ServePackage(entries));
        QFile::remove(pidFile);
        ResetScript();
        // The first wait lasts until the stand-in runs; the waits after it pass at once.
        pid_t pid = 0;
        QStringList fds;
        m_options.sleep = [&](int) {
            QElapsedTimer timer;
            timer.start();
            while (pid == 0 && timer.elapsed() < 30000) {
                pid = testsupport::ReadAll(pidFile).trimmed().toInt();
                QThread::msleep(5);
            }
            // What the patch program holds open once it is the sleep it ends as.
            const QString proc = QStringLiteral("/proc/%1/").arg(pid);
            while (pid != 0 && fds.isEmpty() && timer.elapsed() < 30000) {
                if (testsupport::ReadAll(proc + "comm").trimmed() == "sleep")
                    fds = QDir(proc + "fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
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
