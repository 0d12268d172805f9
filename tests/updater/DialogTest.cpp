// The updater's window: its controls, keys and close box, the statuses between runs, the
// program around it, and how it looks.
#include "updater/UpdaterFixture.h"

#include "core/log/Logger.h"
#include "updater/UpdaterApp.h"
#include "updater/UpdaterTexts.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include <csignal>
#include <functional>
#include <optional>

namespace updatertest {
namespace {

using namespace updater;

struct ControlCase {
    int id;
    const char* text;
    QRect rect; // in pixels: dialog units x 1.5 across, x 1.625 down
};

QString TextOf(QWidget* w)
{
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return {};
}

class DialogTest : public UpdaterTest {
protected:
    QPushButton* Button(UpdaterDialog& dialog, int id) { return qobject_cast<QPushButton*>(dialog.Control(id)); }

    // Starts the installation's UpDate as its own process, off screen and with the test's cache
    // folder; true once it runs.
    bool StartInstalledUpdater(QProcess& process)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CACHE_HOME", CacheFolder());
        process.setProcessEnvironment(env);
        process.start(InRoot("UpDate"), {});
        return process.waitForStarted();
    }
};

TEST_F(DialogTest, ControlsAsLaidOut)
{
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->windowTitle(), "客户端升级");
    EXPECT_EQ(dialog->size(), QSize(548, 369));
    EXPECT_EQ(dialog->font().family(), "WenQuanYi Micro Hei");
    EXPECT_FALSE(dialog->windowIcon().isNull());
    EXPECT_EQ(dialog->windowIcon().availableSizes().value(0), QSize(32, 32));
    const ControlCase controls[] = {
        {kIdStart, "开始升级", {387, 332, 75, 26}},
        {kIdCancel, "取消", {462, 332, 75, 26}},
        {kIdPicture, "", {11, 11, 200, 301}},
        {kIdFrame, "", {219, 10, 318, 302}},
        {kIdHeading, "   升级步骤", {219, 11, 318, 26}},
        {kIdStepConnect, "连接服务器", {254, 65, 95, 16}},
        {kIdStepDownload, "下载最新版本", {254, 101, 101, 16}},
        {kIdStepUpdate, "更新程序", {254, 137, 107, 16}},
        {kStatusConnect, "", {434, 65, 75, 16}},
        {kStatusDownload, "", {434, 101, 75, 16}},
        {kStatusUpdate, "", {434, 137, 75, 16}},
    };
    for (const ControlCase& c : controls) {
        QWidget* w = dialog->Control(c.id);
        ASSERT_TRUE(w) << c.id;
        EXPECT_EQ(w->objectName(), QString::number(c.id));
        EXPECT_EQ(TextOf(w), c.text) << c.id;
        EXPECT_EQ(w->geometry(), c.rect) << c.id;
    }
    EXPECT_TRUE(Button(*dialog, kIdStart)->isDefault());
    EXPECT_TRUE(Button(*dialog, kIdHeading)->isFlat());
    const QPixmap picture = qobject_cast<QLabel*>(dialog->Control(kIdPicture))->pixmap();
    EXPECT_EQ(picture.size(), QSize(200, 300));
    EXPECT_FALSE(uitest::SaveScreenshot(dialog.get(), "updater_idle.png").isEmpty());
}

TEST_F(DialogTest, EscDoesNothingTheCloseBoxAndCancelEnd)
{
    auto dialog = MakeDialog();
    uitest::PressKey(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    uitest::SystemClose(dialog.get());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), platform::ui::IDCANCEL);

    auto second = MakeDialog();
    Button(*second, kIdCancel)->click();
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->result(), platform::ui::IDCANCEL);
    EXPECT_EQ(m_double.RequestCount(), 0);
}

TEST_F(DialogTest, ClosingDuringARunDoesNothing)
{
    MakeInstall();
    testsupport::ScriptedReply busy;
    busy.code = "1";
    m_double.Script("GetClientVersion", busy);
    auto dialog = MakeDialog();
    m_script->Then([&](uitest::ModalContext& m) {
        // The run waits for this box: the close box, Esc and Cancel change nothing.
        uitest::SystemClose(dialog.get());
        uitest::PressKey(dialog.get(), Qt::Key_Escape);
        Button(*dialog, kIdCancel)->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(ButtonsEnabled(*dialog));
        m.Answer(platform::ui::IDOK);
    });
    StartAndWait(*dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(ButtonsEnabled(*dialog));
    EXPECT_EQ(Boxes(), QStringList{kVersionFailedText});
}

TEST_F(DialogTest, StartAfterAFailureClearsTheStatuses)
{
    MakeInstall();
    AnswerVersion("2.0.0.5", m_double.Url("/missing.rar"));
    auto dialog = MakeDialog();
    StartAndWait(*dialog);
    EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusDone, kStatusFailed, ""}));
    EXPECT_FALSE(uitest::SaveScreenshot(dialog.get(), "updater_failed.png").isEmpty());

    testsupport::ScriptedReply busy;
    busy.code = "1";
    m_double.Script("GetClientVersion", busy);
    QStringList atFirstBox;
    m_script->Then([&](uitest::ModalContext& m) {
        atFirstBox = Statuses(*dialog);
        m.Answer(platform::ui::IDOK);
    });
    StartAndWait(*dialog);
    EXPECT_EQ(atFirstBox, (QStringList{kStatusFailed, "", ""}));
    EXPECT_EQ(Statuses(*dialog), (QStringList{kStatusFailed, "", ""}));
    EXPECT_EQ(m_double.RequestCount(), 3); // version, package, version
}

TEST_F(DialogTest, RunningWindow)
{
    MakeInstall();
    const QJsonArray entries = {FileEntry("lib/Quillet", "#!/bin/sh\n"), FileEntry("lib/Mendrel", "#!/bin/sh\nexit 0\n"),
                                FileEntry("skin/blue/config.xml", "<skin/>")};
    AnswerVersion("2.0.0.5", ServePackage(entries));
    std::unique_ptr<UpdaterDialog> dialog;
    QStringList whileWaiting;
    bool buttonsWhileWaiting = true;
    m_options.sleep = [&](int ms) {
        m_sleeps << ms;
        if (m_sleeps.size() == 1) {
            platform::ui::Invoke([&] {
                whileWaiting = Statuses(*dialog);
                buttonsWhileWaiting = dialog->Control(kIdStart)->isEnabled();
                uitest::SaveScreenshot(dialog.get(), "updater_running.png");
            });
        }
    };
    dialog = MakeDialog();
    StartAndWait(*dialog);
    EXPECT_EQ(whileWaiting, (QStringList{kStatusDone, kStatusDone, kStatusRunning}));
    EXPECT_FALSE(buttonsWhileWaiting);
}

TEST_F(DialogTest, UpdaterAppRunsTheWindowUntilItEnds)
{
    MakeInstall();
    core::SetLogTagEnabled(QString::fromLatin1(core::kLogTagClient), true);
    AnswerVersion("2.0.0.4", "");
    m_script->Then([&](uitest::ModalContext& m) {
        auto* dialog = static_cast<UpdaterDialog*>(m.Window());
        static_cast<QPushButton*>(dialog->Control(kIdStart))->click();
        ASSERT_TRUE(WaitFor([&] { return !dialog->IsRunning(); }));
        uitest::ProcessEvents();
        EXPECT_EQ(dialog->StatusText(kStatusDownload), kStatusNoUpdate);
        m.SystemClose();
    });
    EXPECT_EQ(UpdaterApp().InitInstance(m_options), 0);
    ASSERT_GE(m_script->Shown().size(), 2u);
    EXPECT_EQ(m_script->Shown()[0].className, "UpdaterDialog");
    EXPECT_EQ(m_script->Shown()[0].caption, "客户端升级");
    EXPECT_EQ(m_script->Shown()[1].text, kUpToDateText);
    // The updater writes no client log, and its HTTP log is gone.
    EXPECT_TRUE(core::GetLogPath(QString::fromLatin1(core::kLogTagClient)).isEmpty());
    EXPECT_FALSE(QFile::exists(InRoot("quillet.log")));
    EXPECT_FALSE(QFile::exists(InRoot("tarnic.log")));
}

TEST_F(DialogTest, BuiltUpdaterKeepsRunningAndChangesNothing)
{
    MakeInstall();
    ASSERT_TRUE(QFile::remove(InRoot("UpDate")));
    ASSERT_TRUE(QFile::copy(StagedUpdater(), InRoot("UpDate")));
    const auto before = Snapshot(Root());
    QProcess process;
    ASSERT_TRUE(StartInstalledUpdater(process));
    // Its window waits for the user: the program neither ends nor touches the installation
    // (it only holds its lock).
    EXPECT_FALSE(process.waitForFinished(3000)) << process.readAllStandardError().constData();
    EXPECT_TRUE(InstallSnapshot() == before);
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(m_double.RequestCount(), 0);
}

// A second updater of the installation, started while the first one runs (here mid-swap): it says
// so and ends, and the first one's staging and backup folders stay as they are.
TEST_F(DialogTest, ASecondUpdaterEndsWithoutTouchingAnything)
{
    MakeInstall();
    ASSERT_TRUE(QFile::remove(InRoot("UpDate")));
    ASSERT_TRUE(QFile::copy(StagedUpdater(), InRoot("UpDate")));
    // Left by an earlier run: the first updater removes it once it holds its lock.
    ASSERT_TRUE(QDir().mkpath(InRoot(".UpDate-staging")));
    ASSERT_TRUE(testsupport::WriteAll(InRoot(".UpDate-staging/leftover"), "leftover"));
    QProcess first;
    ASSERT_TRUE(StartInstalledUpdater(first));
    ASSERT_TRUE(WaitFor([&] { return !QFile::exists(InRoot(".UpDate-staging")); }));
    EXPECT_TRUE(QFile::exists(InRoot(".UpDate-lock")));
    const auto before = InstallSnapshot();

    // The first one is mid-swap: its staging and backup folders and its record are there.
    const QString package = UnpackedPackage(GoodPackage());
    QDir().mkpath(InRoot(".UpDate-backup/lib"));
    QDir().mkpath(InRoot(".UpDate-staging/lib"));
    ASSERT_TRUE(QFile::rename(InRoot("lib/Quillet"), InRoot(".UpDate-backup/lib/Quillet")));
    ASSERT_TRUE(QFile::copy(package + "/lib/Quillet", InRoot("lib/Quillet")));
    ASSERT_TRUE(QFile::copy(package + "/lib/Mendrel", InRoot(".UpDate-staging/lib/Mendrel")));
    WriteJournal(InRoot(".UpDate-backup"), {JournalEntry("lib/Quillet", true, InRoot("lib/Quillet"))});
    const auto midSwap = InstallSnapshot();

    EXPECT_EQ(UpdaterApp().InitInstance(m_options), 0);
    EXPECT_EQ(Boxes(), QStringList{kAlreadyRunningText});
    EXPECT_EQ(Captions(), QStringList{kCaption});
    EXPECT_EQ(m_script->Count(platform::ui::ModalKind::Dialog), 0); // no window of its own
    EXPECT_TRUE(InstallSnapshot() == midSwap);

    // The first one ends (here: killed mid-swap); the next updater undoes its swap.
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(10000));
    ResetScript();
    m_script->Then([](uitest::ModalContext& m) { m.SystemClose(); });
    EXPECT_EQ(UpdaterApp().InitInstance(m_options), 0);
    EXPECT_EQ(m_script->Count(platform::ui::ModalKind::MessageBox), 0); // the window only
    EXPECT_TRUE(InstallSnapshot() == before);
}

// An updater that cannot take its lock never runs without it (a second one started beside it could
// not know of it): something in the lock file's place it cannot lock, or an installation folder
// that cannot hold the file, is named in a box, and it ends before removing any package or
// undoing any swap. What is in the lock's place stays as it was.
TEST_F(DialogTest, AnUpdaterThatCannotTakeItsLockSaysSoAndEndsWithoutTouchingAnything)
{
    MakeInstall();
    const QString lock = InRoot(".UpDate-lock");
    const QString theirs = Scratch() + "/theirs.txt";
    const QString package = CacheFolder() + "/Quillet/smsdownloads.rar";
    struct Case {
        const char* what;
        std::function<bool()> make;
    };
    const Case cases[] = {
        {"a folder with a file in it",
         [&] { return QDir().mkpath(lock) && testsupport::WriteAll(lock + "/kept", "kept"); }},
        {"a link to someone else's file", [&] { return QFile::link(theirs, lock); }},
        {"a dangling link", [&] { return QFile::link(Scratch() + "/nothing-here", lock); }},
    };
    ASSERT_TRUE(testsupport::WriteAll(theirs, "theirs"));
    ASSERT_TRUE(QDir().mkpath(CacheFolder() + "/Quillet"));
    ASSERT_TRUE(testsupport::WriteAll(package, "a running updater's package"));
    QDir().mkpath(InRoot(".UpDate-backup"));
    WriteJournal(InRoot(".UpDate-backup"), {});
    const auto before = Snapshot(Root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(lock).removeRecursively();
        QFile::remove(lock);
        ASSERT_TRUE(c.make());
        const auto withLock = Snapshot(Root());
        ResetScript();
        EXPECT_EQ(UpdaterApp().InitInstance(m_options), 0);
        EXPECT_EQ(Boxes(), QStringList{LockBlockedText(lock)});
        EXPECT_EQ(Captions(), QStringList{kCaption});
        EXPECT_EQ(m_script->Count(platform::ui::ModalKind::Dialog), 0);
        EXPECT_TRUE(Snapshot(Root()) == withLock);
        EXPECT_EQ(testsupport::ReadAll(package), "a running updater's package");
        EXPECT_EQ(testsupport::ReadAll(theirs), "theirs");
        EXPECT_FALSE(QFile::exists(Scratch() + "/nothing-here"));
    }
    QDir(lock).removeRecursively();
    QFile::remove(lock);

    // The installation folder given is a file: no lock file can be made in it.
    m_options.root = InRoot("UpDate");
    ResetScript();
    EXPECT_EQ(UpdaterApp().InitInstance(m_options), 0);
    EXPECT_EQ(Boxes(), QStringList{LockFailedText(InRoot("UpDate/.UpDate-lock"))});
    EXPECT_EQ(m_script->Count(platform::ui::ModalKind::Dialog), 0);
    EXPECT_EQ(testsupport::ReadAll(package), "a running updater's package");
    EXPECT_TRUE(Snapshot(Root()) == before);
}

// A start after a run that was killed or cut off from its display: the lock file it left, or one
// that no process of this host holds (empty, or written on another host), keeps no UpDate from
// starting. The new one holds the lock, undoes the cut-short swap and removes the package and
// the unpacked folder left in the cache; a second start beside it is refused.
TEST_F(DialogTest, AStartAfterACutShortRunTakesTheLockAndClearsWhatTheRunLeft)
{
    struct Case {
        const char* what;
        std::optional<QByteArray> lockText; // none: no lock file
    };
    const Case cases[] = {
        {"no lock file", std::nullopt},
        {"an empty lock file", QByteArray()},
        {"a lock file written on another host", QByteArray("4242\nUpDate\nanother-host.example\n")},
    };
    MakeInstall();
    ASSERT_TRUE(QFile::remove(InRoot("UpDate")));
    ASSERT_TRUE(QFile::copy(StagedUpdater(), InRoot("UpDate")));
    const QString package = UnpackedPackage(GoodPackage());
    const auto before = InstallSnapshot();
    const QString cache = CacheFolder() + "/Quillet";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(InRoot(".UpDate-lock"));
        if (c.lockText) {
            ASSERT_TRUE(testsupport::WriteAll(InRoot(".UpDate-lock"), *c.lockText));
        }
        // The cut-short run's swap and its downloaded and unpacked package.
        QDir().mkpath(InRoot(".UpDate-backup/lib"));
        ASSERT_TRUE(QFile::rename(InRoot("lib/Quillet"), InRoot(".UpDate-backup/lib/Quillet")));
        ASSERT_TRUE(QFile::copy(package + "/lib/Quillet", InRoot("lib/Quillet")));
        WriteJournal(InRoot(".UpDate-backup"), {JournalEntry("lib/Quillet", true, InRoot("lib/Quillet"))});
        ASSERT_TRUE(QDir().mkpath(cache + "/smsdownloads/lib"));
        ASSERT_TRUE(testsupport::WriteAll(cache + "/smsdownloads/lib/Quillet", "unpacked"));
        ASSERT_TRUE(testsupport::WriteAll(cache + "/smsdownloads.rar", "downloaded"));
        ASSERT_TRUE(testsupport::WriteAll(cache + "/kept.txt", "not the updater's"));

        QProcess first;
        ASSERT_TRUE(StartInstalledUpdater(first));
        EXPECT_TRUE(WaitFor([&] {
            return !QFile::exists(cache + "/smsdownloads.rar") && !QFile::exists(cache + "/smsdownloads") &&
                   InstallSnapshot() == before;
        }, 20000)) << first.readAllStandardError().constData();
        EXPECT_TRUE(QFile::exists(cache + "/kept.txt"));

        ResetScript();
        EXPECT_EQ(UpdaterApp().InitInstance(m_options), 0);
        EXPECT_EQ(Boxes(), QStringList{kAlreadyRunningText});
        EXPECT_EQ(m_script->Count(platform::ui::ModalKind::Dialog), 0);

        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        ASSERT_TRUE(first.waitForFinished(10000));
    }
    // The killed one's lock file stays, and holds nobody.
    EXPECT_TRUE(QFile::exists(InRoot(".UpDate-lock")));
    ResetScript();
    m_script->Then([](uitest::ModalContext& m) { m.SystemClose(); });
    EXPECT_EQ(UpdaterApp().InitInstance(m_options), 0);
    EXPECT_EQ(m_script->Count(platform::ui::ModalKind::MessageBox), 0);
    EXPECT_EQ(m_script->Count(platform::ui::ModalKind::Dialog), 1);
}

// The window goes (the program ends) while its run hands the keyring's read of the proxy
// password to the UI thread: the hand-over gives up, and the run starts no further step.
TEST_F(DialogTest, TheWindowGoingWhileTheRunWaitsForTheKeyringEndsTheRun)
{
    MakeInstall();
    Keys keys = UserConfig();
    keys << QPair<QString, QString>{"ProxyIp", "127.0.0.1"} << QPair<QString, QString>{"ProxyPort", "9"}
         << QPair<QString, QString>{"ProxyUserName", "proxy-user"};
    WriteConfig(ConfigPath(), keys);
    auto dialog = MakeDialog();
    Button(*dialog, kIdStart)->click();
    dialog.reset(); // no event is served meanwhile: the run's hand-overs all wait for this thread
    EXPECT_EQ(m_double.RequestCount(), 0);
}

TEST(UpdaterImages, ScriptReproducesTheCommittedPictures)
{
    QTemporaryDir dir;
    const QString images = testsupport::SourceDir() + "/updater/images";
    const auto made = testsupport::RunProcess(testsupport::kPython, {images + "/make_images.py", dir.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    for (const char* name : {"icon133.png", "picture142.bmp"})
        EXPECT_EQ(testsupport::ReadAll(dir.filePath(name)), testsupport::ReadAll(images + "/" + name)) << name;
}

} // namespace
} // namespace updatertest
