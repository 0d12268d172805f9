// The update install at login, run as the task "GetClientUpdatePack" behind a busy dialog: a
// package from the double over loopback, unpacked through the archive layer, its UpDate put over
// the installation's and started; every failure shows its text and keeps the old updater.
#include "shell/dialogs/CProgressGifDlg.h"
#include "shell/login/InstallUpdatePackage.h"
#include "shell/login/LoginGlobals.h"
#include "shell/task/BusyDialogPort.h"
#include "shell/task/CTaskThread.h"
#include "shell/task/TaskBodies.h"
#include "shell/task/TaskNames.h"
#include "shell/task/TaskStarter.h"

#include "core/download/UpdatePackageDownload.h"
#include "service/DoubleSuite.h"
#include "support/TestSupport.h"
#include "uisupport/ModalScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;
using uitest::WaitUntil;

// Builds a shell script that appends the word and its argument count ($#) to the marker file, so a
// run with no arguments of the "new" script adds the line "new 0"; the marker tells which updater
// was started, how often and with how many arguments.
QByteArray MarkerScript(const QString& marker, const QString& word)
{
    return QStringLiteral("#!/bin/sh\necho \"%1 $#\" >> '%2'\n").arg(word, marker).toUtf8();
}

// A RAR 4 package made by tests/tools/rar4writer.py; `truncate` as the writer takes it.
QByteArray Package(const QJsonArray& entries, int truncate = 0)
{
    QJsonObject spec{{"entries", entries}};
    // The key is added only for a nonzero value, so by default the writer gets no truncate setting
    // at all.
    if (truncate != 0)
        spec.insert("truncate", truncate);
    // The temporary folder is removed when the function returns, so the archive is read into
    // memory before then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.rar"));
    const auto made = testsupport::RunProcess(QString::fromLatin1(testsupport::kPython),
                                              {testsupport::SourceDir() + QStringLiteral("/tests/tools/rar4writer.py"), path},
                                              QJsonDocument(spec).toJson());
    // EXPECT rather than ASSERT lets the function still return; a failing writer shows its error
    // output with the test failure.
    EXPECT_EQ(made.exitCode, 0) << made.err.constData();
    return ReadAll(path);
}

// The data goes into the JSON spec as UTF-8 text, so entries here hold text content only.
QJsonObject Entry(const QString& name, const QByteArray& data)
{
    // A Windows-made entry: no mode bits.
    return {{"name", name}, {"type", "file"}, {"data", QString::fromUtf8(data)}};
}

class UpdateInstallTest : public testsupport::DoubleSuite {
protected:
    void SetUp() override
    {
        DoubleSuite::SetUp();
        ASSERT_NE(uitest::LoadSkin(), nullptr); // the message box is skinned
        // XDG_CACHE_HOME is pointed into the test's own folder so the client's private folder (see
        // Private) lands there, and its earlier value is kept for TearDown.
        m_hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toUtf8());
        m_install = m_dir.filePath(QStringLiteral("install"));
        // Creates both install and install/lib, so InstalledUpdater and keep.txt can be written
        // next.
        QDir().mkpath(ClientFolder());
        m_oldUpdater = MarkerScript(Marker(), QStringLiteral("old"));
        ASSERT_TRUE(WriteAll(InstalledUpdater(), m_oldUpdater));
        // The old updater is made owner-executable so the failure cases can show it is still the
        // one in place.
        QFile::setPermissions(InstalledUpdater(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(WriteAll(m_install + QStringLiteral("/lib/keep.txt"), "outside the folder"));
        m_newUpdater = MarkerScript(Marker(), QStringLiteral("new"));
        m_busy.SetSkinFolder(testsupport::SourceDir() + QStringLiteral("/skin/blue/"));
        // The folder is captured by value here, so the task body always installs into this test's
        // lib folder.
        shell::SetTaskBody(shell::kTaskGetClientUpdatePack,
                           [folder = ClientFolder()](shell::TaskContext& ctx) { return shell::InstallUpdatePackage(ctx, folder); });
    }
    void TearDown() override
    {
        // Releases a task that an aborted Install left held, then clears the task body, the copy
        // hook and the URL so no test sees another's settings; the cache variable is restored, or
        // unset if it was unset before.
        shell::ReleaseCurrentTask(m_current);
        shell::SetTaskBody(shell::kTaskGetClientUpdatePack, {});
        shell::SetUpdaterCopyForTesting({});
        shell::g_strUpdateURL = QString();
        if (m_hadCache)
            qputenv("XDG_CACHE_HOME", m_oldCache);
        else
            qunsetenv("XDG_CACHE_HOME");
    }

    QString ClientFolder() const { return m_install + QStringLiteral("/lib"); }
    QString InstalledUpdater() const { return m_install + QStringLiteral("/UpDate"); }
    QString Marker() const { return m_dir.filePath(QStringLiteral("ran.txt")); }
    QString Private() const { return m_dir.filePath(QStringLiteral("cache/Quillet")); }

    struct Run {
        // Stays -1 until Install copies the task's exit code into it.
        int result = -1;
        std::vector<uitest::ShownModal> shown;
        bool busyOpenAtBox = false; // the busy dialog was still up when the message showed
        bool busyClosed = false;
    };

    // Starts the task as the login does and answers the message box (if any) with its button.
    Run Install(const QString& url)
    {
        // Install hands the URL over only through g_strUpdateURL, which TearDown clears again.
        shell::g_strUpdateURL = url;
        Run run;
        uitest::ModalScript script;
        QWidget* busyWindow = nullptr;
        // Handles every modal that comes up. For the busy dialog it keeps its window and waits for
        // it to hide; any other modal records whether the busy dialog was still visible at that
        // moment, then a message box is answered with OK and anything else with its btn_yes
        // button.
        script.Always([&](uitest::ModalContext& m) {
            if (m.Request().className == QLatin1String("CProgressGifDlg")) {
                busyWindow = m.Window();
                run.busyClosed = WaitUntil([&] { return !busyWindow->isVisible(); });
            } else {
                run.busyOpenAtBox = busyWindow != nullptr && busyWindow->isVisible();
                if (m.Kind() == uitest::ModalKind::MessageBox)
                    m.Answer(platform::ui::IDOK);
                else
                    m.Click(QStringLiteral("btn_yes"));
            }
        });
        shell::TaskStartRequest request;
        request.name = QString::fromUtf16(shell::kTaskGetClientUpdatePack);
        // Only the address of this int is used, as the owner window.
        request.owner = &m_loginWindow;
        request.busy = shell::BusyDialogPort(&m_busy);
        // The starter has to come back with the busy dialog closed; the thread is then waited for
        // before its exit code is read, and released afterwards so the next Install starts without
        // a held task.
        EXPECT_EQ(shell::RunTaskStarter(m_current, request), shell::TaskStartOutcome::BusyClosed);
        EXPECT_TRUE(WaitUntil([this] { return shell::IsTaskThreadFinished(m_current); }));
        run.result = m_current->ExitCode();
        run.shown = script.Shown();
        shell::ReleaseCurrentTask(m_current);
        return run;
    }

    // The message boxes shown beside the busy dialog.
    static QStringList Messages(const Run& run)
    {
        QStringList texts;
        for (const auto& shown : run.shown)
            if (shown.className != QLatin1String("CProgressGifDlg"))
                texts.append(shown.text);
        return texts;
    }

    // Puts the bytes at /pkg/<name> on the double and returns the URL that fetches them.
    QString Serve(const QString& name, const QByteArray& package)
    {
        s_double->ServeFile(QStringLiteral("/pkg/") + name, package);
        return s_double->Url(QStringLiteral("/pkg/") + name);
    }

    QTemporaryDir m_dir;
    QString m_install;
    QByteArray m_oldUpdater;
    QByteArray m_newUpdater;
    bool m_hadCache = false;
    QByteArray m_oldCache;
    shell::CProgressGifDlg m_busy;
    shell::CTaskThread* m_current = nullptr;
    int m_loginWindow = 0; // stands for the login window's address
};

TEST_F(UpdateInstallTest, PackageReplacesAndStartsTheUpdater)
{
    // Besides UpDate, the package carries an entry in a lib subfolder.
    const QString url = Serve(QStringLiteral("good.rar"),
                              Package({Entry(QStringLiteral("UpDate"), m_newUpdater),
                                       Entry(QStringLiteral("lib/Quillet"), "new client")}));
    const Run run = Install(url);
    // 1 is the exit code of a completed install, and no message box may appear.
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(Messages(run).isEmpty());
    EXPECT_TRUE(run.busyClosed);
    EXPECT_EQ(ReadAll(InstalledUpdater()), m_newUpdater);
    // The entry has no mode bits, so the execute permission comes from the install itself.
    EXPECT_TRUE(QFileInfo(InstalledUpdater()).isExecutable());
    // Neither the downloaded archive nor its unpacked folder stays in the private folder.
    EXPECT_FALSE(QFileInfo::exists(Private() + QStringLiteral("/smsdownloads.rar")));
    EXPECT_FALSE(QFileInfo::exists(Private() + QStringLiteral("/smsdownloads")));
    // The updater is started asynchronously, so the test waits until its line has been completed.
    ASSERT_TRUE(WaitUntil([this] { return ReadAll(Marker()).endsWith('\n'); }));
    EXPECT_EQ(ReadAll(Marker()), QByteArray("new 0\n")); // the new one, once, no arguments
}

// The fixture is not reset between cases, so each case runs on top of the one before; every check
// also shows that a failed case leaves nothing behind.
TEST_F(UpdateInstallTest, BadPackagesShowTheFailureAndKeepTheOldUpdater)
{
    const QByteArray good = Package({Entry(QStringLiteral("UpDate"), m_newUpdater)});
    struct Case {
        const char* name;
        QString url;
        QString message;
    };
    const QString failure = QString::fromUtf16(shell::kUpdatePackFailedText);
    const Case cases[] = {
        {"404", s_double->Url(QStringLiteral("/pkg/none.rar")), failure},
        {"no UpDate", Serve(QStringLiteral("empty.rar"), Package({Entry(QStringLiteral("readme.txt"), "x")})), failure},
        {"truncated", Serve(QStringLiteral("cut.rar"), good.left(good.size() - 30)), failure},
        {"../evil", Serve(QStringLiteral("evil.rar"),
                          Package({Entry(QStringLiteral("UpDate"), m_newUpdater), Entry(QStringLiteral("../evil"), "x")})),
         failure},
        {"not a RAR", Serve(QStringLiteral("text.rar"), "<html>an error page</html>"), failure},
        {"unsafe address", QStringLiteral("http://192.0.2.1/pkg/good.rar"), QString::fromUtf16(core::kUnsafePackageUrlText)},
        {"empty address", QString(), failure},
    };
    for (const Case& c : cases) {
        const Run run = Install(c.url);
        // Every failure ends with exit code 0 and exactly one message box, shown while the busy
        // dialog is still up, which then closes.
        EXPECT_EQ(run.result, 0) << c.name;
        EXPECT_EQ(Messages(run), QStringList{c.message}) << c.name;
        EXPECT_TRUE(run.busyOpenAtBox) << c.name;
        EXPECT_TRUE(run.busyClosed) << c.name;
        EXPECT_EQ(ReadAll(InstalledUpdater()), m_oldUpdater) << c.name;
        EXPECT_EQ(ReadAll(m_install + QStringLiteral("/lib/keep.txt")), QByteArray("outside the folder"));
        EXPECT_FALSE(QFileInfo::exists(Private() + QStringLiteral("/evil"))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(Private() + QStringLiteral("/smsdownloads/UpDate"))) << c.name;
        // No marker means neither updater was started.
        EXPECT_FALSE(QFileInfo::exists(Marker())) << c.name;
    }
}

TEST_F(UpdateInstallTest, FailedCopyStartsTheOldUpdater)
{
    // The copy step is made to fail, yet the install still returns 1 without a message box and
    // starts the old updater, once and without arguments.
    shell::SetUpdaterCopyForTesting([](const QString&, const QString&) { return false; });
    const QString url = Serve(QStringLiteral("good.rar"), Package({Entry(QStringLiteral("UpDate"), m_newUpdater)}));
    const Run run = Install(url);
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(Messages(run).isEmpty());
    EXPECT_EQ(ReadAll(InstalledUpdater()), m_oldUpdater);
    ASSERT_TRUE(WaitUntil([this] { return ReadAll(Marker()).endsWith('\n'); }));
    EXPECT_EQ(ReadAll(Marker()), QByteArray("old 0\n"));
}

TEST_F(UpdateInstallTest, LeftOversOfAnEarlierRunGoFirst)
{
    // A stale unpacked UpDate must not be taken for the new package's.
    QDir().mkpath(Private() + QStringLiteral("/smsdownloads"));
    // The stale file is the new updater's content, so taking it would pass for a good install; the
    // package below has no UpDate, so the run must fail.
    ASSERT_TRUE(WriteAll(Private() + QStringLiteral("/smsdownloads/UpDate"), m_newUpdater));
    const QString url = Serve(QStringLiteral("empty.rar"), Package({Entry(QStringLiteral("readme.txt"), "x")}));
    const Run run = Install(url);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(Messages(run), QStringList{QString::fromUtf16(shell::kUpdatePackFailedText)});
    EXPECT_EQ(ReadAll(InstalledUpdater()), m_oldUpdater);
}

TEST_F(UpdateInstallTest, UpdaterThatCannotStartShowsItsBox)
{
    // The installation's updater is replaced by a package entry that cannot be run.
    const QString url = Serve(QStringLiteral("bad.rar"), Package({Entry(QStringLiteral("UpDate"), "not a program")}));
    const Run run = Install(url);
    EXPECT_EQ(run.result, 1);
    // The first modal is the busy dialog and the second the message box about the updater's start;
    // the exit code is still 1.
    ASSERT_EQ(run.shown.size(), 2u);
    EXPECT_EQ(run.shown[1].kind, uitest::ModalKind::MessageBox);
    EXPECT_EQ(run.shown[1].text, QStringLiteral("启动升级程序失败！"));
    EXPECT_EQ(run.shown[1].caption, QStringLiteral("提示"));
    EXPECT_TRUE(run.busyClosed);
}

} // namespace
