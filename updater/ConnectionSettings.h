#pragma once
// What the updater reads of the client's configuration before it talks to the service: the
// server of the chosen carrier and the proxy, into core's connection globals.
#include <QString>

#include <functional>

namespace updater {

// Shows one message to the user and returns when it was answered.
using ShowMessage = std::function<void(const QString& text)>;

// Sets g_strLocalConfFile to <root>/lib/SmsLocalConfig.xml; true when that file is absent
// (full mode: the whole package is installed).
bool CheckLocalConfigMissing(const QString& root);

// Fills the server and proxy globals. Full mode (`missing`): the built-in update server
// (core::ServiceSettings) and no proxy. Otherwise from g_strLocalConfFile by SelComuCompany;
// a file that vanished or cannot be read shows its message and gives false. A proxy user without
// a stored password is looked up in the keyring: call it from the run's thread, whose wait for
// the keyring ends when the thread's cancel token fires (on the UI thread nothing is read).
bool ReadConnectionSettings(bool missing, const ShowMessage& message);

} // namespace updater
