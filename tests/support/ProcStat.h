#pragma once
// A process's (or a thread's) line in /proc: "<pid> (<name>) <state> <parent pid> ...". The name
// may hold anything, spaces and parentheses too, so the fields after it are found from its last
// ')'.
#include "support/TestSupport.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

namespace testsupport {

struct ProcStat {
    QString name;
    char state = 0; // 'R', 'S', 'D' an uninterruptible wait, 'Z' a zombie, ...
    qint64 parent = 0;
};

// The stat file at `path` (/proc/<pid>/stat, /proc/<pid>/task/<tid>/stat), none once it is gone.
inline std::optional<ProcStat> ReadProcStat(const QString& path)
{
    const QString line = QString::fromLatin1(ReadAll(path));
    const qsizetype open = line.indexOf(QStringLiteral(" ("));
    const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
    const QStringList after = line.mid(close + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (open <= 0 || close <= open || after.size() < 2 || after[0].size() != 1)
        return std::nullopt;
    return ProcStat{line.mid(open + 2, close - open - 2), after[0].at(0).toLatin1(), after[1].toLongLong()};
}

inline std::optional<ProcStat> ReadProcStat(pid_t pid)
{
    return ReadProcStat(QStringLiteral("/proc/%1/stat").arg(pid));
}

} // namespace testsupport
