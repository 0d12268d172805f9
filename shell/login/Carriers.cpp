/*
 * Maps between the carrier combobox texts and the stored carrier keys. Each direction falls back
 * to a default, and the two defaults differ: an unknown text gives Mobile, while an unknown key
 * gives the Telecom text.
 */
#include "shell/login/Carriers.h"

namespace shell {

Carrier CarrierOfText(const QString& text)
{
    // The comparison is exact, unlike the case-blind key lookup below, so a text with extra spaces
    // falls through to Mobile.
    if (text == QStringView(kCarrierTextTelecom))
        return {QString::fromUtf16(kCarrierTelecom), ConfigKey::TelecomServerIp, ConfigKey::TelecomServerPort};
    if (text == QStringView(kCarrierTextUnicom))
        return {QString::fromUtf16(kCarrierUnicom), ConfigKey::UnicomServerIp, ConfigKey::UnicomServerPort};
    return {QString::fromUtf16(kCarrierMobile), ConfigKey::MobileServerIp, ConfigKey::MobileServerPort};
}

QString CarrierTextOfKey(const QString& key)
{
    if (key.compare(QStringView(kCarrierUnicom), Qt::CaseInsensitive) == 0)
        return QString::fromUtf16(kCarrierTextUnicom);
    if (key.compare(QStringView(kCarrierMobile), Qt::CaseInsensitive) == 0)
        return QString::fromUtf16(kCarrierTextMobile);
    // Because this default is Telecom, an unknown key shows the Telecom text, which CarrierOfText
    // then maps back to Telecom.
    return QString::fromUtf16(kCarrierTextTelecom);
}

} // namespace shell
