#pragma once
// The main window's notification-area icon and its minimise: with WinMinOnTray set and a tray on
// the desktop, minimising hides the window and a left click or a double click on the icon shows
// it again; otherwise the window is minimised as usual. The icon has no menu.
#include "platform/ui/TrayIcon.h"

#include <QString>

#include <memory>

namespace shell {

class CMainFrame;

// The longest tray tip (the tip buffer holds 128 units with its terminator).
inline constexpr int kTrayTipMaxLength = 127;

class FrameTray {
public:
    explicit FrameTray(CMainFrame& frame) : m_frame(frame) {}
    ~FrameTray() { Remove(); }
    FrameTray(const FrameTray&) = delete;
    FrameTray& operator=(const FrameTray&) = delete;

    // The tip, cut to kTrayTipMaxLength; shown at once when the icon is there.
    void SetTip(const QString& tip);
    QString Tip() const { return m_tip; }

    // Shows the icon with the program's icon and the tip (once).
    void Add();
    // Takes the icon away.
    void Remove();
    platform::ui::TrayIcon* Icon() const { return m_icon.get(); }

    // SC_MINIMIZE: hidden to the tray when that is asked for and possible, else minimised.
    void Minimize();
    // Brings the window back from the tray (or from the minimised state).
    void ShowWindow();

private:
    void OnActivated(platform::ui::TrayActivation how);

    CMainFrame& m_frame;
    QString m_tip;
    std::unique_ptr<platform::ui::TrayIcon> m_icon;
};

// The frame's tray part, made on first use.
FrameTray& TrayOf(CMainFrame& frame);

// Reads OemMainTitle from the configuration and puts it on the icon when it is non-empty and
// differs from the tip ignoring case. An unreadable configuration changes nothing.
void UpdateTrayTip(CMainFrame& frame);

} // namespace shell
