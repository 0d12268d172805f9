// Start-up and end of the client on a staged installation in a temporary folder: the current
// directory, the paths, the skin, the single-instance lock, the login and the main window; and
// the staged program itself, and scripts/run without a display.
#include "LoginTestSupport.h"
#include "core/sys/SingleInstance.h"
#include "platform/ui/CurrentSkin.h"
#include "shell/app/ClientApp.h"
#include "shell/db/LocalDatabase.h"
#include "shell/dialogs/MsgDlgEnvironment.h"
#include "shell/frame/CMainFrame.h"

#include <QDirIterator>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>

using uitest::ModalContext;

namespace {

// Copies the repository's skin into `root`/skin/blue.
bool CopySkin(const QString& root)
{
    const QString from = testsupport::SourceDir() + QStringLiteral("/skin/blue");
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString to = root + QStringLiteral("/skin/blue/") + QDir(from).relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::copy(file, to))
            return false;
    }
    return true;
}

class ClientAppTest : public logintest::LoginFixture {
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        m_root = m_dir.path();
        m_module = m_root + QStringLiteral("/lib/Quillet");
        m_savedCwd = QDir::currentPath();
        m_previousSkin = platform::ui::CurrentSkin();
        m_app.m_strModuleFileName = m_module;
    }
    void TearDown() override
    {
        QDir::setCurrent(m_savedCwd);
        platform::ui::SetCurrentSkin(m_previousSkin);
        LoginFixture::TearDown();
    }

    // Starts the client with `act` answering the login window (and boxes closed), then ends it.
    bool Start(const std::function<void(ModalContext&)>& act, QStringList* boxes = nullptr)
    {
        uitest::ModalScript script;
        script.Then([&](ModalContext& m) { act(m); });
        script.Always([&](ModalContext& m) {
            if (boxes)
                *boxes << m.Request().text;
            m.Click(QStringLiteral("btn_no"));
        });
        return m_app.InitInstance();
    }

    // After the tests of the lock itself: this process holds the installation lock in a folder
    // that outlives the test binary's temporary folders (its lock file is removed at exit).
    static void HoldProcessLock()
    {
        const QString folder = uitest::BuildOutputPath(QStringLiteral("client-app-lock/"));
        QDir().mkpath(folder);
        ASSERT_EQ(core::TakeClientLock(folder), core::LockState::Held);
    }

    shell::ClientApp m_app;
    QString m_root;
    QString m_module;
    QString m_savedCwd;
    platform::skin::SkinStyle* m_previousSkin = nullptr;
};

// Declared first: no test before it may take the installation lock of this process.
TEST_F(ClientAppTest, AMissingSkinEndsQuietlyBeforeTheLockTest)
{
    QStringList boxes;
    EXPECT_FALSE(Start([](ModalContext&) { ADD_FAILURE() << "no window may open"; }, &boxes));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/lib/Quillet.lock")));
    EXPECT_NE(shell::MainFrameObject(), nullptr);
    m_app.ExitInstance();
    EXPECT_EQ(shell::MainFrameObject(), nullptr);
    EXPECT_EQ(shell::g_pConnection, nullptr);
}

TEST_F(ClientAppTest, ASecondClientIsRefused)
{
    ASSERT_TRUE(CopySkin(m_root));
    QLockFile other(m_root + QStringLiteral("/lib/Quillet.lock"));
    ASSERT_TRUE(other.tryLock(0));
    QStringList boxes;
    EXPECT_FALSE(Start([&boxes](ModalContext& m) {
        boxes << m.Request().text;
        m.Click(QStringLiteral("btn_no"));
    }));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("程序已经在运行！")});
    m_app.ExitInstance();
    EXPECT_EQ(shell::MainFrameObject(), nullptr);
}

// A folder in the lock file's place: no client could lock it, so none starts; the box names it,
// and the folder and what is in it stay.
TEST_F(ClientAppTest, AFolderInTheLockFilesPlaceRefusesTheStart)
{
    ASSERT_TRUE(CopySkin(m_root));
    const QString lock = m_root + QStringLiteral("/lib/Quillet.lock");
    ASSERT_TRUE(QDir().mkpath(lock));
    ASSERT_TRUE(testsupport::WriteAll(lock + QStringLiteral("/kept.txt"), "kept"));
    QStringList boxes;
    EXPECT_FALSE(Start([&boxes](ModalContext& m) {
        boxes << m.Request().text;
        m.Click(QStringLiteral("btn_no"));
    }));
    const QString text =
        QStringLiteral("程序无法锁定文件［%1］（它是文件夹、链接或无法打开的文件），请删除或更名后重新启动程序！");
    EXPECT_EQ(boxes, QStringList{text.arg(lock)});
    EXPECT_EQ(testsupport::ReadAll(lock + QStringLiteral("/kept.txt")), "kept");
    m_app.ExitInstance();
    EXPECT_EQ(shell::MainFrameObject(), nullptr);
}

TEST_F(ClientAppTest, ACancelledLoginEndsWithoutAMainWindow)
{
    HoldProcessLock();
    ASSERT_TRUE(CopySkin(m_root));
    const QString elsewhere = m_root + QStringLiteral("/elsewhere/inner");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    shell::g_strLocalConfFile.clear();

    bool loginShown = false;
    EXPECT_FALSE(Start([&](ModalContext& m) {
        loginShown = m.Request().className == QLatin1String("CUserLoginDlg");
        m.SystemClose();
    }));
    EXPECT_TRUE(loginShown);
    // The parent of the directory it started in; the paths follow the program file.
    EXPECT_EQ(QDir::currentPath(), m_root + QStringLiteral("/elsewhere"));
    EXPECT_EQ(shell::g_strLocalConfFile, m_root + QStringLiteral("/lib/SmsLocalConfig.xml"));
    EXPECT_EQ(shell::g_strDbFilePath, m_root + QStringLiteral("/lib/sms.dll"));
    const QString log = s_logs->ClientLogText();
    EXPECT_TRUE(log.contains(QStringLiteral("GetCurrentDirectory is %1").arg(elsewhere)));
    EXPECT_TRUE(log.contains(QStringLiteral("GetCurrentDirectory is %1").arg(m_root + QStringLiteral("/elsewhere"))));
    EXPECT_TRUE(log.contains(QStringLiteral("GetModuleFileName is %1").arg(m_module)));
    m_app.ExitInstance();
    EXPECT_EQ(shell::MainFrameObject(), nullptr); // the frame that never got a window is gone
}

TEST_F(ClientAppTest, ADemoLoginOpensTheMainWindow)
{
    HoldProcessLock();
    ASSERT_TRUE(CopySkin(m_root));
    ASSERT_TRUE(Start([](ModalContext& m) {
        m.SetText(QStringLiteral("edit_loginwin_cpyname"), QStringLiteral("演示企业"));
        m.Type(QStringLiteral("edit_loginwin_username"), QStringLiteral("demo"));
        m.Type(QStringLiteral("edit_loginwin_pwd"), QStringLiteral("demo"));
        m.Click(QStringLiteral("btn_login"));
    }));
    shell::CMainFrame* frame = shell::MainFrameObject();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetHwnd(), nullptr);
    EXPECT_TRUE(frame->GetHwnd()->isVisible());
    EXPECT_EQ(shell::MainWindow(), frame->GetHwnd());
    EXPECT_EQ(shell::g_strLoginedUid.Value(), QStringLiteral("10001"));
    EXPECT_FALSE(uitest::SaveScreenshot(frame->GetHwnd(), QStringLiteral("login/after_demo_login.png")).isEmpty());

    // Closing the main window deletes its object; the end then has nothing left to delete.
    frame->DestroyWindow();
    EXPECT_EQ(shell::MainFrameObject(), nullptr);
    m_app.ExitInstance();
}

TEST_F(ClientAppTest, TheStagedProgramStartsAndWaitsAtTheLogin)
{
    ASSERT_TRUE(CopySkin(m_root));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_CLIENT_PROGRAM), m_module));
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    client.setProcessEnvironment(env);
    client.setWorkingDirectory(m_root + QStringLiteral("/lib"));
    client.start(m_module, {});
    ASSERT_TRUE(client.waitForStarted(-1));
    const auto logText = [this] {
        QFile logFile(m_root + QStringLiteral("/lib/quillet.log"));
        const QByteArray bytes = logFile.open(QIODevice::ReadOnly) ? logFile.readAll() : QByteArray();
        if (bytes.size() < 2)
            return QString();
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    };
    // Its start is logged, however long that takes; then the login window waits for the user: the
    // program is still running three seconds later.
    while (client.state() == QProcess::Running && !logText().contains(QStringLiteral("GetModuleFileName is")))
        client.waitForFinished(50);
    ASSERT_EQ(client.state(), QProcess::Running) << client.readAllStandardError().constData();
    EXPECT_FALSE(client.waitForFinished(3000)) << client.readAllStandardError().constData();
    client.kill();
    client.waitForFinished(-1);
    const QString log = logText();
    EXPECT_EQ(log.count(QStringLiteral("GetCurrentDirectory is ")), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("GetCurrentDirectory is %1").arg(m_root)));
    EXPECT_TRUE(log.contains(QStringLiteral("GetModuleFileName is %1").arg(m_module)));
}

TEST(RunScriptTest, WithoutADisplayItSaysSoAndStops)
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    run.setProcessEnvironment(env);
    run.start(QStringLiteral("/bin/bash"), {testsupport::SourceDir() + QStringLiteral("/scripts/run")});
    ASSERT_TRUE(run.waitForFinished(-1));
    EXPECT_EQ(run.exitCode(), 2);
    EXPECT_TRUE(run.readAllStandardError().contains("no display"));
}

} // namespace
