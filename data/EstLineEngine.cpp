// CEstLineEngine: set-up, the rounding primitives (delegated to ColumnRounding), overflow checks and the
// calculation of one line.
#include "data/EstLineEngine.h"

#include "data/CalcException.h"
#include "data/CurrencyHelpers.h"
#include "data/EngineValues.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/LineMarkTable.h"
#include "settings/SysSetData.h"

using estdata::orZero;
using platform::Currency;
using platform::Decimal6;

using estdata::Side;
using FigureColumn = estdata::Column;

namespace {

// The function-local static is built on first use and lives until the program ends, so an engine
// made without settings can keep a plain pointer to it.
const settings::EstSetData& defaultSettings()
{
    static const settings::EstSetData settings;
    return settings;
}

// Codes 5, 7 and 9 map to their own columns; 8 and every unknown code fall through to Amount.
// Callers for which an unknown code must not count as an amount test isFigureColumn first.
FigureColumn columnOf(int column)
{
    switch (column) {
    case CEstLineEngine::ColumnQuantity:
        return FigureColumn::Quantity;
    case CEstLineEngine::ColumnUnitPrice:
        return FigureColumn::UnitPrice;
    case CEstLineEngine::ColumnWorkTypePrice:
        return FigureColumn::WorkTypePrice;
    default:
        return FigureColumn::Amount;
    }
}

// A plain cast without a range check: -1 passes through unchanged, and ColumnRounding decides what
// it means.
Side sideOf(int side)
{
    return static_cast<Side>(side);
}

bool isFigureColumn(int column)
{
    return column == CEstLineEngine::ColumnQuantity || column == CEstLineEngine::ColumnUnitPrice ||
           column == CEstLineEngine::ColumnAmount || column == CEstLineEngine::ColumnWorkTypePrice;
}

} // namespace

CEstLineEngine::CEstLineEngine(const estdata::EngineServices& services)
    : CEstLineEngine(services, nullptr, defaultSettings())
{
}

// overflowReport() may run in the initialiser list because it only captures this; the lambda reads
// the members later, when an overflow is reported.
CEstLineEngine::CEstLineEngine(const estdata::EngineServices& services, estdata::EngineView* view,
                               const settings::EstSetData& settings)
    : m_services(services), m_pSettings(&settings), m_pView(view), m_rounding(settings, overflowReport())
{
}

estdata::ColumnRounding::Report CEstLineEngine::overflowReport()
{
    // Capturing this means the message flag is read when the overflow happens, so SetMessageFlag
    // takes effect without rebuilding m_rounding. It also ties the callback to this one engine
    // object, which is why a copied engine would report through the wrong one.
    return [this](FigureColumn column) {
        if (m_nMessageFlag == 1)
            m_services.prompter.MessageBox(estdata::ColumnRounding::overflowMessage(column), {},
                                           framework::MB_ICONERROR);
    };
}

// The settings pointer and m_rounding must change together, since m_rounding is built from the
// settings. The totals and range accumulators are left as they are; a new walk still needs
// ClearTotals.
void CEstLineEngine::Attach(estdata::EngineView* view, const settings::EstSetData& settings)
{
    m_pView = view;
    m_pSettings = &settings;
    m_rounding = estdata::ColumnRounding(settings, overflowReport());
}

const settings::EstSetData& CEstLineEngine::Settings() const
{
    return *m_pSettings;
}

const std::string& CEstLineEngine::FilePath() const
{
    return Settings().WorkPath;
}

void CEstLineEngine::ClearTotals()
{
    m_totals.Clear();
    m_unitPriceSum1 = m_unitPriceSum2 = Currency();
    m_subtotalSum1 = m_subtotalSum2 = Currency();
    // Without this reset, a range left open at the end of one list would still count as open in
    // the next walk.
    m_unitPriceOpen = false;
}

void CEstLineEngine::UpdateFileViews()
{
    m_services.views.updateFileViews(FilePath());
}

// Examples: " 12.500 " gives "12.5", "7.00" gives "7", and ".00" gives "" because the bare point
// is dropped too.
std::string CEstLineEngine::TrimTrailingZeros(std::string_view number)
{
    const auto first = number.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = number.find_last_not_of(" \t\r\n");
    std::string text(number.substr(first, last - first + 1));
    // This test must come before the stripping, which would otherwise turn "100" into "1".
    if (text.find('.') == std::string::npos)
        return {};
    // The search stops at the point at the latest, so zeros of the whole part stay: "100.00"
    // becomes "100." here and "100" below.
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// ---- Rounding: every primitive delegates to the file's ColumnRounding. ----

int CEstLineEngine::CheckOverflowText(std::string_view value, int column, int show)
{
    // A code that is no figure column passes unchecked; without the first test columnOf would hold
    // it to the limit of an amount.
    if (!isFigureColumn(column) || estdata::ColumnRounding::fitsText(value, columnOf(column)))
        return 1;
    if (show == 1)
        m_services.prompter.MessageBox(estdata::ColumnRounding::overflowMessage(columnOf(column)), {},
                                       framework::MB_ICONERROR);
    // show decides only about the message; the throw follows either way. The engine's message flag
    // is not consulted here, unlike in overflowReport.
    throw CCalcException(estdata::ColumnRounding::overflowIndex(columnOf(column)));
}

int CEstLineEngine::CheckOverflow(const Currency& value, int column, int show)
{
    if (!isFigureColumn(column) || estdata::ColumnRounding::fits(value, columnOf(column)))
        return 1;
    if (show == 1)
        m_services.prompter.MessageBox(estdata::ColumnRounding::overflowMessage(columnOf(column)), {},
                                       framework::MB_ICONERROR);
    throw CCalcException(estdata::ColumnRounding::overflowIndex(columnOf(column)));
}

std::string CEstLineEngine::RoundColumnText(std::string_view value, int column)
{
    return m_rounding.roundText(value, columnOf(column));
}

std::string CEstLineEngine::RoundColumnTextAuto(std::string_view value, int column, int side)
{
    return m_rounding.roundTextAuto(value, columnOf(column), sideOf(side));
}

std::string CEstLineEngine::DecimalToColumnText(const Decimal6& value, int column)
{
    return m_rounding.columnText(value, columnOf(column));
}

std::string CEstLineEngine::RoundValueToText(const Currency& value, int column)
{
    return m_rounding.columnText(m_rounding.round(value, columnOf(column)), columnOf(column));
}

// A figure rounded by the automatic rules is written as it is, because a rule may round at another
// digit than the column's decimals. Only plain column rounding pads the text to the column's
// format.
std::string CEstLineEngine::RoundValueToTextAuto(const Currency& value, int column, int side)
{
    const Currency rounded = m_rounding.roundAuto(value, columnOf(column), sideOf(side));
    return m_rounding.usesAutoRules(columnOf(column), sideOf(side))
               ? CurrencyToText(rounded)
               : m_rounding.columnText(rounded, columnOf(column));
}

void CEstLineEngine::RoundValue(Currency* out, const Currency& value, int column)
{
    *out = m_rounding.round(value, columnOf(column));
}

void CEstLineEngine::RoundValueAuto(Currency* out, const Currency& value, int column, int side)
{
    *out = m_rounding.roundAuto(value, columnOf(column), sideOf(side));
}

std::string CEstLineEngine::CalcAmountText(const Currency& quantity, const Currency& unitPrice)
{
    return m_rounding.columnText(m_rounding.amount(quantity, unitPrice), FigureColumn::Amount);
}

// The return value is always 1. An overflow leaves by exception before the assignment, so result
// then keeps its old value.
int CEstLineEngine::AddValues(const Currency& a, const Currency& b, Currency* result, int column)
{
    *result = m_rounding.sum(a, b, columnOf(column));
    return 1;
}

int CEstLineEngine::SubtractValues(const Currency& a, const Currency& b, Currency* result, int column)
{
    *result = m_rounding.difference(a, b, columnOf(column));
    return 1;
}

int CEstLineEngine::MultiplyValues(const Currency& a, const Currency& b, Currency* result, int column)
{
    *result = m_rounding.product(a, b, columnOf(column));
    return 1;
}

int CEstLineEngine::ApplyAutoRounding(Currency* value, int column, int side)
{
    *value = m_rounding.applyAutoRules(*value, columnOf(column), sideOf(side));
    return 1;
}

void CEstLineEngine::RoundToDigits(Currency* value, int position, int mode, int column)
{
    *value = m_rounding.roundAtPosition(*value, position, mode, columnOf(column));
}

// The order matters: quantities first, then the sign of a discount, then unit prices, and amounts
// last, because each amount is the product of figures already rounded and signed.
template <typename Row> void CEstLineEngine::calcFigures(Row& row)
{
    // -1 has every bit set, so it must be ruled out before the mask test, or a line with an
    // invalid mark would pass as a sum line.
    const int attributes = GetLineFlagAttributes(row.m_LineFlag1, row.m_LineFlag2, row.m_LineFlag3);
    const bool amountIsSum = attributes != -1 && (attributes & kMarkAmountIsSum) != 0;
    const estdata::ColumnRounding& r = m_rounding;
    row.m_Suryo1 = r.roundAuto(row.m_Suryo1, FigureColumn::Quantity, Side::Estimate);
    row.m_Suryo2 = r.roundAuto(row.m_Suryo2, FigureColumn::Quantity, Side::Cost);
    // A work-type line's unit price is the sum of its list's amounts: rounding it to the unit-price
    // column's decimals (or by the unit prices' automatic rules) would part it from its lines.
    const bool workType = HasDetails(row.m_LineFlag3);
    // Done before the amounts are computed, so they inherit the sign: quantity 3 at 100 becomes 3
    // at -100, amount -300.
    if (row.m_LineFlag1 == kMarkDiscount && !workType) {
        // A discount line takes off: its unit price, or on a side whose amount was typed that amount,
        // is never positive, however it was marked, typed or pasted. (A discount work type's line
        // holds the negated sum of its list instead; the sums keep that sign.)
        const auto takeOff = [](Currency& figure) {
            // Only a positive figure is flipped, so calculating the same line again does not turn
            // it back.
            if (CurrencySign(figure) > 0)
                figure = -figure;
        };
        // Each side chooses for itself: with only the estimate amount typed, Kingaku1 and Tanka2
        // are the figures made negative.
        takeOff((row.m_LineFlag3 & kMarkAmountInput1) ? row.m_Kingaku1 : row.m_Tanka1);
        takeOff((row.m_LineFlag3 & kMarkAmountInput2) ? row.m_Kingaku2 : row.m_Tanka2);
    }
    const auto amountOf = [&](const Currency& quantity, const Currency& unitPrice) {
        return workType ? r.workTypeAmount(quantity, unitPrice) : r.amount(quantity, unitPrice);
    };
    if (workType) {
        row.m_Tanka1 = r.round(row.m_Tanka1, FigureColumn::WorkTypePrice);
        row.m_Tanka2 = r.round(row.m_Tanka2, FigureColumn::WorkTypePrice);
    } else {
        row.m_Tanka1 = r.roundAuto(row.m_Tanka1, FigureColumn::UnitPrice, Side::Estimate);
        row.m_Tanka2 = r.roundAuto(row.m_Tanka2, FigureColumn::UnitPrice, Side::Cost);
    }

    // Three cases: computed from quantity and price, a sum (column rounding only), or typed
    // (automatic rules). The sum case wins when the line is also marked as typed.
    if (!(row.m_LineFlag3 & kMarkAmountInput1) && !amountIsSum)
        row.m_Kingaku1 = amountOf(row.m_Suryo1, row.m_Tanka1);
    else if (amountIsSum)
        row.m_Kingaku1 = r.round(row.m_Kingaku1, FigureColumn::Amount);
    else
        row.m_Kingaku1 = r.roundAuto(row.m_Kingaku1, FigureColumn::Amount, Side::Estimate);

    if ((row.m_LineFlag3 & kMarkAmountInput2) || amountIsSum) {
        if (amountIsSum)
            row.m_Kingaku2 = r.round(row.m_Kingaku2, FigureColumn::Amount);
        else
            row.m_Kingaku2 = r.roundAuto(row.m_Kingaku2, FigureColumn::Amount, Side::Cost);
    } else {
        // A cost line without its own quantity takes the estimate quantity.
        const Currency& quantity = CurrencySign(row.m_Suryo2) != 0 ? row.m_Suryo2 : row.m_Suryo1;
        // With Suryo2 0, Suryo1 5 and Tanka2 200 the cost amount is 1000. The borrowed quantity
        // serves only this product; Suryo2 stays 0.
        row.m_Kingaku2 = amountOf(quantity, row.m_Tanka2);
    }
}

// The template's body is in this .cpp, so other source files can link only to the row types
// instantiated here. A new row type used elsewhere needs its own line and the same field names.
template void CEstLineEngine::calcFigures<CEstItemSet>(CEstItemSet&);
template void CEstLineEngine::calcFigures<estdata::FigureLine>(estdata::FigureLine&);

// Changes only the fields of the set's current line; storing them is left to the caller.
int CEstLineEngine::CalcRow(CEstItemSet* set)
{
    calcFigures(*set);
    return 1;
}

// The same calculation on a record in memory, so a line gets equal figures whichever way it is
// calculated. line must not be null.
int CEstLineEngine::CalcRowData(CEstItemData* line)
{
    calcFigures(*line);
    return 1;
}
