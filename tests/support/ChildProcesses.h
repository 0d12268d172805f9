#pragma once
// The processes this process started and has not reaped, as /proc shows them.
#include "support/TestSupport.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <map>

#include <unistd.h>

namespace testsupport {

// Each child of this process, running or ended and not yet reaped, by its process id, with its
// name.
inline std::map<qint64, QString> ChildProcesses()
{
    std::map<qint64, QString> children;
    const QString ours = QString::number(getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // "<pid> (<name>) <state> <parent pid> ...": the name may hold anything, so the fields
        // after it are found from its last ')'.
        const QString stat = QString::fromLatin1(ReadAll(QStringLiteral("/proc/%1/stat").arg(entry)));
        const qsizetype open = stat.indexOf(QStringLiteral(" ("));
        const qsizetype close = stat.lastIndexOf(QLatin1Char(')'));
        const QStringList after = stat.mid(close + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (open > 0 && close > open && after.size() > 1 && after[1] == ours)
            children[entry.toLongLong()] = stat.mid(open + 2, close - open - 2);
    }
    return children;
}

} // namespace testsupport
