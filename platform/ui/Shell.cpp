/*
 * Carries out the program's desktop requests. DesktopShell opens a link only after IsBrowserUrl
 * accepts it, doing the open on the UI thread, and starts programs detached. CurrentShell returns
 * a shell installed with SetShell, or else a static DesktopShell.
 */
#include "platform/ui/Shell.h"

#include "platform/ui/Marshal.h"

#include "core/log/Logger.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include <atomic>

namespace platform::ui {

namespace {
std::atomic<Shell*> g_shell{nullptr};
}

bool IsBrowserUrl(const QString& url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool DesktopShell::OpenUrl(const QString& url)
{
    if (!IsBrowserUrl(url)) {
        QLOG_ERROR("OpenUrl refused a link that is not http or https");
        return false;
    }
    bool opened = false;
    // The link is parsed again from the same trimmed text the check accepted. The by-reference
    // capture needs RunOnUi to wait for the closure.
    RunOnUi([&] { opened = QDesktopServices::openUrl(QUrl(url.trimmed(), QUrl::StrictMode)); });
    return opened;
}

bool DesktopShell::StartProcess(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    // An empty program name fails without any attempt to start it.
    if (program.isEmpty())
        return false;
    qint64 pid = 0;
    const bool started = QProcess::startDetached(program, arguments, workingFolder, &pid);
    if (!started)
        QLOG_ERROR("StartProcess could not start %s", qUtf8Printable(program));
    return started;
}

Shell& CurrentShell()
{
    // Built on first call. A null g_shell, including after SetShell(nullptr), selects it.
    static DesktopShell desktop;
    Shell* shell = g_shell.load();
    return shell ? *shell : desktop;
}

void SetShell(Shell* shell)
{
    g_shell.store(shell);
}

} // namespace platform::ui
