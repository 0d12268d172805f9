#include "shell/config/RememberedPasswords.h"

#include "platform/keyring/Keyring.h"
#include "platform/keyring/SecretKeys.h"

namespace shell {
namespace {

using platform::keyring::KeyringStatus;

QString LoginKeyOf(const ConfigValues& cfg)
{
    const QString company = cfg.Text(ConfigKey::CompanyName);
    const QString user = cfg.Text(ConfigKey::UserName);
    return company.isEmpty() || user.isEmpty() ? QString() : platform::keyring::LoginSecretKey(company, user);
}

// No proxy user, no entry: a start-up without a proxy does not ask the keyring.
QString ProxyKeyOf(const ConfigValues& cfg)
{
    const QString user = cfg.Text(ConfigKey::ProxyUserName);
    return user.isEmpty() ? QString() : platform::keyring::ProxySecretKey(user);
}

QString Remembered(const ConfigValues& cfg, ConfigKey passwordKey, const QString& secretKey)
{
    if (!cfg.Stored(passwordKey).isEmpty())
        return cfg.Text(passwordKey);
    if (!cfg.Has(passwordKey) || secretKey.isEmpty())
        return QString();
    const platform::keyring::SecretRead read = platform::keyring::ReadSecret(secretKey);
    return read.status == KeyringStatus::Ok ? read.secret : QString();
}

void Remember(const ConfigValues& before, ConfigKey passwordKey, const QString& secretKey,
              const QString& previousKey, const QString& password, ConfigChanges& changes)
{
    QString inFile;
    if (!password.isEmpty() && before.Has(passwordKey)) {
        // No entry to keep it under, or no keyring: kept in the file as before.
        if (secretKey.isEmpty() || platform::keyring::WriteSecret(secretKey, password) != KeyringStatus::Ok)
            inFile = password;
    } else if (!secretKey.isEmpty()) {
        platform::keyring::DeleteSecret(secretKey);
    }
    if (!previousKey.isEmpty() && previousKey != secretKey)
        platform::keyring::DeleteSecret(previousKey);
    changes.Set(passwordKey, inFile);
}

void MoveStored(const ConfigValues& before, ConfigKey passwordKey, const QString& secretKey, ConfigChanges& changes)
{
    const QString password = before.Text(passwordKey);
    if (password.isEmpty() || secretKey.isEmpty())
        return;
    if (platform::keyring::WriteSecret(secretKey, password) == KeyringStatus::Ok)
        changes.Set(passwordKey, QString());
}

} // namespace

QString RememberedLoginPassword(const ConfigValues& cfg)
{
    return Remembered(cfg, ConfigKey::UserPwd, LoginKeyOf(cfg));
}

QString RememberedProxyPassword(const ConfigValues& cfg)
{
    return Remembered(cfg, ConfigKey::ProxyUserPwd, ProxyKeyOf(cfg));
}

void RememberLoginPassword(const ConfigValues& before, const QString& company, const QString& user,
                           const QString& password, ConfigChanges& changes)
{
    Remember(before, ConfigKey::UserPwd, platform::keyring::LoginSecretKey(company, user), LoginKeyOf(before),
             password, changes);
}

void RememberProxyPassword(const ConfigValues& before, const QString& proxyUser, const QString& password,
                           ConfigChanges& changes)
{
    Remember(before, ConfigKey::ProxyUserPwd, platform::keyring::ProxySecretKey(proxyUser), ProxyKeyOf(before),
             password, changes);
}

void MoveStoredProxyPassword(const ConfigValues& before, ConfigChanges& changes)
{
    MoveStored(before, ConfigKey::ProxyUserPwd, ProxyKeyOf(before), changes);
}

void MoveStoredLoginPassword(const ConfigValues& before, ConfigChanges& changes)
{
    MoveStored(before, ConfigKey::UserPwd, LoginKeyOf(before), changes);
}

} // namespace shell
