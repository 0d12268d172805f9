/*
 * Installs the configuration file from the shipped template and points every carrier's server keys
 * at one host. Both write through WriteLocalConfig, which changes only keys the file already
 * holds.
 */
#include "shell/config/InstallConfig.h"

#include <QFile>
#include <QFileInfo>

namespace shell {

bool InstallLocalConfig(const QString& templatePath, const QString& configPath, const QString& clientVersion)
{
    // An existing file counts as installed and keeps its settings.
    if (QFileInfo::exists(configPath))
        return true;
    if (!QFile::copy(templatePath, configPath))
        return false;
    // It will hold a remembered password.
    QFile::setPermissions(configPath, QFile::ReadOwner | QFile::WriteOwner);
    if (WriteLocalConfig(configPath, ConfigChanges().Set(ConfigKey::ClientVersion, clientVersion)) !=
        ConfigWriteResult::Saved) {
        // Removing the fresh copy lets the next call copy the template again instead of stopping
        // at the existence check above.
        QFile::remove(configPath);
        return false;
    }
    return true;
}

ConfigWriteResult PointCarriersAt(const QString& configPath, const QString& host, const QString& port)
{
    ConfigChanges changes;
    changes.Set(ConfigKey::TelecomServerIp, host)
        .Set(ConfigKey::TelecomServerPort, port)
        .Set(ConfigKey::UnicomServerIp, host)
        .Set(ConfigKey::UnicomServerPort, port)
        .Set(ConfigKey::MobileServerIp, host)
        .Set(ConfigKey::MobileServerPort, port);
    return WriteLocalConfig(configPath, changes);
}

} // namespace shell
