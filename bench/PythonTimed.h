#pragma once
// Runs a peer written in Debian's python3 that times itself: the program prints a count on its
// first line and its own seconds on its last, so the interpreter's start-up is not counted.
// Lines between them of the form "name value" become counters (e.g. "read_s 1.2").
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <functional>

namespace benchpy {

// One run of `code` with `args` per iteration (after `beforeEachRun`, untimed); the iteration's
// time is what python printed. A failed run, or a count other than `expected`, skips the
// benchmark with the reason.
inline void RunTimedPython(benchmark::State& state, const QString& code, const QStringList& args, qint64 expected,
                           const std::function<void()>& beforeEachRun = {})
{
    for (auto _ : state) {
        if (beforeEachRun)
            beforeEachRun();
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), code} + args);
        if (!python.waitForFinished(600000) || python.exitCode() != 0) {
            state.SkipWithError(python.readAllStandardError().constData());
            return;
        }
        const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
        if (lines.size() < 2 || lines.first().toLongLong() != expected) {
            state.SkipWithError("python gave another count");
            return;
        }
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
            const QList<QByteArray> pair = lines[i].trimmed().split(' ');
            if (pair.size() == 2)
                state.counters[pair[0].toStdString()] = pair[1].toDouble();
        }
        state.SetIterationTime(lines.last().toDouble());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * expected));
}

} // namespace benchpy
