// The erase, the move and the paste of copied lines read their lines at once, write them by key and
// carry the node's change up once. The line-by-line road they replaced (each line found through the
// record set and stored with its climb to "_Top", empty lines made first and written over) must leave
// the very same file, ListIDs, tree rows and every figure included. Each case runs both roads on copies
// of one file: ranges of both kinds, leftover marks, discounts, typed amounts, work types with lower
// levels, the top list and a nested one.
#include "data/CopyReference.h"
#include "data/CurrencyHelpers.h"
#include "data/EngineValues.h"
#include "data/LineMarkTable.h"
#include "data/PasteSource.h"
#include "data/tests/UndoFixture.h"

#include <functional>

namespace {

// Lines of every kind the ranges and sums know, in the top list and in a nested work type.
constexpr const char* kMarkedLines = R"(
L t0 q=1 p=3
L t1 q=2 p=5 m=2
W N
  L a q=1 p=10 p2=8
  L u q=1 p=5 m=4
  L v q=2 p=7 p2=6 m=14
  L d q=1 p=4 m=6
  L w q=3 m=5
  L s q=1 p=20 m=2
  L b q=2.5 p=30 p2=25
  L x a=70 a2=60
  L e m=3
  L c q=1 p=40
  W sub q=2
    L s0 q=1 p=2
    L s1 q=3 p=4
  L f q=4 p=9 p2=7
  L g q=1 p=1 m=3
  L h q=1 p=11
L t2 q=1 p=6
L te m=3
L t3 q=3 p=2 p2=1
)";

// A copy of the fixture's file with an engine and a whole-file set of its own, for the line-by-line
// road.
struct LineByLine
{
    // Copies the file as it is now, so it must run before the batch changes the original. The
    // settings are a copy too: WorkPath is turned to the new file without touching the fixture's,
    // and this is done before the engine is made with them.
    LineByLine(testsupport::TempDir& dir, const std::string& path, const std::string& name,
               FakeRecordsetHost& records, testsupport::FakeEngineHost& host,
               const settings::SysSetData& base)
        : settings(base)
    {
        // The parameter hides the member of the same name, hence this->.
        this->path = dir.file(name).string();
        platform::db::Database::open(path)->copyTo(this->path);
        settings.Est.WorkPath = this->path;
        engine = std::make_unique<CEstLineEngine>(host.services(records), nullptr, settings.Est);
        set = std::make_unique<CEstItemSet>(records);
        set->SetDefaultDBName(this->path);
        // The set covers the whole file, so it is sorted by node first and then by position within
        // the node.
        set->m_strSort = "[UpperID],[Order1],[Order2]";
        set->Open();
    }

    // The call in one transaction, as a command runs.
    void run(const std::function<void()>& call)
    {
        // The commit is reached only when the call returns; an exception leaves the block without
        // it.
        CEstItemSet::ScopedTransaction transaction(*set);
        call();
        transaction.commit();
    }

    // Positions repeat from node to node, so both values are needed. Success leaves the set on the
    // line found, and the callers then read its fields directly.
    bool find(long node, long order1)
    {
        return set->FindFirst("[UpperID]=" + std::to_string(node) +
                              " AND [Order1]=" + std::to_string(order1));
    }

    // Members are destroyed from the last to the first, so the set and the engine go before the
    // settings the engine was made with.
    settings::SysSetData settings;
    std::string path;
    std::unique_ptr<CEstLineEngine> engine;
    std::unique_ptr<CEstItemSet> set;
};

// The marks that open or close a range. A unit-price line inside a range is not among them: it
// belongs to a range but is no border of it.
bool isRangeMark(long mark)
{
    return mark == kMarkSubtotalStart || mark == kMarkSubtotalEnd || mark == kMarkUnitPriceStart ||
           mark == kMarkUnitPriceEnd;
}

// The two bits for typed amounts are masked out first, so a work type with a typed amount still
// passes. What remains must equal the mark exactly; any further bit makes the answer false.
bool hasLowerLevels(long lineFlag3)
{
    return (lineFlag3 & ~static_cast<long>(kMarkAmountInput1 | kMarkAmountInput2)) == kMarkHasDetails;
}

// The erase, line by line: every line found and stored empty with its climb.
void EraseLineByLine(LineByLine& r, long node, long first, long last)
{
    CEstLineEngine& engine = *r.engine;
    CEstItemSet* set = r.set.get();
    // Collects only what taking off the marks changes. It is carried up once at the end, whereas
    // the stores in the loop climb to the top by themselves.
    AmountDelta marks;
    engine.ClearRowMarks(set, node, first, last, &marks, CEstLineEngine::RangeLines::Keep);
    set->Requery();
    for (long order1 = first; order1 <= last; ++order1) {
        if (!r.find(node, order1))
            continue;
        if (hasLowerLevels(set->m_LineFlag3)) {
            const long work = set->m_ListID;
            // The lower lines go first, then the tree row and the window rows of the work type
            // itself. Window rows with a NameID stay.
            engine.DeleteSubtree(set, work);
            set->database()->execute("DELETE FROM TreeData WHERE KosyuID = ?1", {work});
            set->database()->execute(
                "DELETE FROM KoSyuWinDt WHERE (NameID IS NULL OR NameID = '') AND KosyuID = ?1", {work});
            // DeleteSubtree works with the same set, so its current row cannot be relied on and
            // the line is looked up again.
            if (!r.find(node, order1))
                continue;
        }
        CEstItemData line;
        line.LoadFromSet(set);
        // Read before InitNewLine, which sets the link to -1. The ListID needs no such care:
        // InitNewLine keeps it, so the emptied line is stored under its old id.
        const long link = line.m_SyokeiListID;
        const bool unitPriceLine = line.m_LineFlag1 == kMarkUnitPriceLine;
        line.InitNewLine(node, order1);
        line.m_SyokeiListID = link;
        if (unitPriceLine)
            line.m_LineFlag1 = kMarkUnitPriceLine;
        AmountDelta stored;
        // The delta is dropped on purpose: ToTop has already carried it up, and adding it to marks
        // would count it twice.
        engine.StoreRow(set, &line, &stored, CEstLineEngine::Propagate::ToTop);
    }
    engine.PropagateToParent(set, node, marks.m_change1, marks.m_change2);
}

// The move, line by line: marks off, amounts out one line at a time, renumbering, each moved line
// stored with zero figures and again with its own, climbing to "_Top", marks on.
void MoveLineByLine(LineByLine& r, long node, long first, long last, long target)
{
    CEstLineEngine& engine = *r.engine;
    CEstItemSet* set = r.set.get();
    const long n = last - first + 1;
    // The quantities of unit-price ends, noted before the marks come off and written back as the
    // last step, once the marks are on again.
    struct EndQuantities
    {
        long listId;
        platform::Currency quantity1, quantity2;
    };
    std::vector<EndQuantities> ends;
    for (long order1 = first; order1 <= last; ++order1)
        if (r.find(node, order1) && set->m_LineFlag1 == kMarkUnitPriceEnd)
            ends.push_back({set->m_ListID, set->m_Suryo1, set->m_Suryo2});
    // Holds ListIDs, not positions, because the renumbering below changes the positions before the
    // marks are restored.
    std::vector<CLineFlagData> marks;
    AmountDelta change;
    for (long order1 = first; order1 <= last; ++order1) {
        if (!r.find(node, order1) || !isRangeMark(set->m_LineFlag1))
            continue;
        marks.push_back(CLineFlagData{set->m_ListID, set->m_LineFlag1, 0});
        AmountDelta cleared;
        engine.ClearRowMark(set, node, order1, &cleared, CEstLineEngine::RangeLines::Keep);
        change.Add(cleared);
    }
    set->Requery();
    for (long order1 = first; order1 <= last; ++order1) {
        if (!r.find(node, order1))
            continue;
        // -1 has all its bits set, so it would pass the bit test below; it is ruled out first.
        const int attributes =
            CEstLineEngine::GetLineFlagAttributes(set->m_LineFlag1, set->m_LineFlag2, set->m_LineFlag3);
        const bool notCounted = attributes != -1 && (attributes & kMarkNotCounted);
        // A unit-price line is not counted itself, but its amount is in the range's end, so it has
        // to go on to UpdateRangeEndRow.
        if (notCounted && set->m_LineFlag1 != kMarkUnitPriceLine)
            continue;
        platform::Currency amount1 = -estdata::orZero(set->m_Kingaku1);
        platform::Currency amount2 = -estdata::orZero(set->m_Kingaku2);
        const long link = set->m_SyokeiListID;
        // The amounts are negative because the line leaves. Its range end is corrected first, and
        // the node's change then uses both variables as they stand after this call.
        engine.UpdateRangeEndRow(set, link, amount1, amount2);
        if (!(notCounted && link == -1)) {
            change.m_change1 += amount1;
            change.m_change2 += amount2;
        }
    }
    engine.PropagateToParent(set, node, change.m_change1, change.m_change2);
    long placed = 0;
    // Opens a gap of n positions at the target. In the cases used here the target lies before the
    // block or behind it, never inside.
    engine.ShiftOrder(set, node, target, static_cast<int>(n));
    if (target < first) {
        // The gap has pushed the block down by n as well. Moving 8 to 11 to 0: the block now
        // stands at 12 to 15, goes back by 12 to 0 to 3, and the lines from 16 on move up by 4.
        engine.ShiftOrderRange(set, node, first + n, last + n, static_cast<int>(target - (first + n)));
        engine.ShiftOrder(set, node, last + 1 + n, static_cast<int>(-n));
        placed = target;
    } else {
        // Here the block is still in its old place. Moving 1 to 4 to 12: it goes down by 11 into
        // the gap at 12 to 15, then all lines from 5 on move up by 4, so it ends at 8, which is
        // target - n.
        engine.ShiftOrderRange(set, node, first, last, static_cast<int>(target - first));
        engine.ShiftOrder(set, node, last + 1, static_cast<int>(-n));
        placed = target - n;
    }
    set->Requery();
    // The range of the new place, as for a line inserted there.
    long link = -1;
    long mark = 0;
    if (placed > 0 && r.find(node, placed - 1)) {
        link = set->m_SyokeiListID;
        const long before = set->m_LineFlag1;
        // The mark of the line before is not enough: the moved lines become unit-price lines only
        // if the link leads to a row that is still a unit-price end.
        const auto end =
            set->database()->queryValue("SELECT LineFlag1 FROM EstItem WHERE ListID = ?1", {link});
        if ((before == kMarkUnitPriceLine || before == kMarkUnitPriceStart) && link != -1 && end &&
            end->toInt64() == kMarkUnitPriceEnd)
            mark = kMarkUnitPriceLine;
    }
    for (long order1 = placed; order1 < placed + n; ++order1) {
        if (!r.find(node, order1))
            continue;
        set->Edit();
        set->m_SyokeiListID = link;
        // The mark of the old range goes off first, so a line moved out of a unit-price range
        // counts again unless its new place is in one.
        if (set->m_LineFlag1 == kMarkUnitPriceLine)
            set->m_LineFlag1 = 0;
        if (mark == kMarkUnitPriceLine)
            set->m_LineFlag1 = kMarkUnitPriceLine;
        CEstItemData line;
        // Taken after the new link and mark are set but before the figures are zeroed. The row in
        // the file then holds 0, and storing this buffer adds the full amount, which was taken out
        // of the sums earlier.
        line.LoadFromSet(set);
        set->m_Suryo1 = set->m_Suryo2 = platform::Currency();
        set->m_Tanka1 = set->m_Tanka2 = platform::Currency();
        set->m_Kingaku1 = set->m_Kingaku2 = platform::Currency();
        UpdateRecordset(set, 0);
        if (!r.find(node, order1))
            continue;
        AmountDelta stored;
        engine.StoreRow(set, &line, &stored, CEstLineEngine::Propagate::ToTop);
    }
    engine.RestoreRangeMarks(set, node, &marks, 1);
    for (const EndQuantities& end : ends) {
        // If the end mark did not come back, the line is left as it is.
        if (!set->FindFirst("[ListID]=" + std::to_string(end.listId)) ||
            set->m_LineFlag1 != kMarkUnitPriceEnd)
            continue;
        CEstItemData line;
        line.LoadFromSet(set);
        line.m_Suryo1 = end.quantity1;
        line.m_Suryo2 = end.quantity2;
        AmountDelta stored;
        engine.StoreRow(set, &line, &stored, CEstLineEngine::Propagate::ToTop);
    }
}

// The paste of copied lines (range form) from another estimate, line by line: empty lines made
// first (inserted or appended), each copied line written over its empty line, the lower levels of a
// copied work type after it, the node's sum once, the marks again.
void PasteRangeLineByLine(LineByLine& r, FakeRecordsetHost& records, const estdata::CopyReference& block,
                          long node, long position, int options)
{
    CEstLineEngine& engine = *r.engine;
    CEstItemSet* set = r.set.get();
    // Both ends of the paste are estimates here, so these two flags are added to whatever the case
    // asks for.
    options |= CEstLineEngine::PasteFromEstimate | CEstLineEngine::PasteToEstimate;
    estdata::PasteSource source(records, block.SourcePath());
    const long sourceNode = block.Entries()[0].m_parent;
    // The two entries are the first and last line of the copied range. They are loaded ahead of
    // the rest to learn their positions, which then bound the list of lines.
    source.LoadLine(block.Entries()[0].m_listId, false);
    source.LoadLine(block.Entries()[1].m_listId, false);
    source.LoadNodeLines(sourceNode);
    const long first = source.Line(block.Entries()[0].m_listId)->m_Order1;
    const long last = source.Line(block.Entries()[1].m_listId)->m_Order1;
    std::vector<long> lines;
    for (long id : source.LinesOf(sourceNode)) {
        const CEstItemData& line = *source.Line(id);
        if (line.m_Order1 < first || line.m_Order1 > last)
            continue;
        // A copied work type brings its lower levels, so they are loaded with it.
        if (line.m_LowerCode == "Yes")
            source.LoadLine(id, true);
        lines.push_back(id);
    }
    source.LoadNodeSettings();
    if (position > 0)
        engine.EnsureRows(set, node, position - 1);
    const long n = static_cast<long>(lines.size());
    if (options & CEstLineEngine::PasteInsert) {
        engine.InsertRows(set, node, position, n);
    } else {
        const long count = engine.CountRows(node);
        // Only existing lines can be erased. Nine lines pasted at 12 into a list of 14 erase 12
        // and 13, and EnsureRows then appends up to 20.
        if (position < count)
            engine.EraseForPaste(set, node, position, std::min(position + n - 1, count - 1));
        engine.EnsureRows(set, node, position + n - 1);
    }
    set->RequeryPart("UpperID", node);
    LineTotals row, sum;
    std::vector<CLineFlagData> marks;
    for (long i = 0; i < n; ++i) {
        row.Clear();
        const long id = engine.PasteRowFromSet(source, set, node, position + i,
                                               lines[static_cast<std::size_t>(i)], &row, &marks, options);
        sum.Add(row);
        // An id of 0 means that no line was written, so there is nothing to hang the lower levels
        // on.
        if (id != 0 && source.Line(lines[static_cast<std::size_t>(i)])->m_LowerCode == "Yes") {
            // The line's own totals are already in sum; without clearing they would be added a
            // second time with those of the lower levels.
            row.Clear();
            engine.PasteSubtree(source, set, lines[static_cast<std::size_t>(i)], id, nullptr, 0, 1, &row,
                                &marks, options);
            sum.Add(row);
        }
    }
    if (CurrencySign(sum.m_Amount1) != 0 || CurrencySign(sum.m_Amount2) != 0)
        engine.PropagateToParent(set, node, sum.m_Amount1, sum.m_Amount2);
    // Comes after all the lines, when both the start and the end of each copied range are in
    // place.
    engine.ReapplyLineMarks(set, node, &marks);
}

class LineByLineTest : public UndoEngineTest
{
protected:
    // Runs `batch` on the fixture's file and `lineByLine` on a copy of it made before; both files
    // must then hold the same rows.
    void expectSame(const std::string& name, const std::function<void()>& batch,
                    const std::function<void(LineByLine&)>& lineByLine)
    {
        // Must come before the batch runs, since the copy is taken from the file as it then
        // stands.
        LineByLine reference(m_dir, m_path, name + ".qvl", m_records, m_host, m_settings);
        runCommand(batch);
        ASSERT_TRUE(m_result.ok()) << m_result.message;
        EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
        reference.run([&] { lineByLine(reference); });
        EXPECT_EQ(DumpUndoTables(m_path), DumpUndoTables(reference.path));
    }
};

// Each case erases one range by both roads. Where a range is cut, as with the unit-price line
// alone, the marks and links left on the other lines must agree as well.
TEST_F(LineByLineTest, EraseLeavesWhatErasingLineByLineLeaves)
{
    struct Case
    {
        const char* name;
        const char* node; // "" for the top list
        long first, last;
    };
    // The positions follow kMarkedLines: N runs from a at 0 to h at 13, the top list from t0 at 0
    // to t3 at 5. The third and fourth groups cross sub, which has lines of its own.
    const Case cases[] = {
        {"a unit-price range and a discount", "N", 1, 4},
        {"the start of a sub-subtotal range, a typed amount", "N", 5, 7},
        {"an end with its lines and a work type with lower levels", "N", 6, 11},
        {"every line of the list", "N", 0, 14},
        {"a unit-price line alone", "N", 2, 2},
        {"the top list across its work type", "", 0, 3},
        {"the top list's sub-subtotal end", "", 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_set.reset();
        build(kMarkedLines);
        // An empty name picks the top list, whose id comes from the built estimate and not from a
        // line name.
        const long node = *c.node ? id(c.node) : m_est.topId;
        expectSame(
            "erase", [&] { EXPECT_EQ(m_engine.EraseRows(m_set.get(), node, c.first, c.last, 0), 1); },
            [&](LineByLine& r) { EraseLineByLine(r, node, c.first, c.last); });
    }
}

TEST_F(LineByLineTest, MoveLeavesWhatMovingLineByLineLeaves)
{
    struct Case
    {
        const char* name;
        const char* node;
        long first, last, target;
    };
    // The target is the position before the move in front of which the block is put, so 14 in N
    // means after the last line.
    const Case cases[] = {
        {"a unit-price range down past a sub-subtotal range", "N", 1, 4, 12},
        {"plain lines into a unit-price range", "N", 9, 10, 3},
        {"lines out of a sub-subtotal range to the end", "N", 6, 8, 14},
        {"a range end and the lines after it up", "N", 8, 11, 0},
        {"a work type with lower levels between ranges", "N", 10, 10, 5},
        {"the top list's lines past its work type", "", 0, 1, 5},
        {"the top list's end and last line up", "", 4, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_set.reset();
        build(kMarkedLines);
        const long node = *c.node ? id(c.node) : m_est.topId;
        expectSame(
            "move", [&] { EXPECT_EQ(m_engine.MoveRows(m_set.get(), node, c.first, c.last, c.target), 1); },
            [&](LineByLine& r) { MoveLineByLine(r, node, c.first, c.last, c.target); });
    }
}

TEST_F(LineByLineTest, PastedCopiedLinesLeaveWhatPastingThemLineByLineLeaves)
{
    // Built once for all cases, as a file apart from the one pasted into; the cases take only its
    // path and ids.
    const testsupport::BuiltEstimate source =
        testsupport::BuildEstimate(m_dir.file("source.qvl"), kMarkedLines, m_settings.Est);
    const long from = source.id("N");
    struct Case
    {
        const char* name;
        const char* first;
        const char* last;
        const char* node;
        long position;
        int options;
    };
    // The names first and last belong to the source and node to the target file. With E added the
    // top list has seven lines, so position 7 is right after the last. Position 15 in N, which
    // ends at 13, first needs an empty line at 14.
    const Case cases[] = {
        {"every line into an empty work type", "a", "h", "E", 0, 0},
        {"a range with a work type behind an empty gap", "u", "sub", "E", 3, 0},
        {"over the last lines and beyond", "s", "h", "N", 12, 0},
        {"inserted at the top of a list", "a", "f", "N", 0, CEstLineEngine::PasteInsert},
        {"inserted inside a unit-price range", "b", "c", "N", 3, CEstLineEngine::PasteInsert},
        {"inserted after the last line, prices cleared", "u", "e", "N", 15,
         CEstLineEngine::PasteInsert | CEstLineEngine::PasteClearEstimatePrice},
        {"after the top list's last line, quantities cleared", "v", "sub", "", 7,
         CEstLineEngine::PasteClearQuantity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_set.reset();
        build(std::string(kMarkedLines) + "W E\n");
        const long node = *c.node ? id(c.node) : m_est.topId;
        // Ids count per file, so the ends of the range are looked up in the source, while node
        // above comes from the target.
        const estdata::CopyReference block =
            estdata::CopyReference::ForRange(source.path, source.id(c.first), source.id(c.last), from);
        expectSame(
            "paste",
            [&] { EXPECT_EQ(m_engine.PasteCopiedRows(m_set.get(), node, block, c.position, c.options), 1); },
            [&](LineByLine& r) { PasteRangeLineByLine(r, m_records, block, node, c.position, c.options); });
    }
}

} // namespace
