// Speed and memory of printing an estimate of about 20,000 lines with every work type selected: the
// page count, and composing and drawing every page on a recording canvas. Reports the pages and the
// process's peak memory. Two shapes: `large`, the estimate of the engine benchmarks (17 work types in
// 8 levels), and `building`, a building estimate's shape (2,000 work types in up to 8 levels, ten lines
// each, marks, discounts, sub-subtotals) with a cover of 120 items.
#include "cover/model/bench/BenchCover.h"
#include "data/SeedFiles.h"
#include "print/model/FormDatabase.h"
#include "print/model/PageComposer.h"
#include "print/model/PageRenderer.h"
#include "print/model/RecordingCanvas.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

enum class Shape { Large, Building };

struct Estimate
{
    explicit Estimate(Shape shape)
    {
        path = dir.file("bench.QV1").string();
        estdata::CreateFromSeed(dir.path() / print::kFormDatabaseName, print::kFormDatabaseSeed);
        built = testsupport::BuildEstimate(path,
                                           shape == Shape::Large ? testsupport::LargeEstimateText()
                                                                 : testsupport::BuildingEstimateText(),
                                           settings.Est);
        if (shape == Shape::Building)
            coverbench::MakeBenchCover(host, host, (dir.path() / print::kFormDatabaseName).string(), path);
        settings.Est.WorkPath = path;
        settings.Est.PrintParam.PrtType = 1;
        settings.Est.PrintParam.PrtPageNo = 1;
        settings.Est.PrintParam.PageNo = 1;
        settings.Est.PrintParam.PrintCnt = 1;
        settings.Est.PrintParam.EdPage = 32767;
        settings.Est.PrintParam.PrtTax = 1;
        settings.Est.Caption = {"No.", "名称", "摘要", "数量", "単位", "単価", "金額", "備考"};
    }

    print::JobInput input(print::RunMode mode)
    {
        print::JobInput in;
        in.estimatePath = path;
        in.formDatabasePath = (dir.path() / print::kFormDatabaseName).string();
        in.settings = settings;
        in.selection = print::PrintSelection::FromFile(host, path, {});
        in.selection.markAll(true);
        in.mode = mode;
        return in;
    }

    testsupport::TempDir dir{"qvx-bench"};
    testsupport::BenchRecordsetHost host{dir.path()};
    settings::SysSetData settings;
    std::string path;
    testsupport::BuiltEstimate built;
};

Estimate& estimate(Shape shape)
{
    if (shape == Shape::Large) {
        static Estimate large(Shape::Large);
        return large;
    }
    static Estimate building(Shape::Building);
    return building;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void CountPages(benchmark::State& state, Shape shape)
{
    Estimate& e = estimate(shape);
    int pages = 0;
    for (auto _ : state) {
        print::PageComposer composer(e.host, e.input(print::RunMode::Count()));
        print::CountSink sink;
        pages = print::RunJob(composer, sink);
        if (composer.Error().code != 0)
            state.SkipWithError(composer.Error().text.c_str());
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK_CAPTURE(CountPages, large, Shape::Large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CountPages, building, Shape::Building)->Unit(benchmark::kMillisecond);

void ComposeAndRecordEveryPage(benchmark::State& state, Shape shape)
{
    Estimate& e = estimate(shape);
    int pages = 0;
    std::size_t operations = 0;
    for (auto _ : state) {
        print::PageComposer composer(e.host, e.input(print::RunMode::Paper()));
        print::RecordingCanvas canvas;
        print::RenderSink sink(canvas, composer.Input().mode, print::PageMetrics::ForPaper(13, 2));
        pages = print::RunJob(composer, sink);
        operations = canvas.lines().size();
        if (composer.Error().code != 0)
            state.SkipWithError(composer.Error().text.c_str());
    }
    state.counters["pages"] = pages;
    state.counters["canvas_calls"] = static_cast<double>(operations);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK_CAPTURE(ComposeAndRecordEveryPage, large, Shape::Large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ComposeAndRecordEveryPage, building, Shape::Building)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
