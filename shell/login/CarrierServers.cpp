/*
 * Turns the carrier server elements of a version reply into configuration changes and writes them.
 * Each carrier in kCarriers is looked up by element name, its Host and Port are checked, and each
 * is compared with the stored value. StoreCarrierServers reads the configuration first, so the
 * comparison has stored values to work against.
 */
#include "shell/login/CarrierServers.h"

#include "core/xml/XmlNode.h"

namespace shell {
namespace {

struct CarrierElement {
    const char16_t* element;
    ConfigKey host;
    ConfigKey port;
};

// Each row ties one reply element to the two keys it may change. The order of the rows is the
// order in which the carriers are checked.
constexpr CarrierElement kCarriers[] = {
    {u"UnicomServer", ConfigKey::UnicomServerIp, ConfigKey::UnicomServerPort},
    {u"TelecomServer", ConfigKey::TelecomServerIp, ConfigKey::TelecomServerPort},
    {u"MobileServer", ConfigKey::MobileServerIp, ConfigKey::MobileServerPort},
};

bool IsPort(const QString& text)
{
    bool ok = false;
    // The text is trimmed, so " 8080 " counts, and it is read in base 10 only. For example, "0"
    // and "70000" fail the range check, and "abc" fails ok.
    const uint value = text.trimmed().toUInt(&ok, 10);
    return ok && value >= 1 && value <= 65535;
}

} // namespace

ConfigChanges CarrierServerChanges(const core::XmlNode& reply, const ConfigValues& stored)
{
    ConfigChanges changes;
    for (const CarrierElement& carrier : kCarriers) {
        const core::XmlNode* server = reply.GetChild(QStringView(carrier.element));
        if (server == nullptr)
            continue;
        const QString host = server->GetChildText(u"Host");
        const QString port = server->GetChildText(u"Port");
        // Host and Port are judged together: a good Host with Port "0" skips both keys.
        if (host.trimmed().isEmpty() || !IsPort(port))
            continue;
        // Host and port are compared separately, so a reply that moves only the port sets only the
        // port key.
        if (host.compare(stored.Text(carrier.host), Qt::CaseInsensitive) != 0)
            changes.Set(carrier.host, host);
        if (port.compare(stored.Text(carrier.port), Qt::CaseInsensitive) != 0)
            changes.Set(carrier.port, port);
    }
    return changes;
}

void StoreCarrierServers(const core::XmlNode& reply, const QString& configPath)
{
    ConfigValues stored;
    // A failed read returns before any write, so the file is never rewritten with only the carrier
    // keys.
    if (!ReadLocalConfig(configPath, stored)) // logs "Failed to call xml.Read, errorcode is %d"
        return;
    WriteLocalConfig(configPath, CarrierServerChanges(reply, stored));
}

} // namespace shell
