#pragma once
// Step 1 of an update: ask the service which client version is current and where its package
// lies, and compare that version with the installation's.
#include "updater/ConnectionSettings.h"

#include <QString>

namespace updater {

// OemType of g_strLocalConfFile; false when the file cannot be read.
bool ReadOemType(QString& oemType);

// Sends GetClientVersion (the configuration's OemType, empty in full mode; the built-in login
// token and default key) and stores the reply's ClientVersion and ClientURL, trimmed, in
// g_strClientVersion and g_strClientURL. True when the reply's Code is "0". A configuration
// that cannot be read for the OemType shows its message and the request goes out without it.
bool RequestClientVersion(const QString& root, const ShowMessage& message);

enum class VersionComparison { Different, Same, Unreadable };

// The configuration's ClientVersion against g_strClientVersion, ignoring letter case: any
// difference counts, an older server version too.
VersionComparison IsVersionDifferent();

} // namespace updater
