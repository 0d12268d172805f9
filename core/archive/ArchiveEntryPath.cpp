/*
 * Splits an entry name on "/" and returns its components only for a relative name with no ".." or
 * NUL component; "a//./b" gives {"a", "b"}.
 */
#include "core/archive/ArchiveEntryPath.h"

namespace core {

std::optional<QStringList> SafeEntryComponents(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QStringList parts;
    for (const QString& part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..") || part.contains(QChar(u'\0')))
            return std::nullopt;
        parts.append(part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts;
}

} // namespace core
