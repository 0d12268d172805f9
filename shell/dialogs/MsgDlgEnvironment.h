#pragma once
// What the message box needs of the running client besides its own inputs: the address of the
// full client download (set by the login from the version reply) and the main window (closed by a
// force-quit box). Set on any thread; read by the boxes on the UI thread.
#include <QString>

class QWidget;

namespace shell {

void SetClientDownloadUrl(const QString& url);
QString ClientDownloadUrl();

// The application's main window, or null while there is none. The window must outlive the
// registration (clear it before the window goes).
void SetMainWindow(QWidget* hwnd);
QWidget* MainWindow();

} // namespace shell
