#pragma once
// The processes this process started and has not reaped, as /proc shows them.
#include "support/ProcStat.h"

#include <QDir>
#include <QString>

#include <map>

#include <unistd.h>

namespace testsupport {

// Each child of this process, running or ended and not yet reaped, by its process id, with its
// name.
inline std::map<qint64, QString> ChildProcesses()
{
    std::map<qint64, QString> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto stat = ReadProcStat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (stat && stat->parent == getpid())
            children[entry.toLongLong()] = stat->name;
    }
    return children;
}

} // namespace testsupport
