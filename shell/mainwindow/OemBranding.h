#pragma once
// The company's branding on the main window, from the installation's configuration: the title,
// the ownership and service-telephone line, the business picture and the tray tip.
#include <QString>

namespace shell {

class CMainFrame;

// The picture the configuration names (BusiPicFilePath): for the maker's edition a picture of the
// same name (before its last '.') in the skin's "ImageTmp" comes first, else the one in "Image".
// Empty when there is none.
QString ChooseBusinessPicture(const QString& skinFolder, const QString& busiPicFilePath, const QString& oemType);

// The branding texts on the window: its skin title and window text, and the ownership and
// service-telephone line "copyright_text" (redrawn). Start-up and the settings' apply both use it.
void ShowOemTexts(CMainFrame& frame, const QString& title, const QString& copyRight, const QString& serviceTele);

// At the window's creation. An unreadable configuration writes the ERROR line and changes nothing.
void ApplyOemBranding(CMainFrame& frame);

} // namespace shell
