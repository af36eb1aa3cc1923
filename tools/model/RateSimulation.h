// The rate simulations (利益率掛率シミュレート, 単価掛率シミュレート): one row per work type of the whole
// estimate, each with a rate setting of its own, calculated together as a trial (rolled back after
// every row's amounts were read) or for real (one undo step, one transaction).
#pragma once

#include "data/KakeCalcParam.h"
#include "platform/currency/Currency.h"

#include <string>
#include <vector>

class CEstItemSet;
class CEstLineEngine;

namespace platform::db {
class Database;
}

namespace tools {

class RateProgressWindow;

enum class SimulationMode : int {
    Profit = 0,    // CalcProfitRate, undo step kind 13
    UnitPrice = 1, // CalcUnitPriceRate, undo step kind 14
};

// SimState bits of a row.
inline constexpr int kSimNoSetting = 1; // the row has no setting of its own
inline constexpr int kSimCalculate = 2; // the row is calculated by trials and runs
inline constexpr int kSimPending = 4;   // not yet calculated since its setting was attached

struct SimulationRow
{
    long nodeListId = 0; // the work type's KosyuID (its line's ListID)
    std::string name;    // Name1 of its line
    int level = 0;       // 0 for a work type directly below "_Top"
    // The totals as the tree shows them when the rows were read: the estimate's amount on its own row,
    // a work type's list total (its line's unit prices) on the others, whatever quantity counts it.
    platform::Currency amount1, amount2;
    // The same figures read after the last trial, so the two columns compare like with like.
    platform::Currency trial1 = platform::Currency::null(), trial2 = platform::Currency::null();
    KakeCalcParam param; // the row's setting (m_RangeFlag and m_LowerFlag always 0)
    int simState = kSimNoSetting;
};

// The estimate's own row ("_Top", its lines directly below the top), then every work type of the file,
// one row each, in tree order (parents before their children, siblings in Order1 order), from a walk
// down from "_Top" over the lines with lower levels; each row's record is `standard` with SimState 1.
// A line reached twice (a looping file) gives one row.
std::vector<SimulationRow> LoadSimulationRows(platform::db::Database& db, const KakeCalcParam& standard);

// The estimate's code (blanks trimmed, as the tree shows it) and name from the file's header row, which
// the simulations' title and their first row name; both empty when the file has no header row. The
// file is read whichever window opened the simulation (a list's settings carry no code and name).
struct EstimateHeading
{
    std::string code;
    std::string name;
};
EstimateHeading LoadEstimateHeading(platform::db::Database& db);

// Attaches a setting to a row (SimState 6).
void SetSimulationRow(SimulationRow& row, const KakeCalcParam& setting);

// 試算処理 (run false) and 計算後終了 (run true): every row with bit 2 is calculated over all its own
// lines in row order, in one transaction through the edit runner; then every row's trial amounts are
// read. A trial is rolled back (no undo step); a run saves its undo step ("_Tree") first and commits.
// True when it went through: rows then carry the trial amounts and bit 4 cleared. False on an
// overflow, a cancel or a database error: everything rolled back (the rows before the failing one
// too), the undo step dropped, the cause reported, the rows unchanged.
bool RunSimulation(CEstLineEngine& engine, CEstItemSet& set, SimulationMode mode,
                   std::vector<SimulationRow>& rows, bool run, RateProgressWindow* progress = nullptr);

} // namespace tools
