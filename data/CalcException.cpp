// The six fixed texts of CCalcException.
#include "data/CalcException.h"

#include <iterator>

namespace {

// Looked up by position, so the order must match CCalcException::Index: index 3, Cancelled, picks
// the fourth text.
constexpr const char* kMessages[] = {
    "入力された数量がｵｰﾊﾞｰﾌﾛｰしました。",                        // QuantityOverflow
    "入力された単価がｵｰﾊﾞｰﾌﾛｰしました。",                        // UnitPriceOverflow
    "入力された金額がｵｰﾊﾞｰﾌﾛｰしました。",                        // AmountOverflow
    "処理がｷｬﾝｾﾙされました。",                                   // Cancelled
    "階層が深くなりすぎるので処理できません。",                  // HierarchyTooDeep
    "掛率値が不正です。0以上 100未満の掛率を入力してください。", // RateOutOfRange
};

} // namespace

// The bounds check runs before the lookup, so -1 or 6 gives an empty text; m_message is never
// null.
CCalcException::CCalcException(int index) noexcept
    : m_index(index),
      m_message(index >= 0 && index < static_cast<int>(std::size(kMessages)) ? kMessages[index] : "")
{
}
