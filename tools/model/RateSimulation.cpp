/*
 * Builds the rows of a rate simulation from the estimate's tree and calculates them together
 * inside one edit. LoadSimulationRows reads the top line and walks down from it, SetSimulationRow
 * marks a row for calculation, and RunSimulation calculates the marked rows in order and then
 * reads the resulting figures of all rows. Loading and running select amounts through the same SQL
 * expression. A trial and a real run share one path and differ in the edit's trial flag and undo
 * step.
 */
#include "tools/model/RateSimulation.h"

#include "data/EditRunner.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/LineMarkTable.h"
#include "platform/db/Database.h"
#include "settings/HelperFunctions.h"
#include "tools/model/RateDriver.h"

#include <set>

using platform::Currency;

namespace tools {

namespace {

constexpr int kMaxDepth = 64; // deeper than any real hierarchy: the UpperID chain loops

// The figures of a row as the tree shows them: a work type's total is the unit price of its line (the
// sum of its list, whatever quantity the line counts it with), the estimate's the amount of "_Top".
// Current and trial columns both read this, so a trial compares with what the tree shows.
constexpr const char* kTreeFigures = "CASE WHEN Code = '_Top' THEN Kingaku1 ELSE Tanka1 END,"
                                     " CASE WHEN Code = '_Top' THEN Kingaku2 ELSE Tanka2 END";

// A NULL amount in the database counts as zero; Currency::null() is kept for rows that have no
// trial figures yet.
Currency amountOf(platform::db::Statement& statement, int column)
{
    return statement.isNull(column) ? Currency::fromUnits(0)
                                    : Currency::fromUnits(statement.columnInt64(column));
}

void walk(platform::db::Database& db, long node, int level, const KakeCalcParam& standard,
          std::set<long>& seen, std::vector<SimulationRow>& rows)
{
    // Bounds the recursion on very deep chains; `seen` already keeps a line from being visited
    // twice.
    if (level > kMaxDepth)
        return;
    std::vector<SimulationRow> children;
    // The mask drops the two amount-input bits before the comparison, so a line qualifies with or
    // without them, but not when it carries a further bit besides kMarkHasDetails.
    auto statement =
        db.prepare(std::string("SELECT ListID, Name1, ") + kTreeFigures +
                   " FROM EstItem WHERE UpperID = ?1 AND (LineFlag3 & ~?2) = ?3 ORDER BY Order1");
    statement.bindAll({node, static_cast<long>(kMarkAmountInput1 | kMarkAmountInput2), kMarkHasDetails});
    while (statement.step()) {
        SimulationRow row;
        row.nodeListId = static_cast<long>(statement.columnInt64(0));
        row.name = statement.isNull(1) ? std::string() : statement.columnText(1);
        row.level = level;
        row.amount1 = amountOf(statement, 2);
        row.amount2 = amountOf(statement, 3);
        row.param = standard;
        row.param.m_RangeFlag = 0;
        row.param.m_LowerFlag = 0;
        children.push_back(std::move(row));
    }
    // The children are collected and the statement is reset before the recursion, so the walk does
    // not hold an open cursor for each level.
    statement.reset();
    for (SimulationRow& child : children) {
        if (!seen.insert(child.nodeListId).second)
            continue;
        const long id = child.nodeListId;
        rows.push_back(std::move(child));
        walk(db, id, level + 1, standard, seen, rows);
    }
}

} // namespace

EstimateHeading LoadEstimateHeading(platform::db::Database& db)
{
    EstimateHeading heading;
    auto statement = db.prepare("SELECT Code, Name FROM EstData LIMIT 1");
    if (statement.step()) {
        heading.code = statement.columnText(0);
        settings::TrimString(heading.code);
        heading.name = statement.columnText(1);
    }
    statement.reset();
    return heading;
}

std::vector<SimulationRow> LoadSimulationRows(platform::db::Database& db, const KakeCalcParam& standard)
{
    std::vector<SimulationRow> rows;
    auto statement = db.prepare(std::string("SELECT ListID, Name1, ") + kTreeFigures +
                                " FROM EstItem WHERE Code = '_Top' ORDER BY ListID LIMIT 1");
    // Without a "_Top" line there is nothing to walk from, and the result is empty.
    if (!statement.step()) {
        statement.reset();
        return rows;
    }
    SimulationRow root;
    root.nodeListId = static_cast<long>(statement.columnInt64(0));
    root.name = statement.isNull(1) ? std::string() : statement.columnText(1);
    root.amount1 = amountOf(statement, 2);
    root.amount2 = amountOf(statement, 3);
    root.param = standard;
    root.param.m_RangeFlag = 0;
    root.param.m_LowerFlag = 0;
    statement.reset();
    const long top = root.nodeListId;
    rows.push_back(std::move(root));
    // The top line counts as seen from the start, so a chain leading back to it does not add it
    // again.
    std::set<long> seen{top};
    walk(db, top, 1, standard, seen, rows);
    return rows;
}

void SetSimulationRow(SimulationRow& row, const KakeCalcParam& setting)
{
    row.param = setting;
    row.param.m_RangeFlag = 0;
    row.param.m_LowerFlag = 0;
    row.param.m_Nodes.clear();
    // The assignment drops kSimNoSetting and gives 2 | 4 = 6; a successful calculation leaves 2.
    // The trial figures are nulled because they belong to the previous setting.
    row.simState = kSimCalculate | kSimPending;
    row.trial1 = Currency::null();
    row.trial2 = Currency::null();
}

bool RunSimulation(CEstLineEngine& engine, CEstItemSet& set, SimulationMode mode,
                   std::vector<SimulationRow>& rows, bool run, RateProgressWindow* progress)
{
    // Declared before the window is shown, so the window is closed on each way out, exceptions
    // included.
    struct Close
    {
        RateProgressWindow* window;
        ~Close()
        {
            if (window)
                window->close();
        }
    } close{progress};
    if (progress)
        progress->show("計算中です。");

    estdata::EditRunner::Edit edit;
    edit.trial = !run;
    edit.quiet = true;
    if (run)
        edit.undo = estdata::EditRunner::UndoStep{"_Tree", mode == SimulationMode::Profit ? 13 : 14};
    // The work is done on a copy, so a failure leaves the caller's figures and pending bits as
    // they were.
    std::vector<SimulationRow> result = rows;
    const estdata::EditRunner::Result outcome =
        estdata::EditRunner(engine, set).run(edit, [&](AmountDelta* delta) {
            for (SimulationRow& row : result) {
                if (!(row.simState & kSimCalculate))
                    continue;
                // The engine gets a pointer to this copy, so nothing it writes there reaches the
                // row's own setting.
                KakeCalcParam param = row.param;
                param.m_RangeFlag = 0;
                param.m_LowerFlag = 0;
                AmountDelta fresh;
                if (mode == SimulationMode::Profit)
                    engine.CalcProfitRate(&set, row.nodeListId, &param, &fresh);
                else
                    engine.CalcUnitPriceRate(&set, row.nodeListId, &param, &fresh);
                row.simState &= ~kSimPending;
            }
            // Reading waits until all marked rows are calculated, since a later calculation may
            // still change an earlier row's total. It must happen inside the edit, because a trial
            // is rolled back afterwards. Rows without a calculation get figures too.
            auto statement = set.database()->prepare(std::string("SELECT ") + kTreeFigures +
                                                     " FROM EstItem WHERE ListID = ?1");
            for (SimulationRow& row : result) {
                statement.bindAll({row.nodeListId});
                // A row whose line is not found keeps its earlier trial figures.
                if (statement.step()) {
                    row.trial1 = amountOf(statement, 0);
                    row.trial2 = amountOf(statement, 1);
                }
                statement.reset();
            }
            delta->Clear(); // the engine carried every change itself
        });
    // Called before the outcome is checked, so the views are refreshed after a failure as well.
    engine.UpdateFileViews();
    if (!outcome.ok())
        return false;
    rows = std::move(result);
    return true;
}

} // namespace tools
