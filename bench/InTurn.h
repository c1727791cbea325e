#pragma once
// Two sides of a comparison run in turn, call for call, so that the machine's other load
// falls on both alike. The benchmark's time is both together; its counters are each side's
// time per call and their ratio, which is the figure.
#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

template <class Host, class Bare>
void timeInTurn(benchmark::State& state, Host&& host, Bare&& bare) {
    using Clock = std::chrono::steady_clock;
    double hostSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        host();
        auto t1 = Clock::now();
        bare();
        auto t2 = Clock::now();
        double h = std::chrono::duration<double>(t1 - t0).count();
        double b = std::chrono::duration<double>(t2 - t1).count();
        hostSeconds += h;
        bareSeconds += b;
        state.SetIterationTime(h + b);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["host_us"] = hostSeconds / n * 1e6;
    state.counters["bare_us"] = bareSeconds / n * 1e6;
    state.counters["ratio"] = bareSeconds > 0 ? hostSeconds / bareSeconds : 0;
}

}  // namespace bench
