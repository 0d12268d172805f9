#pragma once
// A Secret Service that never answers, as a keyring daemon that hangs: on the private session bus
// (scripts/private-session-bus without --secret-service) it owns org.freedesktop.secrets and takes
// every call to any of its objects without ever replying. Needs Qt6::DBus.
#include "PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <atomic>
#include <functional>

namespace testsupport {

class SilentSecretService : public QDBusVirtualObject {
public:
    // True once it serves the name; never on a bus other than the private one.
    bool Register()
    {
        if (!OnPrivateSessionBus())
            return false;
        m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("silent-secret-service"));
        return m_bus.isConnected() && m_bus.registerService(QStringLiteral("org.freedesktop.secrets")) &&
               m_bus.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath);
    }

    // Calls taken so far.
    int Calls() const { return m_calls.load(); }
    // Runs on the application's thread, from its event loop, after the first call was taken.
    void OnFirstCall(std::function<void()> fn) { m_onFirstCall = std::move(fn); }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override
    {
        if (m_calls.fetch_add(1) == 0 && m_onFirstCall)
            QMetaObject::invokeMethod(QCoreApplication::instance(), m_onFirstCall, Qt::QueuedConnection);
        return true; // taken, and no reply ever goes out
    }

private:
    QDBusConnection m_bus{QString()};
    std::atomic<int> m_calls{0};
    std::function<void()> m_onFirstCall;
};

} // namespace testsupport
