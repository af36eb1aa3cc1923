// CEstLineEngine: the whole-file recalculation from the detail lines up, its undo, the recalculation of
// one node's lines and the line count of a node.
#include "data/CalcException.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/EstUndoBuf.h"
#include "data/FieldValue.h"
#include "data/LineMarkTable.h"
#include "data/LineRows.h"
#include "framework/core/ProgressSink.h"
#include "platform/db/CriteriaTranslator.h"
#include "platform/db/RowImage.h"
#include "platform/db/SqlNames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

using platform::Currency;

namespace {

// Lines with all figures 0 and no mark are not visited: their figures are already 0.
constexpr const char* kLinesWithFigures =
    "([Suryo1]<>0 OR [Suryo2]<>0 OR [Tanka1]<>0 OR [Tanka2]<>0 OR [Kingaku1]<>0 OR [kingaku2]<>0 OR "
    "[LineFlag1]<>0 OR [LineFlag3]<>0)";

// A cancel poll without a progress step (the poll after every line).
void pollCancel(framework::ProgressSink* progress)
{
    if (progress && progress->isCancelled())
        throw CCalcException(CCalcException::Cancelled);
}

// The work-type nodes of the tree below the "_Top" line, children before their parent, siblings in
// Order1 order, "_Top" last. A node reached twice (a looping UpperID chain) is walked once.
std::vector<long> nodesChildrenFirst(platform::db::Database& db)
{
    const auto top = db.queryValue("SELECT ListID FROM EstItem WHERE Code = '_Top' ORDER BY ListID LIMIT 1");
    if (!top)
        return {};
    std::map<long, std::vector<long>> children;
    auto rows = db.prepare("SELECT KosyuID, UpperID FROM TreeData ORDER BY UpperID, Order1, ListID");
    while (rows.step())
        children[static_cast<long>(rows.columnInt64(1))].push_back(static_cast<long>(rows.columnInt64(0)));
    rows.reset();

    std::vector<long> order;
    std::set<long> seen;
    struct Frame
    {
        long node;
        std::size_t next;
    };
    const long root = static_cast<long>(top->toInt64());
    std::vector<Frame> stack{{root, 0}};
    seen.insert(root);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const auto found = children.find(frame.node);
        if (found != children.end() && frame.next < found->second.size()) {
            const long child = found->second[frame.next++];
            if (seen.insert(child).second)
                stack.push_back({child, 0});
            continue;
        }
        order.push_back(frame.node);
        stack.pop_back();
    }
    return order;
}

// The sum of its list that a node line holds: its unit price (which "_Top" holds as its amount too),
// negated on a discount work type; a work type's amount is that sum times its quantity.
template <typename Row> std::pair<Currency, Currency> heldSums(const Row& node)
{
    const auto held = [](const Currency& figure) { return figure.isValid() ? figure : Currency(); };
    if (HasDetails(node.m_LineFlag3) && node.m_LineFlag1 == kMarkDiscount)
        return {-held(node.m_Tanka1), -held(node.m_Tanka2)};
    return {held(node.m_Tanka1), held(node.m_Tanka2)};
}

// The node line takes the running totals of its list: "_Top" as unit price and amount, a discount
// work type negated as unit price, any other work type as unit price (its amount follows as quantity
// x unit price when the parent's list is walked).
template <typename Row>
void takeNodeTotals(CEstLineEngine& engine, Row& node, const Currency& total1, const Currency& total2)
{
    if (node.m_Code == "_Top") {
        node.m_Kingaku1 = node.m_Tanka1 = total1;
        node.m_Kingaku2 = node.m_Tanka2 = total2;
    } else if (node.m_LineFlag1 == kMarkDiscount) {
        engine.MultiplyValues(total1, Currency::fromWhole(-1), &node.m_Tanka1,
                              CEstLineEngine::ColumnWorkTypePrice);
        engine.MultiplyValues(total2, Currency::fromWhole(-1), &node.m_Tanka2,
                              CEstLineEngine::ColumnWorkTypePrice);
    } else {
        node.m_Tanka1 = total1;
        node.m_Tanka2 = total2;
    }
}

// ---- The whole file in memory ----

// The figure columns in the order of FigureLine's figures.
constexpr std::array<const char*, 6> kFigureColumns{"Suryo1", "Suryo2",   "Tanka1",
                                                    "Tanka2", "Kingaku1", "Kingaku2"};

std::array<Currency*, 6> figuresOf(estdata::FigureLine& line)
{
    return {&line.m_Suryo1, &line.m_Suryo2,   &line.m_Tanka1,
            &line.m_Tanka2, &line.m_Kingaku1, &line.m_Kingaku2};
}

// One line of the file as the recalculation keeps it.
struct MemoryLine
{
    std::int64_t rowid = 0;
    long listId = 0;
    estdata::FigureLine line;
    std::array<Currency, 6> stored; // the figures as the file holds them
    // Order1 and Order2 when both are whole numbers; otherwise oddOrders[oddOrder] holds them.
    std::int64_t order1 = 0;
    std::int64_t order2 = 0;
    std::int32_t oddOrder = -1;
    // Every field holds a value of its kind: a record set's Update of the line's members would
    // write back what is there, so only its figures can change.
    bool clean = true;
    bool hadFigures = false; // kLinesWithFigures held for the row as read
    bool linkNull = false;   // SyokeiListID is NULL in the file (no link, as the range rule reads it)
    bool updated = false;    // stored by now as a record set's Update stores its members
};

// The index of a field in CEstItemData::FieldNames().
std::size_t fieldIndex(std::string_view name)
{
    const auto& names = CEstItemData::FieldNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == names[i])
            return i;
    throw std::logic_error("no EstItem field " + std::string(name));
}

// What kLinesWithFigures says of a line stored from memory (figures NULL or whole numbers).
bool hasFigures(const estdata::FigureLine& line)
{
    const auto nonZero = [](const Currency& value) { return value.isValid() && value.units() != 0; };
    return nonZero(line.m_Suryo1) || nonZero(line.m_Suryo2) || nonZero(line.m_Tanka1) ||
           nonZero(line.m_Tanka2) || nonZero(line.m_Kingaku1) || nonZero(line.m_Kingaku2) ||
           line.m_LineFlag1 != 0 || line.m_LineFlag3 != 0;
}

} // namespace

// Every container of a run is cleared and filled again, keeping what it holds room for: a run over a
// file no larger than the last touches no memory the system must map and zero for it (glibc hands a
// block as large as the lines of a large file back to the system when it is freed, and a new one is
// mapped and zeroed page by page at the next run).
struct CEstLineEngine::RecalcMemory
{
    std::vector<MemoryLine> lines;
    std::vector<std::pair<platform::db::Value, platform::db::Value>> oddOrders; // Order1, Order2
    // The lines of every list (by the list's node, then in the list's order), as indexes into lines.
    std::vector<std::pair<long, std::uint32_t>> listed;
    std::vector<std::pair<long, std::uint32_t>> byListId; // by ListID
};

namespace {

// The lines of the file read once, each node's list in the order its record set walked it, and the
// writes of what the walk changed.
class FileLines
{
public:
    FileLines(platform::db::Database& db, CEstLineEngine::RecalcMemory& memory)
        : m_db(db), m_rows(db, "EstItem"), m_lines(memory.lines), m_oddOrders(memory.oddOrders),
          m_listed(memory.listed), m_byListId(memory.byListId)
    {
        m_lines.clear();
        m_oddOrders.clear();
        m_listed.clear();
        m_byListId.clear();
        // The table is read in its own order (a scan, no index lookups, no sort) and each list is
        // sorted afterwards as its record set was: Order1, Order2, rowid, as SQLite orders values.
        // Of each row one image (RowImage) gives the class of every field, which tells whether the
        // row is clean, and the numbers the walk needs; a needed field that is neither a number nor
        // NULL is read by itself.
        using Type = platform::db::Value::Type;
        const auto& names = CEstItemData::FieldNames();
        const std::size_t upperField = fieldIndex("UpperID"), listField = fieldIndex("ListID");
        const std::size_t flag1Field = fieldIndex("LineFlag1"), flag2Field = fieldIndex("LineFlag2");
        const std::size_t flag3Field = fieldIndex("LineFlag3"), linkField = fieldIndex("SyokeiListID");
        const std::size_t order1Field = fieldIndex("Order1"), order2Field = fieldIndex("Order2");
        std::array<std::size_t, 6> figureFields{};
        for (std::size_t i = 0; i < kFigureColumns.size(); ++i)
            figureFields[i] = fieldIndex(kFigureColumns[i]);
        std::vector<std::size_t> neededFields{upperField, listField, flag1Field,  flag2Field,
                                              flag3Field, linkField, order1Field, order2Field};
        neededFields.insert(neededFields.end(), figureFields.begin(), figureFields.end());

        std::string fields;
        for (std::size_t i = 0; i < names.size(); ++i)
            fields += (i ? ", " : "") + platform::db::quotedName(names[i]);
        const platform::db::SqlCondition figures =
            platform::db::CriteriaTranslator(db.columns("EstItem")).condition(kLinesWithFigures);
        const std::string sql = "SELECT rowid, " + std::string(platform::db::RowImage::kFunction) + "(" +
                                fields + "), \"Code\", CASE WHEN " + figures.sql +
                                " THEN 1 ELSE 0 END FROM EstItem";
        std::string oddSql = "SELECT " + fields + " FROM EstItem WHERE rowid = ?1";

        // Room for every line at once: growing the vectors would touch fresh memory page by page.
        if (const auto count = db.queryValue("SELECT count(*) FROM EstItem")) {
            const auto lines = static_cast<std::size_t>(count->toInt64());
            m_lines.reserve(lines);
            m_listed.reserve(lines);
            m_byListId.reserve(lines);
        }
        auto rows = db.prepare(sql);
        rows.bindAll(figures.params);
        std::array<platform::db::Value, CEstItemData::kFieldCount> odd; // fields of a row read by itself
        while (rows.step()) {
            MemoryLine& line = m_lines.emplace_back();
            line.rowid = rows.columnInt64(0);
            const platform::db::RowImage image(rows.columnBytes(1));
            for (std::size_t i = 0; i < CEstItemData::kFieldCount && line.clean; ++i)
                if (!CEstItemData::KeepsStoredType(i, image.type(i)))
                    line.clean = CEstItemData::KeepsStoredValue(i, image.type(i), image.integer(i));
            bool numbers = true;
            for (const std::size_t field : neededFields)
                numbers = numbers && (image.type(field) == Type::Integer || image.type(field) == Type::Null);
            if (!numbers) {
                auto statement = db.cached(oddSql);
                statement->bind(0, platform::db::Value(line.rowid));
                if (statement->step())
                    for (std::size_t i = 0; i < odd.size(); ++i)
                        odd[i] = statement->column(static_cast<int>(i));
            }
            const auto valueOf = [&](std::size_t field) {
                if (!numbers)
                    return odd[field];
                return image.type(field) == Type::Integer ? platform::db::Value(image.integer(field))
                                                          : platform::db::Value();
            };
            estdata::field::read(valueOf(listField), line.listId);
            estdata::field::read(rows.column(2), line.line.m_Code);
            const auto members = figuresOf(line.line);
            for (std::size_t i = 0; i < members.size(); ++i) {
                estdata::field::read(valueOf(figureFields[i]), *members[i]);
                line.stored[i] = *members[i];
            }
            estdata::field::read(valueOf(flag1Field), line.line.m_LineFlag1);
            estdata::field::read(valueOf(flag2Field), line.line.m_LineFlag2);
            estdata::field::read(valueOf(flag3Field), line.line.m_LineFlag3);
            estdata::field::read(valueOf(linkField), line.line.m_SyokeiListID);
            line.linkNull = valueOf(linkField).isNull();
            platform::db::Value order1 = valueOf(order1Field);
            platform::db::Value order2 = valueOf(order2Field);
            if (order1.type() == Type::Integer && order2.type() == Type::Integer) {
                line.order1 = order1.asInt64();
                line.order2 = order2.asInt64();
            } else {
                line.oddOrder = static_cast<std::int32_t>(m_oddOrders.size());
                m_oddOrders.emplace_back(std::move(order1), std::move(order2));
            }
            line.hadFigures = rows.columnInt64(3) != 0;
            const auto index = static_cast<std::uint32_t>(m_lines.size() - 1);
            // A list is "[UpperID] = node": a whole number, as integer or as real.
            const platform::db::Value upper = valueOf(upperField);
            if (upper.type() == Type::Integer)
                m_listed.emplace_back(static_cast<long>(upper.asInt64()), index);
            else if (upper.type() == Type::Real && std::trunc(upper.asDouble()) == upper.asDouble() &&
                     std::abs(upper.asDouble()) < 9.0e18)
                m_listed.emplace_back(static_cast<long>(upper.asDouble()), index);
            m_byListId.emplace_back(line.listId, index);
        }
        rows.reset();
        // The first line of a ListID counts (rowids ascend in the scan), as the map it replaces kept.
        std::stable_sort(m_byListId.begin(), m_byListId.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto orderOf = [&](const MemoryLine& line, bool first) {
            if (line.oddOrder < 0)
                return platform::db::Value(first ? line.order1 : line.order2);
            const auto& odd = m_oddOrders[static_cast<std::size_t>(line.oddOrder)];
            return first ? odd.first : odd.second;
        };
        const auto compare = [&](const MemoryLine& x, const MemoryLine& y, bool first) {
            if (x.oddOrder < 0 && y.oddOrder < 0) {
                const std::int64_t a = first ? x.order1 : x.order2;
                const std::int64_t b = first ? y.order1 : y.order2;
                return a < b ? -1 : a > b ? 1 : 0;
            }
            return platform::db::Value::compareAsSql(orderOf(x, first), orderOf(y, first));
        };
        std::sort(m_listed.begin(), m_listed.end(), [&](const auto& a, const auto& b) {
            if (a.first != b.first)
                return a.first < b.first;
            const MemoryLine& x = m_lines[a.second];
            const MemoryLine& y = m_lines[b.second];
            if (const int c = compare(x, y, true))
                return c < 0;
            if (const int c = compare(x, y, false))
                return c < 0;
            return x.rowid < y.rowid;
        });
    }

    // The lines of node listId that its record set (kLinesWithFigures) would hold now.
    template <typename Visit> void walkList(long listId, Visit visit)
    {
        for (auto it = listOf(listId); it != m_listed.end() && it->first == listId; ++it) {
            MemoryLine& line = m_lines[it->second];
            if (line.updated ? hasFigures(line.line) : line.hadFigures)
                visit(line);
        }
    }

    // Sets the range links of node listId's lines from their marks (CEstLineEngine::rangeLinks), as
    // relinkRanges does before a record-set walk of the node; true when a link changed.
    template <typename Rule> bool relink(long listId, Rule rangeLinks)
    {
        const auto begin = listOf(listId);
        auto end = begin;
        std::vector<std::pair<long, long>> idsAndMarks;
        for (; end != m_listed.end() && end->first == listId; ++end)
            idsAndMarks.emplace_back(m_lines[end->second].listId, m_lines[end->second].line.m_LineFlag1);
        if (begin == end)
            return false;
        const std::vector<long> want = rangeLinks(idsAndMarks);
        bool changed = false;
        for (std::size_t i = 0; i < want.size(); ++i) {
            MemoryLine& line = m_lines[(begin + static_cast<std::ptrdiff_t>(i))->second];
            if ((line.linkNull ? -1 : line.line.m_SyokeiListID) == want[i])
                continue;
            auto update = m_db.cached("UPDATE EstItem SET SyokeiListID = ?1 WHERE rowid = ?2");
            update->bindAll(
                {platform::db::Value(static_cast<std::int64_t>(want[i])), platform::db::Value(line.rowid)});
            update->run();
            line.line.m_SyokeiListID = want[i];
            line.linkNull = false;
            changed = true;
        }
        return changed;
    }

    MemoryLine* find(long listId)
    {
        const auto found = std::lower_bound(m_byListId.begin(), m_byListId.end(), listId,
                                            [](const auto& entry, long id) { return entry.first < id; });
        return found == m_byListId.end() || found->first != listId ? nullptr : &m_lines[found->second];
    }

    // Stores the line as a record set's Update of its members did: only figures that changed are
    // written, except on a line holding a value not of its field's kind, which is written whole.
    void store(MemoryLine& line)
    {
        line.updated = true;
        const auto members = figuresOf(line.line);
        if (!line.clean) {
            estdata::LineRows::Row row;
            if (m_rows.read(line.listId, row)) {
                CEstItemData whole = row.line;
                whole.m_Suryo1 = line.line.m_Suryo1;
                whole.m_Suryo2 = line.line.m_Suryo2;
                whole.m_Tanka1 = line.line.m_Tanka1;
                whole.m_Tanka2 = line.line.m_Tanka2;
                whole.m_Kingaku1 = line.line.m_Kingaku1;
                whole.m_Kingaku2 = line.line.m_Kingaku2;
                m_rows.write(row, whole, false);
            }
            line.clean = true;
            for (std::size_t i = 0; i < members.size(); ++i)
                line.stored[i] = *members[i];
            return;
        }
        std::string sql;
        std::vector<platform::db::Value> params;
        for (std::size_t i = 0; i < members.size(); ++i) {
            const platform::db::Value value = estdata::field::write(*members[i]);
            if (value == estdata::field::write(line.stored[i]))
                continue;
            sql += (sql.empty() ? "UPDATE EstItem SET " : ", ") +
                   platform::db::quotedName(kFigureColumns[i]) + " = ?" + std::to_string(params.size() + 1);
            params.push_back(value);
            line.stored[i] = *members[i];
        }
        if (sql.empty())
            return;
        sql += " WHERE rowid = ?" + std::to_string(params.size() + 1);
        params.emplace_back(line.rowid);
        auto update = m_db.cached(sql);
        update->bindAll(params);
        update->run();
    }

private:
    // The first entry of node listId's list in m_listed (or where it would stand).
    std::vector<std::pair<long, std::uint32_t>>::iterator listOf(long listId)
    {
        return std::lower_bound(m_listed.begin(), m_listed.end(), listId,
                                [](const auto& entry, long id) { return entry.first < id; });
    }

    platform::db::Database& m_db;
    estdata::LineRows m_rows;
    std::vector<MemoryLine>& m_lines;
    std::vector<std::pair<platform::db::Value, platform::db::Value>>& m_oddOrders;
    std::vector<std::pair<long, std::uint32_t>>& m_listed;
    std::vector<std::pair<long, std::uint32_t>>& m_byListId;
};

} // namespace

// The file's lines are read once and every figure computed in memory with the rules the record-set
// walk runs (recalcLine, takeNodeTotals); after each node the lines it changed are written, so the
// windows reloading a node see what the walk did, as before.
int CEstLineEngine::RecalcAll()
{
    const std::string path = FilePath();
    if (CEstUndoBuf* undo = m_services.undo.undoStore())
        undo->SaveFileSnapshot(path);

    ScopedViewUpdate quiet(*this, 0);
    estdata::RecordsetHost& records = m_services.records;
    // One transaction for the run: a cancel or an overflow half way leaves no node changed.
    CEstItemSet transactionSet(records);
    transactionSet.SetDefaultDBName(path);
    auto db = estdata::BoundRecordset::openDatabase(path);
    CEstItemSet::ScopedTransaction transaction(transactionSet);
    if (!m_recalcMemory)
        m_recalcMemory = std::make_shared<RecalcMemory>();
    FileLines lines(*db, *m_recalcMemory);
    framework::ProgressSink* progress = m_services.progress.progress();
    for (long node : nodesChildrenFirst(*db)) {
        m_services.tree.showTreeNodeBusy(path, node, true);
        // The range links follow the marks, as after every mark command.
        const bool relinked = lines.relink(node, &CEstLineEngine::rangeLinks);
        ClearTotals();
        stepProgress();
        std::vector<MemoryLine*> changed;
        lines.walkList(node, [&](MemoryLine& line) {
            pollCancel(progress);
            const Currency old1 = line.line.m_Kingaku1;
            const Currency old2 = line.line.m_Kingaku2;
            recalcLine(line.line, old1, old2);
            changed.push_back(&line);
        });
        if (MemoryLine* nodeLine = lines.find(node)) {
            estdata::FigureLine& held = nodeLine->line;
            takeNodeTotals(*this, held, m_totals.m_Amount1, m_totals.m_Amount2);
            Currency shown1, shown2;
            workTypeTotals(held.m_LineFlag1, held.m_LineFlag3, held.m_Tanka1, held.m_Tanka2, &shown1,
                           &shown2);
            m_services.tree.setTreeItemAmounts(path, node, shown1, shown2);
            changed.push_back(nodeLine);
        }
        for (MemoryLine* line : changed)
            lines.store(*line);
        if (relinked || !changed.empty())
            records.markModified(path);
        m_services.views.updateNodeViews(path, node);
        m_services.tree.showTreeNodeBusy(path, node, false);
    }
    transaction.commit();
    RefreshFileViews(path);
    return 1;
}

int CEstLineEngine::RecalcNodeRows(CEstItemSet* lines, CEstItemSet* nodeLines, long listId)
{
    // The range links follow the marks, as after every mark command (docs/engine.md).
    relinkRanges(nodeLines, listId);
    ClearTotals();
    lines->SetUpperIDFilter(listId);
    lines->AddFilter(kLinesWithFigures);
    if (lines->IsOpen())
        lines->Requery();
    else
        lines->Open();
    stepProgress();

    framework::ProgressSink* progress = m_services.progress.progress();
    // An open or requeried set stands on its first line (an empty one is at BOF and EOF).
    for (; !lines->IsEOF(); lines->MoveNext()) {
        pollCancel(progress);
        RecalcCurrentRow(lines, 1);
    }

    if (!nodeLines->FindFirst("[ListID]=" + std::to_string(listId)))
        return 1;
    nodeLines->Edit();
    takeNodeTotals(*this, *nodeLines, m_totals.m_Amount1, m_totals.m_Amount2);
    Currency shown1, shown2;
    workTypeTotals(nodeLines->m_LineFlag1, nodeLines->m_LineFlag3, nodeLines->m_Tanka1, nodeLines->m_Tanka2,
                   &shown1, &shown2);
    m_services.tree.setTreeItemAmounts(FilePath(), listId, shown1, shown2);
    UpdateRecordset(nodeLines, 0);
    return 1;
}

void CEstLineEngine::RefreshFileViews(const std::string& filePath)
{
    m_services.views.refreshFileAmounts(filePath);
}

void CEstLineEngine::UndoRecalc(const std::string& filePath)
{
    CEstUndoBuf* undo = m_services.undo.undoStore();
    if (!undo || undo->RestoreFileSnapshot(filePath) != 1)
        return;
    m_services.views.updateFileViews(filePath);
    m_services.views.refreshFileAmounts(filePath);
    m_services.tree.refreshTree(filePath);
}

int CEstLineEngine::RecalcChildren(CEstItemSet* set, long listId)
{
    set->SetUpperIDFilter(listId);
    set->Requery();
    const int count = static_cast<int>(set->GetRecordCount());
    framework::ProgressSink* progress = m_services.progress.progress();
    if (progress)
        progress->addRange(count);
    if (count == 0)
        return 0;

    relinkRanges(set, listId);
    CEstLineEngine fresh(m_services, m_pView, *m_pSettings);
    fresh.ClearTotals();
    for (set->MoveFirst(); !set->IsEOF(); set->MoveNext()) {
        stepProgress();
        fresh.RecalcCurrentRow(set, 1);
    }

    set->m_strFilter.clear();
    set->Requery();
    if (!set->FindFirst("[ListID]=" + std::to_string(listId)))
        return 1;
    // The change is measured against the sum the node line holds now, its unit price (negated on a
    // discount work type): its amount is that sum times the node's quantity.
    const auto [held1, held2] = heldSums(*set);
    const Currency change1 = fresh.RunningTotals().m_Amount1 - held1;
    const Currency change2 = fresh.RunningTotals().m_Amount2 - held2;
    // PropagateToParent refuses to work while the node line itself is current.
    set->MoveFirst();
    if (set->m_ListID == listId)
        set->MoveNext();
    PropagateToParent(set, listId, change1, change2);
    if (m_pView)
        m_services.views.updateNodeViews(FilePath(), listId);
    return 1;
}

// Children first, so a node's list holds its work types' amounts carried up already when its own
// change is measured: each node then takes only what its own list changed.
bool CEstLineEngine::SettleTotals(const std::vector<long>& settle)
{
    const std::string path = FilePath();
    ScopedViewUpdate quiet(*this, 0);
    CEstItemSet set(m_services.records);
    set.SetDefaultDBName(path);
    set.Open();
    platform::db::Database& db = *set.database();
    CEstItemSet::ScopedTransaction transaction(set);
    estdata::LineRows rows(db, set.m_strTableName);
    const std::set<long> settled(settle.begin(), settle.end());
    bool changed = false;
    for (long node : nodesChildrenFirst(db)) {
        std::pair<Currency, Currency> sums;
        if (settled.count(node)) {
            relinkRanges(&set, node);
            const std::uint64_t writes = db.changeCounter();
            sums = settleRangeEnds(&set, node);
            changed = changed || db.changeCounter() != writes;
        } else {
            sums = countedSums(&set, node);
        }
        estdata::LineRows::Row line;
        if (!rows.read(node, line))
            continue;
        const auto [held1, held2] = heldSums(line.line);
        if (sums.first == held1 && sums.second == held2)
            continue;
        stepOffNodeLine(&set, node);
        PropagateToParent(&set, node, sums.first - held1, sums.second - held2);
        changed = true;
    }
    transaction.commit();
    return changed;
}

int CEstLineEngine::CountRows(long listId)
{
    auto db = estdata::BoundRecordset::openDatabase(FilePath(), true);
    const auto count = db->queryValue("SELECT COUNT(*) FROM EstItem WHERE UpperID = ?1",
                                      {platform::db::Value(static_cast<std::int64_t>(listId))});
    return count ? static_cast<int>(count->toInt64()) : 0;
}
