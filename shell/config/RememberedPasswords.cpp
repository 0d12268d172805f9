#include "shell/config/RememberedPasswords.h"

#include "core/log/Logger.h"
#include "platform/keyring/Keyring.h"
#include "platform/keyring/SecretKeys.h"
#include "shell/config/KeyringEntriesToDelete.h"

namespace shell {
namespace {

using platform::keyring::KeyringStatus;

const QString kForgotten = QString::fromUtf16(platform::keyring::kForgottenPassword);

// No names, no entry: a start-up without a login or a proxy user does not ask the keyring.
QString LoginKey(const QString& company, const QString& user)
{
    return company.isEmpty() || user.isEmpty() ? QString() : platform::keyring::LoginSecretKey(company, user);
}

QString ProxyKey(const QString& user)
{
    return user.isEmpty() ? QString() : platform::keyring::ProxySecretKey(user);
}

QString LoginKeyOf(const ConfigValues& cfg)
{
    return LoginKey(cfg.Text(ConfigKey::CompanyName), cfg.Text(ConfigKey::UserName));
}

QString ProxyKeyOf(const ConfigValues& cfg)
{
    return ProxyKey(cfg.Text(ConfigKey::ProxyUserName));
}

QString Remembered(const ConfigValues& cfg, ConfigKey passwordKey, const QString& secretKey)
{
    const QString stored = cfg.Stored(passwordKey);
    if (stored == kForgotten)
        return QString();
    if (!stored.isEmpty())
        return cfg.Text(passwordKey);
    if (!cfg.Has(passwordKey) || secretKey.isEmpty())
        return QString();
    const platform::keyring::SecretRead read = platform::keyring::ReadSecret(secretKey);
    return read.status == KeyringStatus::Ok ? read.secret : QString();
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

void RememberedPasswordSave::Login(const QString& company, const QString& user, const QString& password)
{
    Remember(ConfigKey::UserPwd, LoginKey(company, user), LoginKeyOf(m_before), password);
}

void RememberedPasswordSave::Proxy(const QString& proxyUser, const QString& password)
{
    Remember(ConfigKey::ProxyUserPwd, ProxyKey(proxyUser), ProxyKeyOf(m_before), password);
}

void RememberedPasswordSave::TidyLogin()
{
    Tidy(ConfigKey::UserPwd, LoginKeyOf(m_before));
}

void RememberedPasswordSave::TidyProxy()
{
    Tidy(ConfigKey::ProxyUserPwd, ProxyKeyOf(m_before));
}

void RememberedPasswordSave::Remember(ConfigKey key, const QString& secretKey, const QString& previousKey,
                                      const QString& password)
{
    Step step{key, secretKey, m_before.Has(key) ? password : QString(), QString(), QString()};
    // Until the keyring has done its part the file says that nothing is remembered: a save cut
    // short never brings back a password the user chose to forget. No entry to keep it under:
    // the file keeps it, as without a keyring.
    step.written = secretKey.isEmpty() ? EncodeConfigValue(key, step.password) : kForgotten;
    if (!previousKey.isEmpty() && previousKey != secretKey)
        step.givenUpKey = previousKey;
    m_steps.push_back(step);
}

void RememberedPasswordSave::Tidy(ConfigKey key, const QString& secretKey)
{
    const bool forgotten = m_before.Stored(key) == kForgotten;
    const QString password = m_before.Text(key);
    if (secretKey.isEmpty() || (!forgotten && password.isEmpty()))
        return;
    // The file keeps its value until the keyring has done its part.
    m_steps.push_back({key, secretKey, forgotten ? QString() : password, std::nullopt, QString()});
}

QString RememberedPasswordSave::ApplyToKeyring(const Step& step)
{
    if (step.password.isEmpty()) {
        if (step.secretKey.isEmpty() || platform::keyring::DeleteSecret(step.secretKey) == KeyringStatus::Ok)
            return QString();
        return kForgotten; // deleted again at the next save
    }
    if (!step.secretKey.isEmpty() && platform::keyring::WriteSecret(step.secretKey, step.password) == KeyringStatus::Ok)
        return QString();
    return EncodeConfigValue(step.key, step.password); // no keyring: kept in the file, as before
}

ConfigWriteResult RememberedPasswordSave::Write(const QString& path, ConfigChanges changes) const
{
    for (const Step& step : m_steps) {
        if (step.written)
            changes.SetStored(step.key, *step.written);
    }
    const ConfigWriteResult result = WriteLocalConfig(path, changes);
    if (result != ConfigWriteResult::Saved)
        return result;
    ConfigChanges settled;
    bool differs = false;
    QStringList toDelete = KeyringEntriesToDelete();
    for (const Step& step : m_steps) {
        const QString value = ApplyToKeyring(step);
        if (!step.givenUpKey.isEmpty() && !toDelete.contains(step.givenUpKey))
            toDelete << step.givenUpKey;
        if (m_before.Has(step.key) && value != step.written.value_or(m_before.Stored(step.key))) {
            settled.SetStored(step.key, value);
            differs = true;
        }
    }
    if (differs && WriteLocalConfig(path, settled) != ConfigWriteResult::Saved)
        QLOG_ERROR("Failed to save the remembered passwords in %s", qUtf8Printable(path));
    DeleteGivenUpEntries(toDelete);
    return result;
}

void RememberedPasswordSave::DeleteGivenUpEntries(QStringList keys) const
{
    // An entry this save keeps (a user who came back) is no longer given up.
    for (const Step& step : m_steps) {
        if (!step.password.isEmpty())
            keys.removeAll(step.secretKey);
    }
    QStringList kept;
    for (const QString& key : keys) {
        if (platform::keyring::DeleteSecret(key) != KeyringStatus::Ok)
            kept << key;
    }
    if (kept != KeyringEntriesToDelete())
        SetKeyringEntriesToDelete(kept);
}

} // namespace shell
