#pragma once
// Putting an installation's configuration in place: the shipped file copied in once (a file
// already there, with a remembered login, is kept), and the carriers' servers pointed at one
// host (the build's staged tree and the tests point them at the service double).
#include "shell/config/LocalConfig.h"

#include <QString>

namespace shell {

// Copies `templatePath` to `configPath` unless that file exists, then sets its ClientVersion.
// False when the copy or the version cannot be written (a partial copy is removed).
bool InstallLocalConfig(const QString& templatePath, const QString& configPath, const QString& clientVersion);

// Writes `host` and `port` into the server keys of all three carriers.
ConfigWriteResult PointCarriersAt(const QString& configPath, const QString& host, const QString& port);

} // namespace shell
