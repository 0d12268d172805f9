#pragma once
// Locking and unlocking the login collection of the private keyring (gnome-keyring on the bus of
// scripts/private-session-bus), as a screen lock and the next session's login do. While locked,
// every read, write and delete of an entry is refused: the unlock prompt it asks for cannot show
// here, which is what a dismissed prompt gives. Needs Qt6::DBus.
#include "PrivateSessionBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>

namespace testsupport {

inline constexpr char kLoginCollection[] = "/org/freedesktop/secrets/collection/login";

// An empty text when the call was answered, else the error.
inline QString CallSecretService(const QString& interface, const QString& method, const QVariantList& args)
{
    if (!OnPrivateSessionBus())
        return QStringLiteral("not on a private session bus"); // never the keyring of the user running the tests
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                       QStringLiteral("/org/freedesktop/secrets"), interface, method);
    call.setArguments(args);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 20000);
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() + u' ' + reply.errorMessage() : QString();
}

inline QString LockKeyring()
{
    return CallSecretService(QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"),
                             {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(kLoginCollection)})});
}

// Unlocks with the keyring's password, through gnome-keyring's own interface (the standard one
// would ask through a prompt). The password travels in a "plain" session of this connection.
inline QString UnlockKeyring()
{
    const QString password = qEnvironmentVariable("QUILLET_PRIVATE_KEYRING_PASSWORD");
    if (password.isEmpty())
        return QStringLiteral("QUILLET_PRIVATE_KEYRING_PASSWORD is not set");
    QDBusMessage open = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                       QStringLiteral("/org/freedesktop/secrets"),
                                                       QStringLiteral("org.freedesktop.Secret.Service"),
                                                       QStringLiteral("OpenSession"));
    open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
    const QDBusMessage opened = QDBusConnection::sessionBus().call(open, QDBus::Block, 20000);
    if (opened.type() == QDBusMessage::ErrorMessage || opened.arguments().size() != 2)
        return QStringLiteral("OpenSession: ") + opened.errorMessage();
    const QDBusObjectPath session = opened.arguments().at(1).value<QDBusObjectPath>();
    QDBusArgument secret;
    secret.beginStructure();
    secret << session << QByteArray() << password.toUtf8() << QStringLiteral("text/plain");
    secret.endStructure();
    return CallSecretService(QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                             QStringLiteral("UnlockWithMasterPassword"),
                             {QVariant::fromValue(QDBusObjectPath(kLoginCollection)), QVariant::fromValue(secret)});
}

} // namespace testsupport
