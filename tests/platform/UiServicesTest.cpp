// The small services behind interfaces: shell (links and processes), tray icon, and the
// frame's system boxes.
#include "SkinTestHost.h"

#include "platform/ui/Shell.h"
#include "platform/ui/SkinFrame.h"
#include "platform/ui/TrayIcon.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace skintest {
namespace {

namespace ui = platform::ui;

TEST(UiServices, OnlyHttpAndHttpsLinksGoToTheBrowser)
{
    struct Case {
        const char* url;
        bool browser;
    };
    const Case cases[] = {
        {"http://example.com/help.html", true},
        {"https://example.com/a?b=c", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"  https://example.com  ", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/x", false},
        {"mailto:a@example.com", false},
        {"/usr/bin/xterm", false},
        {"example.com", false},
        {"http://", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::IsBrowserUrl(QString::fromLatin1(c.url)), c.browser) << c.url;
    ui::DesktopShell shell;
    // OpenUrl refuses schemes other than http and https and reports it by returning false.
    EXPECT_FALSE(shell.OpenUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(shell.OpenUrl(QStringLiteral("smb://server/share")));
}

TEST(UiServices, ProcessesStartWithAnArgumentListAndNoShell)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    // The text has a space and a "; touch" command in it. If it were handed to a shell command
    // line, a file named "injected" would appear in the folder.
    const QString tricky = QStringLiteral("a b; touch %1/injected").arg(dir.path());
    ui::DesktopShell shell;
    // The text is written aside and then renamed: once `out` is there, it is whole.
    ASSERT_TRUE(shell.StartProcess(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > \"$2.part\" && mv \"$2.part\" \"$2\""),
                                    QStringLiteral("sh"), tricky, out},
                                   dir.path()));
    // Polls every 10 ms without a time limit, so a process that never writes the file keeps the
    // test here.
    while (!QFile::exists(out))
        QThread::msleep(10);
    EXPECT_EQ(QString::fromUtf8(testsupport::ReadAll(out)), tricky);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("injected"))));
    // A path with no program behind it and an empty program name both make StartProcess return
    // false.
    EXPECT_FALSE(shell.StartProcess(dir.filePath(QStringLiteral("no-such-program")), {}));
    EXPECT_FALSE(shell.StartProcess(QString(), {}));
}

TEST(UiServices, TrayIconKeepsItsStateAndReportsClicks)
{
    std::unique_ptr<ui::TrayIcon> tray = ui::CreateTrayIcon(); // the offscreen desktop has no tray
    ASSERT_NE(tray, nullptr);
    std::vector<ui::TrayActivation> seen;
    tray->onActivated = [&](ui::TrayActivation how) { seen.push_back(how); };
    EXPECT_FALSE(tray->IsShown());
    tray->Show(QIcon(), QStringLiteral("岚雀讯达"));
    EXPECT_TRUE(tray->IsShown());
    EXPECT_EQ(tray->ToolTip(), QStringLiteral("岚雀讯达"));
    tray->SetToolTip(QStringLiteral("新提示"));
    EXPECT_EQ(tray->ToolTip(), QStringLiteral("新提示"));
    // Each Activate reaches onActivated at once, in call order.
    tray->Activate(ui::TrayActivation::LeftClick);
    tray->Activate(ui::TrayActivation::DoubleClick);
    EXPECT_EQ(seen, (std::vector<ui::TrayActivation>{ui::TrayActivation::LeftClick, ui::TrayActivation::DoubleClick}));
    tray->Hide();
    EXPECT_FALSE(tray->IsShown());
}

// A frame that takes the minimise command itself (as the main window hides into the tray).
class TrayFrame : public ui::SkinFrame {
    QUILLET_RUNTIME_CLASS(TrayFrame)
public:
    std::vector<quint32> commands;
    bool takeMinimise = true;
    bool OnSkinSystemCommand(quint32 command) override
    {
        commands.push_back(command);
        if (takeMinimise && GetHwnd())
            GetHwnd()->hide();
        return takeMinimise;
    }

protected:
    // Returns 0 when the mainframe layout attaches and -1 when it does not. The tests assert that
    // Create succeeds.
    int OnCreate() override { return AttachSkin(QStringLiteral("mainframe")) ? 0 : -1; }
};

TEST(UiServices, FrameSeesTheMinimiseBoxFirst)
{
    // Makes the blue skin current, which is the one AttachSkin looks up "mainframe" in.
    uitest::LoadSkin();
    TrayFrame frame;
    ASSERT_TRUE(frame.Create());
    frame.ShowWindow();
    // One click on the minimise box yields exactly one SC_MINIMIZE, and the frame hides the
    // window.
    uitest::Click(frame.GetHwnd(), QStringLiteral("sysMin"));
    EXPECT_EQ(frame.commands, std::vector<quint32>{platform::skin::SC_MINIMIZE});
    EXPECT_FALSE(frame.GetHwnd()->isVisible());
    frame.takeMinimise = false;
    frame.ShowWindow();
    uitest::Click(frame.GetHwnd(), QStringLiteral("sysMin"));
    // Not claimed this time, so the library minimises the window instead of the frame hiding it.
    EXPECT_TRUE(frame.GetHwnd()->isMinimized());
    frame.DestroyWindow();
}

TEST(UiServices, AMinimiseFromTheWindowManagerReachesTheFrame)
{
    uitest::LoadSkin();
    TrayFrame frame;
    ASSERT_TRUE(frame.Create());
    frame.ShowWindow();
    // A minimise asked for through the window state goes through the same frame hook as a click on
    // the box.
    frame.GetHwnd()->setWindowState(Qt::WindowMinimized);
    uitest::ProcessEvents();
    EXPECT_EQ(frame.commands, std::vector<quint32>{platform::skin::SC_MINIMIZE});
    EXPECT_FALSE(frame.GetHwnd()->isVisible());
    // Not taken: the library minimises (the frame may hear of that state change too).
    frame.takeMinimise = false;
    frame.commands.clear();
    // Clears the minimised state left from the first part before the window is shown again.
    frame.GetHwnd()->setWindowState(Qt::WindowNoState);
    frame.ShowWindow();
    uitest::Click(frame.GetHwnd(), QStringLiteral("sysMin"));
    uitest::ProcessEvents();
    EXPECT_TRUE(frame.GetHwnd()->isMinimized());
    EXPECT_TRUE(frame.GetHwnd()->isVisible());
    ASSERT_FALSE(frame.commands.empty());
    // Every recorded command must be SC_MINIMIZE, however many arrive.
    for (quint32 command : frame.commands)
        EXPECT_EQ(command, platform::skin::SC_MINIMIZE);
    frame.DestroyWindow();
}

TEST(UiServices, TrayIconFactoryAndAvailability)
{
    // The argument decides IsAvailable: false by default, true when passed true.
    EXPECT_FALSE(ui::CreateStandInTrayIcon()->IsAvailable());
    EXPECT_TRUE(ui::CreateStandInTrayIcon(true)->IsAvailable());
    ui::TrayIcon* made = nullptr;
    // The installed factory's object is what CreateTrayIcon returns. `made` captures its address
    // so the pointers can be compared.
    ui::SetTrayIconFactory([&made] {
        auto tray = ui::CreateStandInTrayIcon(true);
        made = tray.get();
        return tray;
    });
    std::unique_ptr<ui::TrayIcon> tray = ui::CreateTrayIcon();
    EXPECT_EQ(tray.get(), made);
    EXPECT_TRUE(tray->IsAvailable());
    // Installing an empty function restores the default creation path.
    ui::SetTrayIconFactory({});
    EXPECT_FALSE(ui::CreateTrayIcon()->IsAvailable()); // the offscreen desktop has no tray
}

} // namespace
} // namespace skintest
