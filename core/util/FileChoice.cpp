#include "core/util/FileChoice.h"

#include "core/log/Logger.h"

#include <QDir>
#include <QRegularExpression>

namespace core {
namespace {

FileDialogSpec BaseSpec(bool save, const QString& filter, const QString& fallback,
                        const QString& suffix)
{
    FileDialogSpec spec;
    spec.save = save;
    spec.filter = filter.isEmpty() ? fallback : filter;
    spec.nameFilters = NameFiltersFromPipeFilter(spec.filter);
    spec.defaultSuffix = suffix;
    spec.startFolder = QDir::currentPath();
    spec.fileMustExist = !save;
    return spec;
}

// "*.txt; *.csv;" -> {"*.txt", "*.csv"}.
QStringList PatternList(const QString& text)
{
    QStringList patterns = text.split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts);
    for (QString& p : patterns)
        p = p.trimmed();
    return patterns;
}

} // namespace

FileDialogSpec SavePathDialogSpec(const QString& filter)
{
    return BaseSpec(true, filter, QString::fromUtf16(kDefaultTextFilter), QStringLiteral("xls"));
}

FileDialogSpec DatabaseFileDialogSpec(bool open, const QString& filter)
{
    return BaseSpec(!open, filter, QString::fromUtf16(kDefaultDatabaseFilter),
                    QStringLiteral("mdb"));
}

QStringList NameFiltersFromPipeFilter(const QString& filter)
{
    QStringList result;
    const QStringList fields = filter.split(u'|');
    for (qsizetype n = 0; n + 1 < fields.size(); n += 2) {
        const QString& label = fields[n];
        if (label.isEmpty())
            break; // "||" ends the list
        const QStringList patterns = PatternList(fields[n + 1]);
        // The dialog reads the patterns from the last parentheses, separated by spaces. A label
        // that already ends in its own pattern list gets that list in the dialog's form rather
        // than a second copy after it.
        // Never destroyed: a thread may still use it while exit() runs.
        static const auto& ownList = *new QRegularExpression(QStringLiteral("\\(([^()]*)\\)\\s*$"));
        const QRegularExpressionMatch match = ownList.match(label);
        const bool labelNamesThePatterns = match.hasMatch() && PatternList(match.captured(1)) == patterns;
        const QString head = labelNamesThePatterns ? label.left(match.capturedStart()) : label + u' ';
        result += head + u'(' + patterns.join(u' ') + u')';
    }
    return result;
}

QString PathTooLongMessage(const QString& path)
{
    return QStringLiteral("文件［%1］的路径长度超出有效路径长度200，请重新选择！").arg(path);
}

ChosenPathCheck CheckChosenPaths(const QStringList& chosen)
{
    ChosenPathCheck check;
    for (const QString& path : chosen) {
        QLOG_INFO("strFilePath = %s", qUtf8Printable(path));
        if (path.size() >= kMaxChosenPathLength) {
            check.message = PathTooLongMessage(path);
            return check;
        }
    }
    if (chosen.isEmpty())
        return check;
    check.accepted = true;
    check.path = chosen.first().trimmed();
    return check;
}

} // namespace core
