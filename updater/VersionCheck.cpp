/*
 * Asks the service for the current client version and compares it with the installation's.
 * RequestClientVersion reads OemType from the local configuration at g_strLocalConfFile, sends one
 * request and stores the reply's version and package address in g_strClientVersion and
 * g_strClientURL. IsVersionDifferent reads those globals, so it must run after a successful
 * request. Both configuration readers treat any ReadConfigValues result other than Ok as failure.
 */
#include "updater/VersionCheck.h"

#include "core/net/ApiReply.h"
#include "core/net/ApiRequest.h"
#include "core/net/ApiTransport.h"
#include "core/net/ApiTypes.h"
#include "core/net/ServiceSettings.h"
#include "updater/LocalConfigReading.h"
#include "updater/UpdaterGlobals.h"
#include "updater/UpdaterTexts.h"

namespace updater {
namespace {

const QString kOemTypeKey = QStringLiteral("OemType");
const QString kVersionKey = QStringLiteral("ClientVersion");

} // namespace

bool ReadOemType(QString& oemType)
{
    QHash<QString, QString> values;
    if (ReadConfigValues(g_strLocalConfFile.Value(), {kOemTypeKey}, values) != ConfigRead::Ok)
        return false;
    oemType = values.value(kOemTypeKey);
    return true;
}

bool RequestClientVersion(const QString& root, const ShowMessage& message)
{
    QString oemType;
    // A missing configuration (full mode) sends an empty OemType without a message. An unreadable
    // one shows kConfigUnreadableText and still sends the request, with OemType left empty by the
    // failed read.
    if (!CheckLocalConfigMissing(root) && !ReadOemType(oemType))
        message(kConfigUnreadableText);

    // The updater never logs in: its one request carries the built-in token and key.
    const core::ServiceSettings settings = core::CurrentServiceSettings();
    const core::ApiSession session{settings.loginToken, settings.defaultKey};
    const QString request =
        core::ApiRequest(core::ApiType::GetClientVersion, settings.loginToken).Field(u"OemType", oemType).Text();
    bool sent = false;
    const QString replyText = core::SendApiRequest(request, false, session, &sent);
    const core::ApiReply reply = core::ReadApiReply(replyText, sent);
    // A reply that cannot be parsed or is not Ok returns false and leaves both globals unchanged.
    if (!reply.Parsed() || !reply.Ok())
        return false;
    g_strClientVersion = reply.Field(u"ClientVersion").trimmed();
    g_strClientURL = reply.Field(u"ClientURL").trimmed();
    return true;
}

VersionComparison IsVersionDifferent()
{
    QHash<QString, QString> values;
    if (ReadConfigValues(g_strLocalConfFile.Value(), {kVersionKey}, values) != ConfigRead::Ok)
        return VersionComparison::Unreadable;
    // For example, "1.2.3A" against "1.2.3a" is Same, and "1.2.4" against "1.2.3" is Different
    // whichever side is newer. A missing key reads as an empty string.
    const bool same = values.value(kVersionKey).compare(g_strClientVersion.Value(), Qt::CaseInsensitive) == 0;
    return same ? VersionComparison::Same : VersionComparison::Different;
}

} // namespace updater
