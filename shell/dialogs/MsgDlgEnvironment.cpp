/*
 * Keeps the download address and the main window behind one mutex, so setters on any thread and
 * readers on the UI thread see whole values.
 */
#include "shell/dialogs/MsgDlgEnvironment.h"

#include <QPointer>
#include <QWidget>

#include <mutex>

namespace shell {
namespace {

std::mutex g_mutex;
QString g_clientUrl;
// A QPointer, so it reads null once the window is deleted.
QPointer<QWidget> g_mainWindow;

} // namespace

void SetClientDownloadUrl(const QString& url)
{
    std::lock_guard lock(g_mutex);
    g_clientUrl = url;
}

QString ClientDownloadUrl()
{
    std::lock_guard lock(g_mutex);
    return g_clientUrl;
}

void SetMainWindow(QWidget* hwnd)
{
    std::lock_guard lock(g_mutex);
    g_mainWindow = hwnd;
}

QWidget* MainWindow()
{
    std::lock_guard lock(g_mutex);
    return g_mainWindow.data();
}

} // namespace shell
