#pragma once
// Where the remembered login and proxy passwords are kept: in the desktop's keyring, one entry
// per company + user name and one per proxy user name, while UserPwd and ProxyUserPwd in the
// configuration stay empty. Without a keyring they are kept as before: base64 in the file.
//
// A password the file still holds (an older configuration, or a save made while no keyring
// answered) is the latest one: it is used as it is, and the next save of the login or of the
// proxy moves it to the keyring and empties it in the file. A configuration without the
// password's key never remembers that password, in the keyring neither.
#include "shell/config/LocalConfig.h"

#include <QString>

namespace shell {

// The remembered password of the configuration's company and user name; empty when none.
QString RememberedLoginPassword(const ConfigValues& cfg);
// The remembered password of the configuration's proxy user; empty when none.
QString RememberedProxyPassword(const ConfigValues& cfg);

// Keeps `password` for company and user (an empty one: forgets it) and adds to `changes` the
// UserPwd the file keeps. `before` is the configuration read before this save: the entry of
// another company or user remembered there is removed, as the file held one password only.
void RememberLoginPassword(const ConfigValues& before, const QString& company, const QString& user,
                           const QString& password, ConfigChanges& changes);
// The same for the proxy user's password and ProxyUserPwd.
void RememberProxyPassword(const ConfigValues& before, const QString& proxyUser, const QString& password,
                           ConfigChanges& changes);

// Move the password an older configuration holds to the keyring (emptied in `changes`): a save
// of the login moves the proxy's, a save of the proxy moves the login's.
void MoveStoredProxyPassword(const ConfigValues& before, ConfigChanges& changes);
void MoveStoredLoginPassword(const ConfigValues& before, ConfigChanges& changes);

} // namespace shell
