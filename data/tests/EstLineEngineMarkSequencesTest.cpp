// Sequences of the detail view's mark commands keep every total equal to what recalculating the
// file gives: five sequences that used to leave a wrong total, and random command runs.
#include "data/LineMarkTable.h"
#include "data/tests/EngineFixture.h"
#include "data/tests/TableDump.h"

#include <random>
#include <vector>

using platform::Currency;

namespace {

// The view's mark commands.
enum class Command {
    Note,           // 注釈行 over first..last
    SubtotalStart,  // 小小計開始 on first
    SubtotalEnd,    // 小小計終了 on first
    SubtotalRange,  // 小小計設定 over first..last
    UnitPriceStart, // 単価開始 on first
    UnitPriceEnd,   // 単価終了 on first
    UnitPriceRange, // 単価設定 over first..last
    Discount,       // 値引き行 over first..last
    Clear,          // 設定取消 over first..last
    EditPrice,      // a unit price typed on first (not a mark command)
};

class MarkCommandTest : public EngineTest
{
protected:
    // Runs a command as the detail view does: the marks it replaces are cleared first, everything
    // runs in one transaction and the node line takes the summed change. A refusal rolls back.
    estdata::EditRunner::Result command(long node, Command what, long first, long last)
    {
        CEstItemSet* set = m_set.get();
        CEstLineEngine& e = m_engine;
        return markCommand(node, [&](AmountDelta* total) {
            AmountDelta step;
            const auto keep = [&] { total->Add(step); };
            const auto refuseWithDetails = [&](long order1) {
                if (set->FindFirst("[UpperID]=" + std::to_string(node) +
                                   " AND [Order1]=" + std::to_string(order1)) &&
                    HasDetails(set->m_LineFlag3))
                    throw CCalcException(
                        CCalcException::HierarchyTooDeep); // refused: rolled back, no message
            };
            const auto clearMarked = [&](long from, long to) {
                if (e.HasMarkedRows(set, node, from, to)) {
                    e.ClearRowMarks(set, node, from, to, &step, CEstLineEngine::RangeLines::Clear);
                    keep();
                }
            };
            switch (what) {
            case Command::Note:
                clearMarked(first, last);
                e.SetAnnotationMarks(set, node, first, last, &step, 1);
                keep();
                break;
            case Command::SubtotalStart:
                e.ClearRowMark(set, node, first, &step, CEstLineEngine::RangeLines::Clear);
                keep();
                e.SetSubtotalStart(set, node, first, &step, 1);
                keep();
                break;
            case Command::SubtotalEnd:
                refuseWithDetails(first);
                e.ClearRowMark(set, node, first, &step, CEstLineEngine::RangeLines::Clear);
                keep();
                e.SetSubtotalEnd(set, node, first, &step, 1, 1);
                keep();
                break;
            case Command::SubtotalRange:
                refuseWithDetails(last);
                e.ClearRowMark(set, node, first, &step, CEstLineEngine::RangeLines::Clear);
                keep();
                e.ClearRowMark(set, node, last, &step, CEstLineEngine::RangeLines::Clear);
                keep();
                if (!e.SetSubtotalStart(set, node, first, &step, 1))
                    throw CCalcException(CCalcException::HierarchyTooDeep);
                keep();
                if (!e.SetSubtotalEnd(set, node, last, &step, 1, 0))
                    throw CCalcException(CCalcException::HierarchyTooDeep);
                keep();
                break;
            case Command::UnitPriceStart:
                e.ClearRowMark(set, node, first, &step, CEstLineEngine::RangeLines::Clear);
                keep();
                e.SetUnitPriceStart(set, node, first, &step, 1, 1);
                keep();
                break;
            case Command::UnitPriceEnd:
                refuseWithDetails(first);
                e.ClearRowMark(set, node, first, &step, CEstLineEngine::RangeLines::Clear);
                keep();
                e.SetUnitPriceEnd(set, node, first, &step, 1, 0);
                keep();
                break;
            case Command::UnitPriceRange:
                refuseWithDetails(last);
                clearMarked(first, last);
                e.SetUnitPriceStart(set, node, first, &step, 1, 0);
                keep();
                e.SetUnitPriceEnd(set, node, last, &step, 1, 0);
                keep();
                break;
            case Command::Discount:
                clearMarked(first, last);
                e.SetDiscountMarks(set, node, first, last, &step, 1);
                keep();
                break;
            case Command::Clear:
                e.ClearRowMarks(set, node, first, last, &step, CEstLineEngine::RangeLines::Clear);
                keep();
                break;
            case Command::EditPrice:
                break;
            }
        });
    }

    // The lines of a node, one per row: name, mark, range link, quantity, unit price, amount.
    std::string describe(long node)
    {
        auto db = platform::db::Database::open(m_path);
        auto statement =
            db->prepare("SELECT l.Name1, l.LineFlag1, IFNULL(e.Name1, '-'), l.Suryo1, l.Tanka1,"
                        " l.Kingaku1 FROM EstItem l LEFT JOIN EstItem e ON e.ListID = l.SyokeiListID"
                        " WHERE l.UpperID = ?1 ORDER BY l.Order1");
        statement.bindAll({node});
        std::string text;
        const auto figure = [&](int c) {
            return statement.isNull(c) ? std::string("-")
                                       : Currency::fromUnits(statement.columnInt64(c)).format();
        };
        while (statement.step())
            text += statement.columnText(0) + " m" + statement.columnText(1) + " ->" +
                    statement.columnText(2) + " " + figure(3) + " x " + figure(4) + " = " + figure(5) + "\n";
        statement.reset();
        return text;
    }

    // Recalculating the whole file changes no line, work-type row or window row.
    std::string recalculationChanges()
    {
        const auto before = DumpLineTables(m_path);
        m_engine.RecalcAll();
        m_set->Requery();
        const auto after = DumpLineTables(m_path);
        std::string changed;
        for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
            const std::string was = i < before.size() ? before[i] : "";
            const std::string is = i < after.size() ? after[i] : "";
            if (was != is)
                changed += "was " + was + "\nnow " + is + "\n";
        }
        return changed;
    }
};

struct Step
{
    Command command;
    const char* first;
    const char* last = nullptr;  // nullptr: the first line only
    const char* price = nullptr; // EditPrice: the unit price typed on the first line
};

struct Sequence
{
    const char* name;
    const char* estimate; // the lines of node N
    std::vector<Step> steps;
    const char* line;   // a line to look at afterwards
    const char* amount; // its Kingaku1 then
    const char* total;  // the unit price of N then
};

// Each sequence left a range end or the node total different from a recalculation of its lines.
const Sequence kSequences[] = {
    {"LoneStartClearedInsideASubtotalRange",
     R"(
W N
  L s
  L y q=1 p=5
  L x q=1 p=10
  L z q=2 p=1
  L e
)",
     {{Command::UnitPriceStart, "x"},
      {Command::SubtotalRange, "s", "e"},
      {Command::Clear, "x"},
      {Command::UnitPriceStart, "y"},
      {Command::UnitPriceEnd, "z"}},
     "e",
     "30",
     "30"},
    {"UnitPriceRangeOverMarkedAndLinkedLines",
     R"(
W N
  L s2 q=1 p=1 m=2
  L a q=1 p=2
  L b q=1 p=3
  L c q=1 m=5
  L se2 m=3
  L t q=1 p=7
  L u q=1 p=10
  L n q=1 p=20 m=1
  L s q=1 p=30 m=2
  L v q=1 p=40
  L se m=3
  L w q=1 p=50
  W g q=1 m=6
    L gk q=1 p=15
  L end q=2
)",
     {{Command::UnitPriceStart, "u"}, {Command::UnitPriceEnd, "end"}, {Command::UnitPriceStart, "a"}},
     "end",
     "330",
     "343"},
    {"ClearedStartLeavesAnEndThatALoneStartFinds",
     R"(
W N
  L a q=1 p=10
  L b q=1 p=20
  L c q=1 p=30
  L d q=2
  L e q=1 p=1
)",
     {{Command::UnitPriceStart, "a"},
      {Command::UnitPriceRange, "c", "d"},
      {Command::Clear, "c"},
      {Command::Clear, "a"}},
     "d",
     "0",
     "61"},
    {"SubtotalEndsLeftWithoutTheirStart",
     R"(
W N
  L a q=1 p=10
  L e0
  L b q=1 p=20
  L s q=1 p=30
  L c q=1 p=40
  L e1
  L d q=1 p=50
  L e2
)",
     {{Command::SubtotalEnd, "e0"},
      {Command::SubtotalRange, "s", "e1"},
      {Command::SubtotalEnd, "e2"},
      {Command::SubtotalEnd, "s"}},
     "e2",
     "0",
     "120"},
    {"TypedAmountsEmptyRangesAndLoneWorkTypeStarts",
     R"(
W N
  L t q=1 a=70
  L u q=1 p=10
  W w q=1
    L k q=1 p=3
  L v q=1 p=20
  L x q=2
)",
     {{Command::UnitPriceStart, "u"},
      {Command::UnitPriceEnd, "t"},
      {Command::UnitPriceEnd, "x"},
      {Command::Clear, "x"},
      {Command::UnitPriceStart, "w"},
      {Command::EditPrice, "k", nullptr, "5"},
      {Command::EditPrice, "u", nullptr, "11"}},
     "t",
     "0",
     "20"},
    {"LeftoverMarksInTheFileAsBuilt",
     R"(
W N
  L a m=3
  L b q=1 p=20
  L c m=3
  L f q=2 m=5
  L s q=1 p=5 m=2
  L x q=1 p=7 m=4
  L d q=1 p=3
  L e m=3
  L g q=1 p=1
)",
     {{Command::EditPrice, "x", nullptr, "9"},
      {Command::EditPrice, "b", nullptr, "25"},
      {Command::UnitPriceEnd, "d"},
      {Command::Clear, "x"}},
     "e",
     "14",
     "40"},
};

void PrintTo(const Sequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}

class MarkSequenceTest : public MarkCommandTest, public ::testing::WithParamInterface<Sequence>
{
};

TEST_P(MarkSequenceTest, KeepsTotalsEqualToARecalculation)
{
    const Sequence& sequence = GetParam();
    build(sequence.estimate);
    const long n = id("N");
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    for (const Step& step : sequence.steps) {
        SCOPED_TRACE(std::string(step.first) + ".." + (step.last ? step.last : step.first));
        if (step.command == Command::EditPrice)
            edit(step.first, [&](CEstItemData& l) { l.m_Tanka1 = money(step.price); });
        else
            command(n, step.command, order(step.first), order(step.last ? step.last : step.first));
        EXPECT_TRUE(m_result.ok()) << m_result.message;
        EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
        EXPECT_EQ(recalculationChanges(), "") << describe(n);
    }
    SCOPED_TRACE(describe(n));
    EXPECT_EQ(line(sequence.line).m_Kingaku1.format(), money(sequence.amount).format());
    EXPECT_EQ(line("N").m_Tanka1.format(), money(sequence.total).format());
}

INSTANTIATE_TEST_SUITE_P(MarkCommands, MarkSequenceTest, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return info.param.name; });

// Random commands, typed figures and clears on a small node, the file checked after every step.
class RandomMarkCommandsTest : public MarkCommandTest, public ::testing::WithParamInterface<unsigned>
{
};

TEST_P(RandomMarkCommandsTest, KeepTotalsEqualToARecalculation)
{
    // N lies inside a discount work type with a quantity, so every change is carried up negated and
    // multiplied before it reaches "_Top".
    build(R"(
W A q=1 m=6
  W N q=2
    L l0 q=1 p=10
    L l1 q=2 p=20 p2=15
    L l2 q=1 a=70
    W l3 q=1
      L k q=1 p=3
    L l4 q=3 p=5
    L l5 q=1 p=40 p2=30
    L l6
    L l7 q=1 p=7
    L l8 q=2 p=1
    L l9 q=1 p=60
  L a1 q=1 p=100
L other q=1 p=5
)");
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    const long n = id("N");
    const long count = 10;
    std::mt19937 random(GetParam());
    const auto pick = [&](long below) { return std::uniform_int_distribution<long>(0, below - 1)(random); };
    std::string done; // the steps so far, to replay a failure
    for (int step = 0; step < 24; ++step) {
        const long first = pick(count);
        const long last = std::min(count - 1, first + pick(4));
        const long what = pick(12);
        done += std::to_string(step) + ": ";
        if (what < 9) {
            const auto command = static_cast<Command>(what);
            done += "command " + std::to_string(what) + " on " + std::to_string(first) + ".." +
                    std::to_string(last) + "\n";
            this->command(n, command, first, last);
        } else {
            // A figure typed as the grid would: no unit price on a range end, no amount on a sum.
            const std::string name = what == 11 ? "k" : "l" + std::to_string(first);
            const Currency value = Currency::fromWhole(pick(50) - 5);
            done += "edit " + name + " to " + value.format() + "\n";
            edit(name, [&](CEstItemData& l) {
                if (l.m_LineFlag1 == kMarkSubtotalEnd || HasDetails(l.m_LineFlag3))
                    return;
                if (l.m_LineFlag3 & kMarkAmountInput1)
                    l.m_Kingaku1 = value;
                else if (l.m_LineFlag1 == kMarkUnitPriceEnd || pick(2) == 0)
                    l.m_Suryo1 = value;
                else
                    l.m_Tanka1 = value;
            });
        }
        const auto problems = testsupport::CheckEstimate(m_path, m_settings.Est);
        ASSERT_TRUE(problems.empty()) << done << testsupport::JoinProblems(problems) << describe(n);
        ASSERT_EQ(recalculationChanges(), "") << done << describe(n);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomMarkCommandsTest, ::testing::Range(1u, 11u));

} // namespace
