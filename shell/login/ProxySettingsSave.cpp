/*
 * Saves the proxy keys and the password handling together in one configuration write. The password
 * store built from the old values keeps or forgets the proxy password and tidies the login
 * password.
 */
#include "shell/login/ProxySettingsSave.h"

#include "shell/config/RememberedPasswords.h"

namespace shell {

ConfigWriteResult SaveProxyConfig(const QString& path, const ConfigValues& before, const ProxySettings& settings)
{
    RememberedPasswordSave passwords(before);
    // An unticked box passes an empty password, so the stored proxy password is dropped.
    passwords.Proxy(settings.user, settings.rememberPassword ? settings.password : QString());
    passwords.TidyLogin();
    ConfigChanges changes;
    changes.Set(ConfigKey::ProxyIp, settings.ip)
        .Set(ConfigKey::ProxyPort, settings.port)
        .Set(ConfigKey::ProxyUserName, settings.user)
        .SetFlag(ConfigKey::NeedProxyCert, settings.needAuth);
    return passwords.Write(path, changes);
}

} // namespace shell
