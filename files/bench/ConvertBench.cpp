// Speed of converting an old-version file of 20,000 lines (goal: under 2 s) and of optimising the
// ~20,000-line estimate of the engine benchmarks (goal: under 1 s).
#include "files/model/EstOldConv.h"
#include "files/model/FileCompactor.h"
#include "platform/db/Database.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>

namespace {

// An old single file: the header and `lines` line records with figures and a few marks.
std::string oldSingleFile(int lines, bool marks)
{
    std::string bytes;
    // The space for the header and all records is taken at once: for 20,000 lines, 20,001 * 128 =
    // 2,560,128 bytes.
    bytes.reserve(static_cast<std::size_t>(lines + 1) * 128);
    std::string header(128, ' ');
    // Each replace puts in exactly as many characters as it takes out. Otherwise the header would
    // no longer be 128 bytes long and every record after it would be shifted.
    header.replace(0, 8, "20190401");
    header.replace(8, 5, "bench");
    bytes += header;
    char buf[32];
    for (int i = 0; i < lines; ++i) {
        std::string r(128, ' ');
        std::snprintf(buf, sizeof buf, "line %d", i);
        r.replace(0, std::char_traits<char>::length(buf), buf);
        r.replace(40, 1, "m");
        std::snprintf(buf, sizeof buf, "%11d", 100 + i % 900);
        r.replace(48, 11, buf);
        r.replace(59, 11, buf);
        std::snprintf(buf, sizeof buf, "%9d", 1 + i % 7);
        r.replace(103, 9, buf);
        r[70] = marks && i % 100 == 10 ? 'S' : marks && i % 100 == 20 ? 'E' : i % 100 == 50 ? 'N' : ' ';
        bytes += r;
    }
    return bytes;
}

void BM_ConvertOldFile20000Lines(benchmark::State& state)
{
    testsupport::TempDir dir{"qvx-bench"};
    testsupport::BenchRecordsetHost records{dir.path()};
    testsupport::FakeEngineHost host;
    settings::SysSetData settings;
    const std::string source = dir.file("old.QVS").string();
    // The temporary stream is closed at the end of this statement, so the whole file is written
    // before the timed loop starts.
    std::ofstream(source, std::ios::binary) << oldSingleFile(20000, state.range(0) != 0);
    const std::string target = dir.file("new.QV1").string();
    for (auto _ : state) {
        // A new converter is made in each pass, so its construction is part of the measured time.
        files::CEstOldConv conv(host.services(records), settings, nullptr);
        if (!conv.ConvertSingleFile(source, target))
            state.SkipWithError("conversion failed");
    }
}
// Arg: 1 with a sub-subtotal range every 100 lines, 0 without.
BENCHMARK(BM_ConvertOldFile20000Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OptimiseEstimate20000Lines(benchmark::State& state)
{
    testsupport::TempDir dir{"qvx-bench"};
    settings::SysSetData settings;
    const std::string path = dir.file("bench.QV1").string();
    // The estimate is built before the loop and is therefore not timed.
    testsupport::BuildEstimate(path, testsupport::LargeEstimateText(), settings.Est);
    for (auto _ : state) {
        const files::CompactOutcome out = files::CompactDatabaseFile(path, false);
        if (!out.ok)
            state.SkipWithError(out.reason.c_str());
        // The counter is overwritten in each pass, so the report shows the size after the last
        // one.
        state.counters["KB"] = static_cast<double>(out.sizeAfter / 1024);
    }
}
BENCHMARK(BM_OptimiseEstimate20000Lines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
