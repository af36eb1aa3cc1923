// The consistency steps of a repair: lost work types made again, lists numbered again, totals
// computed again.
#include "files/model/RepairedFile.h"

#include "data/CalcException.h"
#include "data/CaptionSetSource.h"
#include "data/EngineServices.h"
#include "data/EstLineEngine.h"
#include "data/EstSettingsFile.h"
#include "data/FileTotals.h"
#include "data/LineMarkTable.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "settings/SysSetData.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace files {

namespace {

using platform::db::Value;

constexpr std::int64_t kOne = 10000; // a quantity of 1 in ten-thousandths
// Stored as the number 32 in KakeFlag1 and KakeFlag2 of a line made again.
constexpr int kBlankCategory = ' ';

// What a work type's tree row says of it.
struct TreeRow
{
    std::string code;
    std::string name1;
    std::string name2;
    std::int64_t upper = 0;
    // Empty when the tree row holds NULL; the line then goes to the end of its parent's list.
    std::optional<std::int64_t> order1;
    std::int64_t lineFlag1 = 0;
};

// Joins the two names for the report of what was restored; the stored names keep their spaces. "
// A " and " B" give "A B", and a name of nothing but spaces drops out without leaving a separator.
std::string trimmedName(const std::string& name1, const std::string& name2)
{
    const auto trim = [](const std::string& s) {
        const auto first = s.find_first_not_of(' ');
        return first == std::string::npos ? std::string()
                                          : s.substr(first, s.find_last_not_of(' ') - first + 1);
    };
    const std::string a = trim(name1);
    const std::string b = trim(name2);
    return a.empty() ? b : b.empty() ? a : a + " " + b;
}

} // namespace

// The path is kept beside the connection because sumTotals needs it to load the file's settings.
// The steps build on each other: restoreWorkTypes may give a line a position that is already
// taken, renumberLists then makes the positions unique, and both collect in m_changedLists the
// parents whose lists sumTotals settles.
RepairedFile::RepairedFile(const std::filesystem::path& path)
    : m_path(path), m_db(platform::db::Database::open(path))
{
}

RepairedFile::~RepairedFile() = default;

// Works out all parents in memory first, then writes in one transaction: the missing lines, the
// missing tree rows, and last the tree rows' parents. A line comes back under its old ListID, so
// the lines that name it as UpperID belong to it again without being touched.
RepairedFile::Restored RepairedFile::restoreWorkTypes(const settings::SysSetData& live)
{
    platform::db::Database& db = *m_db;
    // The file must already have a line with Code '_Top', since the result is used without a test
    // for none. Of several, the one with the lowest ListID counts.
    const std::int64_t top =
        db.queryValue("SELECT ListID FROM EstItem WHERE Code = '_Top' ORDER BY ListID LIMIT 1")->toInt64();

    // The ids that lines or tree rows name as a work type but no line has.
    std::set<std::int64_t> missing;
    {
        // Both tables are asked, because a lost work type may be known from its remaining details,
        // from its tree row, or from both; UNION gives such an id once. Tree rows with UpperID 0
        // are left out here, as in the updates of TreeData below.
        auto st = db.prepare(
            "SELECT UpperID FROM EstItem WHERE UpperID IS NOT NULL AND UpperID > 0"
            " AND UpperID NOT IN (SELECT ListID FROM EstItem)"
            " UNION SELECT KosyuID FROM TreeData WHERE KosyuID IS NOT NULL AND KosyuID > 0 AND UpperID <> 0"
            " AND KosyuID NOT IN (SELECT ListID FROM EstItem)");
        while (st.step())
            missing.insert(st.columnInt64(0));
    }
    std::map<std::int64_t, TreeRow> trees;
    for (const std::int64_t id : missing) {
        auto st = db.prepare("SELECT Code, Name1, Name2, UpperID, Order1, LineFlag1 FROM TreeData"
                             " WHERE KosyuID = ?1 ORDER BY ListID LIMIT 1");
        st.bindAll({Value(id)});
        // An id without a tree row gets no entry in trees; it later stands under the top with a
        // made-up name.
        if (!st.step())
            continue;
        TreeRow row;
        row.code = st.columnText(0);
        row.name1 = st.columnText(1);
        row.name2 = st.columnText(2);
        row.upper = st.isNull(3) ? top : st.columnInt64(3);
        if (!st.isNull(4))
            row.order1 = st.columnInt64(4);
        row.lineFlag1 = st.columnInt64(5);
        trees.emplace(id, std::move(row));
    }
    // Where each one stands: under the parent its tree row names, where that is a line or one made
    // again here and no circle comes of it; else under the top.
    const auto isLine = [&](std::int64_t id) {
        return static_cast<bool>(db.queryValue("SELECT 1 FROM EstItem WHERE ListID = ?1", {Value(id)}));
    };
    std::map<std::int64_t, std::int64_t> parents;
    for (const std::int64_t id : missing) {
        const auto tree = trees.find(id);
        const std::int64_t upper = tree == trees.end() ? top : tree->second.upper;
        // A row that names itself as its parent goes to the top as well. Another missing id is
        // accepted although its line does not exist yet, since the loop below makes it in the same
        // transaction.
        parents[id] = upper != id && (missing.count(upper) || isLine(upper)) ? upper : top;
    }
    // Follows the chosen parents for as long as they are missing ids themselves. With 5 under 7
    // and 7 under 5, the walk from 5 comes back to 5, so 5 moves to the top; the walk from 7 then
    // passes 5, reaches the top and leaves 7 under 5. The change takes effect at once, so a circle
    // is cut in one place.
    for (auto& [id, parent] : parents) {
        std::int64_t at = parent;
        // The step limit ends a walk that runs into a circle id is not part of; that circle is cut
        // when the walk starts from one of its own members.
        for (std::size_t steps = 0; missing.count(at) && steps <= missing.size(); ++steps) {
            if (at == id) {
                parent = top;
                break;
            }
            at = parents[at];
        }
    }

    Restored told;
    // Counted before the loop because the first name already depends on it: a single unnamed work
    // type gets the plain name, while two get the endings 1 and 2.
    const int unnamed = static_cast<int>(
        std::count_if(missing.begin(), missing.end(), [&](std::int64_t id) { return !trees.count(id); }));
    int unnamedSoFar = 0;
    platform::db::Transaction transaction(db);
    for (const std::int64_t id : missing) {
        const auto tree = trees.find(id);
        TreeRow row;
        if (tree != trees.end()) {
            row = tree->second;
        } else {
            row.code = "    ";
            row.name1 = "復元した工種";
            if (unnamed > 1)
                row.name1 += std::to_string(++unnamedSoFar);
            row.name2 = " ";
        }
        const std::int64_t parent = parents[id];
        // The old position is taken even when another line of the list has it by now. Without one
        // the line goes last: after positions 0 to 4 it gets 5, and in an empty list 0.
        const std::int64_t order1 =
            tree != trees.end() && row.order1
                ? *row.order1
                : db.queryValue("SELECT IFNULL(max(Order1) + 1, 0) FROM EstItem WHERE UpperID = ?1",
                                {Value(parent)})
                      ->toInt64();
        // The line starts with quantity 1 and zero prices and amounts. LowerCode 'Yes' marks it as
        // a work type, which also lets the query for missing tree rows below find it. Empty texts
        // are stored as blanks.
        db.execute(
            "INSERT INTO EstItem (ListID, Code, Name1, Name2, Type1, Type2, Suryo1, Suryo2, Tani1, Tani2,"
            " Tanka1, Tanka2, Kingaku1, Kingaku2, Bikou1, Bikou2, NextID, PreviousID, UpperID, LowerCode,"
            " LineFlag1, LineFlag2, LineFlag3, Order1, Order2, \"Select\", Flags, SyokeiListID, KakeFlag1,"
            " KakeFlag2, Kigou) VALUES (?1, ?2, ?3, ?4, '', '', ?5, NULL, '  式', '', 0, 0, 0, 0, '', '',"
            " 0, 0, ?6, 'Yes', ?7, 0, ?8, ?9, 0, 0, 0, -1, ?10, ?10, '')",
            {Value(id), Value(row.code.empty() ? std::string("    ") : row.code),
             Value(row.name1.empty() ? std::string(" ") : row.name1),
             Value(row.name2.empty() ? std::string(" ") : row.name2), Value(kOne), Value(parent),
             Value(row.lineFlag1), Value(std::int64_t{kMarkHasDetails}), Value(order1),
             Value(std::int64_t{kBlankCategory})});
        told.lines.push_back(trimmedName(row.name1, row.name2));
        // The parent's total has to take in the new line, so its list is noted for sumTotals.
        m_changedLists.insert(parent);
    }

    // A tree row for every work-type line that lost its own, with the captions of its level.
    {
        struct Line
        {
            std::int64_t id;
            std::string code, name1, name2;
            std::int64_t upper, order1, lineFlag1;
        };
        // The lines are read to the end and the statement is reset before the first insert,
        // because the query tests TreeData, the very table the loop adds rows to.
        std::vector<Line> lines;
        auto st = db.prepare("SELECT ListID, Code, Name1, Name2, UpperID, Order1, LineFlag1 FROM EstItem e"
                             " WHERE Code IS NOT '_Top' AND LowerCode = 'Yes' AND NOT EXISTS (SELECT 1 FROM "
                             "TreeData t WHERE t.KosyuID = e.ListID)"
                             " ORDER BY ListID");
        while (st.step())
            lines.push_back({st.columnInt64(0), st.columnText(1), st.columnText(2), st.columnText(3),
                             st.columnInt64(4), st.columnInt64(5), st.columnInt64(6)});
        st.reset();
        const settings::EstSetData& est = live.Est;
        for (const Line& line : lines) {
            // The level of its list: 0 under the top.
            std::size_t level = 0;
            // Climbs by UpperID and counts the steps to the top: a line directly under the top has
            // level 0, one below that level 1. The limit of 64 ends the climb when the lines form
            // a circle; a missing or NULL parent ends it at the level reached so far.
            for (std::int64_t at = line.upper; at != top && level < 64; ++level) {
                const auto up = db.queryValue("SELECT UpperID FROM EstItem WHERE ListID = ?1", {Value(at)});
                if (!up || up->isNull())
                    break;
                at = up->toInt64();
            }
            // Levels deeper than the table has rows share its last row.
            const settings::PrintTextRow& uchiwake =
                est.UchiwakeStr[std::min(level, est.UchiwakeStr.size() - 1)];
            const settings::PrintTextRow& total = est.TotalStr[std::min<std::size_t>(level, 8)];
            const settings::LineNoRow& lineNo = est.LineNoStr[std::min(level, est.LineNoStr.size() - 1)];
            // LineNoFlag packs two settings into one number: Flag in the low 8 bits and Data in
            // the 7 bits above. Flag 1 with Data 3 is stored as 1 + 3 * 256 = 769.
            db.execute("INSERT INTO TreeData (KosyuID, Code, Name1, Name2, Kingaku1, Kingaku2, UpperID, "
                       "Order1, Order2,"
                       " Flags, TopDispNo, LeftDispPos, CurPos_x, CurPos_y, CurPos_pos, EstHSBarPos, "
                       "PrintFlag, LineFlag1,"
                       " TotalStr, TotalStrFlag, UchiwakeStr, UchiwakeStrFlag, LineNoStr, LineNoFlag)"
                       " VALUES (?1, ?2, ?3, ?4, 0, 0, ?5, ?6, 0, 0, 0, 0, 2, 0, 0, ?7, 1351, ?8, ?9, ?10, "
                       "?11, ?12, ?13,"
                       " ?14)",
                       {Value(line.id), Value(line.code), Value(line.name1), Value(line.name2),
                        Value(line.upper), Value(line.order1),
                        Value(static_cast<std::int64_t>(std::clamp(live.EstHSBarPos, 0, 255))),
                        Value(line.lineFlag1), Value(std::string(total.Text)),
                        Value(static_cast<int>(total.Flag)), Value(std::string(uchiwake.Text)),
                        Value(static_cast<int>(uchiwake.Flag)), Value(std::string(lineNo.Text)),
                        Value(static_cast<int>((lineNo.Flag & 0xFF) | ((lineNo.Data & 0x7F) << 8)))});
            // A work type whose line was made again above is already reported in told.lines; here
            // only lines that had lost nothing but their tree row are named.
            if (!missing.count(line.id))
                told.treeRows.push_back(trimmedName(line.name1, line.name2));
        }
    }
    // Every tree row under the work type its line stands under.
    db.execute(
        "UPDATE TreeData SET UpperID = (SELECT e.UpperID FROM EstItem e WHERE e.ListID = TreeData.KosyuID)"
        " WHERE UpperID <> 0 AND KosyuID IN (SELECT ListID FROM EstItem WHERE Code IS NOT '_Top')"
        " AND UpperID IS NOT (SELECT e.UpperID FROM EstItem e WHERE e.ListID = TreeData.KosyuID)");
    transaction.commit();
    return told;
}

// Gives the lines of each list the positions 0, 1, 2 and so on in Order1, with Order2 0, and
// returns the number of lists in which a line changed. Lines at (0,0), (2,0) and (2,1) become
// (0,0), (1,0) and (2,0), which counts as one list.
int RepairedFile::renumberLists()
{
    platform::db::Database& db = *m_db;
    struct Place
    {
        std::int64_t id;
        std::int64_t upper;
        std::optional<std::int64_t> order1;
        std::optional<std::int64_t> order2;
    };
    std::vector<Place> places;
    {
        // Equal positions are settled by Order2 and then by ListID, so the result is the same on
        // every run. Everything is read before the updates, which change the columns sorted by.
        // NULL positions sort first.
        auto st = db.prepare("SELECT ListID, UpperID, Order1, Order2 FROM EstItem WHERE Code IS NOT '_Top'"
                             " ORDER BY UpperID, Order1, Order2, ListID");
        while (st.step())
            places.push_back({st.columnInt64(0), st.columnInt64(1),
                              st.isNull(2) ? std::nullopt : std::optional<std::int64_t>(st.columnInt64(2)),
                              st.isNull(3) ? std::nullopt : std::optional<std::int64_t>(st.columnInt64(3))});
    }
    platform::db::Transaction transaction(db);
    std::set<std::int64_t> changed;
    std::int64_t next = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        // The rows come sorted by UpperID, so a change of parent starts a new list.
        if (i == 0 || places[i].upper != places[i - 1].upper)
            next = 0;
        const Place& place = places[i];
        const std::int64_t order1 = next++;
        // An empty position equals no number, so a line with NULL in either column is always
        // written.
        if (place.order1 == order1 && place.order2 == 0)
            continue;
        db.execute("UPDATE EstItem SET Order1 = ?1, Order2 = 0 WHERE ListID = ?2",
                   {Value(order1), Value(place.id)});
        changed.insert(place.upper);
    }
    // Adds to what restoreWorkTypes noted; sumTotals settles both together.
    m_changedLists.insert(changed.begin(), changed.end());
    // The tree and the print's pages read the work types by their tree rows' Order1.
    db.execute(
        "UPDATE TreeData SET Order1 = (SELECT e.Order1 FROM EstItem e WHERE e.ListID = TreeData.KosyuID)"
        " WHERE UpperID <> 0 AND KosyuID IN (SELECT ListID FROM EstItem WHERE Code IS NOT '_Top')"
        " AND Order1 IS NOT (SELECT e.Order1 FROM EstItem e WHERE e.ListID = TreeData.KosyuID)");
    transaction.commit();
    return static_cast<int>(changed.size());
}

// Settles the totals of the lists in m_changedLists now, or leaves the work to the next open when
// that fails. Returns Summed or Kept as SettleTotals answers true or false, and AtOpen when the
// settings did not load or a calculation or database exception was caught.
RepairedFile::Totals RepairedFile::sumTotals(const estdata::EngineServices& services,
                                             const settings::SysSetData& live)
{
    // Gives the engine no undo store; the other services are passed on unchanged.
    struct NoUndo : estdata::UndoStoreAccess
    {
        CEstUndoBuf* undoStore() override { return nullptr; }
    } noUndo;
    estdata::NoCaptionSets captions;
    const estdata::EngineServices quiet{services.prompter, services.records, services.notices,
                                        services.views,    services.tree,    services.windows,
                                        services.progress, noUndo,           services.lineQuestions};
    const std::string path = m_path.string();
    Totals totals = Totals::AtOpen;
    try {
        // A copy, so that loading the file's own settings over it leaves the program's live
        // settings as they are.
        settings::EstSetData settings = live.Est;
        if (estdata::LoadEstSettings(services.records, path, &settings, captions, nullptr)) {
            settings.WorkPath = path;
            // The decimals of the amounts the lines hold (ten-thousandths: 4 when the last digit is
            // used, 0 for whole amounts).
            const auto carried = m_db->queryValue(
                "SELECT max(CASE WHEN k % 10 <> 0 THEN 4 WHEN k % 100 <> 0 THEN 3 WHEN k % 1000 <> 0 THEN 2"
                " WHEN k % 10000 <> 0 THEN 1 ELSE 0 END) FROM (SELECT Kingaku1 AS k FROM EstItem"
                " WHERE typeof(Kingaku1) = 'integer' UNION ALL SELECT Kingaku2 FROM EstItem"
                " WHERE typeof(Kingaku2) = 'integer')");
            // The decimals are raised to what the lines hold and not lowered: an amount of 12.5,
            // stored as 125000, turns a setting of 0 into 1, while a setting of 2 stays. Without
            // integer amounts max gives NULL and the setting stands.
            if (carried && !carried->isNull())
                settings.Kingaku.MKeta =
                    std::max(settings.Kingaku.MKeta, static_cast<int>(carried->toInt64()));
            CEstLineEngine engine(quiet, nullptr, settings);
            const std::vector<long> lists(m_changedLists.begin(), m_changedLists.end());
            totals = engine.SettleTotals(lists) ? Totals::Summed : Totals::Kept;
        }
    } catch (const CCalcException&) {
    } catch (const platform::db::DbException&) {
    }
    // Still AtOpen means that nothing was settled to the end, so the file is marked.
    if (totals == Totals::AtOpen)
        recalculateAtOpen();
    // Runs after every outcome, outside the try block: a database exception from here reaches the
    // caller.
    estdata::StoreFileTotals(*m_db);
    return totals;
}

void RepairedFile::recalculateAtOpen()
{
    // Sets the lowest bit of Mode and keeps the others: 4 becomes 5, NULL becomes 1, and a bit
    // already set stays.
    m_db->execute("UPDATE EstData SET Mode = (IFNULL(Mode, 0) | 1)");
}

} // namespace files
