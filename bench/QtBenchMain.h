/*
 * Gives benchmarks that build widgets their main, as one macro.
 */
#pragma once
// The main of a benchmark that makes widgets: Google Benchmark inside an offscreen application.
#include <QApplication>

#include <benchmark/benchmark.h>

// QT_QPA_PLATFORM is set before QApplication is constructed, since Qt picks its platform plugin
// then, and offscreen needs no display. The application outlives every benchmark, and the exit
// code is 0 even when a benchmark skipped with an error.
#define QUILLET_QT_BENCHMARK_MAIN()                                                                                  \
    int main(int argc, char** argv)                                                                                  \
    {                                                                                                                \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                     \
        QApplication application(argc, argv);                                                                        \
        benchmark::Initialize(&argc, argv);                                                                          \
        benchmark::RunSpecifiedBenchmarks();                                                                         \
        benchmark::Shutdown();                                                                                       \
        return 0;                                                                                                    \
    }
