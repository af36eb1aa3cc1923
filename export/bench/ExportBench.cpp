// Speed, size and memory of exporting an estimate (every work type selected) as PDF and as CSV, each
// with its count pass, on the shapes of BenchExport.h: `large` (about 20,000 lines in 17 work types),
// `building` (a building estimate's shape: 2,000 work types, about 20,000 lines, a cover) and
// `building100k` (10,000 work types, about 100,000 lines). Reports the pages, the file's size and the
// process's peak memory; run one benchmark per process (--benchmark_filter) for the peak of that export
// alone. The whole process of one export, without the making of the estimate, is export_probe's.
#include "export/bench/BenchExport.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sys/resource.h>

namespace {

using exportbench::Shape;

struct Estimate
{
    explicit Estimate(Shape shape) : estimate(dir.path(), shape, true) {}

    testsupport::TempDir dir{"qvx-export-bench"};
    exportbench::EstimateFolder estimate;
};

Estimate& estimate(Shape shape)
{
    static std::map<Shape, std::unique_ptr<Estimate>> made;
    std::unique_ptr<Estimate>& e = made[shape];
    if (!e)
        e = std::make_unique<Estimate>(shape);
    return *e;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Export(benchmark::State& state, estexport::ExportKind kind, Shape shape)
{
    Estimate& e = estimate(shape);
    const estexport::ExportRequest r =
        e.estimate.request(kind, e.dir.file(kind == estexport::ExportKind::Pdf ? "bench.pdf" : "bench.csv"));
    estexport::ExportResult result;
    for (auto _ : state) {
        result = estexport::ExportEstimate(e.estimate.host(), r);
        if (result.status != estexport::ExportResult::Status::Written)
            state.SkipWithError("the export failed");
    }
    std::error_code ec;
    state.counters["pages"] = result.pages;
    state.counters["records"] = result.records;
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(r.target, ec)) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peakMegabytes();
}

void ExportPdf(benchmark::State& state, Shape shape)
{
    Export(state, estexport::ExportKind::Pdf, shape);
}
BENCHMARK_CAPTURE(ExportPdf, large, Shape::Large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportPdf, building, Shape::Building)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportPdf, building100k, Shape::Building100k)->Unit(benchmark::kMillisecond);

void ExportCsv(benchmark::State& state, Shape shape)
{
    Export(state, estexport::ExportKind::Csv, shape);
}
BENCHMARK_CAPTURE(ExportCsv, large, Shape::Large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExportCsv, building, Shape::Building)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
