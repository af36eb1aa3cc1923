// The static column tables.
#include "detail/model/EstColumnData.h"

#include <array>

namespace detail {

namespace {

// Has the same columns and widths as kEstimate but is left-aligned throughout. The second value of
// an entry agrees with the limits in the help texts: 24 for a name of 12 full-width characters, 20
// for a spec of 10, and 6 for a half-width No.
const std::array<EstColumnData, 12> kFull{{
    {"ｸﾘｯｸ", 2, 0, kInputFixed, kAlignLeft, kColClick},
    {"ﾌﾗｸﾞ", 2, 0, kInputFixed, kAlignLeft, kColFlag},
    {"ｺｰﾄﾞ", 6, 0, kInputFixed, kAlignLeft, kColCode},
    {"No", 6, 0, kInputText, kAlignLeft, kColNo},
    {"名   称", 24, 0, kInputText, kAlignLeft, kColName},
    {"摘   要", 20, 0, kInputText, kAlignLeft, kColSpec},
    {"数   量", 11, 0, kInputNumber, kAlignLeft, kColQuantity},
    {"単位", 6, 0, kInputText, kAlignLeft, kColUnit},
    {"単   価", 12, 0, kInputNumber, kAlignLeft, kColUnitPrice},
    {"金   額", 13, 0, kInputNumber, kAlignLeft, kColAmount},
    {"備   考", 10, 0, kInputText, kAlignLeft, kColRemarks},
    {"計算区分", 1, 0, kInputFixed, kAlignLeft, kColCalcClass},
}};

// The order here becomes the grid order. The code entry is part of the table, but
// ColumnModel::Build leaves it out of estimate views.
const std::array<EstColumnData, 12> kEstimate{{
    {"ｸﾘｯｸ", 2, 0, kInputFixed, kAlignLeft, kColClick},
    {"ﾌﾗｸﾞ", 2, 0, kInputFixed, kAlignLeft, kColFlag},
    {"ｺｰﾄﾞ", 6, 0, kInputFixed, kAlignLeft, kColCode},
    {"No", 6, 0, kInputText, kAlignCentre, kColNo},
    {"名   称", 24, 0, kInputText, kAlignCentre, kColName},
    {"摘   要", 20, 0, kInputText, kAlignCentre, kColSpec},
    {"数   量", 11, 0, kInputNumber, kAlignCentre, kColQuantity},
    {"単位", 6, 0, kInputText, kAlignCentre, kColUnit},
    {"単   価", 12, 0, kInputNumber, kAlignCentre, kColUnitPrice},
    {"金   額", 13, 0, kInputNumber, kAlignCentre, kColAmount},
    {"備   考", 10, 0, kInputText, kAlignCentre, kColRemarks},
    {"計算区分", 1, 0, kInputFixed, kAlignLeft, kColCalcClass},
}};

// There is no quantity or amount column, so ColumnModel::FindColumn gives -1 for both in a master
// view and callers must allow for that.
const std::array<EstColumnData, 10> kMaster{{
    {"ｸﾘｯｸ", 2, 0, kInputFixed, kAlignLeft, kColClick},
    {"ﾌﾗｸﾞ", 2, 0, kInputFixed, kAlignLeft, kColFlag},
    {"ｺｰﾄﾞ", 6, 0, kInputFixed, kAlignLeft, kColCode},
    {"No", 6, 0, kInputText, kAlignCentre, kColNo},
    {"名   称", 24, 0, kInputText, kAlignCentre, kColName},
    {"摘   要", 20, 0, kInputText, kAlignCentre, kColSpec},
    {"単位", 6, 0, kInputText, kAlignCentre, kColUnit},
    {"単   価", 12, 0, kInputNumber, kAlignCentre, kColUnitPrice},
    {"備   考", 10, 0, kInputText, kAlignCentre, kColRemarks},
    {"計算区分", 1, 0, kInputFixed, kAlignLeft, kColCalcClass},
}};

} // namespace

// The span refers to the static array without copying it, so it stays valid while the program
// runs.
std::span<const EstColumnData> FullColumnTable()
{
    return kFull;
}

std::span<const EstColumnData> EstColumnTable()
{
    return kEstimate;
}

// Returning a span hides the differing lengths, 10 here and 12 for estimates, which lets Build
// choose between the tables in one conditional expression.
std::span<const EstColumnData> MstColumnTable()
{
    return kMaster;
}

} // namespace detail
