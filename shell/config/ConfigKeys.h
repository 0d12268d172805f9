#pragma once
// The keys of the installation's configuration file SmsLocalConfig.xml and the form each value
// is stored in. One child element of the root per key, named exactly as here.
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace shell {

enum class ConfigForm {
    Text,    // stored as it is (hosts, ports, names, web addresses, file names, versions)
    Base64,  // standard base64 of the value's UTF-8 bytes
    Flag,    // "true" or "false" when written; read as true only for "true" in any letter case
    Carrier, // "Telecom", "Unicom" or "Mobile"
};

enum class ConfigKey {
    CompanyName,       // base64: remembered company name
    UserName,          // base64: remembered user name
    UserPwd,           // base64 or empty: remembered password
    SelComuCompany,    // carrier chosen at login
    TelecomServerIp,   // API server host and port per carrier
    TelecomServerPort,
    UnicomServerIp,
    UnicomServerPort,
    MobileServerIp,    // also the server of any other carrier text
    MobileServerPort,
    ProxyIp,           // HTTP proxy; none unless both host and port are set
    ProxyPort,
    ProxyUserName,
    ProxyUserPwd,      // base64 or empty
    NeedProxyCert,     // flag: the proxy needs authentication
    OemType,           // edition of the installation ("Moraq": the maker's own)
    ClientVersion,     // installed client version
    OemMainTitle,      // branding texts and links
    OemCopyRight,
    OemServiceTele,
    OemUserFreeRegUrl,
    OemUserActiveUrl,
    OemUserFindPwdUrl,
    OemUserManualUrl,
    BusiPicFilePath,   // picture file names in the skin folder's "Image" folder
    LoginPicFilePath,
    SmsAutoStart,      // flag: start with the desktop session
    WinMinOnTray,      // flag: minimising hides the main window to the tray
};

inline constexpr int kConfigKeyCount = static_cast<int>(ConfigKey::WinMinOnTray) + 1;

struct ConfigKeyInfo {
    ConfigKey key;
    const char16_t* name;
    ConfigForm form;
};

// Every key in the order above.
const std::array<ConfigKeyInfo, kConfigKeyCount>& ConfigCatalogue();

QString ConfigKeyName(ConfigKey key);
ConfigForm ConfigKeyForm(ConfigKey key);
// The key of an element name (exact spelling), or nothing for a name outside the catalogue.
std::optional<ConfigKey> ConfigKeyFromName(QStringView name);

// Carrier texts of SelComuCompany.
inline constexpr char16_t kCarrierTelecom[] = u"Telecom";
inline constexpr char16_t kCarrierUnicom[] = u"Unicom";
inline constexpr char16_t kCarrierMobile[] = u"Mobile";

} // namespace shell
