// The main of a benchmark program that needs Qt Widgets: offscreen unless a platform is asked for.
#pragma once

#include "platform/gui/GuardedApplication.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace bench {

inline int RunWithWidgets(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::GuardedApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
