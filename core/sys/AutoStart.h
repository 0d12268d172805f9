#pragma once
// Starting the client with the user's desktop session: an XDG autostart entry
// "$XDG_CONFIG_HOME/autostart/Quillet.desktop" (XDG_CONFIG_HOME defaults to ~/.config).
#include <QString>

namespace core {

// The entry's path for the current environment.
QString AutoStartEntryPath();

// enable: writes the entry (atomically) so that it starts `programPath` (the running program
// when empty); true when written. Not enable: removes the entry; true when it is gone
// afterwards, also when there was none.
bool SetAutoStart(bool enable, const QString& programPath = QString());

// The Exec value that starts `programPath` with no arguments, quoted and escaped as desktop
// entries require.
QString DesktopExecValue(const QString& programPath);

} // namespace core
