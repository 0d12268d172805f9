#pragma once
// Qt's own texts in Chinese, whatever the user's language settings say: the file choosers, the
// edit boxes' context menus, the standard buttons of message boxes, and the calendar's month and
// day names. The program's own texts are Chinese already; these come from Qt.
#include <QString>

namespace platform::ui {

// Where the installation keeps the catalogues, below the client's program folder (lib/).
inline constexpr const char* kQtTextsFolder = "translations";

// Makes Chinese (China) the default locale and installs Qt's Chinese catalogue (read from
// `folder`, the installation's copy, or else from Qt's own translation folder) and the
// program's catalogue of the few Qt texts that one leaves in English (from `folder`). False
// when either could not be read; what could be read is installed all the same.
bool InstallChineseQtTexts(const QString& folder);
// Takes the catalogues out again and restores the default locale it replaced.
void RemoveChineseQtTexts();

} // namespace platform::ui
