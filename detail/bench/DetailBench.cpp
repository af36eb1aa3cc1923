// Speed of the detail window on the ~20,000-line estimate (8 levels), offscreen: opening a 2,000-line
// work type to its first painted screen, one typed quantity at level 8 committed through the editor
// path (engine, climb, commit) beside its floor, the commit of a one-row transaction of the same file
// (the fsync every commit waits for), and one full screen painted while scrolling.
#include "data/EstItemSet.h"
#include "detail/DetailDocument.h"
#include "detail/DetailTemplates.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/MdiWorkspace.h"
#include "platform/db/Database.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/SideBySide.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestServices.h"
#include "testsupport/WindowBench.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

// Keeps one fixture for all benchmarks here: the services, a shown main window with an MDI area,
// and an estimate file built once. A benchmark that needs a window pushes a request, lets the
// template open a document for it, works on the view it gets back and closes the documents when
// done. The typed quantities and the one-row commits go to this same file, so their changes stay
// in it for whatever runs next.
struct Bench
{
    Bench()
    {
        services.paths.programFolder = QVX_KEY_TABLE_DIR;
        services.templates.add(std::make_unique<framework::DocTemplate>(
            detail::kDetailTemplateName, detail::DetailTemplateParts(services.services(), false),
            services.prompter, &workspace));
        // The main window takes ownership of the area, which is why nothing here deletes it.
        // workspace is declared after main and so is destroyed before the area goes.
        main.setCentralWidget(area);
        main.resize(1400, 900);
        main.show();
        path = services.folder.file("bench.QV1").string();
        settings::SysSetData settings;
        settings.Est.WorkPath = path;
        built = testsupport::BuildEstimate(path, testsupport::LargeEstimateText(), settings.Est);
    }

    CEstView* open(const std::string& node)
    {
        // OpenDocumentFile gets an empty name, so the file and the work type travel in this
        // request, which has to be queued before the call.
        services.detailRequests.push({path, built.id(node), false, true});
        auto* document = dynamic_cast<detail::DetailDocument*>(
            services.templates.find(detail::kDetailTemplateName)->OpenDocumentFile(""));
        // Null when no detail document came back; the callers test for it and skip their run.
        CEstView* view = document ? document->view() : nullptr;
        if (view && view->GetParentFrame())
            view->GetParentFrame()->showMaximized(); // a full screen of lines
        return view;
    }

    // The documents are closed while the services, the workspace and the main window still exist,
    // as members are destroyed after this body.
    ~Bench() { closeAll(); }

    void closeAll()
    {
        services.templates.CloseAllDocuments();
        // Handles what the closing has posted now, so that it does not fall into the next timed
        // section.
        QApplication::processEvents();
    }

    testsupport::TestServices services;
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    framework::MdiWorkspace workspace{area};
    std::string path;
    testsupport::BuiltEstimate built;
};

Bench& bench()
{
    return testsupport::WindowBench<Bench>::fixture();
}

void OpenWorkTypeOf2000LinesToFirstPaint(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        CEstView* view = b.open("T3");
        if (!view) {
            state.SkipWithError("the window did not open");
            return;
        }
        // repaint paints before it returns, whereas update would merely queue the paint and leave
        // it out of the measured time.
        view->gridArea()->viewport()->repaint();
        // Counting the lines and closing the window are kept out of the time, and the next round
        // opens the window anew.
        state.PauseTiming();
        state.counters["lines"] = static_cast<double>(view->lineCount());
        b.closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenWorkTypeOf2000LinesToFirstPaint)->Unit(benchmark::kMillisecond);

void TypedQuantityAtLevel8Committed(benchmark::State& state)
{
    Bench& b = bench();
    CEstView* view = b.open("L8");
    // A window at another level would have a climb of another length, so its figures would not be
    // comparable.
    if (!view || view->GetLevel() != 8) {
        state.SkipWithError("no level-8 window");
        return;
    }
    const int quantity = view->FindColumn(detail::kColQuantity);
    const int unit = view->FindColumn(detail::kColUnit);
    long line = 1000;
    int value = 1;
    const testsupport::TimedRun typed = [&] {
        view->MoveCursor(quantity, line, 0, true);
        // Runs through 2 to 9, then 1, and again: 1 % 9 + 1 = 2 and 9 % 9 + 1 = 1. The text is
        // therefore 2.25, 3.25 and so on, and two commits in a row differ.
        value = value % 9 + 1;
        view->editor()->SetText(std::to_string(value) + ".25");
        // Leaving the cell commits it: the engine, the climb to "_Top", the transaction.
        return testsupport::TimeOf([&] { view->MoveCursor(unit, line, 0, true); });
    };
    // The floor: the commit of a one-row change of the same file, the sync every commit waits for.
    auto db = platform::db::Database::open(b.path);
    long flags = 0;
    const testsupport::TimedRun commit = [&] {
        return testsupport::TimeOf([&] {
            db->execute("BEGIN");
            // Alternates 1, 0, 1, so the row changes in each transaction.
            db->execute("UPDATE EstItem SET Flags = ?1 WHERE ListID = 2", {platform::db::Value(++flags % 2)});
            db->execute("COMMIT");
        });
    };
    testsupport::RunSideBySide(state, typed, commit);
    db.reset();
    b.closeAll();
}
// Manual time, because the runs return their own seconds; placing the cursor and setting the text
// happen outside them.
BENCHMARK(TypedQuantityAtLevel8Committed)->UseManualTime()->Unit(benchmark::kMicrosecond);

void CommitOfOneRowFsyncOnly(benchmark::State& state)
{
    Bench& b = bench();
    // Works on the fixture's file through a connection of its own, with no window opened for it.
    auto db = platform::db::Database::open(b.path);
    long value = 0;
    for (auto _ : state) {
        db->execute("BEGIN");
        db->execute("UPDATE EstItem SET Flags = ?1 WHERE ListID = 2", {platform::db::Value(++value % 2)});
        db->execute("COMMIT");
    }
}
BENCHMARK(CommitOfOneRowFsyncOnly)->Unit(benchmark::kMicrosecond);

void FullScreenPaintWhileScrolling(benchmark::State& state)
{
    Bench& b = bench();
    CEstView* view = b.open("T5");
    if (!view) {
        state.SkipWithError("the window did not open");
        return;
    }
    QScrollBar* bar = view->gridArea()->verticalScrollBar();
    QWidget* viewport = view->gridArea()->viewport();
    long first = 0;
    long last = 0;
    view->geometry().visibleLines(&first, &last, true);
    state.counters["lines on screen"] = static_cast<double>(last - first + 1);
    for (auto _ : state) {
        // Moves one step per round and wraps before the end: with a maximum of 100 it goes 98, 99,
        // 0. Setting an unchanged value would scroll nothing.
        bar->setValue(bar->value() >= bar->maximum() - 1 ? 0 : bar->value() + 1);
        viewport->repaint();
    }
    b.closeAll();
}
BENCHMARK(FullScreenPaintWhileScrolling)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return testsupport::WindowBench<Bench>::run(argc, argv);
}
