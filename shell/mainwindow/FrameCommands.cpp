/*
 * Runs the main window's own commands through modal message boxes: asking before quitting or
 * upgrading, saying when no upgrade is needed, and opening the configured manual. Quitting and
 * upgrading both send Logout before closing the skin window, and the upgrade starts the updater
 * between the two.
 */
#include "shell/mainwindow/FrameCommands.h"

#include "core/sys/Updater.h"
#include "platform/skin/SkinEvent.h"
#include "platform/skin/SkinWindow.h"
#include "platform/ui/ModalRunner.h"
#include "shell/dialogs/OpenLink.h"
#include "shell/config/LocalConfig.h"
#include "shell/config/LocalConfigFile.h"
#include "shell/dialogs/CShowMsgDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"
#include "shell/mainwindow/CurrentUserInfo.h"

namespace shell {

namespace {

// 1 for yes.
int Ask(const QString& text)
{
    // The box is built with false as its second argument, and its answer is read from m_nResult
    // after DoModal. Callers treat only 1 as yes.
    CShowMsgDlg box(text, false);
    box.DoModal();
    return box.m_nResult;
}

void Tell(const QString& text)
{
    CShowMsgDlg box(text);
    box.DoModal();
}

} // namespace

void ConfirmExit(CMainFrame& frame)
{
    if (Ask(QStringLiteral("确定退出系统吗,点[否]取消退出?")) != 1)
        return;
    RequestLogout();
    frame.CloseSkinWindow();
}

void OpenUserManual()
{
    ConfigValues config;
    // An unreadable local configuration ends the command without any message, here and in the
    // upgrade check.
    if (!ReadLocalConfig(g_strLocalConfFile, config))
        return;
    const QString url = config.Text(ConfigKey::OemUserManualUrl);
    OpenLink(url);
}

void CheckOnlineUpgrade(CMainFrame& frame, const QString& clientFolder)
{
    ConfigValues config;
    if (!ReadLocalConfig(g_strLocalConfFile, config))
        return;
    const QString configured = config.Text(ConfigKey::ClientVersion);
    // The configured version is compared with the client's version ignoring case, so "V2.1" and
    // "v2.1" count as the same and no upgrade is offered.
    if (configured.compare(g_strClientVersion.Value(), Qt::CaseInsensitive) == 0) {
        Tell(QStringLiteral("此版本已是最新版本，不需要升级！"));
        return;
    }
    if (Ask(QStringLiteral("程序有新版本，确定现在升级吗,点[否]取消升级?")) != 1)
        return;
    RequestLogout();
    // Any message from starting the updater is shown as a plain message box with the caption it
    // gives.
    core::StartUpdaterFrom(clientFolder, [](const QString& text, const QString& title) {
        platform::ui::MessageBoxSpec box;
        box.caption = title;
        box.text = text;
        platform::ui::ShowMessageBox(box);
    });
    frame.CloseSkinWindow();
}

void ToggleMaximize(CMainFrame& frame)
{
    platform::skin::SkinControl* maxBox = frame.FindControl(QStringLiteral("sysMax"));
    platform::skin::SkinWindow* window = frame.GetSkinWindow();
    if (!maxBox || !window)
        return;
    // The box's checked state chooses the command: checked means maximised, so the window is
    // restored and the box cleared, and the other way round.
    if (maxBox->IsChecked()) {
        window->SystemCommand(platform::skin::SC_RESTORE);
        maxBox->SetChecked(false);
    } else {
        window->SystemCommand(platform::skin::SC_MAXIMIZE);
        maxBox->SetChecked(true);
    }
}

void ShowTestMessage()
{
    Ask(QStringLiteral("岚雀讯达 企业版 按钮1"));
}

} // namespace shell
