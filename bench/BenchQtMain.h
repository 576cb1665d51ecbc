// SPDX-License-Identifier: Apache-2.0
#pragma once
// The main of a benchmark program that needs a QApplication: the offscreen platform unless one is
// set.

#include <QApplication>
#include <benchmark/benchmark.h>

inline int RunBenchmarksInQtApplication(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
