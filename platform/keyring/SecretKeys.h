#pragma once
// The keyring entries of the remembered passwords: one per company and user name for the login,
// one per proxy user name for the proxy. Shared by the client and the updater.
#include <QString>

namespace platform::keyring {

QString LoginSecretKey(const QString& company, const QString& user);
QString ProxySecretKey(const QString& proxyUser);

// UserPwd or ProxyUserPwd holding this in the configuration: the user chose to forget the password
// and its keyring entry is still to be deleted. Nothing is remembered and the keyring is not asked;
// it is not base64, so a reader that decodes it finds no password.
inline constexpr char16_t kForgottenPassword[] = u"*";

} // namespace platform::keyring
