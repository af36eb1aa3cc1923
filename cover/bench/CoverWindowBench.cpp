// Speed of the cover window on the estimate of the engine benchmarks (about 20,000 lines in 8 levels)
// with a cover of 120 items, offscreen: opening the window as the tree opens it, to the list form
// painted (the master's layout with the estimate's values, the linked texts, the band's amounts, the
// grid and the editor).
#include "cover/CoverTemplates.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiInpView.h"
#include "cover/model/bench/BenchCover.h"
#include "data/SeedFiles.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/MdiWorkspace.h"
#include "framework/View.h"
#include "print/model/FormDatabase.h"
#include "services/CoverWindow.h"
#include "services/EstimateWindow.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestServices.h"
#include "testsupport/WindowBench.h"
#include "widgets/MSFlexGrid.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The estimate's tree window as the cover window reaches it: the file's settings.
struct TreeStandIn : framework::View, services::EstimateWindow
{
    // This and the next three overrides do no work: no window opens, no tree is rebuilt and no
    // print runs, so none of that enters the measured time.
    bool openWorkTypeWindow(long, framework::WindowOpen) override { return false; }
    bool rebuildTree() override { return false; }
    bool printBusy() const override { return false; }
    void printWorkType(long, framework::View*, int, bool) override {}
    // Gives the address of the member itself, so the settings filled in by the Bench constructor
    // are the ones read here, and they last as long as this view.
    settings::EstSetData* estimateSettings() override { return &settings; }
    settings::EstSetData settings;
};

// The fixture for opening a cover from an estimate. Besides the databases and the template it
// needs a tree window registered under the estimate's path, through which the cover window gets
// the estimate's settings.
struct Bench
{
    Bench()
    {
        std::filesystem::create_directories(services.paths.dataFolder);
        formDb = print::FormDatabasePath(services.records).string();
        estdata::CreateFromSeed(formDb, "FormMst.sql");
        path = services.folder.file("bench.QV1").string();
        // Set before the estimate is built, because BuildEstimate is given these same settings.
        tree->settings.WorkPath = path;
        tree->settings.PrintParam.PrtTax = 1;
        testsupport::BuildEstimate(path, testsupport::LargeEstimateText(), tree->settings);
        // The frame gets its view before it is registered, so whoever finds the frame by its key
        // also finds the settings.
        treeFrame->setView(tree);
        // The key holds the same path that open() passes to openCover(), and the entry has to be
        // there before the first open().
        services.windowMap.AddWindowEntry(path, services::WindowKey::Tree(), treeFrame);
        // Comes after the seed and the estimate, since the cover is made from both files.
        makeCover();
        services.templates.add(std::make_unique<framework::DocTemplate>(
            services::CoverWindow::kEstimateTemplate, cover::CoverTemplateParts(services.services()),
            services.prompter, &workspace));
        main.setCentralWidget(area);
        main.resize(1400, 900);
        main.show();
    }

    void makeCover() { coverbench::MakeBenchCover(services.records, services.prompter, formDb, path); }

    cover::CHyosiInpView* open()
    {
        framework::Document* document =
            services.templates.find(services::CoverWindow::kEstimateTemplate)->OpenDocumentFile("");
        auto* window = dynamic_cast<cover::CHyosiFrame*>(services::CoverWindowOf(document));
        if (!window)
            return nullptr;
        window->openCover(path, coverbench::kCoverName, 0, 0);
        // The view is the window's own; the benchmark reads its row count before closeAll() and
        // does not use it afterwards.
        return window->inputView();
    }

    ~Bench() { closeAll(); }

    void closeAll()
    {
        services.templates.CloseAllDocuments();
        QApplication::processEvents();
    }

    testsupport::TestServices services;
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    framework::MdiWorkspace workspace{area};
    framework::ChildFrame* treeFrame = new framework::ChildFrame;
    TreeStandIn* tree = new TreeStandIn;
    std::string path, formDb;
};

Bench& bench()
{
    return testsupport::WindowBench<Bench>::fixture();
}

void OpenCoverOf120ItemsToThePaintedListForm(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        cover::CHyosiInpView* view = b.open();
        if (!view) {
            // SkipWithError() only marks the run as failed and does not leave the function, hence
            // the return.
            state.SkipWithError("the window did not open");
            return;
        }
        // window() is the top-level widget around the view, so this paints the frame, the band,
        // the grid and the editor together, and does so before it returns.
        view->window()->repaint();
        // Reading the row count and closing the document stay out of the time.
        state.PauseTiming();
        state.counters["rows"] = static_cast<double>(view->inputRows());
        b.closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenCoverOf120ItemsToThePaintedListForm)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return testsupport::WindowBench<Bench>::run(argc, argv);
}
