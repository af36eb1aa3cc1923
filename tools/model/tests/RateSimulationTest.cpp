// The rate simulations' rows and runs, without a grid: one row per work type from the walk, a trial
// that fills every row's amounts and leaves no trace, a run that fails in its third row and leaves
// nothing of the first two.
#include "tools/model/RateSimulation.h"

#include "data/tests/UndoFixture.h"

namespace {

using tools::SimulationMode;
using tools::SimulationRow;

class RateSimulationTest : public UndoEngineTest
{
protected:
    RateSimulationTest()
    {
        m_settings.Est.Tanka = settings::DigitSpec{12, 3, 1};
        build("W A\n"
              "  L a1 q=2 p=1 p2=800\n"
              "  W S\n"
              "    L s1 q=1 p=1 p2=400\n"
              "W B\n"
              "  L b1 q=1 p=1 p2=2000\n"
              "W C\n"
              "  L c1 q=1 p=1 p2=10\n");
        m_standard.m_Source = 1;
        m_standard.m_Target = 0;
        m_standard.m_Rate = "20";
        m_standard.m_Categories = "\x01";
        m_rows = tools::LoadSimulationRows(*platform::db::Database::open(m_path), m_standard);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const SimulationRow& row : m_rows)
            out.push_back(row.name + ":" + std::to_string(row.level));
        return out;
    }
    int undoSteps()
    {
        int kind = 0, step = 0;
        return m_undo.GetLastUndoStep(m_path, "_ALL", &kind, &step) ? step : 0;
    }

    KakeCalcParam m_standard;
    std::vector<SimulationRow> m_rows;
};

TEST_F(RateSimulationTest, OneRowPerWorkTypeInTreeOrderEvenWhenTreeDataMissesOne)
{
    execute("DELETE FROM TreeData WHERE KosyuID = ?1", {id("S")});
    m_rows = tools::LoadSimulationRows(*platform::db::Database::open(m_path), m_standard);
    ASSERT_EQ(m_rows.size(), 5u);
    EXPECT_EQ(m_rows[0].nodeListId, m_est.topId);
    EXPECT_EQ(m_rows[0].level, 0);
    m_rows.erase(m_rows.begin());
    EXPECT_EQ(names(), (std::vector<std::string>{"A:1", "S:2", "B:1", "C:1"}));
    for (const SimulationRow& row : m_rows)
        EXPECT_EQ(row.simState, tools::kSimNoSetting);
    EXPECT_EQ(m_rows[2].amount2.format(), "2000");
}

TEST_F(RateSimulationTest, ATrialFillsEveryRowAndLeavesNoTrace)
{
    const auto before = DumpUndoTables(m_path);
    tools::SetSimulationRow(m_rows[2], m_standard); // S
    tools::SetSimulationRow(m_rows[3], m_standard); // B
    ASSERT_TRUE(tools::RunSimulation(m_engine, *m_set, SimulationMode::Profit, m_rows, false));
    EXPECT_EQ(m_rows[2].trial1.format(), "500"); // 400 x 100 / 80
    EXPECT_EQ(m_rows[1].trial1.format(), "502"); // A: a1 untouched (2) + S
    EXPECT_EQ(m_rows[3].trial1.format(), "2500");
    EXPECT_EQ(m_rows[4].trial1.format(), "1");    // no setting: its current amount
    EXPECT_EQ(m_rows[0].trial1.format(), "3003"); // the estimate's total
    EXPECT_EQ(m_rows[2].simState, tools::kSimCalculate);
    EXPECT_EQ(DumpUndoTables(m_path), before);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(RateSimulationTest, AnOverflowInTheThirdSetRowRollsBackTheFirstTwo)
{
    execute("UPDATE EstItem SET Tanka2 = ?1 WHERE ListID = ?2",
            {platform::db::Value(99999999LL * 10000), id("c1")});
    m_set->Requery();
    const auto before = DumpUndoTables(m_path);
    KakeCalcParam steep = m_standard;
    steep.m_Rate = "99";
    for (int row : {1, 3, 4}) // A, B, C
        tools::SetSimulationRow(m_rows[static_cast<std::size_t>(row)], steep);
    const auto rowsBefore = m_rows;
    EXPECT_FALSE(tools::RunSimulation(m_engine, *m_set, SimulationMode::Profit, m_rows, true));
    EXPECT_EQ(DumpUndoTables(m_path), before);
    EXPECT_EQ(undoSteps(), 0); // the failed run's step is dropped
    EXPECT_EQ(m_rows[1].simState, rowsBefore[1].simState);
    EXPECT_EQ(m_engine.GetViewUpdate(), 1);

    // Without the overflowing row the run goes through as one undo step.
    m_rows[4].simState = tools::kSimNoSetting;
    ASSERT_TRUE(tools::RunSimulation(m_engine, *m_set, SimulationMode::UnitPrice, m_rows, true));
    EXPECT_EQ(line("a1").m_Tanka1.format(), "1592"); // 800 + 800 x 99 %
    m_undo.Undo(m_set.get(), m_path, "_ALL");
    EXPECT_EQ(DumpUndoTables(m_path), before);
}

} // namespace
