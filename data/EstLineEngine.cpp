// CEstLineEngine: set-up, column rounding, automatic rounding rules, overflow checks and the
// calculation of one line. Every figure is rounded in exact decimal (app/core/NumberText.h).
#include "data/EstLineEngine.h"

#include "data/CalcException.h"
#include "data/CurrencyHelpers.h"
#include "data/EngineValues.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/LineMarkTable.h"
#include "platform/currency/NumberText.h"
#include "settings/RoundingMode.h"
#include "settings/SysSetData.h"

#include <algorithm>

using estdata::orZero;
using platform::Currency;
using platform::Decimal6;
using platform::Rounding;

namespace {

Currency parsed(std::string_view text)
{
    Currency value;
    TextToCurrency(value, text);
    return value;
}

const SysSetData& defaultSettings()
{
    static const SysSetData settings;
    return settings;
}

} // namespace

CEstLineEngine::CEstLineEngine(estdata::EngineHost& host) : m_host(host)
{
}

CEstLineEngine::CEstLineEngine(estdata::EngineHost& host, estdata::EngineView* view,
                               const SysSetData* settings)
    : m_host(host), m_pSettings(settings), m_pView(view)
{
}

void CEstLineEngine::Attach(estdata::EngineView* view, const SysSetData* settings)
{
    m_pView = view;
    m_pSettings = settings;
}

const EstSetData& CEstLineEngine::Settings() const
{
    return (m_pSettings ? *m_pSettings : defaultSettings()).Est;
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
}

void CEstLineEngine::UpdateFileViews()
{
    m_host.updateFileViews(FilePath());
}

std::string CEstLineEngine::TrimTrailingZeros(std::string_view number)
{
    const auto first = number.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = number.find_last_not_of(" \t\r\n");
    std::string text(number.substr(first, last - first + 1));
    if (text.find('.') == std::string::npos)
        return {};
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

int CEstLineEngine::threshold(int mode) const
{
    return RoundingThreshold(mode);
}

const char* CEstLineEngine::overflowMessage(int column) const
{
    switch (column) {
    case ColumnQuantity:
        return "数量がｵｰﾊﾞｰﾌﾛｰしました。";
    case ColumnUnitPrice:
        return "単価がｵｰﾊﾞｰﾌﾛｰしました。";
    default:
        return "金額がｵｰﾊﾞｰﾌﾛｰしました。";
    }
}

int CEstLineEngine::CheckOverflowText(std::string_view value, int column, int show)
{
    int limit = 0;
    int index = 0;
    switch (column) {
    case ColumnQuantity:
        limit = 11;
        index = CCalcException::QuantityOverflow;
        break;
    case ColumnUnitPrice:
        limit = 12;
        index = CCalcException::UnitPriceOverflow;
        break;
    case ColumnAmount:
        limit = 13;
        index = CCalcException::AmountOverflow;
        break;
    default:
        return 1;
    }
    if (static_cast<int>(RemoveSeparators(value).size()) <= limit)
        return 1;
    if (show == 1)
        m_host.messageBox(overflowMessage(column), framework::MB_ICONERROR);
    throw CCalcException(index);
}

int CEstLineEngine::CheckOverflow(const Currency& value, int column, int show)
{
    if (CurrencySign(value) == 0)
        return 1;
    return CheckOverflowText(CurrencyToText(value), column, show);
}

std::string CEstLineEngine::RoundColumnText(std::string_view value, int column)
{
    if (value.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return std::string(value);
    const EstSetData& s = Settings();
    const DigitSpec& spec = column == ColumnQuantity    ? s.Suryo
                            : column == ColumnUnitPrice ? s.Tanka
                                                        : s.Kingaku;
    const int decimals = std::max(spec.MKeta, 0);
    std::string text = RoundNumberText(value, -(decimals + 1), threshold(spec.Marume));
    const auto point = text.find('.');
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    if (point != std::string::npos)
        text.resize(point);
    if (decimals > 0) {
        fraction.resize(static_cast<std::size_t>(decimals), '0');
        text += '.' + fraction;
    }
    CheckOverflowText(text, column, m_nMessageFlag);
    return text;
}

std::string CEstLineEngine::RoundColumnTextAuto(std::string_view value, int column, int side)
{
    const EstSetData& s = Settings();
    const int automatic = column == ColumnQuantity ? s.SATRFlg : s.TATRFlg;
    if (automatic != 0 || side == -1)
        return RoundColumnText(value, column);
    Currency figure = parsed(value);
    ApplyAutoRounding(&figure, column, side);
    return CurrencyToText(figure);
}

std::string CEstLineEngine::DecimalToColumnText(const Decimal6& value, int column)
{
    return RoundColumnText(value.isValid() ? value.format() : std::string("0"), column);
}

std::string CEstLineEngine::RoundValueToText(const Currency& value, int column)
{
    const std::string text = CurrencyToText(value);
    CheckOverflowText(text, column, m_nMessageFlag);
    return RoundColumnText(text, column);
}

std::string CEstLineEngine::RoundValueToTextAuto(const Currency& value, int column, int side)
{
    const std::string text = CurrencyToText(value);
    CheckOverflowText(text, column, m_nMessageFlag);
    return RoundColumnTextAuto(text, column, side);
}

void CEstLineEngine::RoundValue(Currency* out, const Currency& value, int column)
{
    *out = parsed(RoundValueToText(value, column));
    CheckOverflow(*out, column, m_nMessageFlag);
}

void CEstLineEngine::RoundValueAuto(Currency* out, const Currency& value, int column, int side)
{
    *out = parsed(RoundValueToTextAuto(value, column, side));
    CheckOverflow(*out, column, m_nMessageFlag);
}

std::string CEstLineEngine::CalcAmountText(const Currency& quantity, const Currency& unitPrice)
{
    const Currency q = parsed(RoundColumnText(CurrencyToText(quantity), ColumnQuantity));
    const Currency p = parsed(RoundColumnText(CurrencyToText(unitPrice), ColumnUnitPrice));
    // The product as "%.6f" printed it, then rounded as an amount.
    const std::string amount = DecimalToColumnText(
        Decimal6::product(q, p, Decimal6::Decimals, Rounding::HalfAwayFromZero), ColumnAmount);
    CheckOverflowText(amount, ColumnAmount, m_nMessageFlag);
    return amount;
}

int CEstLineEngine::AddValues(const Currency& a, const Currency& b, Currency* result, int column)
{
    RoundValue(result, orZero(a) + orZero(b), column);
    return CheckOverflow(*result, column, m_nMessageFlag);
}

int CEstLineEngine::SubtractValues(const Currency& a, const Currency& b, Currency* result, int column)
{
    RoundValue(result, orZero(a) - orZero(b), column);
    return CheckOverflow(*result, column, m_nMessageFlag);
}

int CEstLineEngine::MultiplyValues(const Currency& a, const Currency& b, Currency* result, int column)
{
    *result = parsed(DecimalToColumnText(
        Decimal6::product(orZero(a), orZero(b), Decimal6::Decimals, Rounding::HalfAwayFromZero), column));
    return CheckOverflow(*result, column, m_nMessageFlag);
}

int CEstLineEngine::ApplyAutoRounding(Currency* value, int column, int side)
{
    if (column == ColumnQuantity || column == ColumnUnitPrice) {
        const EstSetData& s = Settings();
        const auto& rules = column == ColumnQuantity ? s.SRound : s.TRound;
        const Currency v = orZero(*value);
        for (const AutoRoundRule& rule : rules) {
            const Currency st = orZero(parsed(rule.St));
            const Currency ed = orZero(parsed(rule.Ed));
            if (st <= v && v < ed && (rule.Target == 2 || rule.Target == side)) {
                const std::string text =
                    RoundNumberText(CurrencyToText(*value), rule.Beam, threshold(rule.Round));
                CheckOverflowText(text, column, m_nMessageFlag);
                *value = parsed(text);
                return 1;
            }
        }
    }
    RoundValue(value, *value, column);
    return 1;
}

void CEstLineEngine::RoundToDigits(Currency* value, int position, int mode, int column)
{
    const std::string text = RoundNumberText(CurrencyToText(*value), position, threshold(mode));
    CheckOverflowText(text, column, m_nMessageFlag);
    *value = parsed(text);
}

template <typename Row> void CEstLineEngine::calcFigures(Row& row)
{
    const int attributes = GetLineFlagAttributes(row.m_LineFlag1, row.m_LineFlag2, row.m_LineFlag3);
    const bool amountIsSum = attributes != -1 && (attributes & kMarkAmountIsSum) != 0;
    RoundValueAuto(&row.m_Suryo1, row.m_Suryo1, ColumnQuantity, 0);
    RoundValueAuto(&row.m_Suryo2, row.m_Suryo2, ColumnQuantity, 1);
    RoundValueAuto(&row.m_Tanka1, row.m_Tanka1, ColumnUnitPrice, 0);
    RoundValueAuto(&row.m_Tanka2, row.m_Tanka2, ColumnUnitPrice, 1);

    if (!(row.m_LineFlag3 & kMarkAmountInput1) && !amountIsSum)
        row.m_Kingaku1 = parsed(CalcAmountText(row.m_Suryo1, row.m_Tanka1));
    else if (amountIsSum)
        RoundValue(&row.m_Kingaku1, row.m_Kingaku1, ColumnAmount);
    else
        RoundValueAuto(&row.m_Kingaku1, row.m_Kingaku1, ColumnAmount, 0);

    if ((row.m_LineFlag3 & kMarkAmountInput2) || amountIsSum) {
        if (amountIsSum)
            RoundValue(&row.m_Kingaku2, row.m_Kingaku2, ColumnAmount);
        else
            RoundValueAuto(&row.m_Kingaku2, row.m_Kingaku2, ColumnAmount, 1);
    } else {
        // A cost line without its own quantity takes the estimate quantity.
        const Currency& quantity = CurrencySign(row.m_Suryo2) != 0 ? row.m_Suryo2 : row.m_Suryo1;
        row.m_Kingaku2 = parsed(CalcAmountText(quantity, row.m_Tanka2));
    }
}

int CEstLineEngine::CalcRow(CEstItemSet* set)
{
    calcFigures(*set);
    return 1;
}

int CEstLineEngine::CalcRowData(CEstItemData* line)
{
    calcFigures(*line);
    return 1;
}
