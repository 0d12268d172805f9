// The main window's behaviour around its pages, driven as a user drives it: the minimise box and
// the tray, the branding from the configuration, the header filled from GetAccountInfo (the
// service double over loopback), the exit and the online upgrade with their Logout, the notices
// after the login, the maximise box, the message edits' colour and the test box.
#include "FrameTestSupport.h"

#include "core/net/ConnectionGlobals.h"
#include "core/net/HttpTimeouts.h"
#include "platform/skin/SkinEvent.h"
#include "platform/ui/Shell.h"
#include "platform/ui/TrayIcon.h"
#include "service/DoubleSuite.h"
#include "shell/config/InstallConfig.h"
#include "shell/config/LocalConfig.h"
#include "shell/config/LocalConfigFile.h"
#include "shell/mainwindow/FrameTray.h"
#include "shell/mainwindow/LoginNotice.h"
#include "shell/mainwindow/MainWindowBehaviour.h"
#include "shell/mainwindow/OemBranding.h"
#include "shell/mainwindow/FrameCommands.h"
#include "shell/mainwindow/CurrentUserInfo.h"
#include "shell/task/CTaskThread.h"
#include "uisupport/RecordingShell.h"
#include "shell/dialogs/MsgDlgEnvironment.h"

#include <QImage>
#include <QPlainTextEdit>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using frametest::WaitUntil;
using platform::ui::TrayActivation;
using shell::ConfigKey;
using uitest::ModalContext;

// A tray whose state outlives the icon, so a test sees it removed.
struct TrayState {
    // Read through IsAvailable. A case sets it false to model a desktop without a tray; the window
    // is then expected to stay minimised instead of hiding.
    bool available = true;
    // Show sets this and Hide clears it. It lives in the shared state, so a test can still read it
    // after Destroy has deleted the icon.
    bool shown = false;
    QString tip;
    // The constructor points this at the icon and the destructor clears it. A null value after
    // Destroy shows that the window deleted its icon, and while the icon exists the tests call
    // Activate through it to play the user's clicks.
    platform::ui::TrayIcon* live = nullptr;
};

// All of its state is kept in the shared TrayState and none in members. The fixture's factory can
// then make a fresh icon for every window while the test keeps one view of whichever icon is
// current.
class TestTray : public platform::ui::TrayIcon {
public:
    // The newest icon made is the one that live points at. Each MakeMain in a loop replaces the
    // previous one.
    explicit TestTray(std::shared_ptr<TrayState> state) : m_state(std::move(state)) { m_state->live = this; }
    ~TestTray() override { m_state->live = nullptr; }
    // The icon argument is ignored. Only the fact of showing and the tip text are recorded, which
    // is all the tests compare.
    void Show(const QIcon&, const QString& tip) override
    {
        m_state->shown = true;
        m_state->tip = tip;
    }
    void SetToolTip(const QString& tip) override { m_state->tip = tip; }
    QString ToolTip() const override { return m_state->tip; }
    void Hide() override { m_state->shown = false; }
    bool IsShown() const override { return m_state->shown; }
    bool IsAvailable() const override { return m_state->available; }

private:
    std::shared_ptr<TrayState> m_state;
};

using uitest::RecordingShell;

// This configuration ships in the source tree. SetUp copies it into the temporary directory, so
// every Set and every QFile::remove acts on the copy only.
QString ShippedConfig()
{
    return testsupport::SourceDir() + QStringLiteral("/app/install/SmsLocalConfig.xml");
}

// Renders the widget and reads its middle pixel; for a 126×36 picture that is pixel (63, 18). Each
// candidate picture is one solid colour, so this single pixel is enough to tell which file was
// loaded.
QColor CentreColour(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Compares red, green and blue by absolute difference and ignores alpha. For example (220,0,0) and
// (210,5,0) differ by 10, 5 and 0, all within the default 12, so they count as near. The slack
// absorbs scaling and JPEG loss.
bool Near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

class MainWindowTest : public testsupport::WithServiceDouble<frametest::FrameTest> {
protected:
    // The order matters. The configuration is installed before g_strLocalConfFile points at it,
    // the double is pointed at and cleared before GetAccountInfo is scripted, and the shell and
    // tray factory are in place before any window is made.
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // This mirrors an installation: the upgrade tests treat <root>/lib as the client's folder
        // and put the updater at <root>/UpDate beside it.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("lib")));
        m_config = m_dir.filePath(QStringLiteral("lib/SmsLocalConfig.xml"));
        ASSERT_TRUE(shell::InstallLocalConfig(ShippedConfig(), m_config, QStringLiteral("1.0")));
        shell::g_strLocalConfFile = m_config;
        PointAtDouble();
        ClearDouble();
        // The header's request answers with nothing to show unless a test says otherwise.
        s_double->Script(QStringLiteral("GetAccountInfo"), testsupport::ScriptedReply());
        platform::ui::SetShell(&m_shell);
        // The lambda captures the shared_ptr by value. Every icon it makes therefore shares
        // m_tray's state, and that state outlives both the icons and the factory.
        platform::ui::SetTrayIconFactory([tray = m_tray] { return std::make_unique<TestTray>(tray); });
        // With a zero wait, notices after the login come up as soon as the header's task allows,
        // so no case sleeps.
        shell::SetLoginNoticeWait(std::chrono::milliseconds(0));
        shell::RegisterMainWindowBehaviour();
    }
    // The base teardown runs first, then every global that SetUp or a test changed goes back to
    // its default: the main window, tray factory, shell, a 1000 ms notice wait, the configuration
    // path and the connection globals.
    void TearDown() override
    {
        FrameTest::TearDown();
        shell::SetMainWindow(nullptr);
        platform::ui::SetTrayIconFactory({});
        platform::ui::SetShell(nullptr);
        shell::SetLoginNoticeWait(std::chrono::milliseconds(1000));
        shell::g_strLocalConfFile.clear();
        core::ResetConnectionGlobals();
    }

    // On failure the ASSERT only leaves this helper; the test goes on, but the failure is still
    // reported.
    void Set(ConfigKey key, const QString& value)
    {
        ASSERT_EQ(shell::WriteLocalConfig(m_config, shell::ConfigChanges().Set(key, value)),
                  shell::ConfigWriteResult::Saved);
    }
    // The window made as the application makes it, known to the message boxes as the main window.
    shell::CMainFrame* MakeMain(const QString& skinConfig = {})
    {
        // Only a window that was actually made is registered with SetMainWindow. The LoginNotices
        // cases rely on that registration to expect the notice box parented to this window.
        shell::CMainFrame* frame = Make(true, skinConfig);
        if (frame)
            shell::SetMainWindow(frame->GetHwnd());
        return frame;
    }
    // Waits until the header's task has ended.
    bool TaskEnded()
    {
        // Looks the frame up on every poll instead of holding m_frame. A window closed by its own
        // task, as with code 52, also counts as ended, and so does a frame without a task thread.
        return WaitUntil([] {
            shell::CMainFrame* frame = shell::MainFrameObject();
            return !frame || !frame->m_pTaskThread || frame->m_pTaskThread->ExitCode() != shell::kTaskStillActive;
        });
    }
    QString Header(const QString& name) { return uitest::Text(Hwnd(), name); }

    // Removed when the fixture is destroyed. It holds the configuration copy, the updater script
    // and its marker.
    QTemporaryDir m_dir;
    QString m_config;
    RecordingShell m_shell;
    std::shared_ptr<TrayState> m_tray = std::make_shared<TrayState>();
};

// ---- minimise and tray ---------------------------------------------------------------------------

TEST_F(MainWindowTest, MinimiseHidesToTheTrayOnlyWhenAskedAndATrayExists)
{
    struct Case {
        const char* name;
        bool onTray;
        bool trayAvailable;
        bool fromWindowManager;
        bool hidden;
    };
    // The window hides only when both the setting asks for it and a tray is available. The
    // minimise box and the window manager's minimise are expected to behave alike.
    const Case cases[] = {
        {"tray, minimise box", true, true, false, true},
        {"tray, window manager", true, true, true, true},
        {"no tray asked, minimise box", false, true, false, false},
        {"no tray asked, window manager", false, true, true, false},
        {"no tray on the desktop", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read when the window is made, so it is set before MakeMain in each case.
        shell::g_bWinMinOnTray = c.onTray ? 1 : 0;
        m_tray->available = c.trayAvailable;
        ASSERT_NE(MakeMain(), nullptr);
        // Expected in every case, including the one whose tray reports itself unavailable.
        ASSERT_TRUE(m_tray->shown);
        // setWindowState plays a minimise from the window manager; the other branch clicks the
        // skin's own minimise box.
        if (c.fromWindowManager)
            Hwnd()->setWindowState(Qt::WindowMinimized);
        else
            uitest::Click(Hwnd(), QStringLiteral("sysMin"));
        uitest::ProcessEvents();
        if (c.hidden) {
            EXPECT_FALSE(Hwnd()->isVisible());
            // Other clicks do nothing; a left click brings it back, not minimised.
            m_tray->live->Activate(TrayActivation::RightClick);
            EXPECT_FALSE(Hwnd()->isVisible());
            m_tray->live->Activate(TrayActivation::LeftClick);
            EXPECT_TRUE(Hwnd()->isVisible());
            EXPECT_FALSE(Hwnd()->isMinimized());
            uitest::Click(Hwnd(), QStringLiteral("sysMin"));
            m_tray->live->Activate(TrayActivation::DoubleClick);
            EXPECT_TRUE(Hwnd()->isVisible());
        } else {
            EXPECT_TRUE(Hwnd()->isVisible());
            EXPECT_TRUE(Hwnd()->isMinimized());
        }
        // Destroying the window must both hide the icon and delete it, which the two checks below
        // tell apart.
        Destroy();
        EXPECT_FALSE(m_tray->shown); // the icon goes with the window
        EXPECT_EQ(m_tray->live, nullptr);
    }
}

TEST_F(MainWindowTest, TrayTipIsTheTitleCutAndChangesOnlyWhenItDiffersIgnoringCase)
{
    // 200 't's with an 'X' at index 126, so the 127th character is the X. A tip equal to left(127)
    // ends in that X, which pins the cut at exactly 127: one character fewer would drop the X, one
    // more would add a 't'.
    const QString longTitle = QString(200, QLatin1Char('t')).replace(126, 1, QLatin1Char('X'));
    Set(ConfigKey::OemMainTitle, longTitle);
    ASSERT_NE(MakeMain(), nullptr);
    EXPECT_EQ(m_tray->tip, longTitle.left(127));

    // SetTip puts a tip in directly, so the next step can show that a title differing only in case
    // is not written.
    shell::FrameTray& tray = shell::TrayOf(*m_frame);
    tray.SetTip(QStringLiteral("Quillet SMS"));
    // This differs from the tip only in letter case, so UpdateTrayTip keeps the old tip. The
    // Chinese title below really differs and replaces it.
    Set(ConfigKey::OemMainTitle, QStringLiteral("QUILLET sms"));
    m_frame->CallHook(shell::FrameHook::UpdateTrayTip);
    EXPECT_EQ(m_tray->tip, QStringLiteral("Quillet SMS"));
    Set(ConfigKey::OemMainTitle, QStringLiteral("新标题"));
    m_frame->CallHook(shell::FrameHook::UpdateTrayTip);
    EXPECT_EQ(m_tray->tip, QStringLiteral("新标题"));

    // An unreadable configuration: the error line, nothing changes.
    ASSERT_TRUE(QFile::remove(m_config));
    m_frame->CallHook(shell::FrameHook::UpdateTrayTip);
    EXPECT_EQ(m_tray->tip, QStringLiteral("新标题"));
    EXPECT_TRUE(Log().contains(QStringLiteral("Failed to call xml.Read, errorcode is")));
}

// ---- branding ------------------------------------------------------------------------------------

TEST_F(MainWindowTest, BrandingTitleLineAndBusinessPicture)
{
    // The skin is copied with its configuration text unchanged, so pictures can be written into
    // the copy's folders.
    frametest::SkinCopy skin(QStringLiteral("config.xml"), [](QByteArray text) { return text; });
    const QString folder = QFileInfo(skin.Config()).absolutePath() + QLatin1Char('/');
    // Three solid pictures of one size. Green is the skin's own picture under Image, red the one
    // under ImageTmp, and blue sits under ImageTmp with the base name "Busi.gif", which must never
    // be taken for "busi".
    QImage green(126, 36, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    ASSERT_TRUE(green.save(folder + QStringLiteral("Image/busi.png")));
    QImage red(126, 36, QImage::Format_RGB32);
    red.fill(QColor(220, 0, 0));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("ImageTmp")));
    ASSERT_TRUE(red.save(folder + QStringLiteral("ImageTmp/busi.jpg")));
    QImage other(126, 36, QImage::Format_RGB32);
    other.fill(QColor(0, 0, 220));
    ASSERT_TRUE(other.save(folder + QStringLiteral("ImageTmp/Busi.gif.png"))); // another name before its last '.'

    Set(ConfigKey::OemMainTitle, QStringLiteral("岚雀讯达企业短信"));
    Set(ConfigKey::OemCopyRight, QStringLiteral("岚雀讯达"));
    Set(ConfigKey::OemServiceTele, QStringLiteral("400-123-4567"));
    Set(ConfigKey::BusiPicFilePath, QStringLiteral("busi.png"));

    struct Case {
        const char* name;
        QString oemType;
        QString busiPicFilePath;
        QColor centre;
    };
    // With the maker's type in any case and the name busi.png, the ImageTmp picture with the same
    // base name but another extension (busi.jpg) wins. Any other edition keeps the skin's picture,
    // and a name matching nothing in ImageTmp leaves the skin's picture too.
    const Case cases[] = {
        {"maker's edition: the downloaded picture", QStringLiteral("moraq"), QStringLiteral("busi.png"), QColor(220, 0, 0)},
        {"another edition: the skin's picture", QStringLiteral("Acme"), QStringLiteral("busi.png"), QColor(0, 200, 0)},
        {"no such picture: the skin's own stays", QStringLiteral("Moraq"), QStringLiteral("BUSI.png"), QColor(0, 200, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read when the window is made, as BusiPicFilePath is.
        shell::g_strOemType = c.oemType;
        Set(ConfigKey::BusiPicFilePath, c.busiPicFilePath);
        ASSERT_NE(MakeMain(skin.Config()), nullptr);
        EXPECT_EQ(Hwnd()->windowTitle(), QStringLiteral("岚雀讯达企业短信"));
        EXPECT_EQ(Header(QStringLiteral("copyright_text")), QStringLiteral("版权所有：岚雀讯达   全国客服电话：400-123-4567"));
        QWidget* picture = uitest::Control(Hwnd(), QStringLiteral("layout_top_busi_pic"))->Widget();
        EXPECT_TRUE(Near(CentreColour(picture), c.centre)) << qPrintable(CentreColour(picture).name());
        Destroy();
    }
    // The name before the last '.' must match exactly (case included), and a missing file is no picture.
    EXPECT_EQ(shell::ChooseBusinessPicture(folder, QStringLiteral("BUSI.png"), QStringLiteral("Moraq")), QString());
    EXPECT_EQ(shell::ChooseBusinessPicture(folder, QStringLiteral("busi.png"), QStringLiteral("MORAQ")),
              folder + QStringLiteral("ImageTmp/busi.jpg"));
    EXPECT_EQ(shell::ChooseBusinessPicture(folder, QString(), QStringLiteral("Moraq")), QString());
}

TEST_F(MainWindowTest, UnreadableConfigurationLeavesTheBrandingAlone)
{
    shell::g_strLocalConfFile = m_dir.filePath(QStringLiteral("missing.xml"));
    ASSERT_NE(MakeMain(), nullptr);
    EXPECT_TRUE(Header(QStringLiteral("copyright_text")).isEmpty());
    EXPECT_TRUE(Log().contains(QStringLiteral("Failed to call xml.Read, errorcode is")));
}

// ---- the header's user details -------------------------------------------------------------------

TEST_F(MainWindowTest, HeaderShowsTheUserFromGetAccountInfo)
{
    // The nickname feeds the user line and the uid goes into the request body.
    shell::g_strCpyNickname = QStringLiteral("演示企业");
    shell::g_strLoginedUid = QStringLiteral("10001");
    testsupport::ScriptedReply ok;
    ok.fields = {{QStringLiteral("LoginedName"), QStringLiteral("demo")},
                 {QStringLiteral("ExpireTime"), QStringLiteral("2099-12-31")},
                 {QStringLiteral("BalanceCount"), QStringLiteral("10000")}};
    s_double->Script(QStringLiteral("GetAccountInfo"), ok);
    ASSERT_NE(MakeMain(), nullptr);
    // The header's request runs on the window's task thread, so the test polls until the balance
    // appears before reading the other labels.
    ASSERT_TRUE(WaitUntil([this] { return Header(QStringLiteral("link_surplus")) == QStringLiteral("账户余额:10000"); }));
    // The user line is built from the global nickname with the reply's LoginedName in brackets.
    EXPECT_EQ(Header(QStringLiteral("link_username")), QStringLiteral("当前用户:演示企业[demo]"));
    EXPECT_EQ(Header(QStringLiteral("link_valid")), QStringLiteral("余额有效期:2099-12-31"));
    EXPECT_EQ(m_frame->m_strLoginedName, QStringLiteral("demo"));
    // Exactly one request is expected. Its body carries the current access token, the API type and
    // the uid, ends in CRLF, and is sent uncompressed.
    const auto requests = RequestsOf(QStringLiteral("GetAccountInfo"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].text, QStringLiteral("<Request><accessToken>%1</accessToken><APIType>GetAccountInfo</APIType>"
                                               "<LoginedUid>10001</LoginedUid></Request>\r\n")
                                    .arg(core::g_strAccessToken.Value()));
    EXPECT_EQ(requests[0].compressed, QStringLiteral("false"));
    EXPECT_TRUE(BoxTexts().isEmpty());
}

TEST_F(MainWindowTest, HeaderFailuresShowTheirBoxOrNothing)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString box;          // empty: no box
        QString button;       // the box's button
        bool mainWindowClosed;
        bool loadError;
        QString closedBy = QStringLiteral("btn_no"); // the control the user clicks to close the box
    };
    // Shared by the two code-52 cases, which differ only in how the box is closed.
    const auto sessionGone = [] {
        s_double->Script(QStringLiteral("GetAccountInfo"),
                         testsupport::ScriptedReply::Failure(QStringLiteral("52"), QStringLiteral("会话已失效")));
    };
    // Code 7 shows its reason with an OK button and keeps the window. Code 52 shows a force-quit
    // button and closes the window whether that button or the box's × is used. An unreadable
    // reply, garbage or a refused connection show no box, and only the unreadable reply logs the
    // xml.Load error.
    const Case cases[] = {
        {"Code 7", [] { s_double->Script(QStringLiteral("GetAccountInfo"),
                                         testsupport::ScriptedReply::Failure(QStringLiteral("7"), QStringLiteral("账户已停用"))); },
         QStringLiteral("获取当前用户信息失败，原因：账户已停用"), QStringLiteral("确定"), false, false},
        {"Code 52", sessionGone, QStringLiteral("获取当前用户信息失败，原因：会话已失效"), QStringLiteral("强制退出"), true, false},
        {"Code 52, the box's ×", sessionGone, QStringLiteral("获取当前用户信息失败，原因：会话已失效"),
         QStringLiteral("强制退出"), true, false, QStringLiteral("sysClose")},
        {"unreadable reply", [] { s_double->Script(QStringLiteral("GetAccountInfo"),
                                                   testsupport::ScriptedReply::Raw(QStringLiteral("<Response><Code>0</Code><x></Response>"))); },
         QString(), QString(), false, true},
        {"garbage", [] { s_double->Fault(QStringLiteral("garbage")); }, QString(), QString(), false, false},
        {"no reply", [] { s_double->Fault(QStringLiteral("refuse")); }, QString(), QString(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a fault set by the previous case would still apply to this case's request.
        s_double->ClearFaults();
        c.arrange();
        QString button;
        if (!c.box.isEmpty())
            m_script.Then([&button, &c](ModalContext& m) {
                button = m.Text(QStringLiteral("btn_no"));
                m.MouseClick(c.closedBy);
            });
        // The counts are taken before the window is made, so only boxes and log lines from this
        // case are compared.
        const qsizetype boxesBefore = BoxTexts().size();
        const qsizetype logBefore = Log().size();
        ASSERT_NE(MakeMain(), nullptr);
        // The request's outcome is handled through the task. Waiting for the task to end, then
        // letting queued events run, makes sure any box has already come up.
        ASSERT_TRUE(TaskEnded());
        uitest::ProcessEvents();
        const QStringList boxes = BoxTexts().mid(boxesBefore);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty());
            // On a failure without a box, the balance label keeps its prefix with no value.
            EXPECT_EQ(Header(QStringLiteral("link_surplus")), QStringLiteral("账户余额:"));
        } else {
            EXPECT_EQ(boxes, QStringList{c.box});
            EXPECT_EQ(button, c.button);
        }
        // Only the session-gone code is expected to close the main window.
        EXPECT_EQ(shell::MainFrameObject() == nullptr, c.mainWindowClosed);
        EXPECT_EQ(Log().mid(logBefore).contains(QStringLiteral("Failed to call xml.Load, errorcode is")), c.loadError);
        Destroy();
        // Every scripted responder must have been used, so a box that never appeared would be
        // caught here.
        EXPECT_EQ(m_script.Pending(), 0);
    }
}

// ---- exit and upgrade ----------------------------------------------------------------------------

TEST_F(MainWindowTest, ConfirmExitAsksThenLogsOutAndClosesEverything)
{
    // The Logout body below is expected to carry this uid.
    shell::g_strLoginedUid = QStringLiteral("10001");
    ASSERT_NE(MakeMain(), nullptr);
    ASSERT_TRUE(TaskEnded());
    // No: nothing changes.
    m_script.Then([](ModalContext& m) { m.Click(QStringLiteral("btn_no")); });
    uitest::Click(Hwnd(), QStringLiteral("sysClose"));
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("确定退出系统吗,点[否]取消退出?")});
    EXPECT_NE(shell::MainFrameObject(), nullptr);
    EXPECT_TRUE(RequestsOf(QStringLiteral("Logout")).isEmpty());
    EXPECT_TRUE(m_tray->shown);

    // Yes: Logout, the window and its tray icon go.
    m_script.Then([](ModalContext& m) { m.Click(QStringLiteral("btn_yes")); });
    // The safe-exit link asks the same question as the close box above; yes sends one Logout and
    // closes the window and its icon.
    uitest::Click(Hwnd(), QStringLiteral("link_safeexit_btn"));
    uitest::ProcessEvents();
    EXPECT_EQ(shell::MainFrameObject(), nullptr);
    // The window is already gone, so the pointer to it is cleared.
    m_frame = nullptr;
    EXPECT_FALSE(m_tray->shown);
    const auto logout = RequestsOf(QStringLiteral("Logout"));
    ASSERT_EQ(logout.size(), 1);
    EXPECT_EQ(logout[0].text, QStringLiteral("<Request><accessToken>%1</accessToken><APIType>Logout</APIType>"
                                             "<LoginedUid>10001</LoginedUid></Request>\r\n")
                                  .arg(core::g_strAccessToken.Value()));
}

TEST_F(MainWindowTest, OnlineUpgradeStartsTheUpdaterOnlyForAnotherVersion)
{
    // An installation: <root>/lib is the client's folder, <root>/UpDate writes a marker.
    const QString root = m_dir.path();
    const QString marker = m_dir.filePath(QStringLiteral("updater-ran"));
    const QString updater = m_dir.filePath(QStringLiteral("UpDate"));
    // The updater is a shell script that writes the marker file, made executable for its owner so
    // it can be started.
    testsupport::WriteAll(updater, QStringLiteral("#!/bin/sh\necho ran > '%1'\n").arg(marker).toUtf8());
    QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner);
    const QString clientFolder = root + QStringLiteral("/lib");
    // "1.0-RC" against a configured "1.0-rc" is the same version when case is ignored, so only the
    // up-to-date note appears.
    shell::g_strClientVersion = QStringLiteral("1.0-RC");
    ASSERT_NE(MakeMain(), nullptr);
    ASSERT_TRUE(TaskEnded());

    // The same version (ignoring case): a note only.
    Set(ConfigKey::ClientVersion, QStringLiteral("1.0-rc"));
    shell::CheckOnlineUpgrade(*m_frame, clientFolder);
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("此版本已是最新版本，不需要升级！"));

    // Another version, no: nothing.
    Set(ConfigKey::ClientVersion, QStringLiteral("1.1"));
    m_script.Then([](ModalContext& m) { m.Click(QStringLiteral("btn_no")); });
    shell::CheckOnlineUpgrade(*m_frame, clientFolder);
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("程序有新版本，确定现在升级吗,点[否]取消升级?"));
    EXPECT_NE(shell::MainFrameObject(), nullptr);

    // Yes: Logout, the updater, the window closed.
    m_script.Then([](ModalContext& m) { m.Click(QStringLiteral("btn_yes")); });
    // Yes sends one Logout, starts the updater and closes the window.
    shell::CheckOnlineUpgrade(*m_frame, clientFolder);
    uitest::ProcessEvents();
    EXPECT_EQ(shell::MainFrameObject(), nullptr);
    m_frame = nullptr;
    EXPECT_EQ(RequestsOf(QStringLiteral("Logout")).size(), 1);
    // The updater runs as a separate process, so the marker is polled for instead of checked once.
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(marker); }));
}

// Lets a held reply of the double go should the test's quit still wait for it after `bound`, so
// that such a quit fails the test instead of hanging it.
class ReleaseAHeldReplyAfter {
public:
    // The thread waits up to `bound` for m_done. If the wait times out, it releases the double's
    // held reply and records that it had to.
    ReleaseAHeldReplyAfter(testsupport::ServiceDouble* service, std::chrono::seconds bound)
        : m_thread([this, service, bound] {
              std::unique_lock lock(m_mutex);
              // With a predicate, wait_for returns false only when the bound passed with m_done
              // still false. Spurious wake-ups therefore cannot trigger a release.
              if (!m_changed.wait_for(lock, bound, [this] { return m_done; })) {
                  service->Release();
                  m_released = true;
              }
          })
    {
    }
    ~ReleaseAHeldReplyAfter() { Stop(); }
    // True when the reply had to be let go.
    bool Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_released;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_released = false;
    // Declared last because members are built in declaration order. The thread started here uses
    // the mutex, the condition variable and both flags, which by then are all constructed.
    std::thread m_thread;
};

// A service that holds its answer to Logout: 安全退出, the window's close box and the online
// upgrade still send it, and close the window after waiting for its reply no longer than their
// own bound, while the service still holds it.
TEST_F(MainWindowTest, AHeldLogoutReplyHoldsNeitherTheQuitNorTheUpgrade)
{
    using namespace std::chrono_literals;
    // The process ends within 3 s of 是: the Logout's wait and the stop of the window's task.
    EXPECT_LE(shell::kLogoutReplyWait + shell::kTaskStopWait, 3s);
    // Only the client's own bound can end its wait: the HTTP receive time-out outlasts the test.
    struct ReceiveForAges {
        ReceiveForAges()
        {
            core::HttpTimeouts timeouts = core::CurrentHttpTimeouts();
            // Twice the test timeout, in milliseconds. The HTTP receive time-out therefore cannot
            // be what ends the wait for Logout's reply.
            timeouts.receiveMs = 2 * testsupport::kTestTimeoutSeconds * 1000;
            core::SetHttpTimeouts(timeouts);
        }
        // Puts back a default-constructed HttpTimeouts, not the values read in the constructor.
        ~ReceiveForAges() { core::SetHttpTimeouts(core::HttpTimeouts{}); }
    } receiveForAges;
    const QString updater = m_dir.filePath(QStringLiteral("UpDate"));
    // An updater that does nothing; the versions below differ so that the upgrade path asks and
    // quits.
    testsupport::WriteAll(updater, QByteArrayLiteral("#!/bin/sh\n"));
    QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner);
    shell::g_strClientVersion = QStringLiteral("1.0");
    Set(ConfigKey::ClientVersion, QStringLiteral("1.1"));

    struct Case {
        const char* what;
        std::function<void()> quit;
    };
    const Case cases[] = {
        {"安全退出", [this] { uitest::MouseClick(Hwnd(), QStringLiteral("link_safeexit_btn")); }},
        {"the close box", [this] { uitest::MouseClick(Hwnd(), QStringLiteral("sysClose")); }},
        {"the online upgrade", [this] { shell::CheckOnlineUpgrade(*m_frame, m_dir.path() + QStringLiteral("/lib")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The double is cleared for every case, so the empty GetAccountInfo reply is scripted
        // again before the window is made.
        ClearDouble();
        s_double->Script(QStringLiteral("GetAccountInfo"), testsupport::ScriptedReply());
        ASSERT_NE(MakeMain(), nullptr);
        ASSERT_TRUE(TaskEnded());
        // Holding starts only after the header's task has ended, so only the Logout that follows
        // is held.
        s_double->Fault(QStringLiteral("hold"));
        m_script.Then([](ModalContext& m) { m.MouseClick(QStringLiteral("btn_yes")); });
        // A minute: far above the client's bound, far below the receive time-out.
        ReleaseAHeldReplyAfter release(s_double, 60s);
        c.quit();
        // Stop returns true only if the guard had to release the reply, that is, if the quit did
        // not return on its own first.
        EXPECT_FALSE(release.Stop()) << "the window waited for the held reply";
        uitest::ProcessEvents();
        EXPECT_EQ(shell::MainFrameObject(), nullptr);
        m_frame = nullptr;
        EXPECT_EQ(RequestsOf(QStringLiteral("Logout")).size(), 1);
        // Cleared so the next case's GetAccountInfo is not held.
        s_double->ClearFaults();
    }
}

TEST_F(MainWindowTest, UserManualOpensTheConfiguredLink)
{
    Set(ConfigKey::OemUserManualUrl, QStringLiteral("https://example.org/manual"));
    ASSERT_NE(MakeMain(), nullptr);
    // The help link and the user-manual command each open the configured address, so it is
    // recorded twice.
    uitest::Click(Hwnd(), QStringLiteral("link_help"));
    m_frame->OnCommand(shell::ID_USER_MANUAL);
    EXPECT_EQ(m_shell.urls, (QStringList{QStringLiteral("https://example.org/manual"), QStringLiteral("https://example.org/manual")}));
}

// ---- notices after the login ---------------------------------------------------------------------

TEST_F(MainWindowTest, LoginNotices)
{
    struct Case {
        const char* name;
        QString title, content, link, balance, mo;
        QString text;       // empty: no box
        bool twoButtons;
        QString caption;
    };
    // In these cases news needs both a title and content. With a link it gets two buttons, and its
    // title is the caption over the main window. Otherwise the text is balance + "\r\n" + MoMsg,
    // even when the balance is empty, with no caption and no parent. With nothing at all, no box
    // is shown.
    const Case cases[] = {
        {"news with a link", "欢迎", "新功能上线", "https://example.org/news", "", "", "新功能上线", true, "欢迎"},
        {"news without a link", "欢迎", "新功能上线", "", "余额不足", "", "新功能上线", false, "欢迎"},
        {"only MoMsg", "", "新功能上线", "", "", "您有新短信", "\r\n您有新短信", false, ""},
        {"balance and MoMsg", "欢迎", "", "", "余额不足", "您有新短信", "余额不足\r\n您有新短信", false, ""},
        {"nothing", "", "", "", "", "", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::g_strNewsMsgTitle = c.title;
        shell::g_strNewsMsgContext = c.content;
        shell::g_strNewsLink = c.link;
        shell::g_strBalanceMsg = c.balance;
        shell::g_strMoMsg = c.mo;
        m_shell.urls.clear();
        bool twoButtons = false;
        QString caption;
        QWidget* parent = nullptr;
        if (!c.text.isEmpty())
            m_script.Then([&](ModalContext& m) {
                twoButtons = uitest::IsVisible(m.Window(), QStringLiteral("btn_yes"));
                caption = m.Text(QStringLiteral("caption_showmsg"));
                parent = m.Window()->parentWidget();
                m.Click(QStringLiteral("btn_no"));
            });
        const qsizetype before = BoxTexts().size();
        ASSERT_NE(MakeMain(), nullptr);
        ASSERT_TRUE(TaskEnded());
        if (!c.text.isEmpty()) {
            // The notice comes from its own thread after the task, so the test waits for the box
            // instead of expecting it at once.
            ASSERT_TRUE(WaitUntil([&] { return BoxTexts().size() > before; }));
        }
        // The notice thread has ended once the window is gone.
        QWidget* mainHwnd = Hwnd();
        Destroy();
        const QStringList boxes = BoxTexts().mid(before);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty());
            continue;
        }
        // The box's text control shows "\r\n" as one line break.
        ASSERT_EQ(boxes.size(), 1);
        // CRs are removed on both sides, because the text control turns "\r\n" into one line
        // break.
        EXPECT_EQ(QString(boxes[0]).remove(QLatin1Char('\r')), QString(c.text).remove(QLatin1Char('\r')));
        EXPECT_EQ(twoButtons, c.twoButtons);
        if (!c.caption.isEmpty()) {
            EXPECT_EQ(caption, c.caption);
            EXPECT_EQ(parent, mainHwnd);
        } else {
            EXPECT_EQ(parent, nullptr);
        }
        // "查看详情" (the second button) opens the link.
        EXPECT_EQ(m_shell.urls, c.twoButtons ? QStringList{c.link} : QStringList{});
    }
}

TEST_F(MainWindowTest, WindowClosedDuringTheNoticeWaitShowsNoBox)
{
    // An hour-long wait. Destroy is expected to end it at once, so a notice thread that kept
    // waiting would hang the test rather than show a box.
    shell::SetLoginNoticeWait(std::chrono::hours(1));
    shell::g_strNewsMsgTitle = QStringLiteral("欢迎");
    shell::g_strNewsMsgContext = QStringLiteral("新功能上线");
    ASSERT_NE(MakeMain(), nullptr);
    ASSERT_TRUE(TaskEnded());
    Destroy(); // joins the notice thread: its wait ends at once
    uitest::ProcessEvents();
    EXPECT_TRUE(BoxTexts().isEmpty());
}

// ---- maximise box, edit colour, test box ----------------------------------------------------------

TEST_F(MainWindowTest, MaximiseBoxTogglesTheWindowAndItsCheck)
{
    ASSERT_NE(MakeMain(), nullptr);
    // Each click flips both the maximised state and the box's checked state, so they stay in step.
    uitest::Click(Hwnd(), QStringLiteral("sysMax"));
    EXPECT_TRUE(Hwnd()->isMaximized());
    EXPECT_TRUE(uitest::IsChecked(Hwnd(), QStringLiteral("sysMax")));
    uitest::Click(Hwnd(), QStringLiteral("sysMax"));
    EXPECT_FALSE(Hwnd()->isMaximized());
    EXPECT_FALSE(uitest::IsChecked(Hwnd(), QStringLiteral("sysMax")));
}

TEST_F(MainWindowTest, MessageEditsPaintTheirTextInTheirOwnColour)
{
    ASSERT_NE(MakeMain(), nullptr);
    // A 40-pixel full-block glyph covers a large area, so the darkest pixel of the grab is the
    // text colour itself.
    auto makeEdit = [this] {
        auto* edit = new QPlainTextEdit(Hwnd());
        edit->setGeometry(10, 200, 200, 60);
        QFont font = edit->font();
        font.setPixelSize(40);
        edit->setFont(font);
        edit->setPlainText(QStringLiteral("█"));
        edit->show();
        return edit;
    };
    QPlainTextEdit* coloured = makeEdit();
    QPlainTextEdit* plain = makeEdit();
    // Only the first edit goes through OnCtlColor; its text is expected in (80,80,80) within 2,
    // and the untouched edit is expected not to be.
    m_frame->OnCtlColor(coloured);
    uitest::ProcessEvents();
    // Starts from white and keeps the pixel of lowest lightness found anywhere in the grab.
    auto darkest = [](QWidget* w) {
        const QImage image = w->grab().toImage();
        QColor best(255, 255, 255);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() < best.lightness())
                    best = image.pixelColor(x, y);
        return best;
    };
    EXPECT_TRUE(Near(darkest(coloured), QColor(80, 80, 80), 2)) << qPrintable(darkest(coloured).name());
    EXPECT_FALSE(Near(darkest(plain), QColor(80, 80, 80), 2)) << qPrintable(darkest(plain).name());
}

TEST_F(MainWindowTest, TestButtonShowsTheTestBox)
{
    ASSERT_NE(MakeMain(), nullptr);
    bool twoButtons = false;
    m_script.Then([&](ModalContext& m) {
        twoButtons = uitest::IsVisible(m.Window(), QStringLiteral("btn_yes"));
        m.Click(QStringLiteral("btn_yes"));
    });
    // Sends the skin's click event to common_btn directly. The box is expected to start with the
    // brand name and show two buttons.
    uitest::Raise(Hwnd(), QStringLiteral("common_btn"), platform::skin::SKIN_EVENT_CLICK);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].startsWith(QStringLiteral("岚雀讯达")));
    EXPECT_TRUE(twoButtons);
}

// ---- how it looks --------------------------------------------------------------------------------

TEST_F(MainWindowTest, BrandedWindowScreenshot)
{
    shell::g_strCpyNickname = QStringLiteral("演示企业");
    testsupport::ScriptedReply ok;
    ok.fields = {{QStringLiteral("LoginedName"), QStringLiteral("demo")},
                 {QStringLiteral("ExpireTime"), QStringLiteral("2099-12-31")},
                 {QStringLiteral("BalanceCount"), QStringLiteral("10000")}};
    s_double->Script(QStringLiteral("GetAccountInfo"), ok);
    Set(ConfigKey::OemMainTitle, QStringLiteral("岚雀讯达企业短信"));
    Set(ConfigKey::OemCopyRight, QStringLiteral("岚雀讯达"));
    Set(ConfigKey::OemServiceTele, QStringLiteral("400-123-4567"));
    ASSERT_NE(MakeMain(), nullptr);
    ASSERT_TRUE(WaitUntil([this] { return Header(QStringLiteral("link_surplus")) == QStringLiteral("账户余额:10000"); }));
    // A fixed size keeps the saved screenshot the same from run to run.
    Hwnd()->resize(1000, 680);
    uitest::ProcessEvents();
    EXPECT_FALSE(uitest::SaveScreenshot(Hwnd(), QStringLiteral("main_window_branded.png")).isEmpty());
}

} // namespace
