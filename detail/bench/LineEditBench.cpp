// Speed of the line edits on the ~20,000-line estimate: 2,000 lines copied and pasted into another
// file, 1,000 selected lines deleted with their undo step, that step undone, and a paste count
// filling a quantity into 100 lines and a unit into 1,000 lines (one undo step each). The window's
// line commands beside their floor are WindowLineEditBench's.
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "detail/bench/LineEditBenchHost.h"
#include "detail/model/CellCommit.h"
#include "detail/model/EstColumnData.h"
#include "detail/model/LineClipboard.h"
#include "detail/model/LineOperations.h"
#include "detail/model/RepeatPaste.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using Bench = LineEditBenchHost;

// An estimate file on disk together with the ids its builder gave out, so that a work type can be
// opened by its name.
struct File
{
    File(Bench& b, const std::string& path) : path(path)
    {
        // The host's settings are shared, so the File made last decides WorkPath: after source and
        // target it names target.qvl.
        b.settings.Est.WorkPath = path;
        built = testsupport::BuildEstimate(path, testsupport::LargeEstimateText(), b.settings.Est);
    }
    std::unique_ptr<CEstDoc> open(Bench& b, const std::string& node) { return b.open(path, built.id(node)); }
    std::string path;
    testsupport::BuiltEstimate built;
};

void Copy2000LinesAndPasteIntoAnotherFile(benchmark::State& state)
{
    Bench b;
    File source(b, b.dir.file("source.qvl").string());
    File target(b, b.dir.file("target.qvl").string());
    auto from = source.open(b, "T0");
    auto to = target.open(b, "T1");
    for (auto _ : state) {
        // Line numbers include both ends: 0 to 1999 are 2,000 lines. The copy and the paste are
        // timed together.
        const auto data = detail::LineClipboard(*from, b.settings.Est)
                              .Copy(b.buffer, 0, 1999, false,
                                    detail::CopyItemsOf(settings::ProgramWideSettings().CopyColumns));
        if (!data) {
            state.SkipWithError("copy failed");
            break;
        }
        const auto result =
            detail::LineClipboard(*to, b.settings.Est)
                .PasteBlock(data->block, 0, CEstLineEngine::PasteInsert, detail::kUndoLinePaste);
        if (!result.ok()) {
            state.SkipWithError("paste failed");
            break;
        }
    }
}
// The pastes are not taken back, so the target file grows with each round. The fixed count gives
// every run the same growth.
BENCHMARK(Copy2000LinesAndPasteIntoAnotherFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void Delete1000LinesWithUndoStep(benchmark::State& state)
{
    Bench b;
    File file(b, b.dir.file("delete.qvl").string());
    auto doc = file.open(b, "T2");
    for (auto _ : state) {
        // Takes 1,000 lines, 500 to 1499, out of the middle, so lines before and after them
        // remain.
        if (!detail::LineOperations(*doc).Delete(500, 1499)) {
            state.SkipWithError("delete failed");
            break;
        }
        state.PauseTiming();
        doc->GetFileItemSet()->Requery();
        b.undo.Undo(doc->GetFileItemSet(), file.path, "_ALL");
        doc->RequeryAll();
        state.ResumeTiming();
    }
}
BENCHMARK(Delete1000LinesWithUndoStep)->Unit(benchmark::kMillisecond)->Iterations(3);

void UndoOfThe1000LineDelete(benchmark::State& state)
{
    Bench b;
    File file(b, b.dir.file("undo.qvl").string());
    auto doc = file.open(b, "T2");
    for (auto _ : state) {
        state.PauseTiming();
        // Here the delete is the preparation: it makes the step that the timed part undoes.
        detail::LineOperations(*doc).Delete(500, 1499);
        doc->GetFileItemSet()->Requery();
        state.ResumeTiming();
        // A result of 1 counts as success; anything else ends the run with an error.
        if (b.undo.Undo(doc->GetFileItemSet(), file.path, "_ALL") != 1) {
            state.SkipWithError("undo failed");
            break;
        }
        // Unlike in the delete benchmark, reading the lists again is part of the measured time.
        doc->RequeryAll();
    }
}
BENCHMARK(UndoOfThe1000LineDelete)->Unit(benchmark::kMillisecond)->Iterations(3);

// Answers the commit's question with no, so that a paste runs through without a dialog and derives
// no unit price.
struct NoQuestions : detail::CommitQuestions
{
    bool askUnitPriceFromAmount() override { return false; }
};

void PasteCount(benchmark::State& state, int columnId, int count)
{
    Bench b;
    File file(b, b.dir.file("count.qvl").string());
    auto doc = file.open(b, "T2");
    NoQuestions questions;
    const EstUpdateData chain;
    int round = 0;
    for (auto _ : state) {
        detail::RepeatPasteRequest request;
        request.columnId = columnId;
        // The text changes from round to round, so a cell does not get the value it already holds:
        // quantities go 2, 3, 2 and units 式0, 式1, 式2.
        request.text =
            columnId == detail::kColQuantity ? std::to_string(2 + round % 2) : "式" + std::to_string(round);
        request.line = 10;
        request.count = count;
        ++round;
        // Made anew in each round, so that storedCells speaks of this paste alone.
        detail::RepeatPaste paste(*doc, questions, chain, 1);
        // Success alone is not enough: a paste that stored 99 of 100 cells would have timed less
        // work than the benchmark's name says.
        if (!paste.Run(request, nullptr).ok() || paste.storedCells() != count) {
            state.SkipWithError("paste failed");
            break;
        }
    }
}

void PasteCountQuantityInto100Lines(benchmark::State& state)
{
    PasteCount(state, detail::kColQuantity, 100);
}
BENCHMARK(PasteCountQuantityInto100Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

void PasteCountUnitInto1000Lines(benchmark::State& state)
{
    PasteCount(state, detail::kColUnit, 1000);
}
BENCHMARK(PasteCountUnitInto1000Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The library's own main is enough, as no window is opened here.
BENCHMARK_MAIN();
