/*
 * Holds one static table mapping each ConfigKey to its element name and stored form. Lookups by
 * key index the table by the enum's value, and lookup by name scans it.
 */
#include "shell/config/ConfigKeys.h"

namespace shell {

const std::array<ConfigKeyInfo, kConfigKeyCount>& ConfigCatalogue()
{
    using F = ConfigForm;
    using K = ConfigKey;
    // Built on the first call. Rows must follow the enum's order because the key lookups index by
    // the enum's value: UserPwd, value 2, reads row 2. There are 28 rows, matching
    // kConfigKeyCount, which is WinMinOnTray's 27 plus 1.
    static const std::array<ConfigKeyInfo, kConfigKeyCount> catalogue{{
        {K::CompanyName, u"CompanyName", F::Base64},
        {K::UserName, u"UserName", F::Base64},
        {K::UserPwd, u"UserPwd", F::Base64},
        {K::SelComuCompany, u"SelComuCompany", F::Carrier},
        {K::TelecomServerIp, u"TelecomServerIp", F::Text},
        {K::TelecomServerPort, u"TelecomServerPort", F::Text},
        {K::UnicomServerIp, u"UnicomServerIp", F::Text},
        {K::UnicomServerPort, u"UnicomServerPort", F::Text},
        {K::MobileServerIp, u"MobileServerIp", F::Text},
        {K::MobileServerPort, u"MobileServerPort", F::Text},
        {K::ProxyIp, u"ProxyIp", F::Text},
        {K::ProxyPort, u"ProxyPort", F::Text},
        {K::ProxyUserName, u"ProxyUserName", F::Text},
        {K::ProxyUserPwd, u"ProxyUserPwd", F::Base64},
        {K::NeedProxyCert, u"NeedProxyCert", F::Flag},
        {K::OemType, u"OemType", F::Text},
        {K::ClientVersion, u"ClientVersion", F::Text},
        {K::OemMainTitle, u"OemMainTitle", F::Text},
        {K::OemCopyRight, u"OemCopyRight", F::Text},
        {K::OemServiceTele, u"OemServiceTele", F::Text},
        {K::OemUserFreeRegUrl, u"OemUserFreeRegUrl", F::Text},
        {K::OemUserActiveUrl, u"OemUserActiveUrl", F::Text},
        {K::OemUserFindPwdUrl, u"OemUserFindPwdUrl", F::Text},
        {K::OemUserManualUrl, u"OemUserManualUrl", F::Text},
        {K::BusiPicFilePath, u"BusiPicFilePath", F::Text},
        {K::LoginPicFilePath, u"LoginPicFilePath", F::Text},
        {K::SmsAutoStart, u"SmsAutoStart", F::Flag},
        {K::WinMinOnTray, u"WinMinOnTray", F::Flag},
    }};
    return catalogue;
}

QString ConfigKeyName(ConfigKey key)
{
    // The name is stored as a null-terminated UTF-16 literal and becomes a new QString on each
    // call.
    return QString::fromUtf16(ConfigCatalogue()[static_cast<size_t>(key)].name);
}

ConfigForm ConfigKeyForm(ConfigKey key)
{
    return ConfigCatalogue()[static_cast<size_t>(key)].form;
}

std::optional<ConfigKey> ConfigKeyFromName(QStringView name)
{
    // A linear, case-sensitive scan of the 28 rows: "UserName" finds its key, while "username"
    // returns nothing.
    for (const ConfigKeyInfo& info : ConfigCatalogue()) {
        if (name == QStringView(info.name))
            return info.key;
    }
    return std::nullopt;
}

} // namespace shell
