// Speed and memory of printing an estimate of about 20,000 lines with every work type selected: the
// page count, and composing and drawing every page on a recording canvas. Reports the pages and the
// process's peak memory. Two shapes: `large`, the estimate of the engine benchmarks (17 work types in
// 8 levels), and `building`, a building estimate's shape (2,000 work types in up to 8 levels, ten lines
// each, marks, discounts, sub-subtotals) with a cover of 120 items. Also a cover page of a long chain of
// items placed on each other, beside its floor.
#include "cover/model/CoverGeometry.h"
#include "cover/model/bench/BenchCover.h"
#include "data/SeedFiles.h"
#include "print/model/CoverLayoutPage.h"
#include "print/model/FormDatabase.h"
#include "print/model/PageComposer.h"
#include "print/model/PageRenderer.h"
#include "print/model/RecordingCanvas.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/SideBySide.h"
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

// A canvas that takes every call and keeps nothing: the drawing's own work alone is timed.
class NullCanvas : public print::Canvas
{
public:
    void beginPage(int, int) override {}
    void endPage() override {}
    void setPen(const print::Pen&) override {}
    void drawLine(print::Point, print::Point) override { ++calls; }
    void drawRect(const print::Rect&) override { ++calls; }
    void fillRect(const print::Rect&, print::Colour) override { ++calls; }
    void setFont(const print::Font&) override {}
    void setTextColour(print::Colour) override {}
    void setClip(const print::Rect&) override {}
    void clearClip() override {}
    void drawGlyphs(std::span<const print::Glyph> glyphs) override { calls += glyphs.size(); }
    void drawTextBox(const print::Rect&, std::string_view, unsigned) override { ++calls; }
    std::size_t calls = 0;
};

// A cover page of state.range(0) items, each placed on the item before it (a long chain of relative
// items), drawn as print and the layout view draw it; beside it, its floor: the same items stored
// absolute at the places the chain gives them, drawn the same way. The ratio stays flat as the chain
// grows: each item's base is found through a map, not by a search of the items.
void CoverOfChainedItems(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<cover::HCtrlData> chained;
    chained.reserve(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        cover::HCtrlData item;
        item.m_Type = n % 2 == 0 ? 0 : 3;
        item.m_ItemNo = n + 1;
        item.m_Str = "見積";
        item.m_font.height = -200;
        item.m_font.faceName = "ＭＳ 明朝";
        item.m_PosMode = n == 0 ? 0 : 2;
        item.m_Pos_BaseCtrlNo = n;
        item.m_Pos_x = n == 0 ? 1000 : 10;
        item.m_Pos_y = n == 0 ? -1000 : -10;
        item.m_Pos_x1 = 400;
        item.m_Pos_y1 = -200;
        chained.push_back(item);
    }
    const cover::LayoutRect frame = cover::PageFrame({});
    const cover::PlacementIndex index(chained);
    std::vector<cover::HCtrlData> absolute = chained;
    for (std::size_t i = 0; i < absolute.size(); ++i) {
        const cover::LayoutRect r = cover::ResolveRect(index.placements()[i], frame, index.lookup());
        absolute[i].m_PosMode = 0;
        absolute[i].m_Pos_x = r.left;
        absolute[i].m_Pos_y = r.top;
        absolute[i].m_Pos_x1 = r.right;
        absolute[i].m_Pos_y1 = r.bottom;
    }
    const print::ComposedPage chainPage = print::CoverLayoutPage(chained, 9, 1);
    const print::ComposedPage floorPage = print::CoverLayoutPage(absolute, 9, 1);
    const print::PageRenderer renderer(print::RunMode::Paper(), print::PageMetrics::ForPaper(9, 1));
    const auto drawn = [&](const print::ComposedPage& page) {
        return [&renderer, &page] {
            NullCanvas canvas;
            const double seconds = testsupport::TimeOf([&] { renderer.Draw(page, canvas); });
            benchmark::DoNotOptimize(canvas.calls);
            return seconds;
        };
    };
    testsupport::RunSideBySide(state, drawn(chainPage), drawn(floorPage));
    state.counters["items"] = count;
}
BENCHMARK(CoverOfChainedItems)
    ->Arg(24000)
    ->Arg(200000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

} // namespace

BENCHMARK_MAIN();
