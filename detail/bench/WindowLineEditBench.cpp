// The detail window's line commands of 1,000 lines as its view runs them (undo step, edit, commit, the
// step's edited image, the lists read again) in a building estimate of about 20,000 and of about
// 100,000 lines, each beside its floor: the same rows written by raw SQL and committed, plus the one
// copy of the file's lines into the undo database that a whole-table undo step cannot do without. A
// program of its own: the 100,000-line files take most of the time a benchmark program may have in
// the checks.
#include "data/SeedFiles.h"
#include "detail/bench/LineEditBenchHost.h"
#include "detail/model/LineClipboard.h"
#include "detail/model/LineOperations.h"
#include "platform/db/Database.h"
#include "platform/db/SqlNames.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/SideBySide.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <span>

namespace {

using Bench = LineEditBenchHost;

enum class WindowEdit { Paste, MasterPaste, Erase, Move };

// A building estimate with an empty work type and one of 1,000 lines first (so that nearly every line
// of the file follows theirs in the whole-file set's order), opened as the detail window keeps it, and
// a master with a work type of 1,000 lines copied from its pane.
struct WindowFile
{
    explicit WindowFile(int trades)
    {
        path = bench.dir.file("window.qvl").string();
        bench.settings.Est.WorkPath = path;
        built =
            testsupport::BuildEstimate(path,
                                       "W Empty\nW Thousand\n" + testsupport::BenchLines("  ", "t", 1000) +
                                           testsupport::BuildingEstimateText(trades),
                                       bench.settings.Est);
        lines = static_cast<long>(
            platform::db::Database::open(path)->queryValue("SELECT count(*) FROM EstItem")->toInt64());
        for (int i = 0; i < 1000; ++i)
            text += "名称" + std::to_string(i) + "\t摘要\t" + std::to_string(1 + i % 9) + "\t式\t1,2" +
                    std::to_string(i % 10) + "0\t\r\n";

        masterPath = bench.dir.file("master.QM2").string();
        bench.settings.Est.WorkPath = masterPath;
        master = testsupport::BuildEstimate(masterPath, "W M\n" + testsupport::BenchLines("  ", "m", 1000),
                                            bench.settings.Est);
        auto masterDoc = bench.open(masterPath, master.id("M"));
        block =
            detail::LineClipboard(*masterDoc, bench.settings.Est).Copy(bench.buffer, 0, 999, true, {})->block;
        bench.settings.Est.WorkPath = path;
    }

    std::unique_ptr<CEstDoc> open(const std::string& node) { return bench.open(path, built.id(node)); }

    Bench bench;
    std::string path;
    testsupport::BuiltEstimate built;
    long lines = 0;
    std::string text;
    std::string masterPath;
    testsupport::BuiltEstimate master;
    std::vector<std::uint8_t> block;
};

WindowFile& windowFile(int trades)
{
    static std::map<int, std::unique_ptr<WindowFile>> made;
    std::unique_ptr<WindowFile>& file = made[trades];
    if (!file)
        file = std::make_unique<WindowFile>(trades);
    return *file;
}

// The floor of an edit: on a copy of the file, the rows the edit leaves in its work type written by
// one prepared statement (INSERT for the pastes, UPDATE by ListID for the erase and the move) and
// committed, then the file's EstItem copied by one SQL statement into an attached database made as the
// undo store makes its own (from the estimate template, no sync, journal in memory), as a step does.
class EditFloor
{
public:
    EditFloor(WindowFile& f, long node, bool inserts,
              const std::vector<std::vector<platform::db::Value>>& rows,
              const std::vector<std::string>& columns)
        : m_node(node), m_inserts(inserts), m_rows(rows)
    {
        const std::string copyPath = f.bench.dir.file("floor.qvl").string();
        platform::db::Database::open(f.path)->copyTo(copyPath);
        m_db = platform::db::Database::open(copyPath);
        m_undoPath = f.bench.dir.file("floor-undo.db");
        estdata::CreateFromSeed(m_undoPath, "EstData.sql", true);
        std::string names, placeholders, sets;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            names += (i ? ", " : "") + columns[i];
            placeholders += (i ? ", ?" : "?") + std::to_string(i + 1);
            if (i > 0)
                sets += (i > 1 ? ", " : "") + columns[i] + " = ?" + std::to_string(i + 1);
        }
        // columns[0] is ListID: an insert leaves it to the counter, an update finds the row by it.
        m_write = inserts
                      ? m_db->prepare("INSERT INTO EstItem (" + names.substr(names.find(',') + 2) +
                                      ") VALUES (" + placeholders.substr(0, placeholders.rfind(',')) + ")")
                      : m_db->prepare("UPDATE EstItem SET " + sets + " WHERE ListID = ?1");
        auto select = m_db->prepare("SELECT " + names + " FROM EstItem WHERE UpperID = ?1 ORDER BY Order1");
        select.bindAll({platform::db::Value(static_cast<std::int64_t>(node))});
        while (select.step()) {
            std::vector<platform::db::Value> row;
            for (int c = 0; c < select.columnCount(); ++c)
                row.push_back(select.column(c));
            m_before.push_back(std::move(row));
        }
        select.reset();
        const auto definition = m_db->queryValue("SELECT sql FROM sqlite_master WHERE name = 'EstItem'");
        m_definition = definition->asText().substr(definition->asText().find('('));
    }

    double run()
    {
        const double seconds = testsupport::TimeOf([&] {
            m_db->BeginTrans();
            for (const auto& row : m_rows) {
                if (m_inserts)
                    m_write.bindAll(std::span(row).subspan(1));
                else
                    m_write.bindAll(row);
                m_write.run();
                m_write.reset();
            }
            m_db->CommitTrans();
            m_db->attach(m_undoPath, "qvx_undo");
            m_db->execute("PRAGMA qvx_undo.synchronous = OFF");
            m_db->execute("PRAGMA qvx_undo.journal_mode = MEMORY");
            m_db->BeginTrans();
            m_db->execute("CREATE TABLE qvx_undo.EstItem_1 " + m_definition);
            m_db->execute("INSERT INTO qvx_undo.EstItem_1 SELECT * FROM main.EstItem");
            m_db->CommitTrans();
            m_db->detach("qvx_undo");
        });
        // Back to where it was.
        m_db->attach(m_undoPath, "qvx_undo");
        m_db->execute("DROP TABLE qvx_undo.EstItem_1");
        m_db->detach("qvx_undo");
        m_db->BeginTrans();
        if (m_inserts) {
            m_db->execute("DELETE FROM EstItem WHERE UpperID = ?1", {static_cast<std::int64_t>(m_node)});
        } else {
            for (const auto& row : m_before) {
                m_write.bindAll(row);
                m_write.run();
                m_write.reset();
            }
        }
        m_db->CommitTrans();
        return seconds;
    }

private:
    long m_node;
    bool m_inserts;
    std::vector<std::vector<platform::db::Value>> m_rows;
    std::vector<std::vector<platform::db::Value>> m_before;
    std::shared_ptr<platform::db::Database> m_db;
    std::filesystem::path m_undoPath;
    std::string m_definition;
    platform::db::Statement m_write;
};

void WindowLineEditBesideFloor(benchmark::State& state, WindowEdit edit, int trades)
{
    WindowFile& f = windowFile(trades);
    const bool paste = edit == WindowEdit::Paste || edit == WindowEdit::MasterPaste;
    const std::string node = paste ? "Empty" : "Thousand";
    auto doc = f.open(node);
    const auto apply = [&] {
        switch (edit) {
        case WindowEdit::Paste:
            return detail::LineClipboard(*doc, f.bench.settings.Est)
                .PasteText(f.text, 0, 0, detail::kUndoLinePaste);
        case WindowEdit::MasterPaste:
            return detail::LineClipboard(*doc, f.bench.settings.Est)
                .PasteBlock(f.block, 0, 0, detail::kUndoLinePaste);
        case WindowEdit::Erase:
            return detail::LineOperations(*doc).Erase(0, 999);
        case WindowEdit::Move:
            break;
        }
        return detail::LineOperations(*doc).Move(0, 499, 1000);
    };
    const auto undo = [&] {
        f.bench.undo.Undo(doc->GetFileItemSet(), f.path, "_ALL");
        doc->RequeryAll();
        f.bench.host.m_notices.clear();
    };

    // The rows the edit leaves in its work type, for the floor to write.
    std::vector<std::string> columns{platform::db::quotedName("ListID")};
    for (const platform::db::ColumnInfo& column : doc->GetFileItemSet()->database()->columns("EstItem"))
        if (column.name != "ListID")
            columns.push_back(platform::db::quotedName(column.name));
    std::string names;
    for (std::size_t i = 0; i < columns.size(); ++i)
        names += (i ? ", " : "") + columns[i];
    if (!apply().committed) {
        state.SkipWithError("the edit failed");
        return;
    }
    std::vector<std::vector<platform::db::Value>> rows;
    {
        auto select = doc->GetFileItemSet()->database()->prepare(
            "SELECT " + names + " FROM EstItem WHERE UpperID = ?1 ORDER BY Order1");
        select.bindAll({platform::db::Value(static_cast<std::int64_t>(f.built.id(node)))});
        while (select.step()) {
            std::vector<platform::db::Value> row;
            for (int c = 0; c < select.columnCount(); ++c)
                row.push_back(select.column(c));
            rows.push_back(std::move(row));
        }
        select.reset();
    }
    undo();
    EditFloor floor(f, f.built.id(node), paste, rows, columns);

    bool failed = false;
    const testsupport::TimedRun operation = [&] {
        bool ok = false;
        const double seconds = testsupport::TimeOf([&] { ok = apply().committed; });
        failed = failed || !ok;
        undo();
        return seconds;
    };
    const testsupport::TimedRun raw = [&] { return floor.run(); };
    testsupport::RunSideBySide(state, operation, raw);
    if (failed)
        state.SkipWithError("the edit failed");
    state.counters["lines"] = static_cast<double>(f.lines);
    state.counters["rows"] = static_cast<double>(rows.size());
}

BENCHMARK_CAPTURE(WindowLineEditBesideFloor, paste_building, WindowEdit::Paste, 8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);
BENCHMARK_CAPTURE(WindowLineEditBesideFloor, paste_building100k, WindowEdit::Paste, 40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.5);
BENCHMARK_CAPTURE(WindowLineEditBesideFloor, masterPaste_building, WindowEdit::MasterPaste, 8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);
BENCHMARK_CAPTURE(WindowLineEditBesideFloor, masterPaste_building100k, WindowEdit::MasterPaste, 40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.5);
BENCHMARK_CAPTURE(WindowLineEditBesideFloor, erase_building, WindowEdit::Erase, 8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);
BENCHMARK_CAPTURE(WindowLineEditBesideFloor, erase_building100k, WindowEdit::Erase, 40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.5);
BENCHMARK_CAPTURE(WindowLineEditBesideFloor, move_building, WindowEdit::Move, 8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);
BENCHMARK_CAPTURE(WindowLineEditBesideFloor, move_building100k, WindowEdit::Move, 40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.5);

} // namespace

BENCHMARK_MAIN();
