#pragma once
// Qt's own texts in Chinese, whatever the user's language settings say: the file choosers, the
// edit boxes' context menus, the standard buttons of message boxes, and the calendar's month and
// day names. The program's own texts are Chinese already; these come from Qt.
#include <QString>

class QTranslator;

namespace platform::ui {

// Where the installation keeps the catalogue, below the client's program folder (lib/).
inline constexpr const char* kQtTextsFolder = "translations";

// Makes Chinese (China) the default locale and installs Qt's Chinese catalogue, read from
// `folder` (the installation's copy) or else from Qt's own translation folder. Returns the
// translator installed (owned by the application), or null when no catalogue could be read.
QTranslator* InstallChineseQtTexts(const QString& folder);

} // namespace platform::ui
