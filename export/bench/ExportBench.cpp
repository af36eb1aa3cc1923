// Speed, size and memory of exporting the estimate of the engine benchmarks (about 20,000 lines in 8
// levels, every work type selected) as PDF and as CSV, each with its count pass. Reports the pages, the
// file's size and the process's peak memory; run one benchmark per process (--benchmark_filter) for
// the peak of that export alone.
#include "data/SeedFiles.h"
#include "export/model/CnvgrpSet.h"
#include "export/model/ExportRun.h"
#include "print/model/FormDatabase.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

struct Estimate
{
    Estimate()
    {
        path = dir.file("bench.QV1").string();
        estdata::CreateFromSeed(dir.path() / print::kFormDatabaseName, print::kFormDatabaseSeed);
        estdata::CreateFromSeed(dir.path() / estexport::kItemGroupDatabaseName,
                                estexport::kItemGroupDatabaseSeed);
        built = testsupport::BuildEstimate(path, testsupport::LargeEstimateText(), settings.Est);
        settings.Est.WorkPath = path;
        settings.Est.PrintParam.PrtType = 1;
        settings.Est.PrintParam.PrtPageNo = 1;
        settings.Est.PrintParam.PageNo = 1;
        settings.Est.PrintParam.PrintCnt = 1;
        settings.Est.PrintParam.EdPage = 32767;
        settings.Est.PrintParam.PrtTax = 1;
        settings.Est.Caption = {"No.", "名称", "摘要", "数量", "単位", "単価", "金額", "備考"};
    }

    estexport::ExportRequest request(estexport::ExportKind kind)
    {
        estexport::ExportRequest r;
        r.kind = kind;
        r.target = dir.file(kind == estexport::ExportKind::Pdf ? "bench.pdf" : "bench.csv");
        r.job.estimatePath = path;
        r.job.formDatabasePath = (dir.path() / print::kFormDatabaseName).string();
        r.job.settings = settings;
        print::PrintSelection::Options options;
        options.skipCovers = kind == estexport::ExportKind::Csv;
        r.job.selection = print::PrintSelection::FromFile(host, path, options);
        r.job.selection.markAll(true);
        r.substitutions.emplace();
        return r;
    }

    testsupport::TempDir dir{"qvx-export-bench"};
    testsupport::BenchRecordsetHost host{dir.path()};
    settings::SysSetData settings;
    std::string path;
    testsupport::BuiltEstimate built;
};

Estimate& estimate()
{
    static Estimate e;
    return e;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Export(benchmark::State& state, estexport::ExportKind kind)
{
    Estimate& e = estimate();
    const estexport::ExportRequest r = e.request(kind);
    estexport::ExportResult result;
    for (auto _ : state) {
        result = estexport::ExportEstimate(e.host, r);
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

void ExportPdf(benchmark::State& state)
{
    Export(state, estexport::ExportKind::Pdf);
}
BENCHMARK(ExportPdf)->Unit(benchmark::kMillisecond);

void ExportCsv(benchmark::State& state)
{
    Export(state, estexport::ExportKind::Csv);
}
BENCHMARK(ExportCsv)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
