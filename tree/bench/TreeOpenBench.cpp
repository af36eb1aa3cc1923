// Speed of opening an estimate into its tree window beside the floor of SQLite and a tree view: the
// document's open (its checks of the file, the settings) and the view's populated tree, as the tree
// template makes them, on the building estimate of about 20,000 lines (2,000 work types) and of about
// 100,000 (10,000 work types). The floor opens the same file, reads the header and every work type
// with the sums its line keeps in one statement, and shows them in a QTreeView of a
// QStandardItemModel with the same rows and texts, expanded where the file says.
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/SideBySide.h"
#include "testsupport/TestServices.h"
#include "testsupport/WindowBench.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeFrame.h"
#include "tree/EstTreeView.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <vector>

namespace {

// Times two ways from a file path to a filled tree. Each shape's file is built once, on first use
// and before any clock starts, and both timed lambdas then read that same path. One goes through
// the document template, which makes document, view and frame from factories sharing one set of
// services, and closes them after its clock has stopped. The other runs two SQL statements, groups
// the rows by parent and builds the items recursively from the top work type. Each lambda returns
// its own seconds, and RunSideBySide receives the pair.
enum class Shape { Building, Building100k };

struct Bench
{
    Bench() : trees("EstTree", parts(), services.prompter) {}
    ~Bench() { closeAll(); }

    framework::DocTemplate::Parts parts()
    {
        framework::DocTemplate::Parts p;
        // The factories capture this and reach services only when called, so the fixture must stay
        // at its address for as long as the template can open documents.
        p.document = [this] { return std::make_unique<CEstTreeDoc>(services.services()); };
        p.view = [this]() -> framework::View* { return new CEstTreeView(services.services()); };
        p.frame = []() -> framework::ChildFrame* { return new CEstTreeFrame; };
        return p;
    }

    // The work copy of the estimate of the shape, made once.
    const std::string& file(Shape shape)
    {
        // operator[] inserts an empty path on first use, which marks the file as not built yet.
        // References into a std::map survive later insertions, so the returned path stays valid
        // when the other shape is added.
        std::string& path = paths[shape];
        if (path.empty()) {
            path = services.folder
                       .file(shape == Shape::Building ? "5f_1_0_building.QV1" : "5f_1_0_building100k.QV1")
                       .string();
            testsupport::BuildEstimate(path,
                                       testsupport::BuildingEstimateText(shape == Shape::Building ? 8 : 40));
        }
        return path;
    }

    CEstTreeDoc* open(const std::string& path)
    {
        framework::OpenContext context;
        context.shownPath = services.folder.file("building.QV1").string();
        return dynamic_cast<CEstTreeDoc*>(trees.OpenDocumentFile(path, context, false));
    }

    void closeAll()
    {
        trees.CloseAllDocuments();
        // Objects waiting on deleteLater are destroyed here, not at some later turn of the event
        // loop that could fall into the next timed run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Must stay declared before trees: members are constructed in declaration order, and the
    // constructor of trees already takes services.prompter.
    testsupport::TestServices services;
    framework::DocTemplate trees;
    std::map<Shape, std::string> paths;
};

Bench& bench()
{
    return testsupport::WindowBench<Bench>::fixture();
}

// The floor's rows: a work type with the sums its line keeps.
struct FloorRow
{
    long id = 0;
    QString name;
    qint64 amount1 = 0;
    qint64 amount2 = 0;
    bool expanded = false;
};

QString floorAmount(qint64 units)
{
    // Amounts are stored in ten-thousandths, so 12345000 units become 1234.5 and are shown without
    // decimals or separators.
    return QStringLiteral("¥") + QString::number(static_cast<double>(units) / 10000.0, 'f', 0);
}

// Appends the rows filed under id to parent and recurses into each. The parent item takes
// ownership of the new items, while expanded only collects pointers for the later expand calls.
void addFloorRows(QStandardItem* parent, long id, const std::map<long, std::vector<FloorRow>>& rows,
                  std::vector<QStandardItem*>& expanded)
{
    const auto it = rows.find(id);
    if (it == rows.end())
        return;
    for (const FloorRow& row : it->second) {
        auto* name = new QStandardItem(row.name);
        parent->appendRow(
            {name, new QStandardItem(floorAmount(row.amount1)), new QStandardItem(floorAmount(row.amount2))});
        if (row.expanded)
            expanded.push_back(name);
        addFloorRows(name, row.id, rows, expanded);
    }
}

void OpenEstimateToItsTree(benchmark::State& state, Shape shape)
{
    Bench& b = bench();
    const std::string& path = b.file(shape);
    long nodes = 0;
    const testsupport::TimedRun open = [&] {
        CEstTreeDoc* document = nullptr;
        const double seconds = testsupport::TimeOf([&] { document = b.open(path); });
        if (!document) {
            state.SkipWithError("the estimate did not open");
            return seconds;
        }
        // Outside TimeOf, so tearing down the windows does not count, and the next run opens the
        // file afresh.
        b.closeAll();
        return seconds;
    };
    const testsupport::TimedRun floor = [&] {
        // Declared outside the timed lambda, so their destruction is not measured either.
        QStandardItemModel model;
        QTreeView view;
        const double seconds = testsupport::TimeOf([&] {
            auto db = platform::db::Database::open(path);
            auto header = db->prepare("SELECT Code, Name FROM EstData LIMIT 1");
            QString top;
            if (header.step())
                top = QString::fromStdString("[" + header.columnText(0) + "] " + header.columnText(1));
            header.reset();
            // Children are grouped by UpperID and linked only after the whole read, so a child may
            // arrive before its parent. The ORDER BY keeps siblings in Order1 order within each
            // vector.
            std::map<long, std::vector<FloorRow>> rows;
            auto select =
                db->prepare("SELECT t.KosyuID, t.UpperID, t.Name1, t.Name2, t.Flags, e.Tanka1, e.Tanka2"
                            " FROM TreeData t LEFT JOIN EstItem e ON e.ListID = t.KosyuID"
                            " ORDER BY t.UpperID, t.Order1");
            long topId = 0;
            bool topExpanded = false;
            while (select.step()) {
                FloorRow row;
                row.id = static_cast<long>(select.columnInt64(0));
                const long upper = static_cast<long>(select.columnInt64(1));
                row.expanded = (select.columnInt64(4) & 1) != 0;
                // UpperID 0 is the top work type. It is not filed in rows because its item takes
                // its text from the header; only its id and expand bit are needed.
                if (upper == 0) {
                    topId = row.id;
                    topExpanded = row.expanded;
                    continue;
                }
                row.name = QString::fromStdString(select.columnText(2) + " " + select.columnText(3));
                row.amount1 = select.columnInt64(5);
                row.amount2 = select.columnInt64(6);
                rows[upper].push_back(std::move(row));
            }
            select.reset();
            auto* topItem = new QStandardItem(top);
            model.appendRow({new QStandardItem(QStringLiteral("概要"))});
            model.appendRow({new QStandardItem(QStringLiteral("[表紙]"))});
            model.appendRow(topItem);
            std::vector<QStandardItem*> expanded;
            if (topExpanded)
                expanded.push_back(topItem);
            addFloorRows(topItem, topId, rows, expanded);
            view.setModel(&model);
            // Expanding has to follow setModel, since a view keeps expand state only for indexes
            // of its current model.
            for (QStandardItem* item : expanded)
                view.expand(item->index());
        });
        nodes = static_cast<long>(model.rowCount());
        return seconds;
    };
    testsupport::RunSideBySide(state, open, floor);
    benchmark::DoNotOptimize(nodes);
}
// The lambdas take their own seconds, so manual time is used in place of the time of the whole
// loop, which would include the closing.
BENCHMARK_CAPTURE(OpenEstimateToItsTree, building, Shape::Building)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_CAPTURE(OpenEstimateToItsTree, building100k, Shape::Building100k)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4);

} // namespace

int main(int argc, char** argv)
{
    return testsupport::WindowBench<Bench>::run(argc, argv);
}
