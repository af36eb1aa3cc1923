// Speed of the cover window on the estimate of the engine benchmarks (about 20,000 lines in 8 levels)
// with a cover of 120 items, offscreen: opening the window as the tree opens it, to the list form
// painted (the master's layout with the estimate's values, the linked texts, the band's amounts, the
// grid and the editor).
#include "cover/CoverTemplates.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiInpView.h"
#include "cover/model/CoverLayoutRepository.h"
#include "cover/model/CoverMasters.h"
#include "cover/model/HyosiTablSet.h"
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
#include "widgets/MSFlexGrid.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kMasterRow = "見積書表紙_B5_横";

// The estimate's tree window as the cover window reaches it: the file's settings.
struct TreeStandIn : framework::View, services::EstimateWindow
{
    bool openWorkTypeWindow(long, framework::WindowOpen) override { return false; }
    bool rebuildTree() override { return false; }
    bool printBusy() const override { return false; }
    void printWorkType(long, framework::View*, int, bool) override {}
    settings::EstSetData* estimateSettings() override { return &settings; }
    settings::EstSetData settings;
};

struct Bench
{
    Bench()
    {
        std::filesystem::create_directories(services.paths.dataFolder);
        formDb = print::FormDatabasePath(services.records).string();
        estdata::CreateFromSeed(formDb, "FormMst.sql");
        path = services.folder.file("bench.QV1").string();
        tree->settings.WorkPath = path;
        tree->settings.PrintParam.PrtTax = 1;
        testsupport::BuildEstimate(path, testsupport::LargeEstimateText(), tree->settings);
        treeFrame->setView(tree);
        services.windowMap.AddWindowEntry(path, services::WindowKey::Tree(), treeFrame);
        makeCover();
        services.templates.add(std::make_unique<framework::DocTemplate>(
            services::CoverWindow::kEstimateTemplate, cover::CoverTemplateParts(services.services()),
            services.prompter, &workspace));
        main.setCentralWidget(area);
        main.resize(1400, 900);
        main.show();
    }

    // The master grows to 120 items as the layout view would save it (input items, some linked, and
    // linked texts); the cover is made from it as the tree makes covers.
    void makeCover()
    {
        cover::CoverLayoutRepository repository(services.records, services.prompter, formDb);
        cover::CoverLayout master = repository.LoadStoredLayout(formDb, kMasterRow);
        int order = 2;
        for (int n = 0; master.items.size() < 120; ++n) {
            cover::HCtrlData item;
            item.m_Type = n % 3 == 2 ? 0 : 1;
            item.m_Name = item.m_Type == 1 ? "入力" + std::to_string(n) : std::string();
            item.m_Order = item.m_Type == 1 ? ++order : -1;
            item.m_ItemNo = 200 + n;
            item.m_StrLength = 40;
            item.m_LinkItemNo = n % 5 == 0 ? 1 + n % 21 : 0;
            item.m_LinkMode = item.m_LinkItemNo != 0 ? 2 + n % 2 : 0;
            item.m_Mask = n % 4 == 0 ? "?様" : "";
            master.items.push_back(item);
        }
        repository.SaveLayout(formDb, master);
        cover::CHyosiTablSet source(services.records);
        source.OpenFile(formDb);
        source.FindName(kMasterRow);
        cover::CHyosiTablSet own(services.records);
        own.OpenFile(path);
        own.AddNew();
        own.m_HyosiName = "表紙1";
        own.m_MstPath = "見積書表紙";
        own.m_Type = source.m_Type;
        own.m_PaperSize = source.m_PaperSize;
        own.m_Orientation = source.m_Orientation;
        own.Update();
        own.FindName("表紙1");
        cover::CopyCoverCells(services.records, formDb, source.m_TableID, path, own.m_TableID);
    }

    cover::CHyosiInpView* open()
    {
        framework::Document* document =
            services.templates.find(services::CoverWindow::kEstimateTemplate)->OpenDocumentFile("");
        auto* window = dynamic_cast<cover::CHyosiFrame*>(services::CoverWindowOf(document));
        if (!window)
            return nullptr;
        window->openCover(path, "表紙1", 0, 0);
        return window->inputView();
    }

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
    static Bench b;
    return b;
}

void OpenCoverOf120ItemsToThePaintedListForm(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        cover::CHyosiInpView* view = b.open();
        if (!view) {
            state.SkipWithError("the window did not open");
            return;
        }
        view->window()->repaint();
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
    testsupport::TestEnvironment environment;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
