#pragma once

#include "platform/foundation/ApplicationScope.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

// main() of a benchmark that draws widgets: an application on the offscreen
// platform, `setUp` once it exists, then the benchmarks.
inline int runWidgetBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::ApplicationScope scope;
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
