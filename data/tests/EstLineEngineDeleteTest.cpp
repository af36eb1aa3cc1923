// Deleting, erasing and inserting lines keeps the numbering dense, every sum true, and removes lower
// levels with their tree and window rows.
#include "data/LineMarkTable.h"
#include "data/tests/EngineFixture.h"
#include "data/tests/TableDump.h"

namespace {

using Names = std::vector<std::string>;

// The prices are powers of two, so each total belongs to just one set of counted lines. All ten
// add up to 1023. The line "other" lies outside N, in the top list.
constexpr const char* kTenLines = R"(
W N
  L l0 q=1 p=1
  L l1 q=1 p=2
  L l2 q=1 p=4
  L l3 q=1 p=8
  L l4 q=1 p=16
  L l5 q=1 p=32
  L l6 q=1 p=64
  L l7 q=1 p=128
  L l8 q=1 p=256
  L l9 q=1 p=512
L other q=1 p=5
)";

// Two work types with two levels below the first, and window rows for their nodes.
constexpr const char* kNested = R"(
W N
  L a q=1 p=10
  W S
    L s1 q=2 p=100 p2=90
    W T
      L t1 q=1 p=1000
  L b q=1 p=20
  W U a=7
    L u1 q=1 p=3
  L c q=1 p=40
)";

// The helpers read and write the file by plain SQL on connections of their own, so the checks do
// not depend on what the engine or its record set holds in memory.
class LineOpsTest : public EngineTest
{
protected:
    void addWindowRow(long kosyuId, const std::string& nameId = "")
    {
        auto db = platform::db::Database::open(m_path);
        db->execute("INSERT INTO KoSyuWinDt (KosyuID, NameID) VALUES (?1, ?2)", {kosyuId, nameId});
    }
    // A table name cannot be a bound parameter, so it is joined into the text; the id is bound.
    long rowsOf(const char* table, long kosyuId)
    {
        return CountRows(m_path, std::string("SELECT COUNT(*) FROM ") + table + " WHERE KosyuID = ?1",
                         kosyuId);
    }
    // Counts direct lines only. Lines two levels down have another UpperID and need a call of
    // their own.
    long linesUnder(long upperId)
    {
        return CountRows(m_path, "SELECT COUNT(*) FROM EstItem WHERE UpperID = ?1", upperId);
    }
};

TEST_F(LineOpsTest, DeleteRowsClosesTheGapAndLowersTheTotals)
{
    build(kTenLines);
    const long n = id("N");
    // Positions count from 0 and both ends belong to the range, so 2 to 4 takes l2, l3 and l4. The
    // result is 1 when lines were deleted.
    runCommand([&] { EXPECT_EQ(m_engine.DeleteRows(m_set.get(), n, 2, 4), 1); });
    EXPECT_EQ(LineNames(m_path, n), (Names{"l0", "l1", "l5", "l6", "l7", "l8", "l9"}));
    EXPECT_EQ(line("N").m_Tanka1, money("995")); // 1023 - 4 - 8 - 16
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Positions that name no line change nothing.
    const auto before = DumpLineTables(m_path);
    // Seven lines are left, at 0 to 6. Positions 5 and 6 exist but 7 does not, and the call then
    // deletes nothing at all instead of cutting the range to fit.
    runCommand([&] { EXPECT_EQ(m_engine.DeleteRows(m_set.get(), n, 5, 7), 0); });
    EXPECT_EQ(DumpLineTables(m_path), before);
}

// Deleting S, worth 2 x 100 + 1000 = 1200, must also take T below it, with the tree and window
// rows of both, though no window of S is open.
TEST_F(LineOpsTest, DeletingAWorkTypeLineRemovesEveryLevelBelowItWithoutAnyWindow)
{
    build(kNested);
    const long n = id("N"), s = id("S"), t = id("T");
    addWindowRow(s);
    addWindowRow(t);
    addWindowRow(s, "表紙1"); // a cover's row is not a node's
    // One window shows T, which vanishes with S, and one shows N, which stays. The check on
    // m_closed below expects the first handle alone.
    m_host.m_windows = {{estdata::FileWindow::Kind::Detail, 0x71, t, ""},
                        {estdata::FileWindow::Kind::Detail, 0x72, n, ""}};
    // Adding the bound 0 changes nothing; it gives the query the one parameter that CountRows
    // passes.
    const long maxId = CountRows(m_path, "SELECT MAX(ListID) + ?1 FROM EstItem", 0);

    runCommand([&] { EXPECT_EQ(m_engine.DeleteRows(m_set.get(), n, 1, 1), 1); });
    EXPECT_EQ(LineNames(m_path, n), (Names{"a", "b", "U", "c"}));
    EXPECT_EQ(linesUnder(s), 0);
    EXPECT_EQ(linesUnder(t), 0);
    for (long node : {s, t}) {
        EXPECT_EQ(rowsOf("TreeData", node), 0) << node;
        EXPECT_EQ(
            CountRows(m_path, "SELECT COUNT(*) FROM KoSyuWinDt WHERE KosyuID = ?1 AND NameID = ''", node), 0);
    }
    EXPECT_EQ(rowsOf("KoSyuWinDt", s), 1); // the cover's row stays
    EXPECT_EQ(m_host.m_closed, (std::vector<std::uintptr_t>{0x71}));
    EXPECT_EQ(line("N").m_Tanka1, money("77")); // 10 + 20 + 7 + 40
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Ids are never reused.
    runCommand([&] { m_engine.InsertRows(m_set.get(), n, 0, 1); });
    EXPECT_GT(CountRows(m_path, "SELECT MIN(ListID) FROM EstItem WHERE UpperID = ?1 AND Order1 = 0", n),
              maxId);
}

// Deleting lines that carry marks, one case per fresh file.
TEST_F(LineOpsTest, DeleteRowsWithMarks)
{
    // The lines stand at positions 0 to 7. The lines u and v do not count by themselves: their 8 +
    // 16 = 24 becomes the unit price of w, whose quantity 2 makes it 48.
    constexpr const char* kMarked = R"(
W N
  L a q=1 p=1 m=1
  L s q=1 p=2 m=2
  L x q=1 p=4
  L e m=3
  L u q=1 p=8 m=4
  L v q=1 p=16 m=14
  L w q=2 m=5
  L z q=1 p=32
)";
    struct Case
    {
        long first, last;
        const char* total; // the node's unit price afterwards
    };
    // The totals follow from 86. Without x it is 86 - 4 = 82. Without v the end is worth 2 x 8 =
    // 16, so 2 + 4 + 16 + 32 = 54. Without w, v counts with its 16 but the start u still does not,
    // which gives 54 again. Without u, v and w 38 is left.
    const Case cases[] = {
        {0, 0, "86"}, // an annotation outside every range leaves the sum alone
        {2, 2, "82"}, // a line of a sub-subtotal range
        {3, 3, "86"}, // the sub-subtotal end
        {1, 1, "84"}, // the sub-subtotal start
        {5, 5, "54"}, // a unit-price line: the end's unit price drops to 8, its amount to 16
        {6, 6, "54"}, // the unit-price end: its lines count again, the start stays alone
        {4, 6, "38"}, // a whole unit-price range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        m_set.reset(); // the file is made anew
        build(kMarked);
        const long n = id("N");
        ASSERT_EQ(line("N").m_Tanka1, money("86")); // 2 + 4 + 2 x 24 + 32 (the annotation is not counted)
        runCommand([&] { EXPECT_EQ(m_engine.DeleteRows(m_set.get(), n, c.first, c.last), 1); });
        EXPECT_EQ(line("N").m_Tanka1, money(c.total));
        EXPECT_EQ(linesUnder(n), 8 - (c.last - c.first + 1));
        EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    }
}

// Erasing empties lines but keeps their rows, unlike deleting. One question covers the whole
// range, and its answer decides whether work types with lower levels are spared or emptied too.
TEST_F(LineOpsTest, EraseRowsAsksOnceAboutLowerLevels)
{
    struct Case
    {
        int answer;
        const char* total;
        // S has two direct lines, s1 and the work type T; t1 belongs to T and is not counted here.
        long linesLeftUnderS;
    };
    const Case cases[] = {
        {estdata::kIdKeepLowerLevels, "1207", 2}, // S (1200) and U (7) stay, a, b, c are emptied
        {framework::IDOK, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        m_set.reset();
        build(kNested);
        // The host serves both cases, so the counter starts again for each.
        m_host.m_eraseQuestions = 0;
        m_host.m_eraseAnswer = c.answer;
        const long n = id("N"), s = id("S"), t = id("T");
        const long ids[] = {id("a"), s, id("b"), id("U"), id("c")};
        runCommand([&] { EXPECT_EQ(m_engine.EraseRows(m_set.get(), n, 0, 4, 1), 1); });
        EXPECT_EQ(m_host.m_eraseQuestions, 1);
        EXPECT_EQ(line("N").m_Tanka1, money(c.total));
        EXPECT_EQ(linesUnder(s), c.linesLeftUnderS);
        EXPECT_EQ(linesUnder(n), 5);
        // Each line must still be at its old position under its old ListID, which shows that the
        // rows were emptied in place and not deleted and added again.
        for (long i = 0; i < 5; ++i)
            EXPECT_EQ(CountRows(m_path, "SELECT Order1 FROM EstItem WHERE ListID = ?1", ids[i]), i);
        if (c.answer == framework::IDOK) {
            EXPECT_EQ(rowsOf("TreeData", s), 0);
            EXPECT_EQ(rowsOf("TreeData", t), 0);
            EXPECT_EQ(linesUnder(t), 0);
            EXPECT_EQ(line("S").m_LineFlag3, 0);
        } else {
            EXPECT_EQ(line("S").m_LineFlag3, kMarkHasDetails);
            EXPECT_EQ(line("a").m_Kingaku1, money("0"));
        }
        EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    }

    // "ｷｬﾝｾﾙ" ends the operation; the caller's rollback restores every row.
    m_set.reset();
    build(kNested);
    m_host.m_eraseAnswer = framework::IDCANCEL;
    const auto before = DumpLineTables(m_path);
    // Cancelling reaches the caller as a calculation error with its own code, not as a return
    // value of 0.
    const auto result = runCommand([&] { m_engine.EraseRows(m_set.get(), id("N"), 0, 4, 1); });
    EXPECT_EQ(result.outcome, estdata::EditRunner::Result::Outcome::CalcError);
    EXPECT_EQ(result.code, CCalcException::Cancelled);
    EXPECT_EQ(DumpLineTables(m_path), before);
}

// The amount 7 typed on U adds an input bit to its mark, and U must still be recognised as a line
// with lower levels. The answer No returns 0 and leaves the tables as they were.
TEST_F(LineOpsTest, EraseForPasteAsksAboutAWorkTypeWithATypedAmount)
{
    build(kNested);
    const long n = id("N");
    ASSERT_EQ(line("U").m_LineFlag3, kMarkHasDetails | kMarkAmountInput1); // 0x700
    const auto before = DumpLineTables(m_path);
    m_host.m_questionAnswer = framework::IDNO;
    runCommand([&] { EXPECT_EQ(m_engine.EraseForPaste(m_set.get(), n, 3, 4), 0); });
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_EQ(m_host.m_messages[0].text, "下の階層を持つ行が消去されます。\n実行しますか？");
    EXPECT_EQ(m_host.m_messages[0].caption, "編集");
    EXPECT_EQ(m_host.m_messages[0].flags, framework::MB_ICONQUESTION | framework::MB_YESNO);
    EXPECT_EQ(DumpLineTables(m_path), before);

    m_host.m_questionAnswer = framework::IDYES;
    // The list ends at position 4, so U and c are emptied and two empty lines are appended to
    // reach 6.
    runCommand([&] { EXPECT_EQ(m_engine.EraseForPaste(m_set.get(), n, 3, 6), 1); });
    EXPECT_EQ(m_host.m_eraseQuestions, 0); // no second question
    EXPECT_EQ(linesUnder(n), 7);           // grown to position 6
    EXPECT_EQ(linesUnder(id("U")), 0);
    EXPECT_EQ(line("N").m_Tanka1, money("1230")); // 10 + 1200 + 20
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Without lines with lower levels nothing is asked.
    runCommand([&] { EXPECT_EQ(m_engine.EraseForPaste(m_set.get(), n, 0, 0), 1); });
    EXPECT_EQ(m_host.m_messages.size(), 2u);
}

// A new line takes its range from the line before it, not from the one it pushes down.
TEST_F(LineOpsTest, InsertRowsJoinsTheRangeOfThePrecedingLine)
{
    build(R"(
W N
  L l0 q=1 p=1
  L l1 q=1 p=2
  L l2 q=1 p=4
  L u0 q=1 p=8 m=4
  L u1 q=1 p=16 m=14
  L u2 q=1 p=32 m=14
  L ue q=1 m=5
)");
    const long n = id("N");
    // Position 5 is u2, so the three lines come after u1 and take its unit-price mark and its link
    // to the end ue. Being empty, they leave the sums as they were.
    runCommand([&] { EXPECT_EQ(m_engine.InsertRows(m_set.get(), n, 5, 3), 1); });
    const Names want{"l0", "l1", "l2", "u0", "u1", " ", " ", " ", "u2", "ue"};
    EXPECT_EQ(LineNames(m_path, n), want);
    EXPECT_EQ(
        CountRows(
            m_path,
            "SELECT COUNT(*) FROM EstItem WHERE UpperID = ?1 AND Order1 BETWEEN 5 AND 7 AND LineFlag1 = 14"
            " AND SyokeiListID = (SELECT ListID FROM EstItem WHERE Name1 = 'ue')",
            n),
        3);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // At position 0 there is no line before, so the new lines get no mark and the link -1,
    // although l0 follows.
    runCommand([&] { m_engine.InsertRows(m_set.get(), n, 0, 2); });
    EXPECT_EQ(CountRows(m_path,
                        "SELECT COUNT(*) FROM EstItem WHERE UpperID = ?1 AND Order1 < 2 AND LineFlag1 = 0"
                        " AND SyokeiListID = -1",
                        n),
              2);
    EXPECT_EQ(LineNames(m_path, n)[2], "l0");
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(LineOpsTest, EnsureRowsAppendsUpToThePosition)
{
    build(R"(
W N
  L l0 q=1 p=1
  L l1
  L l2
  L l3
)");
    const long n = id("N");
    runCommand([&] { EXPECT_EQ(m_engine.EnsureRows(m_set.get(), n, 2), 0); });
    EXPECT_EQ(linesUnder(n), 4);
    // Position 9 needs ten lines, so six are added to the four. The call before returned 0 because
    // position 2 already existed.
    runCommand([&] { EXPECT_EQ(m_engine.EnsureRows(m_set.get(), n, 9), 1); });
    EXPECT_EQ(linesUnder(n), 10);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(LineOpsTest, CancelDuringDeleteLeavesTheFileAsBefore)
{
    build(kTenLines);
    const auto before = DumpLineTables(m_path);
    testsupport::FakeProgress progress(12); // ten clearing steps, then two of the delete walk
    m_host.m_progress = &progress;
    // The cancel comes when marks have been cleared and the delete has begun, so equal dumps show
    // that work already done was taken back.
    EXPECT_EQ(runCommand([&] { m_engine.DeleteRows(m_set.get(), id("N"), 0, 9); }).code,
              CCalcException::Cancelled);
    EXPECT_EQ(DumpLineTables(m_path), before);
}

} // namespace
