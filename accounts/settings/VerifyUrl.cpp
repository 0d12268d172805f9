/*
 * Puts the token in place of the first "%s" of a verification address; a pattern without "%s"
 * comes back unchanged.
 */
#include "accounts/settings/VerifyUrl.h"

namespace accounts {

QString FillVerifyUrl(const QString& pattern, const QString& token)
{
    QString url = pattern;
    const qsizetype at = url.indexOf(QLatin1String("%s"));
    if (at >= 0)
        url.replace(at, 2, token);
    return url;
}

} // namespace accounts
