#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

// Timings of the app and of its plain-Qt reference, taken alternately in one
// run so that both see the same machine; reported side by side with the ratio.
struct SideBySide {
    std::vector<double> app;
    std::vector<double> ref;

    template <class F>
    static double timeMs(F&& f)
    {
        QElapsedTimer t;
        t.start();
        f();
        return t.nsecsElapsed() / 1e6;
    }

    // Times the app's step (the benchmark's iteration time), then the
    // reference's.
    template <class App, class Ref>
    void step(benchmark::State& state, App&& appStep, Ref&& refStep)
    {
        app.push_back(timeMs(appStep));
        state.SetIterationTime(app.back() / 1000);
        ref.push_back(timeMs(refStep));
    }

    static double at(std::vector<double> v, double q)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(double(v.size()) * q))];
    }

    void report(benchmark::State& state) const
    {
        if (app.empty() || ref.empty())
            return;
        state.counters["median_ms"] = at(app, 0.5);
        state.counters["p99_ms"] = at(app, 0.99);
        state.counters["worst_ms"] = at(app, 1);
        state.counters["ref_median_ms"] = at(ref, 0.5);
        state.counters["ref_p99_ms"] = at(ref, 0.99);
        state.counters["ref_worst_ms"] = at(ref, 1);
        state.counters["ratio_median"] = at(app, 0.5) / std::max(1e-9, at(ref, 0.5));
        state.counters["ratio_p99"] = at(app, 0.99) / std::max(1e-9, at(ref, 0.99));
    }
};
