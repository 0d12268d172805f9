/*
 * Checks only the shape of a three-part numeric date and zero-pads it. Whether the month or day
 * exists is not checked, so "2000/13/40" becomes "2000-13-40".
 */
#include "shell/db/BirthdayFormat.h"

#include <QStringList>

namespace shell {

bool NormalizeBirthday(const QString& text, QString* out)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    // Any '/' makes '/' the separator, so a mixed form like "1980/5-7" splits into two parts and
    // is refused.
    const QChar separator = trimmed.contains(u'/') ? QChar(u'/') : QChar(u'-');
    const QStringList parts = trimmed.split(separator);
    if (parts.size() != 3) {
        return false;
    }
    int numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QString& part = parts[i];
        const int maxDigits = i == 0 ? 4 : 2;
        if (part.isEmpty() || part.size() > maxDigits) {
            return false;
        }
        for (QChar c : part) {
            if (c < u'0' || c > u'9') {
                return false;
            }
        }
        // "1980/5/7" gives 1980, 5 and 7, which become "1980-05-07". `out` is written only on
        // success.
        numbers[i] = part.toInt();
    }
    *out = QString::asprintf("%.4d-%.2d-%.2d", numbers[0], numbers[1], numbers[2]);
    return true;
}

} // namespace shell
