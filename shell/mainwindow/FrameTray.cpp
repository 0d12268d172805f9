/*
 * Keeps the main window's tray icon and tip, and decides whether minimising hides the window or
 * minimises it. The tip is stored even without an icon and is given to the icon when Add shows it.
 * Remove detaches the activation callback before the icon is released, and the destructor calls
 * Remove.
 */
#include "shell/mainwindow/FrameTray.h"

#include "shell/config/LocalConfig.h"
#include "shell/config/LocalConfigFile.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"
#include "shell/login/ProgramIcon.h"

#include <QWidget>

namespace shell {

using platform::ui::TrayActivation;

void FrameTray::SetTip(const QString& tip)
{
    // The tip is cut before it is stored: a 200-character title keeps its first 127.
    m_tip = tip.left(kTrayTipMaxLength);
    if (m_icon && m_icon->IsShown())
        m_icon->SetToolTip(m_tip);
}

void FrameTray::Add()
{
    if (m_icon)
        return;
    m_icon = platform::ui::CreateTrayIcon();
    // The callback captures this, which is why Remove clears it before releasing the icon.
    m_icon->onActivated = [this](TrayActivation how) { OnActivated(how); };
    m_icon->Show(ProgramIcon(), m_tip);
}

void FrameTray::Remove()
{
    if (!m_icon)
        return;
    m_icon->onActivated = nullptr;
    m_icon->Hide();
    m_icon.reset();
}

void FrameTray::Minimize()
{
    QWidget* hwnd = m_frame.GetHwnd();
    if (!hwnd)
        return;
    // Without a tray a hidden window could never come back: it is minimised instead.
    if (g_bWinMinOnTray.load() != 0 && m_icon && m_icon->IsAvailable())
        hwnd->hide();
    else
        hwnd->showMinimized();
}

void FrameTray::ShowWindow()
{
    QWidget* hwnd = m_frame.GetHwnd();
    if (!hwnd)
        return;
    // Clears only the minimised flag, so a maximised window comes back maximised before it is
    // shown, raised and activated.
    hwnd->setWindowState(hwnd->windowState() & ~Qt::WindowMinimized);
    hwnd->show();
    hwnd->raise();
    hwnd->activateWindow();
}

void FrameTray::OnActivated(TrayActivation how)
{
    if (how == TrayActivation::LeftClick || how == TrayActivation::DoubleClick)
        ShowWindow();
}

FrameTray& TrayOf(CMainFrame& frame)
{
    // One tray per frame: the part is created on first use and returned from then on.
    if (FrameTray* tray = frame.Part<FrameTray>())
        return *tray;
    return *frame.AddPart(std::make_unique<FrameTray>(frame));
}

void UpdateTrayTip(CMainFrame& frame)
{
    ConfigValues config;
    if (!ReadLocalConfig(g_strLocalConfFile, config))
        return;
    const QString title = config.Text(ConfigKey::OemMainTitle).left(kTrayTipMaxLength);
    FrameTray& tray = TrayOf(frame);
    if (!title.isEmpty() && title.compare(tray.Tip(), Qt::CaseInsensitive) != 0)
        tray.SetTip(title);
}

} // namespace shell
