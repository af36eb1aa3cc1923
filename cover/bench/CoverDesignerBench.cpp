// Speed of the layout designer on a master of 300 items on A4 (cover/model/bench/BenchCover.h), offscreen
// in a maximised window: opening the master to its first paint, painting the whole view, and one step
// of the mouse while a group of about 50 items is dragged (the outlines follow the grid).
#include "cover/CoverTemplates.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiView.h"
#include "cover/model/bench/BenchCover.h"
#include "data/SeedFiles.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/MdiWorkspace.h"
#include "print/model/FormDatabase.h"
#include "services/CoverWindow.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestServices.h"
#include "testsupport/WindowBench.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QScrollBar>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// Sets up one main window with a form database and its design master, and times the layout view on
// it. Every benchmark gets the shared fixture from bench(), asks open() for a view and drives it
// directly through its viewport. The constructor has to finish first: open() finds its template by
// the key registered there and loads the master made there. closeAll() ends a full run, so that
// the next open() does not meet an earlier window.
struct Bench
{
    Bench()
    {
        std::filesystem::create_directories(services.paths.dataFolder);
        formDb = print::FormDatabasePath(services.records).string();
        estdata::CreateFromSeed(formDb, "FormMst.sql");
        coverbench::MakeDesignMaster(services.records, services.prompter, formDb);
        services.templates.add(std::make_unique<framework::DocTemplate>(
            services::CoverWindow::kMasterTemplate, cover::CoverTemplateParts(services.services()),
            services.prompter, &workspace));
        main.setCentralWidget(area);
        main.resize(1400, 900);
        main.show();
    }

    cover::CHyosiView* open()
    {
        framework::Document* document =
            services.templates.find(services::CoverWindow::kMasterTemplate)->OpenDocumentFile("");
        // The cast gives null both for no window and for a window of another class, so the one
        // test below covers both.
        auto* window = dynamic_cast<cover::CHyosiFrame*>(services::CoverWindowOf(document));
        if (!window)
            return nullptr;
        window->openCover(formDb, coverbench::kDesignMaster, 1, 0);
        window->showMaximized();
        return window->layoutView();
    }

    ~Bench() { closeAll(); }

    void closeAll()
    {
        services.templates.CloseAllDocuments();
        // Handles the events that closing posted, so they do not fall into the next timed pass.
        QApplication::processEvents();
    }

    testsupport::TestServices services;
    QMainWindow main;
    // Belongs to main once it is the central widget. It has to be declared before workspace, which
    // is built with it.
    QMdiArea* area = new QMdiArea;
    framework::MdiWorkspace workspace{area};
    std::string formDb;
};

Bench& bench()
{
    return testsupport::WindowBench<Bench>::fixture();
}

void OpenMasterOf300ItemsToTheFirstPaint(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        cover::CHyosiView* view = b.open();
        if (!view) {
            state.SkipWithError("the window did not open");
            return;
        }
        // repaint() paints before it returns; update() would only queue the work and leave it out
        // of the time.
        view->viewport()->repaint();
        // Closing is kept out of the time, but each pass needs it to start with no document open.
        state.PauseTiming();
        state.counters["items"] = static_cast<double>(view->designLayout().items.size());
        b.closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenMasterOf300ItemsToTheFirstPaint)->Unit(benchmark::kMillisecond);

void PaintTheWholeView(benchmark::State& state)
{
    Bench& b = bench();
    cover::CHyosiView* view = b.open();
    QApplication::processEvents();
    for (auto _ : state)
        view->viewport()->repaint();
    state.counters["width"] = view->viewport()->width();
    state.counters["height"] = view->viewport()->height();
    b.closeAll();
}
BENCHMARK(PaintTheWholeView)->Unit(benchmark::kMillisecond);

void DragAGroupOneStep(benchmark::State& state)
{
    Bench& b = bench();
    cover::CHyosiView* view = b.open();
    QApplication::processEvents();
    QWidget* port = view->viewport();
    // The band over the upper part of the page catches about 50 items.
    const QPoint from = view->toDevice(cover::LayoutPoint{100, -100});
    // y is up, so this corner is the lower right one: the band is 11700 wide and 2800 high.
    const QPoint to = view->toDevice(cover::LayoutPoint{11800, -2900});
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QTest::mouseMove(port, to);
    QTest::mouseRelease(port, Qt::LeftButton, {}, to);
    const std::vector<int> group = view->groupItems();
    const cover::HCtrlData* member = group.empty() ? nullptr : view->findItem(group.front());
    if (!member) {
        state.SkipWithError("the band caught nothing");
        return;
    }
    // The press has to land on a member of the group, since it is to pick the group up and not
    // start a new band.
    const QPoint grab = view->toDevice(view->itemRect(*member)).center();
    QTest::mousePress(port, Qt::LeftButton, {}, grab);
    int step = 0;
    for (auto _ : state) {
        // The x offset runs from 10 to 49 and starts again (step 39 gives 49, step 40 gives 10),
        // so no move repeats the position before it.
        QTest::mouseMove(port, grab + QPoint(10 + (step++ % 40), 7));
        port->repaint();
    }
    QTest::mouseRelease(port, Qt::LeftButton, {}, grab);
    state.counters["group"] = static_cast<double>(group.size());
    b.closeAll();
}
BENCHMARK(DragAGroupOneStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return testsupport::WindowBench<Bench>::run(argc, argv);
}
