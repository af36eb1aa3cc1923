// RateDriver: runs one rate or rounding job of the tools on an estimate, as a trial (rolled back after
// its four amounts were read) or for real (undo step first, one transaction, commit), through the
// edit runner. Window-free: the dialogs, the simulations and the tests call it alike.
#pragma once

#include "data/AmountDelta.h"
#include "data/EditRunner.h"
#include "data/KakeCalcParam.h"
#include "tools/model/RateProfile.h"

#include <string>
#include <vector>

class CEstItemSet;
class CEstLineEngine;

namespace tools {

// Which lines a job works on.
enum class RateRange {
    ShownList,       // the lines of the work type a detail view shows (all, or m_First..m_Last)
    CaretWorkType,   // all lines of the work type at the tree's caret (lower levels when asked)
    MarkedWorkTypes, // every marked work type, each over all its lines, no lower-level walk
    WholeTree,       // every line of the estimate: the "_Top" list and every level below it
};

struct RateJob
{
    RateKind kind = RateKind::Profit;
    // The dialog's record. m_RangeFlag, m_First, m_Last count for ShownList only; m_Nodes is filled by
    // the driver for MarkedWorkTypes.
    KakeCalcParam param;
    RateRange range = RateRange::ShownList;
    // ListID of the shown or caret work type (its line). Its figures are the list subtotals.
    long node = 0;
    // MarkedWorkTypes: the marked work types' ListIDs in tree order.
    std::vector<long> marked;
};

// The program's progress window, shown for the run with the kind's text and closed however it ends.
// The engine steps and polls it through its ProgressSource role.
class RateProgressWindow
{
public:
    virtual ~RateProgressWindow() = default;
    virtual void show(const std::string& text) = 0;
    virtual void close() = 0;
};

// The undo step kind of a run: 10 unit-price rate, 9 profit rate, 11 rounding, 21 quantity rate.
int UndoKindOf(RateKind kind);
// "単価掛率計算中です。", "利益率掛率計算中です。", "丸め処理中です。", "数量掛率計算中です。"
const char* ProgressTextOf(RateKind kind);

class RateDriver
{
public:
    // The engine's file is worked through `set`, a whole-file EstItem set; both outlive the driver.
    RateDriver(CEstLineEngine& engine, CEstItemSet& set, RateProgressWindow* progress = nullptr);

    // Runs the job. apply false (trial): the run inside a transaction that is rolled back, with view
    // updates off and no undo step; the windows of the file are refreshed afterwards, since a detail
    // window may have reloaded inside the transaction. apply true: an undo step of the kind (key: the
    // node's ListID as text, "_Tree" for the marked and whole-tree ranges) is saved first, then the
    // run is committed.
    //
    // True when the job ran: amounts (when given) then holds in its third to sixth values (m_new1,
    // m_new2, m_old1, m_old2) the node line's Tanka1 and Tanka2 (the sums of its list, whatever its
    // quantity) and the "_Top" line's Kingaku1 and Kingaku2 after the run. False when it failed (overflow,
    // cancel, a rate out of range, a database error): everything was rolled back, the undo step dropped, the
    // cause reported by the edit runner; amounts is left as it was.
    bool Apply(const RateJob& job, bool apply, AmountDelta* amounts);
    // The edit runner's result of the last Apply.
    const estdata::EditRunner::Result& result() const { return m_result; }

private:
    void run(const RateJob& job, AmountDelta* delta);

    CEstLineEngine& m_engine;
    CEstItemSet& m_set;
    RateProgressWindow* m_progress;
    estdata::EditRunner::Result m_result;
};

} // namespace tools
