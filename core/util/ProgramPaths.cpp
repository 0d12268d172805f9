#include "core/util/ProgramPaths.h"

#include <QFileInfo>

namespace core {

// Finds the program's folder from the /proc/self/exe link.
QString ProgramFolder()
{
    // /proc/self/exe works before (and without) a QCoreApplication.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.symLinkTarget();
    // No link target to read gives an empty result.
    if (target.isEmpty())
        return {};
    return QFileInfo(target).absolutePath();
}

QString JoinPath(const QString& folder, const QString& relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading separators are stripped so `relative` never becomes absolute: ("/opt/app",
    // "\skin\blue") gives "/opt/app/skin/blue".
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    if (folder.isEmpty())
        return rel;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + rel;
    return folder + QLatin1Char('/') + rel;
}

} // namespace core
