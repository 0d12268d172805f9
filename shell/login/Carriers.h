#pragma once
// The three carriers of the login window: the text the combobox shows, the key stored in
// SelComuCompany, and the configuration keys of the carrier's API server.
#include "shell/config/ConfigKeys.h"

#include <QString>

namespace shell {

inline constexpr char16_t kCarrierTextTelecom[] = u"中国电信";
inline constexpr char16_t kCarrierTextUnicom[] = u"中国联通";
inline constexpr char16_t kCarrierTextMobile[] = u"中国移动";

struct Carrier {
    QString key;       // "Telecom", "Unicom" or "Mobile"
    ConfigKey ipKey;   // its server's host and port in the configuration
    ConfigKey portKey;
};

// The carrier a combobox text selects: the Telecom and Unicom names select theirs, any other
// text the Mobile server.
Carrier CarrierOfText(const QString& text);

// The combobox text of a stored key (letter case ignored): "Unicom" and "Mobile" show theirs,
// anything else, an empty key too, shows the Telecom name.
QString CarrierTextOfKey(const QString& key);

} // namespace shell
