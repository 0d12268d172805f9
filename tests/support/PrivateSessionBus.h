#pragma once
// Tests never reach the session bus of the user who runs them, where the desktop's keyring lives:
// only a private bus started for the run by scripts/private-session-bus (which names it in
// QUILLET_PRIVATE_SESSION_BUS) is kept. Any other address is replaced by one that leads nowhere,
// so code that looks for a keyring finds none.
#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

inline constexpr char kPrivateBusVariable[] = "QUILLET_PRIVATE_SESSION_BUS";

inline bool OnPrivateSessionBus()
{
    const QByteArray priv = qgetenv(kPrivateBusVariable);
    return !priv.isEmpty() && priv == qgetenv("DBUS_SESSION_BUS_ADDRESS");
}

inline void KeepOffTheUsersSessionBus()
{
    if (!OnPrivateSessionBus())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillet-tests-use-no-session-bus");
}

} // namespace testsupport
