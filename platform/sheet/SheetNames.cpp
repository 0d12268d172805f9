/*
 * Turns workbook sheet names into dialog entries like "Sheet1$", and maps such entries back to an
 * index among those names.
 */
#include "platform/sheet/SheetNames.h"

namespace platform::sheet {

namespace {

// The worksheet name inside a listed entry: "Sheet1$" or "'My Sheet$'" gives the bare name.
QString BareSheetName(QString entry)
{
    // Quotes are stripped only when both ends have one: "'My Sheet$'" gives "My Sheet$", and then
    // the '$' is dropped.
    if (entry.size() >= 2 && entry.startsWith(QLatin1Char('\'')) && entry.endsWith(QLatin1Char('\'')))
        entry = entry.mid(1, entry.size() - 2);
    if (entry.endsWith(QLatin1Char('$')))
        entry.chop(1);
    return entry;
}

} // namespace

QString SheetEntryName(const QString& name)
{
    return name + QLatin1Char('$');
}

qsizetype FindSheet(const QStringList& names, const QString& wanted)
{
    const QString bare = BareSheetName(wanted);
    // An exact match wins over an earlier match by case only: with "sheet1" and "Sheet1" listed,
    // "Sheet1$" finds index 1.
    const qsizetype exact = names.indexOf(bare);
    if (exact >= 0)
        return exact;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(bare, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString NoSheetNamed(const QString& wanted)
{
    return QStringLiteral("no sheet named ") + wanted;
}

} // namespace platform::sheet
