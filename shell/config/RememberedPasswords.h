#pragma once
// Where the remembered login and proxy passwords are kept: in the desktop's keyring, one entry
// per company + user name and one per proxy user name, while UserPwd and ProxyUserPwd in the
// configuration stay empty. Without a keyring they are kept as before: base64 in the file.
//
// A password the file still holds (an older configuration, or a save made while no keyring
// answered) is the latest one: it is used as it is, and the next save of the login or of the
// proxy moves it to the keyring and empties it in the file. A configuration without the
// password's key never remembers that password, in the keyring neither. A forgotten password
// whose keyring entry could not be deleted is marked in the file (kForgottenPassword): it is
// never read back, and the next save deletes the entry again. So is the entry of a user given up
// for another (see KeyringEntriesToDelete.h).
#include "shell/config/LocalConfig.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace shell {

// The remembered password of the configuration's company and user name; empty when none.
QString RememberedLoginPassword(const ConfigValues& cfg);
// The remembered password of the configuration's proxy user; empty when none.
QString RememberedProxyPassword(const ConfigValues& cfg);

// One save of the configuration that keeps or forgets remembered passwords. The file is saved
// first and the keyring changed only afterwards, so a save that fails leaves the keyring as it
// was; a second write then puts in the file what the keyring did not take.
//
//     RememberedPasswordSave passwords(before);
//     passwords.Proxy(user, remember ? password : QString());
//     passwords.TidyLogin();
//     passwords.Write(path, otherChanges);
class RememberedPasswordSave {
public:
    // `before`: the configuration read before this save.
    explicit RememberedPasswordSave(const ConfigValues& before) : m_before(before) {}

    // Keeps `password` for company and user (an empty one: forgets it). The entry of another
    // company or user remembered in `before` is removed, as the file held one password only.
    void Login(const QString& company, const QString& user, const QString& password);
    // The same for the proxy user's password.
    void Proxy(const QString& proxyUser, const QString& password);
    // The other password of the file, remembered as it is: one an older configuration holds
    // moves to the keyring, the keyring entry of a forgotten one is deleted.
    void TidyLogin();
    void TidyProxy();

    // Saves `changes` with the passwords' values in the file, then changes the keyring. The
    // result is that of saving `changes`; a failed second write is logged.
    ConfigWriteResult Write(const QString& path, ConfigChanges changes) const;

private:
    struct Step {
        ConfigKey key;                  // UserPwd or ProxyUserPwd
        QString secretKey;              // the entry the file names after the save; empty: none
        QString password;               // to keep; empty: to forget
        std::optional<QString> written; // the value the first write gives; none: left as it is
        QString givenUpKey;             // the entry the file named before, when another one
    };
    void Remember(ConfigKey key, const QString& secretKey, const QString& previousKey, const QString& password);
    void Tidy(ConfigKey key, const QString& secretKey);
    // The keyring's part of a step, once the file is saved: the value the file should hold.
    static QString ApplyToKeyring(const Step& step);
    // Deletes the entries of users given up, by this save or earlier ones whose delete the
    // keyring refused; those it refuses again are kept for the next save.
    void DeleteGivenUpEntries(QStringList keys) const;

    ConfigValues m_before;
    std::vector<Step> m_steps;
};

} // namespace shell
