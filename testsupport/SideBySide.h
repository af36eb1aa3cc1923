// Benchmarks that measure an operation beside its physical floor in the same process: each iteration
// runs both, alternating which goes first, so drift of a shared disk or CPU hits both alike. The
// iteration time is the operation's; the counters give both medians and their ratio.
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <vector>

namespace testsupport {

// One side: runs once and returns the seconds of its measured part (set-up and clean-up excluded).
using TimedRun = std::function<double()>;

inline double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Times fn() alone.
template <class Fn> double TimeOf(Fn&& fn)
{
    const auto start = std::chrono::steady_clock::now();
    fn();
    return Seconds(start);
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Register with ->UseManualTime(). Counters: op_ms and floor_ms (medians), ratio = op_ms / floor_ms.
inline void RunSideBySide(benchmark::State& state, const TimedRun& operation, const TimedRun& floor)
{
    std::vector<double> ops;
    std::vector<double> floors;
    bool operationFirst = true;
    for (auto _ : state) {
        double op = 0;
        double base = 0;
        if (operationFirst) {
            op = operation();
            base = floor();
        } else {
            base = floor();
            op = operation();
        }
        operationFirst = !operationFirst;
        ops.push_back(op);
        floors.push_back(base);
        state.SetIterationTime(op);
    }
    const double opMedian = Median(ops);
    const double floorMedian = Median(floors);
    state.counters["op_ms"] = opMedian * 1e3;
    state.counters["floor_ms"] = floorMedian * 1e3;
    state.counters["ratio"] = floorMedian > 0 ? opMedian / floorMedian : 0;
}

} // namespace testsupport
