#pragma once
// Opens a web link in the desktop's browser; where the desktop cannot open it (no browser), a
// message box shows the address so that the user can copy it.
#include <QString>

class QWidget;

namespace shell {

// An empty link does nothing. True when the browser took the link.
bool OpenLink(const QString& url, QWidget* owner = nullptr);

} // namespace shell
