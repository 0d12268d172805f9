/*
 * Asks the Secret Service on the session bus whether it holds any item filed under this program's
 * service name and the given key. It waits in a local event loop in which user input waits. The
 * reply lists unlocked and locked items apart, and either counts. An error or a time-out gives no
 * answer rather than false.
 */
#include "platform/keyring/SecretServiceSearch.h"

#include "platform/keyring/Keyring.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QMap>

namespace platform::keyring {

std::optional<bool> SecretServiceHoldsEntry(const QString& key, int timeoutMs)
{
    using Attributes = QMap<QString, QString>;
    // The attribute map must be registered as a D-Bus type before it can be sent; the static
    // registers it once per process.
    static const QMetaType registered = qDBusRegisterMetaType<Attributes>();
    Q_UNUSED(registered);
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    // The attributes QtKeychain files an entry under: the service name and the entry's key.
    search << QVariant::fromValue(
        Attributes{{QStringLiteral("server"), QString::fromUtf16(kServiceName)}, {QStringLiteral("user"), key}});
    const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(search, timeoutMs);
    QDBusPendingCallWatcher watcher(pending);
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> reply = pending;
    if (!reply.isValid())
        return std::nullopt;
    return !reply.argumentAt<0>().isEmpty() || !reply.argumentAt<1>().isEmpty(); // unlocked, locked
}

} // namespace platform::keyring
