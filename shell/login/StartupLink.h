#pragma once
// How the login window's start-up thread reaches the window. The thread never touches the window
// object: each hand-over runs on the UI thread through an invoke bound to `windowGone`, which the
// window cancels when it is destroyed; from then on every hand-over is dropped.
#include "platform/ui/Marshal.h"

#include <QString>

#include <functional>

namespace shell {

// The branding switch and picture addresses of a GetClientVersion reply, trimmed.
struct StartupBranding {
    QString startBanner;    // "Y": download the pictures, "N": remove them
    QString topRightBanner; // web address of the main window's business picture
    QString loginBanner;    // web address of the login banner
};

struct StartupLink {
    platform::ui::CancelToken windowGone;
    QString configPath; // the configuration file
    QString skinFolder; // ends in '/'

    // Each runs on the UI thread while the window lives.
    std::function<void(const StartupBranding&)> storeBranding; // into the window's three members
    std::function<void(const QString& path)> showLoginBanner;
    std::function<void(const QString& text, const QString& caption)> showPlainBox; // owned by the window
};

} // namespace shell
