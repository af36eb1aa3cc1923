// Speed of printing one cover sheet on the estimate of the engine benchmarks (about 20,000 lines in 8
// levels) with a cover of 120 items: composing the cover's job and drawing its page on a recording
// canvas, and, offscreen, the preview from the command after its dialog (the count pass included) to
// the first page painted.
#include "cover/model/bench/BenchCover.h"
#include "data/SeedFiles.h"
#include "print/PrtPreview.h"
#include "print/model/CoverJob.h"
#include "print/model/FormDatabase.h"
#include "print/model/PageComposer.h"
#include "print/model/PageRenderer.h"
#include "print/model/PreviewJob.h"
#include "print/model/RecordingCanvas.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

// Builds one estimate, form database and cover in a temporary folder and makes print jobs from
// them. Both benchmarks share it through estimate() and get a new job for each composer, equal but
// for its mode. RunJob passes what a composer makes to a sink: RenderSink draws it on a canvas,
// while CountSink gives the page total that the preview job needs before it can be made.
struct Estimate
{
    Estimate()
    {
        path = dir.file("bench.QV1").string();
        formDb = (dir.path() / print::kFormDatabaseName).string();
        estdata::CreateFromSeed(formDb, print::kFormDatabaseSeed);
        testsupport::BuildEstimate(path, testsupport::LargeEstimateText(), settings.Est);
        settings.Est.WorkPath = path;
        settings.Est.Caption = {"No.", "名称", "摘要", "数量", "単位", "単価", "金額", "備考"};
        coverbench::MakeBenchCover(host, host, formDb, path);
        request.coverName = coverbench::kCoverName;
        request.params.PrintOffsetX = 30;
        request.discountPrint = true;
        request.discountText = "12,000";
        request.taxPrint = true;
    }

    // The cover's job as its window makes it.
    print::JobInput job(print::RunMode mode)
    {
        print::JobInput in;
        in.estimatePath = path;
        in.formDatabasePath = formDb;
        in.settings = settings;
        in.mode = mode;
        // The job gets its own copy of the settings, so a run that changes them does not affect
        // the next one.
        return print::MakeCoverJob(std::move(in), print::CoverSelection(host, path, coverbench::kCoverName),
                                   request);
    }

    // Declared before host, which is built on its path; the folder is therefore also removed after
    // host is gone.
    testsupport::TempDir dir{"qvx-cover-print-bench"};
    testsupport::BenchRecordsetHost host{dir.path()};
    settings::SysSetData settings;
    std::string path, formDb;
    print::CoverJobRequest request;
};

Estimate& estimate()
{
    // Built at the first call and kept until the program ends. Both benchmarks call this ahead of
    // their loops, so the build is not timed.
    static Estimate e;
    return e;
}

void ComposeAndDrawTheCoverPage(benchmark::State& state)
{
    Estimate& e = estimate();
    std::size_t calls = 0;
    for (auto _ : state) {
        print::PageComposer composer(e.host, e.job(print::RunMode::Paper()));
        print::RecordingCanvas canvas;
        print::RenderSink sink(canvas, composer.Input().mode, print::PageMetrics::ForPaper(13, 2));
        print::RunJob(composer, sink);
        // A run that drew no page, or several, is marked as an error instead of being reported as
        // a good time.
        if (canvas.pages() != 1)
            state.SkipWithError("not one page");
        // Overwritten in each pass, so the counter shows the calls of one page and not their sum.
        calls = canvas.lines().size();
    }
    state.counters["canvas calls"] = static_cast<double>(calls);
}
BENCHMARK(ComposeAndDrawTheCoverPage)->Unit(benchmark::kMillisecond);

void PreviewToTheFirstPaintedPage(benchmark::State& state)
{
    Estimate& e = estimate();
    for (auto _ : state) {
        // The count pass has a composer of its own; the preview gets a second one, which starts
        // from the beginning of the job.
        print::PageComposer counter(e.host, e.job(print::RunMode::Count()));
        print::CountSink count;
        print::RunJob(counter, count, nullptr, 1);
        auto job = std::make_unique<print::PreviewJob>(
            std::make_unique<print::PageComposer>(e.host, e.job(print::RunMode::Preview())), count.pages());
        print::CPrtPreview::Host host;
        host.records = &e.host;
        print::CPrtPreview preview(std::move(job), print::PageMetrics::ForPaper(13, 2), std::move(host));
        preview.resize(1200, 900);
        preview.show();
        preview.GoToPage(1);
        // grab() renders the widget at once, so the page is painted without an event loop.
        const QPixmap shown = preview.grab(); // paints the page
        benchmark::DoNotOptimize(shown.cacheKey());
        if (preview.pagesPainted() == 0)
            state.SkipWithError("no page painted");
        preview.Detach();
    }
}
BENCHMARK(PreviewToTheFirstPaintedPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform already set in the environment. It must come before
    // QApplication, which reads the variable when it is built.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
