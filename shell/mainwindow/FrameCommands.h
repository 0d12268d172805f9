#pragma once
// The main window's own commands around its pages: exit, user manual, online upgrade, the
// maximise box and the test box.
#include <QString>

namespace shell {

class CMainFrame;

// "sysClose", "link_safeexit_btn", menu 32816: asks, then ends the session and the program.
void ConfirmExit(CMainFrame& frame);
// "link_help", menu 32879: the configured user manual in the browser.
void OpenUserManual();
// Menu 32818: compares the configured version with the service's and offers the updater of the
// installation whose program folder is `clientFolder`.
void CheckOnlineUpgrade(CMainFrame& frame, const QString& clientFolder);
// The maximise box: maximised and checked, or restored and unchecked.
void ToggleMaximize(CMainFrame& frame);
// "common_btn": a fixed two-button test box.
void ShowTestMessage();

} // namespace shell
