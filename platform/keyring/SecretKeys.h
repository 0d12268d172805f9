#pragma once
// The keyring entries of the remembered passwords: one per company and user name for the login,
// one per proxy user name for the proxy. Shared by the client and the updater.
#include <QString>

namespace platform::keyring {

QString LoginSecretKey(const QString& company, const QString& user);
QString ProxySecretKey(const QString& proxyUser);

} // namespace platform::keyring
