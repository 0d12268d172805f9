#pragma once
// Saving the proxy's keys, as the proxy settings dialog and the login window's proxy panel both do.
#include "shell/config/LocalConfig.h"

#include <QString>

namespace shell {

struct ProxySettings {
    QString ip;
    QString port;
    QString user;
    QString password;
    bool rememberPassword = false; // keep the password (an unticked box forgets it)
    bool needAuth = false;
};

// Saves `settings` over `before` (the configuration read for this save): the proxy's keys, the
// password kept or forgotten, and the login password of an older configuration moved as well.
ConfigWriteResult SaveProxyConfig(const QString& path, const ConfigValues& before, const ProxySettings& settings);

} // namespace shell
