/*
 * Fills core's connection globals from the client's configuration: either the built-in update
 * server with no proxy, or the carrier's server and a proxy read from the file.
 * CheckLocalConfigMissing sets g_strLocalConfFile, which ReadConnectionSettings then reads, and
 * its result is the `missing` flag. A proxy password comes from the file in Base64 or, when the
 * file has none, from the keyring through the UI thread.
 */
#include "updater/ConnectionSettings.h"

#include "core/codec/Base64.h"
#include "core/codec/TextCodec.h"
#include "core/net/ConnectionGlobals.h"
#include "core/net/ServiceSettings.h"
#include "core/util/FileOps.h"
#include "platform/keyring/Keyring.h"
#include "platform/keyring/SecretKeys.h"
#include "platform/ui/Marshal.h"
#include "updater/InstallLayout.h"
#include "updater/LocalConfigReading.h"
#include "updater/UpdaterGlobals.h"
#include "updater/UpdaterTexts.h"

#include <memory>

namespace updater {
namespace {

// Empties all three proxy globals, so values from an earlier read never outlive a read that sets
// no proxy.
void ClearProxy()
{
    core::g_strProxy = QString();
    core::g_strProxyUser = QString();
    core::g_strProxyPwd = QString();
}

QString DecodePassword(const QString& stored)
{
    // A stored value that does not decode gives an empty password rather than a failure.
    const std::optional<QByteArray> bytes = core::Base64Decode(stored.toLatin1(), core::Base64Padding::Drop);
    return bytes ? core::Utf8ToWide(*bytes) : QString();
}

// The keyring's jobs run on the UI thread. The read is started there and answers there, while
// this (the run's) thread waits: the window's loop goes on, so its close is taken, and the wait
// ends when the window goes, with nothing read.
platform::keyring::SecretRead ReadRemembered(const QString& key)
{
    // Shared with the callback, which can still run after the wait has ended with nothing read.
    auto read = std::make_shared<platform::keyring::SecretRead>();
    const bool answered = platform::ui::AwaitOnUiThread([key, read](std::function<void()> finish) {
        platform::keyring::StartReadSecret(key, [read, finish](const platform::keyring::SecretRead& answer) {
            *read = answer;
            finish();
        });
    });
    // An unanswered wait gives a default read, whose status the caller checks against Ok.
    return answered ? *read : platform::keyring::SecretRead{};
}

} // namespace

bool CheckLocalConfigMissing(const QString& root)
{
    const QString path = InRoot(root, kConfigFile);
    // Set even when the file is absent, so later reads name the expected path.
    g_strLocalConfFile = path;
    return !core::FileExists(path);
}

bool ReadConnectionSettings(bool missing, const ShowMessage& message)
{
    if (missing) {
        const core::ServiceSettings settings = core::CurrentServiceSettings();
        core::g_strServerIp = settings.updateServerHost;
        core::g_strServerPort = QString::number(settings.updateServerPort);
        ClearProxy();
        return true;
    }
    // Never destroyed: a thread may still use it while exit() runs.
    static const auto& kKeys = *new QStringList{
        QStringLiteral("SelComuCompany"), QStringLiteral("MobileServerIp"),  QStringLiteral("MobileServerPort"),
        QStringLiteral("UnicomServerIp"), QStringLiteral("UnicomServerPort"), QStringLiteral("TelecomServerIp"),
        QStringLiteral("TelecomServerPort"), QStringLiteral("ProxyIp"),     QStringLiteral("ProxyPort"),
        QStringLiteral("ProxyUserName"), QStringLiteral("ProxyUserPwd"),
    };
    QHash<QString, QString> v;
    switch (ReadConfigValues(g_strLocalConfFile.Value(), kKeys, v)) {
    case ConfigRead::Missing:
        // Missing here means the file vanished after CheckLocalConfigMissing found it.
        message(kConfigVanishedText);
        return false;
    case ConfigRead::Unreadable:
        message(kConfigBrokenText);
        return false;
    case ConfigRead::Ok:
        break;
    }

    const QString carrier = v.value(QStringLiteral("SelComuCompany"));
    QString prefix = QStringLiteral("Telecom"); // any other value, the empty one included
    // Matched case-insensitively: "mobile" picks the MobileServerIp and MobileServerPort keys,
    // "Unicom" the Unicom ones.
    if (carrier.compare(QLatin1String("Mobile"), Qt::CaseInsensitive) == 0)
        prefix = QStringLiteral("Mobile");
    else if (carrier.compare(QLatin1String("Unicom"), Qt::CaseInsensitive) == 0)
        prefix = QStringLiteral("Unicom");
    core::g_strServerIp = v.value(prefix + QStringLiteral("ServerIp"));
    core::g_strServerPort = v.value(prefix + QStringLiteral("ServerPort"));

    const QString proxyIp = v.value(QStringLiteral("ProxyIp"));
    const QString proxyPort = v.value(QStringLiteral("ProxyPort"));
    // Cleared before the check, so a file with only one of ProxyIp and ProxyPort ends with no
    // proxy at all.
    ClearProxy();
    if (!proxyIp.isEmpty() && !proxyPort.isEmpty()) {
        // A ProxyIp of proxyhost and a ProxyPort of 3128 give proxyhost:3128.
        core::g_strProxy = proxyIp + QLatin1Char(':') + proxyPort;
        core::g_strProxyUser = v.value(QStringLiteral("ProxyUserName"));
        const QString stored = v.value(QStringLiteral("ProxyUserPwd"));
        // A password in the file wins; the keyring is asked only when the file has none and a user
        // is named.
        if (!stored.isEmpty()) {
            core::g_strProxyPwd = DecodePassword(stored);
        } else if (!core::g_strProxyUser.IsEmpty()) {
            // The client keeps a remembered proxy password in the desktop's keyring, under the user.
            const platform::keyring::SecretRead remembered =
                ReadRemembered(platform::keyring::ProxySecretKey(core::g_strProxyUser.Value()));
            // A keyring error or an empty secret leaves the password empty.
            if (remembered.status == platform::keyring::KeyringStatus::Ok && !remembered.secret.isEmpty())
                core::g_strProxyPwd = remembered.secret;
        }
    }
    return true;
}

} // namespace updater
