// Speed of the master ledger's line view on the ~20,000-line benchmark estimate saved as a master,
// offscreen: switching the view to another 2,000-line work type to its first painted screen, copying
// 1,000 selected lines (copy buffer, reference block and text), and dropping them into an estimate's
// work type (one undo step, totals carried up).
#include "data/CopyBuffer.h"
#include "data/EstDoc.h"
#include "data/EstUndoBuf.h"
#include "detail/DetailDocument.h"
#include "detail/DetailTemplates.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/GridHost.h"
#include "detail/model/DetailCommandRules.h"
#include "detail/model/EstColumnData.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/MdiWorkspace.h"
#include "services/EditBuffers.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestServices.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

// Runs the ledger's view and an estimate's window in one process. The fixture builds a large
// master file and a small target file, opens the ledger through the pane template and moves its
// view into a plain widget. main opens that view once and publishes the fixture through g_bench;
// the benchmarks then share the view without testing it for null. For the drop, a runner takes the
// place of the mouse drag and hands the data straight to the target, and an undo puts the target
// back after each round.
struct Bench
{
    Bench()
    {
        services.paths.programFolder = QVX_KEY_TABLE_DIR;
        // Registers both templates, which openLedger and openEstimate later find by name. Inside
        // the loop pane is the flag and hides the widget member of that name.
        for (const bool pane : {false, true})
            services.templates.add(std::make_unique<framework::DocTemplate>(
                pane ? detail::kPaneTemplateName : detail::kDetailTemplateName,
                detail::DetailTemplateParts(services.services(), pane), services.prompter, &workspace));
        services.editBuffers.attach(undo, buffer);
        main.setCentralWidget(area);
        main.resize(1400, 900);
        main.show();
        pane.setLayout(new QVBoxLayout);
        pane.resize(900, 900);
        pane.show();
        settings::SysSetData settings;
        masterPath = services.folder.file("bench.QM2").string();
        settings.Est.WorkPath = masterPath;
        master = testsupport::BuildEstimate(masterPath, testsupport::LargeEstimateText(), settings.Est);
        estimatePath = services.folder.file("target.QV1").string();
        // The same settings object serves both builds, so the path has to be changed between them.
        settings.Est.WorkPath = estimatePath;
        estimate = testsupport::BuildEstimate(estimatePath, "W E\n  L e1 q=1 p=1000\nW F\n  L f1 q=1 p=1\n",
                                              settings.Est);
    }
    ~Bench()
    {
        // Reverses the move made in openLedger: the view returns to its frame before the documents
        // close, instead of staying a child of pane.
        if (ledger && ledger->GetParentFrame())
            ledger->GetParentFrame()->setWidget(ledger);
        services.templates.CloseAllDocuments();
        QApplication::processEvents();
        // Comes after the documents are closed, and before undo itself is destroyed as a member.
        services.editBuffers.detach(undo);
    }

    // The ledger's view on work type node, hosted in the pane's stand-in.
    CEstView* openLedger(const std::string& node)
    {
        services.detailRequests.push({masterPath, master.id(node), true, false});
        auto* document = dynamic_cast<detail::DetailDocument*>(
            services.templates.find(detail::kPaneTemplateName)->OpenDocumentFile(""));
        ledger = document ? document->view() : nullptr;
        if (!ledger)
            return nullptr;
        // The frame gives up the view before the layout below takes it as a child of pane.
        if (framework::ChildFrame* frame = ledger->GetParentFrame(); frame && frame->widget() == ledger)
            frame->setWidget(nullptr);
        pane.layout()->addWidget(ledger);
        ledger->show();
        // Lets the show and layout events run, so that the view has its size before positions are
        // asked for.
        QApplication::processEvents();
        return ledger;
    }
    CEstView* openEstimate(const std::string& node)
    {
        services.detailRequests.push({estimatePath, estimate.id(node), false, true});
        auto* document = dynamic_cast<detail::DetailDocument*>(
            services.templates.find(detail::kDetailTemplateName)->OpenDocumentFile(""));
        QApplication::processEvents();
        return document ? document->view() : nullptr;
    }

    static QPoint at(CEstView* view, int columnId, long line)
    {
        const int column = view->FindColumn(columnId);
        // Scrolling comes first because it moves the lines; the rectangle is read afterwards. A
        // column at x = 40 and a line at top = 60 give the point (43, 63).
        view->EnsureCellVisible(column, line);
        const detail::GridRect band = view->geometry().lineRect(line);
        return {view->geometry().columnX(column) + 3, band.top + 3};
    }
    static void selectLines(CEstView* view, long first, long last)
    {
        QWidget* grid = view->gridArea()->viewport();
        QTest::mouseClick(grid, Qt::LeftButton, {}, at(view, detail::kColClick, first));
        // The shift click extends the selection from the first click, both ends included: 0 and
        // 999 select 1,000 lines. Its point is computed after the first click, since at() may
        // scroll.
        QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, at(view, detail::kColClick, last));
    }

    testsupport::TestServices services;
    // undo and buffer are built from services, so services must stay declared above them.
    CEstUndoBuf undo{services.records, nullptr};
    estdata::CopyBuffer buffer{services.records, services.folder.path() / "work"};
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    framework::MdiWorkspace workspace{area};
    QWidget pane;
    std::string masterPath;
    std::string estimatePath;
    testsupport::BuiltEstimate master;
    testsupport::BuiltEstimate estimate;
    CEstView* ledger = nullptr;
};

// Made in main and gone before the application object.
Bench* g_bench = nullptr;

void LedgerSwitchesTo2000LineWorkTypeToFirstPaint(benchmark::State& state)
{
    CEstView* view = g_bench->ledger;
    // Two work types take turns, so each round loads a list other than the one on show.
    const long ids[] = {g_bench->master.id("T3"), g_bench->master.id("T4")};
    int next = 0;
    for (auto _ : state) {
        view->LoadLineList(ids[next]);
        view->gridArea()->viewport()->repaint();
        next = 1 - next;
    }
    state.counters["lines"] = static_cast<double>(view->lineCount());
}
BENCHMARK(LedgerSwitchesTo2000LineWorkTypeToFirstPaint)->Unit(benchmark::kMillisecond);

void LedgerCopies1000Lines(benchmark::State& state)
{
    CEstView* view = g_bench->ledger;
    // The benchmark before may have left either T3 or T4 loaded, depending on its number of
    // rounds.
    view->LoadLineList(g_bench->master.id("T3"));
    for (auto _ : state) {
        state.PauseTiming();
        // Selecting sends mouse clicks and may scroll, so it is done with the clock stopped.
        Bench::selectLines(view, 0, 999);
        state.ResumeTiming();
        view->onCommand(detail::cmd::LineCopy);
    }
}
BENCHMARK(LedgerCopies1000Lines)->Unit(benchmark::kMillisecond);

void LedgerDrops1000LinesIntoAnEstimateAsOneUndoStep(benchmark::State& state)
{
    CEstView* view = g_bench->ledger;
    view->LoadLineList(g_bench->master.id("T3"));
    CEstView* target = g_bench->openEstimate("E");
    if (!target) {
        state.SkipWithError("the estimate's window did not open");
        return;
    }
    // A real drag would wait for mouse events. This runner receives the dragged data and drops it
    // at once on the name cell of the target's first line.
    view->setDragRunner([target](QMimeData* data, Qt::DropActions) {
        const QPoint p = Bench::at(target, detail::kColName, 0);
        return static_cast<detail::GridHost&>(*target).DropLines(data, p, p, Qt::NoModifier);
    });
    for (auto _ : state) {
        state.PauseTiming();
        Bench::selectLines(view, 0, 999);
        state.ResumeTiming();
        view->StartLineDrag(1);
        state.PauseTiming();
        // Read before the undo, so the counter shows the target with the dropped lines in it.
        state.counters["lines after"] = static_cast<double>(target->lineCount());
        // One call takes back one step, so this relies on the drop being a single step; otherwise
        // lines would pile up from round to round.
        g_bench->undo.Undo(target->estDoc()->GetFileItemSet(), g_bench->estimatePath, "_ALL");
        // Undo worked on the file's item set, so the views are told of the change before the next
        // drop.
        target->GetDocument()->UpdateAllViews(nullptr, 0x10);
        state.ResumeTiming();
    }
}
BENCHMARK(LedgerDrops1000LinesIntoAnEstimateAsOneUndoStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestEnvironment environment;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt picks its platform plugin in this constructor, so the variable has to be set by now.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        // The inner scope destroys the fixture's widgets while the application object still
        // exists, also on the early return.
        Bench bench;
        g_bench = &bench;
        // The one test of the ledger for all benchmarks; without a view none of them runs.
        if (!bench.openLedger("T0"))
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        g_bench = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
