#pragma once
// The notification-area icon. Over QSystemTrayIcon where the desktop has a tray; elsewhere a
// stand-in keeps the same state (shown, icon, tip) so the program behaves the same.
#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

namespace platform::ui {

enum class TrayActivation { LeftClick, DoubleClick, RightClick, MiddleClick };

class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual void Show(const QIcon& icon, const QString& tip) = 0;
    virtual void SetToolTip(const QString& tip) = 0;
    virtual QString ToolTip() const = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    // Whether the desktop has a tray to show the icon in (without one, a window hidden to the
    // tray could never come back).
    virtual bool IsAvailable() const = 0;
    // Called on the UI thread when the user clicks the icon.
    std::function<void(TrayActivation)> onActivated;
    // What a click does, for a desktop without a tray and for tests.
    void Activate(TrayActivation how)
    {
        if (onActivated)
            onActivated(how);
    }
};

// A tray icon for this desktop (UI thread), or the factory's when one was set.
std::unique_ptr<TrayIcon> CreateTrayIcon();
// The stand-in, whatever the desktop has; `available` is its answer to IsAvailable.
std::unique_ptr<TrayIcon> CreateStandInTrayIcon(bool available = false);

// Tests make the program's tray icons (an empty factory puts the desktop's back).
using TrayIconFactory = std::function<std::unique_ptr<TrayIcon>()>;
void SetTrayIconFactory(TrayIconFactory factory);

} // namespace platform::ui
