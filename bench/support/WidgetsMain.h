// The main of a benchmark program that needs Qt Widgets: offscreen unless a platform is asked for.
#pragma once

#include "platform/gui/GuardedApplication.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace bench {

// `beforeTheEnd` runs after the benchmarks, while the application object still lives: windows a
// benchmark keeps across its cases are closed there.
inline int RunWithWidgets(int argc, char** argv, const std::function<void()>& beforeTheEnd = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::GuardedApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeTheEnd)
        beforeTheEnd();
    return 0;
}

} // namespace bench
