// Pasting text rows, copied lines and copied work types: positions, figures, marks, depth, file kinds,
// refused blocks and undo. The invariant checker runs after every paste.
#include "data/CopyBuffer.h"
#include "data/CopyReference.h"
#include "data/CurrencyHelpers.h"
#include "data/EngineValues.h"
#include "data/LineMarkTable.h"
#include "data/tests/TableDump.h"
#include "data/tests/UndoFixture.h"
#include "settings/ProgramWideSettings.h"

using estdata::CopyEntry;
using estdata::CopyReference;
using Names = std::vector<std::string>;

namespace {

constexpr int kPasteUndoKind = 2; // "行貼り付け"

// Runs a single-value query over a connection of its own to the file, not through m_set. A query
// without a value gives -1, which no COUNT(*) can return, so a failed read does not pass for an
// empty table.
long countWhere(const std::string& path, const std::string& sql)
{
    auto value = platform::db::Database::open(path)->queryValue(sql);
    return value ? static_cast<long>(value->toInt64()) : -1;
}

} // namespace

// Fixture for all paste tests. pasteText and paste run the engine inside runCommand and check the
// estimate's consistency afterwards, so each test only has to check what is special to it. Tests
// that build a second time reset m_set first, because build makes the file anew.
class PasteTest : public UndoEngineTest
{
protected:
    // A second file to copy from, with the fixture's settings.
    testsupport::BuiltEstimate source(std::string_view description, const std::string& name = "source.qvl")
    {
        // Uses the same Est settings as the target estimate, so figures of source and target can
        // be compared directly.
        return testsupport::BuildEstimate(m_dir.file(name), description, m_settings.Est);
    }

    // The return value is set inside the command. If the engine leaves by an exception, it stays
    // 0, the same as for a paste that did nothing; tests which must tell the two apart look at
    // m_result.code as well.
    int pasteText(long node, std::string_view text, long position, int options)
    {
        int result = 0;
        runCommand([&] { result = m_engine.PasteTextRows(m_set.get(), node, text, position, options); });
        EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
        return result;
    }

    // Same pattern as pasteText for a copied block: 1 means pasted, 0 means refused or ended
    // early, and the consistency check runs in either case.
    int paste(const CopyReference& block, long node, long position, int options)
    {
        int result = 0;
        runCommand([&] { result = m_engine.PasteCopiedRows(m_set.get(), node, block, position, options); });
        EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
        return result;
    }

    // The line at a position of a node.
    CEstItemData at(long node, long order1)
    {
        // Moves m_set to the found line, so the set's position changes with each call. A miss is
        // reported but does not stop the test, since a function that returns a value cannot use
        // ASSERT; the data loaded after a miss means nothing.
        EXPECT_TRUE(m_set->FindFirst("[UpperID]=" + std::to_string(node) +
                                     " AND [Order1]=" + std::to_string(order1)));
        CEstItemData data;
        data.LoadFromSet(m_set.get());
        return data;
    }

    // The topmost line is the one at position 0 under node 0; its estimate amount is the total of
    // the whole file.
    platform::Currency topTotal() { return at(0, 0).m_Kingaku1; }
};

// ---- Text rows ----

TEST_F(PasteTest, TextRowsFromASpreadsheetBecomeLines)
{
    build("W A\nW B\n  L b0 q=1 p=10\n");
    const long a = id("A");
    // The row runs through the default columns: name, type, quantity, unit, cost unit price, cost
    // amount. No column feeds Name2 or the estimate side, which is why Name2 is a single space and
    // both estimate figures are zero below.
    EXPECT_EQ(pasteText(a, "A\tB\t3\t式\t1,200\t3600\r\n", 0, 0), 1);
    const CEstItemData pasted = at(a, 0);
    EXPECT_EQ(pasted.m_Name1, "A");
    EXPECT_EQ(pasted.m_Name2, " ");
    EXPECT_EQ(pasted.m_Type1, "B");
    EXPECT_EQ(pasted.m_Suryo1, money("3"));
    EXPECT_EQ(pasted.m_Tani1, "式");
    // The thousands separator in "1,200" is accepted, and 3 x 1200 gives the same 3600 that the
    // amount column carries.
    EXPECT_EQ(pasted.m_Tanka2, money("1200"));
    EXPECT_EQ(pasted.m_Kingaku2, money("3600")); // the cost side uses Suryo1
    EXPECT_EQ(CurrencySign(pasted.m_Tanka1), 0);
    EXPECT_EQ(CurrencySign(pasted.m_Kingaku1), 0);
    // The amount of the new line must reach the parent as well: a work type's unit price is the
    // sum of its lines.
    EXPECT_EQ(line("A").m_Tanka2, money("3600"));

    // Nothing but an unended row: nothing happens.
    const auto before = DumpLineTables(m_path);
    // A row counts only when a line end closes it. This text has none, so no row is left, the
    // result is 0 and the tables stay as they were.
    EXPECT_EQ(pasteText(a, "x\ty", 0, 0), 0);
    EXPECT_EQ(DumpLineTables(m_path), before);
}

TEST_F(PasteTest, ClearingQuantitiesActsOnTextRowsOnlyWithoutTheFlatOption)
{
    // A text row has no lower levels: with 0x01 on, 0x02 has nothing to act on.
    struct Case
    {
        int options;
        const char* quantity;
        const char* amount;
    };
    // Without clearing, 3 x 100 = 300. Clearing the quantity alone makes both quantity and amount
    // 0. Together with the flat option the quantity survives, but clearing the cost price still
    // works and takes the amount to 0 while the quantity stays 3.
    const Case cases[] = {
        {0, "3", "300"},
        {CEstLineEngine::PasteFlat, "3", "300"},
        {CEstLineEngine::PasteClearQuantity, "0", "0"},
        {CEstLineEngine::PasteFlat | CEstLineEngine::PasteClearQuantity, "3", "300"},
        {CEstLineEngine::PasteFlat | CEstLineEngine::PasteClearQuantity | CEstLineEngine::PasteClearCostPrice,
         "3", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        m_set.reset();
        build("W N\n  L l0 q=1 p=1\n");
        const long n = id("N");
        EXPECT_EQ(pasteText(n, "n\t\t3\t\t100\t\r\n", 0, c.options), 1);
        const CEstItemData pasted = at(n, 0);
        EXPECT_EQ(estdata::orZero(pasted.m_Suryo1), money(c.quantity));
        EXPECT_EQ(estdata::orZero(pasted.m_Kingaku2), money(c.amount));
        // l0 has an estimate price only, so the cost total of N is the amount of the pasted row
        // and nothing else.
        EXPECT_EQ(line("N").m_Tanka2, money(c.amount));
    }
}

TEST_F(PasteTest, OverwriteBeyondTheLastLineWithMixedLineEnds)
{
    // Five lines take positions 0 to 4. Pasting at position 8 therefore needs blank lines at 5, 6
    // and 7 before the three rows land at 8, 9 and 10.
    build("W N\n  L l0 q=1 p=1\n  L l1 q=1 p=2\n  L l2 q=1 p=4\n  L l3 q=1 p=8\n  L l4 q=1 p=16\n");
    const long n = id("N");
    const platform::Currency before = line("N").m_Tanka1;
    settings::ProgramWideSettings settings;
    // Order counts columns from 1: with 5, the estimate unit price is read from the fifth field,
    // which holds the 100 of each row below.
    for (settings::PasteListEntry& e : settings.PasteList)
        if (e.Id == 62) // 単価(上)
            e.Order = 5;
    // The engine is given the address of a local object, so the test passes nullptr at its end,
    // while the object still exists.
    m_engine.SetPasteSettings(&settings);
    // The last piece has no line end and is dropped. Had it been taken, there would be a fourth
    // line.
    EXPECT_EQ(pasteText(n, "r8\t\t1\t\t100\r\nr9\t\t2\t\t100\nr10\t\t3\t\t100\r\ntrailing\t\t9\t\t9", 8, 0),
              1);
    EXPECT_EQ(LineNames(m_path, n), Names({"l0", "l1", "l2", "l3", "l4", " ", " ", " ", "r8", "r9", "r10"}));
    // 1 x 100 + 2 x 100 + 3 x 100 = 600; the blank lines in the gap add nothing.
    EXPECT_EQ(line("N").m_Tanka1, before + money("600"));
    m_engine.SetPasteSettings(nullptr);
}

TEST_F(PasteTest, InsertedRowsJoinAUnitPriceRangeAndAmountsWithoutPriceAreTyped)
{
    // u starts a unit-price range, v belongs to it and w ends it. Position 1 lies between u and v,
    // so whatever is inserted there has to become part of the range and count in w's unit price.
    build("W N\n  L u q=1 p=5 m=4\n  L v q=2 p=7 m=14\n  L w q=3 m=5\n  L z q=1 p=1\n");
    const long n = id("N");
    settings::ProgramWideSettings settings;
    // Moves the estimate amount to the seventh field. The rows below fill that field and leave the
    // price field empty, which makes their amounts typed ones rather than products of quantity and
    // price.
    for (settings::PasteListEntry& e : settings.PasteList)
        if (e.Id == 64) // 金額(上)
            e.Order = 7;
    m_engine.SetPasteSettings(&settings);
    // Inserted after the unit-price start: both rows become unit-price lines of that range.
    EXPECT_EQ(pasteText(n, "p\t\t1\t\t\t\t5000\r\nq\t\t2\t\t\t\t30\r\n", 1, CEstLineEngine::PasteInsert), 1);
    EXPECT_EQ(LineNames(m_path, n), Names({"u", "p", "q", "v", "w", "z"}));
    const CEstItemData p = at(n, 1);
    EXPECT_EQ(p.m_LineFlag1, kMarkUnitPriceLine);
    EXPECT_EQ(p.m_LineFlag3 & kMarkAmountInput1, kMarkAmountInput1);
    EXPECT_EQ(p.m_Kingaku1, money("5000"));
    // w has moved from position 2 to 4. q counts with its typed 30, not with 2 x 30, and v gives 2
    // x 7 = 14.
    EXPECT_EQ(at(n, 4).m_Tanka1, money("5049")); // 5 + 5000 + 30 + 14
    m_engine.SetPasteSettings(nullptr);
}

// Rows that land beyond the existing lines are computed as stores over empty lines and inserted in
// one go. The row-by-row road (make the empty lines, then write each row over its line with
// PasteTextRow) must leave the very same file, ListIDs included.
TEST_F(PasteTest, TextRowsLeaveWhatWritingThemLineByLineLeaves)
{
    struct Case
    {
        const char* name;
        long position;
        int options;
    };
    // N has five lines. Position 7 leaves a gap, so blank lines are needed at 5 and 6; the insert
    // cases shift existing lines, and the overwrite cases at 1 and 2 replace lines that carry
    // range marks.
    const Case cases[] = {
        {"OverwriteAcrossTheLastLine", 2, 0},
        {"OverwriteBehindAGap", 7, 0},
        {"InsertIntoAUnitPriceRange", 1, CEstLineEngine::PasteInsert},
        {"InsertAtTheTopClearingPrices", 0,
         CEstLineEngine::PasteInsert | CEstLineEngine::PasteClearEstimatePrice},
        {"OverwriteIntoASubtotalRange", 1, CEstLineEngine::PasteClearQuantity},
    };
    // The three rows differ in what is given: quantity with cost price, quantity with cost amount
    // but no price, and price without quantity. Each row is closed by a line end, which the
    // splitting loop below relies on.
    const std::string text = "a\t\t2\t式\t1,250\t\r\nb\t摘要\t3.5\tm\t\t70\r\nc\t\t\t\t10\t\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_set.reset();
        build("W N\n  L u q=1 p=5 m=4\n  L v q=2 p=7 m=14\n  L w q=3 m=5\n  L s q=1 p=3 m=2\n  L e m=3\n"
              "W M\n  L m0 q=1 p=1\n");
        const long n = id("N");
        const std::string lineByLine = m_dir.file(std::string(c.name) + ".qvl").string();
        // The copy has to be taken before the paste. Both roads then start from the same tables,
        // and equal ListIDs at the end show that lines were created in the same order.
        platform::db::Database::open(m_path)->copyTo(lineByLine);

        pasteText(n, text, c.position, c.options);

        settings::SysSetData settings = m_settings;
        settings.Est.WorkPath = lineByLine;
        // A second engine with its own WorkPath works on the copy, so m_engine and m_set stay tied
        // to the file that pasteText changed.
        CEstLineEngine engine(m_host.services(m_records), nullptr, settings.Est);
        CEstItemSet set(m_records);
        set.SetDefaultDBName(lineByLine);
        set.m_strSort = "[UpperID],[Order1],[Order2]";
        set.Open();
        {
            CEstItemSet::ScopedTransaction transaction(set);
            const long rows = 3;
            if (c.position > 0)
                engine.EnsureRows(&set, n, c.position - 1);
            if (c.options & CEstLineEngine::PasteInsert) {
                engine.InsertRows(&set, n, c.position, rows);
            } else {
                const long lines = engine.CountRows(n);
                if (c.position < lines)
                    engine.EraseForPaste(&set, n, c.position, std::min(c.position + rows - 1, lines - 1));
                engine.EnsureRows(&set, n, c.position + rows - 1);
            }
            // Lines were added and erased underneath the set, so it is read again before
            // PasteTextRow writes to them.
            set.Requery();
            LineTotals row, sum;
            std::vector<CLineFlagData> marks;
            std::size_t start = 0;
            // Cuts one row per turn and steps over the two characters of the line end. The row
            // totals are cleared each time, as otherwise the sum would count earlier rows again,
            // while marks is carried through all three calls.
            for (long j = 0; j < rows; ++j) {
                const std::size_t end = text.find("\r\n", start);
                row.Clear();
                engine.PasteTextRow(std::string_view(text).substr(start, end - start), &set, n,
                                    c.position + j, &row, &marks, c.options);
                sum.Add(row);
                start = end + 2;
            }
            // The parent gets the sum of all rows in one step, inside the transaction and before
            // the commit, so lines and totals are stored together.
            engine.PropagateToParent(&set, n, sum.m_Amount1, sum.m_Amount2);
            transaction.commit();
        }
        set.Close();
        // Compares the complete dumps rather than names or totals, so a difference in a ListID, a
        // mark or a link also fails the case.
        EXPECT_EQ(DumpUndoTables(m_path), DumpUndoTables(lineByLine));
    }
}

TEST_F(PasteTest, DecliningTheEraseOfAWorkTypeEndsThePasteUnchanged)
{
    build("W N\n  L l0 q=1 p=1\n  W sub\n    L s0 q=1 p=2\n");
    // The answer must be in place before the paste. Two rows over positions 0 and 1 would replace
    // l0 and the work type sub, and it is sub that raises the question.
    m_host.m_questionAnswer = framework::IDNO;
    const auto before = DumpLineTables(m_path);
    pasteText(id("N"), "a\r\nb\r\n", 0, 0);
    // A refusal ends the command with the same code as a paste that goes too deep, so the code
    // alone does not tell the two apart; the message count and the unchanged tables complete the
    // check.
    EXPECT_EQ(m_result.code, CCalcException::HierarchyTooDeep);
    EXPECT_EQ(m_host.m_messages.size(), 1u); // the question only: declining needs no further message
    EXPECT_EQ(DumpLineTables(m_path), before);
}

// ---- Copied lines (range form) ----

constexpr const char* kMarkedSource = R"(
W S
  L a q=1 p=10
  L s q=1 p=20 m=2
  L b q=2 p=30
  L e m=3
  L u q=1 p=5 m=4
  L v q=2 p=7 m=14
  L w q=3 m=5
  L z q=1 p=1
)";

TEST_F(PasteTest, CopiedRangeRebuildsMarksInsideAndAcrossTheRange)
{
    const testsupport::BuiltEstimate src = source(kMarkedSource);
    const long s = src.id("S");
    struct Case
    {
        const char* first;
        const char* last;
        long position;
        int options;
        Names names;
    };
    // The first case carries both ranges whole. The second has the end e without its start s, and
    // the start u without its end w, and is placed behind a gap of two blanks. The third
    // overwrites t0 and t1 and runs on past the last line.
    const Case cases[] = {
        {"s", "w", 1, CEstLineEngine::PasteInsert, {"t0", "s", "b", "e", "u", "v", "w", "t1"}},
        {"b", "u", 4, 0, {"t0", "t1", " ", " ", "b", "e", "u"}},
        {"a", "z", 0, 0, {"a", "s", "b", "e", "u", "v", "w", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ".." + c.last);
        m_set.reset();
        build("W T\n  L t0 q=1 p=100\n  L t1 q=1 p=200\n");
        const long t = id("T");
        EXPECT_EQ(paste(CopyReference::ForRange(src.path, src.id(c.first), src.id(c.last), s), t, c.position,
                        c.options),
                  1);
        EXPECT_EQ(LineNames(m_path, t), c.names);
    }
    // The whole node: every figure as in the source.
    const long t = id("T");
    // These checks read the file of the last case, which is still open after the loop; they depend
    // on the whole-node case standing last in the table.
    EXPECT_EQ(at(t, 3).m_Kingaku1, money("80")); // e: 20 + 60
    EXPECT_EQ(at(t, 6).m_Tanka1, money("19"));   // w: 5 + 14
    EXPECT_EQ(at(t, 6).m_Kingaku1, money("57"));
    EXPECT_EQ(at(t, 6).m_LineFlag1, kMarkUnitPriceEnd);
    EXPECT_EQ(line("T").m_Tanka1, money("148")); // 10 + 20 + 60 + 57 + 1
}

// ---- Copied work types (node-list form) ----

constexpr const char* kThreeLevels = R"(
W A
  L a1 q=2 p=10
  L s q=1 p=3 m=2
  W B q=2
    L b1 q=1 p=5
    W C m=6
      L c1 q=3 p=7
  L e m=3
  L a2 q=1 p=1
)";

// Seven nested work types. The copied tree A, B, C adds three more levels: below L7 that is too
// deep, below L2 it fits.
constexpr const char* kDeepTarget = R"(
W L1
  W L2
    W L3
      W L4
        W L5
          W L6
            W L7
              L x q=1 p=1
)";

TEST_F(PasteTest, WorkTypeWithThreeLevelsFitsAtLevelTwoButNotAtLevelSeven)
{
    const testsupport::BuiltEstimate src = source(kThreeLevels);
    // Each entry names a work type by its ListID in the source, then the index of its parent entry
    // and of its selected child entry, with -1 for none. Here A leads to B and B to C, so the
    // whole chain is pasted.
    const CopyReference block =
        CopyReference::ForNodes(src.path, {{static_cast<std::int32_t>(src.id("A")), -1, 1, -1, -1},
                                           {static_cast<std::int32_t>(src.id("B")), 0, 2, -1, -1},
                                           {static_cast<std::int32_t>(src.id("C")), 1, -1, -1, -1}});
    build(kDeepTarget);

    const auto before = DumpLineTables(m_path);
    // The result is not checked here; the refusal shows in m_result.code, and the equal dumps
    // prove that no part of the tree was written before the depth was found.
    paste(block, id("L7"), 1, 0);
    EXPECT_EQ(m_result.code, CCalcException::HierarchyTooDeep);
    ASSERT_EQ(m_host.m_messages.size(), 1u); // shown where the depth was found, not again by the runner
    EXPECT_EQ(m_host.m_messages[0].text, "階層が深くなりすぎるので処理できません。");
    EXPECT_EQ(m_host.m_messages[0].caption, "編集");
    EXPECT_EQ(DumpLineTables(m_path), before);

    // Taken after the refused paste and before the good one, so the later difference of 3 stands
    // for A, B and C alone.
    const long trees = countWhere(m_path, "SELECT COUNT(*) FROM TreeData");
    const platform::Currency top = topTotal();
    EXPECT_EQ(paste(block, id("L2"), 1, 0), 1);
    EXPECT_EQ(LineNames(m_path, id("L2")), Names({"L3", "A"}));
    const long a = at(id("L2"), 1).m_ListID;
    EXPECT_EQ(LineNames(m_path, a), Names({"a1", "s", "B", "e", "a2"}));
    EXPECT_EQ(countWhere(m_path, "SELECT COUNT(*) FROM TreeData"), trees + 3);
    // A: 20 + 3 + B (2 x (5 - 21)) + 1 = -8; the discount work type C holds -21.
    EXPECT_EQ(at(id("L2"), 1).m_Kingaku1, money("-8"));
    // No work type of the target sets a quantity, so the -8 reaches the top total unchanged.
    EXPECT_EQ(topTotal(), top + money("-8"));
    // The sub-subtotal inside the copied work type is linked and summed again.
    EXPECT_EQ(at(a, 3).m_LineFlag1, kMarkSubtotalEnd);
    // The range holds s with 3 and B with 2 x (5 - 21) = -32, which makes -29.
    EXPECT_EQ(at(a, 3).m_Kingaku1, money("-29"));
    // The link must lead to the ListID the end line got in this file, not to the one it had in the
    // source.
    EXPECT_EQ(at(a, 2).m_SyokeiListID, at(a, 3).m_ListID);
    EXPECT_TRUE(m_host.m_treeRefreshes.size() >= 1);
}

TEST_F(PasteTest, FromAMasterWorkTypesTakeParentSuryoAtEveryLevel)
{
    // A master's lines keep typed amounts; its quantities are not pasted (no quantity column).
    const std::string master = m_dir.file("master.QM2").string();
    const testsupport::BuiltEstimate src = testsupport::BuildEstimate(
        master, "W M q=3\n  L m1 a=500\n  L m2 q=4 p=9\n  W N q=5\n    L n1 a=30\n", m_settings.Est);
    // Pasted from the copy buffer, whose flag file tells that the source is a master.
    estdata::CopyBuffer buffer(m_records, m_dir.file("work"));
    // Returns the path of the written copy, or an empty string if there is none. The ListIDs of
    // the master are used again for the block below, so they must hold in the copy too.
    const std::string frozen = buffer.WriteCopyBufferById(master, src.id("M"));
    ASSERT_FALSE(frozen.empty());
    const CopyReference block =
        CopyReference::ForNodes(frozen, {{static_cast<std::int32_t>(src.id("M")), -1, 1, -1, -1},
                                         {static_cast<std::int32_t>(src.id("N")), 0, -1, -1, -1}});
    build("W T\n  L t0 q=1 p=7\n");
    settings::ProgramWideSettings settings;
    // This quantity replaces the 3 of M and the 5 of N; both must arrive with 2.
    settings.ParentSuryo = 2;
    m_engine.SetPasteSettings(&settings);
    EXPECT_EQ(paste(block, id("T"), 0, CEstLineEngine::PasteInsert), 1);
    const CEstItemData m = at(id("T"), 0);
    EXPECT_EQ(m.m_Suryo1, money("2"));
    // N is the third line of M, behind m1 and m2. Its new ListID has to be read from the pasted
    // line, since the one from the source does not apply here.
    const long n = at(m.m_ListID, 2).m_ListID;
    EXPECT_EQ(at(m.m_ListID, 2).m_Suryo1, money("2"));
    EXPECT_EQ(at(n, 0).m_Kingaku1, money("30"));
    EXPECT_EQ(CurrencySign(at(m.m_ListID, 1).m_Kingaku1), 0); // m2: quantity cleared
    EXPECT_EQ(m.m_Tanka1, money("560"));                      // 500 + 0 + 2 x 30
    // The quantity counts once per level: N gives 2 x 30 = 60 inside M, and M then gives 2 x 560 =
    // 1120.
    EXPECT_EQ(m.m_Kingaku1, money("1120"));
    m_engine.SetPasteSettings(nullptr);
}

TEST_F(PasteTest, TheSourceRootArrivesAsAWorkTypeNamedAfterTheEstimate)
{
    const testsupport::BuiltEstimate src = source("L r1 q=2 p=3\nW R\n  L r2 q=1 p=4\n");
    build("L t q=1 p=1\n");
    // Only the root is listed. The work type R below it has no entry, so neither R nor r2 is
    // pasted, and the amount is 2 x 3 = 6 instead of 10.
    const CopyReference block =
        CopyReference::ForNodes(src.path, {{static_cast<std::int32_t>(src.topId), -1, -1, -1, -1}});
    EXPECT_EQ(paste(block, m_est.topId, 1, 0), 1);
    const CEstItemData root = at(m_est.topId, 1);
    EXPECT_EQ(root.m_Name1, "テスト見積");
    EXPECT_EQ(root.m_Tani1, "  式");
    EXPECT_EQ(root.m_Suryo1, money("1"));
    EXPECT_EQ(root.m_Code, "0000");
    EXPECT_EQ(root.m_Kingaku1, money("6")); // R was not selected at copy time: only r1 arrives
    EXPECT_EQ(LineNames(m_path, root.m_ListID), Names({"r1"}));
}

TEST_F(PasteTest, FlatSkipAndInsideOptions)
{
    const testsupport::BuiltEstimate src = source(kThreeLevels);
    const long a = src.id("A");
    const std::vector<CopyEntry> entries = {{static_cast<std::int32_t>(a), -1, 1, -1, -1},
                                            {static_cast<std::int32_t>(src.id("B")), 0, -1, -1, -1}};
    // 0x01: one plain line with the work type's amount.
    build("W T\n");
    // The flat line takes the amount the work type has in the source. That amount includes C,
    // although C is not among the entries, hence -8 here but 34 in the last part of this test.
    EXPECT_EQ(paste(CopyReference::ForNodes(src.path, entries), id("T"), 0, CEstLineEngine::PasteFlat), 1);
    EXPECT_EQ(LineNames(m_path, id("T")), Names({"A"}));
    EXPECT_EQ(at(id("T"), 0).m_LowerCode, "0000");
    EXPECT_EQ(line("T").m_Tanka1, money("-8"));

    // 0x10 in the range form: the work type B is left out, the others are pasted densely.
    m_set.reset();
    build("W T\n");
    // The range form names the first line, the last line and their common parent. B lies between
    // them, and leaving it out must not leave a hole in the numbering.
    EXPECT_EQ(paste(CopyReference::ForRange(src.path, src.id("a1"), src.id("a2"), a), id("T"), 0,
                    CEstLineEngine::PasteSkipLowerLevels),
              1);
    EXPECT_EQ(LineNames(m_path, id("T")), Names({"a1", "s", "e", "a2"}));

    // 0x400: the lines inside A, with its selected work type B and B's lines (C was not selected).
    m_set.reset();
    build("W T\n");
    // A itself does not arrive; its lines go straight into T. Without C, B is worth 2 x 5 = 10.
    EXPECT_EQ(
        paste(CopyReference::ForNodes(src.path, entries), id("T"), 0, CEstLineEngine::PasteInsideWorkType),
        1);
    EXPECT_EQ(LineNames(m_path, id("T")), Names({"a1", "s", "B", "e", "a2"}));
    EXPECT_EQ(LineNames(m_path, at(id("T"), 2).m_ListID), Names({"b1"}));
    EXPECT_EQ(line("T").m_Tanka1, money("34")); // 20 + 3 + 2 x 5 + 1
}

TEST_F(PasteTest, FlatPasteKnowsLowerLevelsByTheDetailsMarkToo)
{
    // A line marked "has details" (LineFlag3 0x300, here with a typed estimate amount: 0x700) whose
    // LowerCode says nothing is still a line with lower levels.
    const testsupport::BuiltEstimate src = source("W A\n  W B q=2\n    L b1 q=1 p=5\n");
    // Written straight to the source file after it was built, because the two fields must
    // contradict each other. 1792 is 0x700 in decimal.
    platform::db::Database::open(src.path)->execute(
        "UPDATE EstItem SET LowerCode = '0000', LineFlag3 = 1792 WHERE ListID = ?1", {src.id("B")});
    const CopyReference block =
        CopyReference::ForNodes(src.path, {{static_cast<std::int32_t>(src.id("B")), -1, -1, -1, -1}});
    struct Case
    {
        int options;
        const char* quantity;
        const char* unitPrice;
    };
    // The amount is 2 x 5 = 10. When the quantity is cleared, the 10 moves into the unit price so
    // that the figure is kept. A text row with the same two options keeps its quantity instead.
    const Case cases[] = {
        {CEstLineEngine::PasteFlat, "2", "5"},
        {CEstLineEngine::PasteFlat | CEstLineEngine::PasteClearQuantity, "0", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        m_set.reset();
        build("W T\n");
        EXPECT_EQ(paste(block, id("T"), 0, c.options), 1);
        const CEstItemData b = at(id("T"), 0);
        // The result is a plain line, so the details mark must not come along; it would point to
        // lower levels that were not pasted.
        EXPECT_EQ(b.m_LineFlag3, 0);
        EXPECT_EQ(b.m_LowerCode, "0000");
        EXPECT_EQ(estdata::orZero(b.m_Suryo1), money(c.quantity));
        EXPECT_EQ(b.m_Tanka1, money(c.unitPrice));
    }
}

TEST_F(PasteTest, EveryLineIsCopiedDespiteAGapAndAWorkTypeIntoItsOwnSubtreeOnce)
{
    // A gap in the source's numbering (0, 1, 5) loses no line.
    const testsupport::BuiltEstimate src = source("W A\n  L a0 q=1 p=1\n  L a1 q=1 p=2\n  L a2 q=1 p=4\n");
    // Opens the gap after the build, directly in the source. A copy that looked for positions 0,
    // 1, 2 in turn would stop before a2.
    platform::db::Database::open(src.path)->execute("UPDATE EstItem SET Order1 = 5 WHERE ListID = ?1",
                                                    {src.id("a2")});
    build("W T\n  W A\n    L a0 q=1 p=10\n    W B\n      L b0 q=2 p=5\n");
    EXPECT_EQ(
        paste(CopyReference::ForNodes(src.path, {{static_cast<std::int32_t>(src.id("A")), -1, -1, -1, -1}}),
              id("T"), 1, 0),
        1);
    EXPECT_EQ(LineNames(m_path, at(id("T"), 1).m_ListID), Names({"a0", "a1", "a2"}));

    // The same file: A (with B selected) pasted into B is copied as it was before the paste.
    const long lines = countWhere(m_path, "SELECT COUNT(*) FROM EstItem");
    // The target B is itself part of what is copied. Reading lines while they are being added
    // would find the new A inside B and copy it again.
    const CopyReference self =
        CopyReference::ForNodes(m_path, {{static_cast<std::int32_t>(id("A")), -1, 1, -1, -1},
                                         {static_cast<std::int32_t>(id("B")), 0, -1, -1, -1}});
    EXPECT_EQ(paste(self, id("B"), 1, 0), 1);
    // Exactly four lines are added: A, a0, B and b0. Any more would mean that pasted lines were
    // copied a second time.
    EXPECT_EQ(countWhere(m_path, "SELECT COUNT(*) FROM EstItem"), lines + 4);
    EXPECT_EQ(LineNames(m_path, id("B")), Names({"b0", "A"}));
    EXPECT_EQ(line("B").m_Tanka1, money("30")); // 10 + (10 + 2 x 5)
}

// ---- Refused blocks and undo ----

TEST_F(PasteTest, MalformedStaleOrUnreadableBlocksAreRefusedBeforeAnyWrite)
{
    const testsupport::BuiltEstimate src = source("L s q=1 p=1\n");
    build("W T\n  L t q=1 p=1\n");
    const long t = id("T");
    const auto before = DumpLineTables(m_path);
    std::vector<std::uint8_t> bytes =
        CopyReference::ForRange(src.path, src.id("s"), src.id("s"), src.topId).Serialize();
    // Cutting three bytes off the end makes the block shorter than its content requires, so it has
    // to fail while being read.
    bytes.resize(bytes.size() - 3);
    // Starts at -1 so that the 0 checked below must come from the engine and not from the initial
    // value.
    int result = -1;
    runCommand([&] { result = m_engine.PasteCopiedRows(m_set.get(), t, bytes, 0, 0); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(paste(CopyReference::ForRange(src.path, 999, src.id("s"), src.topId), t, 0, 0), 0);
    EXPECT_EQ(paste(CopyReference::ForRange(m_dir.file("gone.qvl").string(), 1, 1, 1), t, 0, 0), 0);
    EXPECT_EQ(DumpLineTables(m_path), before);
    ASSERT_EQ(m_host.m_messages.size(), 3u);
    EXPECT_EQ(m_host.m_messages[0].text, "クリップボードのデータが正しくないため、貼り付けできません。");
    EXPECT_EQ(m_host.m_messages[1].text, "貼り付け元のデータが見つからないため、貼り付けできません。");
    EXPECT_EQ(m_host.m_messages[2].flags, framework::MB_OKCANCEL); // the database's error text
}

TEST_F(PasteTest, UndoRestoresTheStateBeforeEachPaste)
{
    const testsupport::BuiltEstimate src = source(kThreeLevels);
    build("W T\n  L t0 q=1 p=1 m=2\n  L t1 q=1 p=2\n  L t2 m=3\n");
    const long t = id("T");
    const auto original = DumpUndoTables(m_path);
    // Each step is saved before its paste, as it has to hold the state the undo returns to.
    m_undo.SaveUndoStepById(m_set.get(), m_path, t, kPasteUndoKind);
    // Inserted at position 1, the work type falls inside the subtotal range from t0 to t2, so the
    // paste changes a link and the end figure as well as adding lines.
    paste(CopyReference::ForNodes(src.path, {{static_cast<std::int32_t>(src.id("A")), -1, -1, -1, -1}}), t, 1,
          CEstLineEngine::PasteInsert);
    const auto afterFirst = DumpUndoTables(m_path);
    m_undo.SaveUndoStepById(m_set.get(), m_path, t, kPasteUndoKind);
    // Overwrites t0, the start of the range. The undo must therefore bring back a replaced line
    // together with its mark, not only remove a new one.
    pasteText(t, "x\t\t1\t\t\t5\r\n", 0, 0);

    // Steps come back in reverse order: the first undo leads to the state between the two pastes,
    // the second to the state before both.
    m_undo.UndoById(m_set.get(), m_path, t);
    EXPECT_EQ(DumpUndoTables(m_path), afterFirst);
    m_undo.UndoById(m_set.get(), m_path, t);
    EXPECT_EQ(DumpUndoTables(m_path), original);
}
