#pragma once
// What the program asks of the desktop: open a web link in the browser, start a program.
// Tests install their own Shell to see the requests.
#include <QString>
#include <QStringList>

namespace platform::ui {

class Shell {
public:
    virtual ~Shell() = default;
    // Opens an http or https link in the desktop's browser; any other scheme is refused (false).
    virtual bool OpenUrl(const QString& url) = 0;
    // Starts `program` with an argument list (no shell involved), detached; false when it
    // cannot be started.
    virtual bool StartProcess(const QString& program, const QStringList& arguments, const QString& workingFolder = {}) = 0;
};

// True for an absolute http or https link with a host.
bool IsBrowserUrl(const QString& url);

class DesktopShell : public Shell {
public:
    bool OpenUrl(const QString& url) override;
    bool StartProcess(const QString& program, const QStringList& arguments, const QString& workingFolder = {}) override;
};

// The shell in use (the desktop's unless one was set; null puts the desktop's back).
Shell& CurrentShell();
void SetShell(Shell* shell);

} // namespace platform::ui
