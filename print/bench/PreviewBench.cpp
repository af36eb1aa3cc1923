// Speed of the print preview of an estimate of about 20,000 lines (every work type selected), on the
// offscreen platform: from the command (the count pass included) to the first page painted in the
// preview window, and paging forward one page at a time. Two shapes: `large`, the estimate of the
// engine benchmarks (17 work types in 8 levels), and `building`, a building estimate's shape (2,000
// work types in up to 8 levels, ten lines each) with a cover of 120 items.
#include "cover/model/bench/BenchCover.h"
#include "data/SeedFiles.h"
#include "print/PrtPreview.h"
#include "print/model/FormDatabase.h"
#include "print/model/PageComposer.h"
#include "print/model/PreviewJob.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

enum class Shape { Large, Building };

struct Estimate
{
    explicit Estimate(Shape shape)
    {
        path = dir.file("bench.QV1").string();
        estdata::CreateFromSeed(dir.path() / print::kFormDatabaseName, print::kFormDatabaseSeed);
        testsupport::BuildEstimate(path,
                                   shape == Shape::Large ? testsupport::LargeEstimateText()
                                                         : testsupport::BuildingEstimateText(),
                                   settings.Est);
        if (shape == Shape::Building)
            coverbench::MakeBenchCover(host, host, (dir.path() / print::kFormDatabaseName).string(), path);
        settings.Est.WorkPath = path;
        settings::PrtParamData& p = settings.Est.PrintParam;
        p.PrtType = 1;
        p.PrtPageNo = 1;
        p.PageNo = 1;
        p.PrintCnt = 1;
        p.EdPage = 32767;
        p.PrtTax = 1;
        settings.Est.Caption = {"No.", "名称", "摘要", "数量", "単位", "単価", "金額", "備考"};
        selection = print::PrintSelection::FromFile(host, path, {});
        selection.markAll(true);
    }

    print::JobInput input(print::RunMode mode) const
    {
        print::JobInput in;
        in.estimatePath = path;
        in.formDatabasePath = (dir.path() / print::kFormDatabaseName).string();
        in.settings = settings;
        in.selection = selection;
        in.mode = mode;
        return in;
    }

    testsupport::TempDir dir{"qvx-bench"};
    testsupport::BenchRecordsetHost host{dir.path()};
    settings::SysSetData settings;
    std::string path;
    print::PrintSelection selection;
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

// What the preview command does after its dialog: count, then open the preview on page 1.
std::unique_ptr<print::CPrtPreview> openPreview(Estimate& e, int* pages)
{
    print::PageComposer counter(e.host, e.input(print::RunMode::Count()));
    print::CountSink count;
    print::RunJob(counter, count, nullptr, 1);
    *pages = count.pages();
    auto job = std::make_unique<print::PreviewJob>(
        std::make_unique<print::PageComposer>(e.host, e.input(print::RunMode::Preview())), count.pages());
    print::CPrtPreview::Host host;
    host.records = &e.host;
    auto preview = std::make_unique<print::CPrtPreview>(std::move(job), print::PageMetrics::ForPaper(13, 2),
                                                        std::move(host));
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    preview->resize(1200, 900);
    preview->show();
    preview->GoToPage(1);
    return preview;
}

void FirstPageShown(benchmark::State& state, Shape shape)
{
    Estimate& e = estimate(shape);
    int pages = 0;
    for (auto _ : state) {
        auto preview = openPreview(e, &pages);
        const QPixmap shown = preview->grab(); // paints the page
        benchmark::DoNotOptimize(shown.cacheKey());
        if (preview->pagesPainted() == 0)
            state.SkipWithError("no page painted");
    }
    state.counters["pages"] = pages;
}
BENCHMARK_CAPTURE(FirstPageShown, large, Shape::Large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstPageShown, building, Shape::Building)->Unit(benchmark::kMillisecond);

void PagingForward(benchmark::State& state, Shape shape)
{
    Estimate& e = estimate(shape);
    int pages = 0;
    auto preview = openPreview(e, &pages);
    preview->grab();
    for (auto _ : state) {
        if (!preview->RunCommand(print::CPrtPreview::ID_PREVIEW_NEXT)) {
            state.PauseTiming();
            preview->GoToPage(1);
            state.ResumeTiming();
        }
        const QPixmap shown = preview->grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
    state.counters["pages"] = pages;
}
BENCHMARK_CAPTURE(PagingForward, large, Shape::Large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PagingForward, building, Shape::Building)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
