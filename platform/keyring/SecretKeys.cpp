#include "platform/keyring/SecretKeys.h"

namespace platform::keyring {
namespace {

// "/" separates the parts, so a "/" or "\" inside a name is escaped: two different pairs of
// names never share an entry.
QString Part(QString name)
{
    name.replace(u'\\', QStringLiteral("\\\\"));
    name.replace(u'/', QStringLiteral("\\/"));
    return name;
}

} // namespace

QString LoginSecretKey(const QString& company, const QString& user)
{
    return QStringLiteral("login/") + Part(company) + u'/' + Part(user);
}

QString ProxySecretKey(const QString& proxyUser)
{
    return QStringLiteral("proxy/") + Part(proxyUser);
}

} // namespace platform::keyring
