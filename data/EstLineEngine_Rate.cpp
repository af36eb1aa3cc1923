// CEstLineEngine: rate and rounding runs over the lines of a node, its lower levels or a list of
// nodes. Every formula is evaluated as an exact fraction and cut once to six decimals.
#include "data/CalcException.h"
#include "data/CurrencyHelpers.h"
#include "data/EngineValues.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/KakeCalcParam.h"
#include "data/LineMarkTable.h"
#include "framework/core/ProgressSink.h"
#include "platform/db/Database.h"
#include "platform/db/SqlNames.h"

#include <cctype>

using estdata::orZero;
using platform::Currency;

namespace {

// Products here outgrow 64 bits: 1,000,000 is 10^10 ten-thousandths, the percent factor brings it
// to about 10^16, and sixDecimals multiplies by another million.
__extension__ typedef __int128 Wide;

constexpr int kMaxDepth = 64;      // deeper than any real hierarchy: the UpperID chain loops
constexpr Wide kPercent = 1000000; // 100 in ten-thousandths

// The rate read like atof: the longest leading number; no number at all is 0.
Currency parseRate(const std::string& text)
{
    // Scans only as far as the number reaches, so trailing text does no harm: " 12.5%" gives 12.5.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++digits;
    }
    Currency rate;
    // A lone sign or point has no digits and gives 0, as does a number TextToCurrency cannot hold.
    if (digits == 0 || !TextToCurrency(rate, std::string_view(text).substr(start, i - start)))
        return Currency();
    return rate;
}

// num / den (den != 0) cut to six decimals half away from zero, written like "%.6f".
std::string sixDecimals(Wide num, Wide den)
{
    // The sign is moved to the numerator because a negative quantity can make the divisor
    // negative; the rounding below then works on magnitudes, which is what makes it symmetric
    // around zero.
    if (den < 0)
        num = -num, den = -den;
    const bool negative = num < 0;
    const Wide magnitude = negative ? -num : num;
    // 2 / 3 gives 666666 with remainder 2; twice the remainder reaches 3, so the result is 666667.
    // 1 / 3 leaves remainder 1 and stays 333333.
    Wide micros = magnitude * 1000000 / den;
    if ((magnitude * 1000000 % den) * 2 >= den)
        ++micros;
    std::string fraction = std::to_string(static_cast<long long>(micros % 1000000));
    // Leading zeros of the fraction are put back: 50000 millionths must read ".050000", not
    // ".50000".
    fraction.insert(0, 6 - fraction.size(), '0');
    std::string whole;
    Wide integer = micros / 1000000;
    // The digits are taken one at a time because std::to_string has no 128-bit form; the loop runs
    // at least once so that a value below 1 still gets its "0".
    do {
        whole.insert(whole.begin(), static_cast<char>('0' + static_cast<int>(integer % 10)));
        integer /= 10;
    } while (integer > 0);
    // A negative value that rounds to nothing is written without the minus sign.
    return (negative && micros != 0 ? "-" : "") + whole + "." + fraction;
}

// x + x * r * 0.01 and x - x * r * 0.01 (x, r in ten-thousandths).
std::string raised(const Currency& x, Wide rate)
{
    // With x = 200 and r = 10: 2,000,000 * 1,100,000 / 10^10 = 220. The 10000 in the divisor takes
    // x back from ten-thousandths.
    return sixDecimals(Wide(orZero(x).units()) * (kPercent + rate), Wide(10000) * kPercent);
}
std::string lowered(const Currency& x, Wide rate)
{
    return sixDecimals(Wide(orZero(x).units()) * (kPercent - rate), Wide(10000) * kPercent);
}
// x * 100 / (100 - r): the estimate price that leaves a profit of r percent on the cost x.
std::string grossedUp(const Currency& x, Wide rate)
{
    // With x = 80 and r = 20: 800,000 * 100 / 800,000 = 100, of which 20 percent is profit. The
    // rate must be below 100, which checkRate ensures.
    return sixDecimals(Wide(orZero(x).units()) * 100, kPercent - rate);
}
// The same three of u = x / q.
std::string raisedPer(const Currency& x, const Currency& q, Wide rate)
{
    // x and q are both in ten-thousandths, so that scale cancels and only kPercent is left to
    // divide by. x = 1000, q = 4, r = 10 gives 275. The caller must rule out q = 0.
    return sixDecimals(Wide(orZero(x).units()) * (kPercent + rate), Wide(orZero(q).units()) * kPercent);
}
std::string loweredPer(const Currency& x, const Currency& q, Wide rate)
{
    return sixDecimals(Wide(orZero(x).units()) * (kPercent - rate), Wide(orZero(q).units()) * kPercent);
}
std::string grossedUpPer(const Currency& x, const Currency& q, Wide rate)
{
    return sixDecimals(Wide(orZero(x).units()) * kPercent, Wide(orZero(q).units()) * (kPercent - rate));
}

// Tells whether the run covers a line's category byte. The one-byte list "\x01" stands for all
// categories; any other list must contain the byte itself, so an empty list matches nothing.
bool inCategory(const KakeCalcParam* job, std::uint8_t category)
{
    if (job->m_Categories == "\x01")
        return true;
    return job->m_Categories.find(static_cast<char>(category)) != std::string::npos;
}

// Only the profit rate towards the estimate side divides by (100 - rate).
void checkRate(const KakeCalcParam* job, int kind)
{
    // A rate of exactly 100 would make the divisor zero and a higher one would turn the price
    // negative, so both are refused.
    if (kind == 2 && job->m_Source == 1 && job->m_Target == 0 &&
        Wide(parseRate(job->m_Rate).units()) >= kPercent)
        throw CCalcException(CCalcException::RateOutOfRange);
}

int overflowIndex(int column)
{
    return column == CEstLineEngine::ColumnQuantity    ? CCalcException::QuantityOverflow
           : column == CEstLineEngine::ColumnUnitPrice ? CCalcException::UnitPriceOverflow
                                                       : CCalcException::AmountOverflow;
}

} // namespace

// ---- Storing a computed value ----

void CEstLineEngine::RoundRateResult(std::string_view value, const KakeCalcParam* job, Currency* target,
                                     int column, int side)
{
    storeRateResult(value, job, job->m_RoundSelect, target, column, side);
}

// Rounds a computed text and writes it to the target. Selection 1 applies the automatic rules, 2
// the job's digit and mode, and anything else the column's own rounding. It is a separate
// parameter because roundRowValues numbers the choices differently from a rate run.
void CEstLineEngine::storeRateResult(std::string_view value, const KakeCalcParam* job, int selection,
                                     Currency* target, int column, int side)
{
    if (selection == 1 || selection == 2) {
        // Four decimals first, as the figure is kept; a value beyond any figure overflows its column.
        if (!TextToCurrency(*target, value)) {
            // CheckOverflowText gets the first chance to report the value; the throw after it ends
            // the run even if that call returns, so no unconverted figure is used.
            CheckOverflowText(value, column, m_nMessageFlag);
            throw CCalcException(overflowIndex(column));
        }
        if (selection == 1)
            ApplyAutoRounding(target, column, side);
        else
            RoundToDigits(target, job->m_Digit, job->m_Mode, column);
    } else {
        TextToCurrency(*target, RoundColumnText(value, column));
    }
    // Checked after rounding, since rounding up can itself carry a figure past its column's limit.
    CheckOverflow(*target, column, m_nMessageFlag);
}

// ---- One line ----

int CEstLineEngine::CalcRowRate(CEstItemData* line, const KakeCalcParam* job, int kind)
{
    // Kind 3 only rounds; 1 (unit price), 2 (profit) and 4 (quantity) go through the formulas.
    // Only the line in memory changes: applyRateCalc stores it afterwards.
    if (kind == 3)
        roundRowValues(line, job);
    else
        calcRateFormula(line, job, kind);
    return 1;
}

void CEstLineEngine::calcRateFormula(CEstItemData* line, const KakeCalcParam* job, int kind)
{
    checkRate(job, kind);
    // Held in ten-thousandths like the figures, so "12.5" becomes 125000 and can be added to
    // kPercent directly.
    const Wide rate = parseRate(job->m_Rate).units();
    const int side = job->m_Target;
    // A side's unit-price figure is its typed amount on an amount-input line, else its unit price.
    const bool typed1 = (line->m_LineFlag3 & kMarkAmountInput1) != 0;
    const bool typed2 = (line->m_LineFlag3 & kMarkAmountInput2) != 0;
    // These are references into the line, so writing a result through them changes the typed
    // amount or the unit price, whichever the side's mark selects.
    Currency& figure1 = typed1 ? line->m_Kingaku1 : line->m_Tanka1;
    Currency& figure2 = typed2 ? line->m_Kingaku2 : line->m_Tanka2;
    const int column1 = typed1 ? ColumnAmount : ColumnUnitPrice;
    const int column2 = typed2 ? ColumnAmount : ColumnUnitPrice;
    const bool hasQuantity1 = CurrencySign(line->m_Suryo1) != 0;
    const bool hasQuantity2 = CurrencySign(line->m_Suryo2) != 0;

    // Source and target are 0 for estimate and 1 for cost, which gives each pair its own number:
    // cost to estimate is 1 + 2 * 0 = 1, estimate to cost is 0 + 2 * 1 = 2.
    switch (job->m_Source + 2 * job->m_Target) {
    case 0: // estimate to estimate
        // The category tested is that of the side being written, here and in the other cases.
        if (!inCategory(job, line->m_KakeFlag1))
            return;
        if (kind == 4) {
            if (hasQuantity1)
                RoundRateResult(raised(line->m_Suryo1, rate), job, &line->m_Suryo1, ColumnQuantity, side);
        } else {
            // Within one side the formula does not depend on the kind: a profit run raises the
            // figure just as a unit-price run does.
            RoundRateResult(raised(figure1, rate), job, &figure1, column1, side);
        }
        return;
    case 3: // cost to cost
        if (!inCategory(job, line->m_KakeFlag2))
            return;
        if (kind == 4) {
            if (hasQuantity1 || hasQuantity2) {
                // An empty cost quantity starts from the estimate quantity: with 10 and 0 at 20
                // percent, the cost quantity becomes 12 before rounding and the estimate quantity
                // stays 10.
                if (!hasQuantity2)
                    line->m_Suryo2 = line->m_Suryo1;
                RoundRateResult(raised(line->m_Suryo2, rate), job, &line->m_Suryo2, ColumnQuantity, side);
            }
        } else {
            RoundRateResult(raised(figure2, rate), job, &figure2, column2, side);
        }
        return;
    case 2:   // estimate to cost
    case 1: { // cost to estimate
        const bool toCost = job->m_Target == 1;
        if (!inCategory(job, toCost ? line->m_KakeFlag2 : line->m_KakeFlag1))
            return;
        if (kind == 4) {
            if (toCost) {
                if (hasQuantity1)
                    RoundRateResult(raised(line->m_Suryo1, rate), job, &line->m_Suryo2, ColumnQuantity, side);
            } else if (hasQuantity1 || hasQuantity2) {
                // The borrowed cost quantity stays on the line: with an estimate quantity of 5,
                // none for cost and 10 percent, cost becomes 5 and estimate 5.5 before rounding.
                if (!hasQuantity2)
                    line->m_Suryo2 = line->m_Suryo1;
                RoundRateResult(raised(line->m_Suryo2, rate), job, &line->m_Suryo1, ColumnQuantity, side);
            }
            return;
        }
        const Currency source = toCost ? figure1 : figure2;
        const int sourceColumn = toCost ? column1 : column2;
        Currency& target = toCost ? figure2 : figure1;
        const int targetColumn = toCost ? column2 : column1;
        const auto formula = [&](const Currency& x) {
            // The two profit formulas undo each other: at 20 percent an estimate price of 100
            // gives a cost of 80, and a cost of 80 gives 100 back.
            return kind == 1 ? raised(x, rate) : toCost ? lowered(x, rate) : grossedUp(x, rate);
        };
        // Unit price to unit price, or amount to amount, needs no quantity.
        if (sourceColumn == targetColumn) {
            RoundRateResult(formula(source), job, &target, targetColumn, side);
        } else if (sourceColumn == ColumnUnitPrice) {
            // From a unit price to a typed amount the value is rounded twice: first as a unit
            // price, then, once multiplied by the quantity, as an amount.
            Currency unitPrice;
            RoundRateResult(formula(source), job, &unitPrice, ColumnUnitPrice, side);
            RoundRateResult(CalcAmountText(line->m_Suryo1, unitPrice), job, &target, ColumnAmount, side);
        } else if (hasQuantity1 || hasQuantity2) {
            // From a typed amount to a unit price, quotient and rate form one fraction, so nothing
            // is cut in between: 1000 over 3 raised by 10 percent is 366.666667. With no quantity
            // on either side the target keeps its value.
            const Currency& quantity = hasQuantity2 ? line->m_Suryo2 : line->m_Suryo1;
            const std::string value = kind == 1 ? raisedPer(source, quantity, rate)
                                      : toCost  ? loweredPer(source, quantity, rate)
                                                : grossedUpPer(source, quantity, rate);
            RoundRateResult(value, job, &target, ColumnUnitPrice, side);
        }
        return;
    }
    default:
        return;
    }
}

// Rounds the line's present values without a rate. m_Target picks the side, with 2 for both, and
// m_Source does not name a side here: 1 means the price or typed amount, anything else the
// quantity.
void CEstLineEngine::roundRowValues(CEstItemData* line, const KakeCalcParam* job)
{
    // The rounding tool's 0 means automatic rules and 1 a given digit: one higher than a rate run's.
    const int selection = job->m_RoundSelect + 1;
    for (int side = 0; side < 2; ++side) {
        if (job->m_Target != side && job->m_Target != 2)
            continue;
        if (!inCategory(job, side == 0 ? line->m_KakeFlag1 : line->m_KakeFlag2))
            continue;
        if (job->m_Source == 1) {
            const bool typed = (line->m_LineFlag3 & (side == 0 ? kMarkAmountInput1 : kMarkAmountInput2)) != 0;
            Currency& figure = side == 0 ? (typed ? line->m_Kingaku1 : line->m_Tanka1)
                                         : (typed ? line->m_Kingaku2 : line->m_Tanka2);
            // The figure goes through text so that it takes the same rounding and overflow path as
            // a computed result.
            storeRateResult(CurrencyToText(figure), job, selection, &figure,
                            typed ? ColumnAmount : ColumnUnitPrice, side);
        } else {
            Currency& quantity = side == 0 ? line->m_Suryo1 : line->m_Suryo2;
            if (CurrencySign(quantity) != 0)
                storeRateResult(CurrencyToText(quantity), job, selection, &quantity, ColumnQuantity, side);
        }
    }
}

// ---- Runs ----

int CEstLineEngine::CalcUnitPriceRate(CEstItemSet* set, long nodeListId, const KakeCalcParam* job,
                                      AmountDelta* sum)
{
    return ApplyRateCalc(set, nodeListId, job, sum, 1, 1);
}

int CEstLineEngine::CalcProfitRate(CEstItemSet* set, long nodeListId, const KakeCalcParam* job,
                                   AmountDelta* sum)
{
    return ApplyRateCalc(set, nodeListId, job, sum, 2, 1);
}

int CEstLineEngine::CalcQuantityRate(CEstItemSet* set, long nodeListId, const KakeCalcParam* job,
                                     AmountDelta* sum)
{
    // Unlike the other kinds, kind 4 also works on lines that have lower levels, since their
    // quantities are their own and not a sum from below.
    return ApplyRateCalc(set, nodeListId, job, sum, 4, 1);
}

int CEstLineEngine::ApplyRateCalc(CEstItemSet* set, long nodeListId, const KakeCalcParam* job,
                                  AmountDelta* sum, int kind, int refresh)
{
    return applyRateCalc(set, nodeListId, job, sum, kind, refresh, 0);
}

// Runs the job over one node: each line is loaded, computed and stored, the changes are gathered,
// and their total goes to the parent once. With m_LowerFlag set it then calls itself for the work
// types among those lines. Returns 0 if the node is not found or the nesting is too deep.
int CEstLineEngine::applyRateCalc(CEstItemSet* set, long nodeListId, const KakeCalcParam* job,
                                  AmountDelta* sum, int kind, int refresh, int depth)
{
    checkRate(job, kind); // before any line changes
    // The search also places the set on the node line, whose name the progress text shows.
    if (!set->database() || depth > kMaxDepth || !set->FindFirst("[ListID] = " + std::to_string(nodeListId)))
        return 0;
    const std::string table = platform::db::quotedName(set->m_strTableName);
    auto counted =
        set->database()->queryValue("SELECT COUNT(*) FROM " + table + " WHERE UpperID = ?1", {nodeListId});
    const long count = counted ? static_cast<long>(counted->toInt64()) : 0;
    // Positions count from 0 and both ends are included: without a range, 12 lines run from 0 to
    // 11.
    const long first = job->m_RangeFlag ? job->m_First : 0;
    const long last = job->m_RangeFlag ? job->m_Last : count - 1;
    if (framework::ProgressSink* progress = m_services.progress.progress()) {
        progress->setText(set->m_Name1 + " 計算中です");
        progress->setRange(0, static_cast<int>(count));
    }

    AmountDelta node; // this node's change, carried up once
    for (long order1 = first; order1 <= last; ++order1) {
        // A position without a line is passed over but still counts as a progress step.
        if (findLine(set, nodeListId, order1)) {
            const int attributes =
                GetLineFlagAttributes(set->m_LineFlag1, set->m_LineFlag2, set->m_LineFlag3);
            const bool workType = MarksLowerLevels(set->m_LineFlag3) && kind != 4;
            // Sub-subtotal ends follow their ranges; work-type lines follow their lower levels.
            if (!workType && attributes != -1 && !(attributes & kMarkAmountIsSum)) {
                CEstItemData line;
                line.LoadFromSet(set);
                CalcRowRate(&line, job, kind);
                AmountDelta stored;
                // RangeEnd keeps the end line of a closed range up to date but leaves the parent
                // alone; the change is collected in node instead. Carrying it up here as well
                // would count it twice.
                StoreRow(set, &line, &stored, Propagate::RangeEnd);
                node.Add(stored);
                if (m_nViewUpdate == 1 && m_pView &&
                    m_pView->viewKind() == estdata::EngineView::Kind::Detail &&
                    m_pView->shownNodeId() == nodeListId)
                    m_services.views.repaintLine(FilePath(), nodeListId, order1);
            }
        }
        stepProgress();
    }
    PropagateToParent(set, nodeListId, node.m_change1, node.m_change2);
    // Added to what the caller already holds, so the caller must clear *sum if it wants this node
    // alone.
    sum->Add(node);
    m_services.views.updateNodeViews(FilePath(), nodeListId);

    if (job->m_LowerFlag == 1) {
        std::vector<long> lower;
        // The amount-input marks are masked out first, so a work type with a typed amount still
        // matches, while one carrying further marks does not.
        auto statement = set->database()->prepare("SELECT ListID FROM " + table +
                                                  " WHERE UpperID = ?1 AND Order1 BETWEEN ?2 AND ?3"
                                                  " AND (LineFlag3 & ~?4) = ?5 ORDER BY Order1");
        statement.bindAll({nodeListId, first, last, static_cast<long>(kMarkAmountInput1 | kMarkAmountInput2),
                           kMarkHasDetails});
        // All ListIDs are collected before the first recursive call, because those calls write to
        // the table being read.
        while (statement.step())
            lower.push_back(static_cast<long>(statement.columnInt64(0)));
        statement.reset();
        for (long child : lower) {
            // A child's change has already gone up through its own PropagateToParent, so it is not
            // added to *sum, which covers only this node's own lines.
            AmountDelta fresh;
            applyRateCalc(set, child, job, &fresh, kind, 0, depth + 1);
        }
    }
    // Lower levels are called with refresh 0, so the file's views are refreshed once, by the
    // outermost call.
    if (refresh == 1 && m_nViewUpdate == 1)
        UpdateFileViews();
    return 1;
}

int CEstLineEngine::ApplyRateCalcToTree(CEstItemSet* set, const KakeCalcParam* job, AmountDelta* sum,
                                        int kind)
{
    if (job->m_Nodes.empty())
        return 0;
    // A copy, so the caller's job keeps its settings. The list names each node to run, so a line
    // range would not fit them all, and descending as well would apply the rate twice to a listed
    // child.
    KakeCalcParam whole = *job;
    whole.m_RangeFlag = 0;
    whole.m_LowerFlag = 0;
    {
        // One refresh at the end instead of one per node; the switch comes back however the run ends.
        ScopedViewUpdate quiet(*this, 0);
        applyRateCalcToNodes(set, 0, &whole, sum, kind, 1, 0);
    }
    if (m_nViewUpdate == 1)
        UpdateFileViews();
    return 1;
}

int CEstLineEngine::ApplyRateCalcToNodes(CEstItemSet* set, int entry, const KakeCalcParam* job,
                                         AmountDelta* sum, int kind, int refresh)
{
    return applyRateCalcToNodes(set, entry, job, sum, kind, refresh, 0);
}

// Walks a sibling chain from the given entry, running each node before its children and its
// children before the next sibling. A negative index ends a chain.
int CEstLineEngine::applyRateCalcToNodes(CEstItemSet* set, int entry, const KakeCalcParam* job,
                                         AmountDelta* sum, int kind, int refresh, int depth)
{
    const int size = static_cast<int>(job->m_Nodes.size());
    // A malformed list (an index out of range or a loop) ends the walk instead of running forever.
    for (int index = entry, visited = 0; index >= 0 && index < size && visited < size && depth <= kMaxDepth;
         index = job->m_Nodes[static_cast<std::size_t>(index)].m_NextSibling, ++visited) {
        const KakeCalcNode& node = job->m_Nodes[static_cast<std::size_t>(index)];
        // Cleared for each node, so on return *sum holds the change of the last node visited, not
        // a total over the list.
        sum->Clear();
        // The depth starts again at 0 because it counts levels below this node; the depth of the
        // list is limited separately by the loop condition.
        applyRateCalc(set, node.m_ListID, job, sum, kind, refresh, 0);
        if (node.m_FirstChild >= 0)
            applyRateCalcToNodes(set, node.m_FirstChild, job, sum, kind, 0, depth + 1);
    }
    return 1;
}
