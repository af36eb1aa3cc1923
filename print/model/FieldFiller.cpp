// FieldFiller: the values of linked cells.
#include "print/model/FieldFiller.h"

#include "cover/model/CoverFieldText.h"
#include "data/CalcException.h"
#include "data/ColumnRounding.h"
#include "data/CurrencyHelpers.h"
#include "data/LineMarkTable.h"
#include "platform/currency/Decimal6.h"
#include "platform/currency/NumberText.h"
#include "platform/text/Cp932.h"
#include "settings/HelperFunctions.h"
#include "settings/RoundingMode.h"

#include <chrono>
#include <cstdio>

using platform::Currency;

namespace print {

namespace {

// Turns an amount held as text, such as the discount of the print parameters, into a Currency for
// calculation.
Currency parsed(const std::string& text)
{
    Currency c;
    TextToCurrency(c, text);
    return c;
}

// Takes its argument by value because TrimString works in place; the caller's text stays
// unchanged.
std::string trimmed(std::string s)
{
    settings::TrimString(s);
    return s;
}

bool nonZero(const Currency& c)
{
    return CurrencySign(c) != 0;
}

// The last n code page 932 bytes of text.
std::string lastBytes(const std::string& text, std::size_t n)
{
    const std::size_t length = platform::cp932::byteLength(text);
    return length <= n ? text : platform::cp932::mid(text, length - n);
}

// Input cells hold at most m_StrLength code page 932 bytes. A negative length counts as 0 and
// empties the cell; cast directly to size_t it would become a huge limit and cut nothing.
void cutInput(CtrlData& cell)
{
    if (cell.m_Type == kCtrlInput)
        cell.m_Str =
            platform::cp932::left(cell.m_Str, static_cast<std::size_t>(std::max(cell.m_StrLength, 0)));
}

} // namespace

// Keeps references to the job, settings, rounding and mode, so these must outlive the filler.
// Values are read when a cell is filled: page counters, print lines and parameters must be up to
// date before the fill starts.
FieldFiller::FieldFiller(const CEstPrtInfo& job, const settings::EstSetData& settings,
                         const estdata::ColumnRounding& rounding, const RunMode& mode, long rootKosyuId)
    : m_job(job), m_settings(settings), m_rounding(rounding), m_mode(mode), m_rootKosyuId(rootKosyuId)
{
}

// Decides whether a cell may be overwritten. In mode 2 a text already in the cell wins: "abc"
// gives false and stays, an empty cell gives true and is filled. Modes other than 2 and 3 give
// false.
bool FieldFiller::IsFixedTextUsed(int linkMode, const std::string& text)
{
    return linkMode == 3 || (linkMode == 2 && text.empty());
}

std::string FieldFiller::MergeMaskText(const std::string& mask, const std::string& value)
{
    return cover::ApplyMask(mask, value);
}

// Digits and rounding come from the amount settings; quantities and unit prices have their own in
// the two methods below. The flags go to FormatNumber unchanged.
std::string FieldFiller::formatAmount(const Currency& value, unsigned flags) const
{
    return FormatNumber(CurrencyToText(value), -1, m_settings.Kingaku.MKeta,
                        settings::RoundingThreshold(m_settings.Kingaku.Marume), flags);
}

std::string FieldFiller::formatQuantity(const Currency& value, unsigned flags) const
{
    return FormatNumber(CurrencyToText(value), -1, m_settings.Suryo.MKeta,
                        settings::RoundingThreshold(m_settings.Suryo.Marume), flags);
}

std::string FieldFiller::formatUnitPrice(const Currency& value, unsigned flags) const
{
    return FormatNumber(CurrencyToText(value), -1, m_settings.Tanka.MKeta,
                        settings::RoundingThreshold(m_settings.Tanka.Marume), flags);
}

// Rates do not follow the estimate's settings: they have a fixed two decimals and a fixed
// threshold of 5, which is why this method can be static.
std::string FieldFiller::formatRate(const Currency& value, unsigned flags)
{
    return FormatNumber(CurrencyToText(value), -1, 2, 5, flags);
}

// With the page text "- ? -" and number 3 the result is "- 3 -". Later question marks stay: "?/?"
// gives "3/?".
std::string FieldFiller::PageNumberText(int number) const
{
    const std::string& text = m_settings.PageStr;
    const auto q = text.find('?');
    if (q == std::string::npos)
        return std::to_string(number);
    return text.substr(0, q) + std::to_string(number) + text.substr(q + 1);
}

// Both output pointers are written without a test, so neither may be null. An id absent from the
// job's tree gives two default amounts instead of an error.
void FieldFiller::GetWorkTypeTotals(long kosyuId, Currency* estimate, Currency* cost) const
{
    auto it = m_job.m_tree.find(kosyuId == 0 ? m_rootKosyuId : kosyuId);
    *estimate = it == m_job.m_tree.end() ? Currency() : it->second.m_Kingaku1;
    *cost = it == m_job.m_tree.end() ? Currency() : it->second.m_Kingaku2;
}

// Worked example: estimate 1000, discount 100 and cost 630 give net 900, profit 270 and rate 27000
// / 900 = 30. With discountOn false the discount is ignored: net 1000, profit 370, rate 37.
void FieldFiller::ComputeGrossProfit(const Currency& estimate, const Currency& cost, const Currency& discount,
                                     Currency* amount, Currency* rate, bool discountOn) const
{
    Currency net, profit;
    net = m_rounding.difference(estimate, discountOn ? discount : Currency(), estdata::Column::Amount);
    profit = m_rounding.difference(net, cost, estdata::Column::Amount);
    // The profit goes through its formatted text, so the amount handed back has the digits and
    // rounding that a printed amount has. A Null profit becomes an empty text here.
    const std::string profitText =
        profit.status() == Currency::Status::Null ? std::string() : formatAmount(profit, 5);
    if (amount)
        TextToCurrency(*amount, profitText);
    if (rate) {
        // The test on net prevents a division by zero. The rate is taken from the profit before it
        // was formatted as text.
        if (nonZero(profit) && nonZero(net)) {
            // 100 / (net / profit), written with six decimals, at two decimals.
            const platform::Decimal6 r =
                platform::Decimal6::quotient(profit * 100, net, 6, platform::Rounding::HalfAwayFromZero);
            // Second rounding step: a profit of 1 on a net of 3 gives 33.333333 above and 33.33
            // here.
            TextToCurrency(*rate, FormatNumber(r.format(), -1, 2, 5, 5));
        } else {
            *rate = Currency();
        }
    }
}

void FieldFiller::fillTax(CtrlData& cell, const FormCObList& form)
{
    const settings::PrtParamData& p = m_job.m_params;
    const int code = cell.m_LinkItemNo;
    // Codes 20 and 21 take their caption from the settings, chosen by form type and by whether tax
    // is printed. It replaces the cell's own mask, so this must happen before AmountFieldText
    // reads the mask. Codes 18 and 19 keep the mask stored in the form, as do forms of a type
    // other than 0, 1 and 2.
    if (code == 20 || code == 21) {
        const bool withTax = p.PrtTax == 1;
        const std::string* text = nullptr;
        if (form.m_Type == 0 || form.m_Type == 2)
            text = code == 20 ? (withTax ? &m_settings.TaxSetStr1 : &m_settings.TaxRSetStr1)
                              : (withTax ? &m_settings.TaxSetStr2 : &m_settings.TaxRSetStr2);
        else if (form.m_Type == 1)
            text = code == 20 ? (withTax ? &m_settings.STaxSetStr1 : &m_settings.STaxRSetStr1)
                              : (withTax ? &m_settings.STaxSetStr2 : &m_settings.STaxRSetStr2);
        if (text)
            cell.m_Mask = *text;
    }
    cell.m_Str.clear();
    // A calculation error ends here with an empty cell, so the remaining cells of the form are
    // still filled.
    try {
        cell.m_Str = cover::AmountFieldText(code, cell.m_Mask, m_job.m_MKin, p.PrtDiscount == 1, p.Discount,
                                            p.PrtTax == 1, m_rounding);
    } catch (const CCalcException&) {
        cell.m_Str.clear();
    }
    cutInput(cell);
}

// Works on the cells in place. A mode 2 cell filled through IsFixedTextUsed keeps its text in a
// second pass, because it is no longer empty; a new page therefore has to start from cells with
// their original texts.
void FieldFiller::FillFormValues(FormCObList& form, bool coverPage, bool withCaptions)
{
    for (CtrlData& cell : form.m_cells)
        FillCellValue(cell, form, coverPage, withCaptions);
}

void FieldFiller::FillCellValue(CtrlData& cell, const FormCObList& form, bool coverPage, bool withCaptions)
{
    // Mode 0 means the cell has no link, and its text stays as the form has it.
    if (cell.m_LinkMode == 0)
        return;
    const int code = cell.m_LinkItemNo;
    const CEstPrtData& page = m_job.m_page;
    const settings::PrtParamData& p = m_job.m_params;
    // Without an open company setting the company texts are empty, but the mask of the cell is
    // still applied to them.
    const auto company = [&](int n) { return m_job.m_companyOpen ? m_job.m_company[n] : std::string(); };
    const auto set = [&](const std::string& value, bool mask) {
        cell.m_Str = mask ? MergeMaskText(cell.m_Mask, value) : value;
    };

    // Codes settled in this switch return at once. The carried texts and the page number replace
    // the cell's text whatever its non-zero mode; codes -1 and 0 have no value of their own and
    // show the mask when IsFixedTextUsed allows it.
    switch (code) {
    case -1:
    case 0:
        if (IsFixedTextUsed(cell.m_LinkMode, cell.m_Str))
            cell.m_Str = cell.m_Mask;
        return;
    case 48:
        cell.m_Str = page.m_shortText2;
        return;
    case 49:
        cell.m_Str = page.m_shortText1;
        return;
    case 50:
        cell.m_Str = page.m_carriedText;
        return;
    case 68:
        // PageNo is added to the counter chosen by PageNoOrder: 3 printed pages and PageNo 2 give
        // 5. When page numbers are off, the cell keeps the text it had.
        if (p.PrtPageNo == 1)
            cell.m_Str =
                PageNumberText((p.PageNoOrder == 1 ? page.m_printedPages : page.m_composedPages) + p.PageNo);
        return;
    default:
        break;
    }
    // Codes 105 to 112 map to Caption[0] to Caption[7]. Without captions the cell is left alone,
    // not emptied.
    if (code >= 105 && code <= 112) {
        if (withCaptions)
            cell.m_Str = m_settings.Caption[static_cast<std::size_t>(code - 105)];
        return;
    }
    // The detail columns must branch off before the test for known codes below, which would drop
    // them. formatDetailCell makes the IsFixedTextUsed check for them itself.
    const bool detail = code == 51 || (code >= 53 && code <= 67) || code == 72 || code == 73 ||
                        (code >= 80 && code <= 82) || (code >= 91 && code <= 97);
    if (detail) {
        formatDetailCell(cell, form);
        return;
    }
    // A code outside these ranges leaves the cell as it is. The check on the mode covers all cases
    // of the switch that follows.
    const bool known = (code >= 1 && code <= 21) || code == 69;
    if (!known || !IsFixedTextUsed(cell.m_LinkMode, cell.m_Str))
        return;
    switch (code) {
    case 1:
    case 2:
        set(cover::TotalFieldText(code, code == 1 ? m_job.m_MKin : m_job.m_GKin, m_settings, coverPage),
            true);
        break;
    case 3:
        set(m_job.m_Code, true);
        break;
    case 4:
        set(m_job.m_Name, true);
        break;
    case 5: {
        // Drops the time of day; floor also gives the right day for times before 1970.
        const auto days = std::chrono::floor<std::chrono::days>(m_job.m_Date);
        const std::chrono::year_month_day ymd{days};
        const int year = static_cast<int>(ymd.year());
        // Both the zero date and 1 January of year 100 stand for "no date" and print the blank
        // pattern, to be filled in by hand.
        if (m_job.m_Date == settings::kZeroDate ||
            (year == 100 && ymd.month() == std::chrono::January && ymd.day() == std::chrono::day{1})) {
            cell.m_Str = "    年  月  日";
        } else {
            char text[64];
            // With EraType 0 the offset turns the calendar year into the era year: 2024 with an
            // offset of 2018 shows 6. Otherwise the calendar year is shown. The date goes into the
            // cell without its mask.
            const int shown = m_settings.Nengo.EraType == 0 ? year - m_settings.Nengo.YearOffset : year;
            std::snprintf(text, sizeof text, "%4d年%2d月%2d日", shown,
                          static_cast<int>(unsigned(ymd.month())), static_cast<int>(unsigned(ymd.day())));
            cell.m_Str = text;
        }
        break;
    }
    case 6:
    case 7:
    case 8:
        set(m_job.m_summary[static_cast<std::size_t>(code - 6)], true);
        break;
    // Codes 9 to 14 read company entries 1 to 6, codes 16 and 17 entries 7 and 8, and code 69
    // entry 0. Code 15 between them is the era name, hence the two different offsets.
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
        set(company(code - 8), true);
        break;
    case 15:
        set(m_settings.Nengo.EraType == 0 ? m_settings.Nengo.EraName : std::string(), true);
        break;
    case 16:
    case 17:
        set(company(code - 9), true);
        break;
    case 18:
    case 19:
    case 20:
    case 21:
        fillTax(cell, form);
        break;
    case 69:
        set(company(0), true);
        break;
    default:
        break;
    }
}

void FieldFiller::formatDetailCell(CtrlData& cell, const FormCObList& form)
{
    if (!IsFixedTextUsed(cell.m_LinkMode, cell.m_Str))
        return;
    std::string value;
    // Rows count from 1, as in GetPrtLine. A cell with a row below 1 lies outside the detail lines
    // and shows a total instead.
    if (cell.m_EstLineY >= 1) {
        // Cleared first, because detailValue only ever sets the mark; a row without a print line
        // thus ends with 0.
        cell.m_drawnMark = 0;
        if (const PrtListData* line = m_job.GetPrtLine(cell.m_EstLineY))
            value = detailValue(cell, *line, form);
    } else {
        value = totalsValue(cell.m_LinkItemNo);
    }
    cell.m_Str = MergeMaskText(cell.m_Mask, value);
}

std::string FieldFiller::detailValue(CtrlData& cell, const PrtListData& l, const FormCObList& form)
{
    const settings::PrtParamData& p = m_job.m_params;
    // PrtArea 0 shows all the columns governed here and 1 follows the individual switches; any
    // other value hides them. Under 1 an amount needs both the quantity and the unit price switch:
    // with PrtSuryo 1 and PrtTanka 0 quantities appear but amounts do not.
    const bool all = p.PrtArea == 0;
    const bool some = p.PrtArea == 1;
    const bool quantities = all || (some && p.PrtSuryo == 1);
    const bool units = all || (some && p.PrtTani == 1);
    const bool unitPrices = all || (some && p.PrtTanka == 1);
    const bool amounts = all || (some && p.PrtSuryo == 1 && p.PrtTanka == 1);
    const bool dotted = (form.m_FormFlag & 0x800) != 0;
    const unsigned flags = dotted ? 0 : 4;
    // Under this form flag the second quantity and unit columns fall back to the first ones when
    // they have no value of their own. Cases 59 and 61 both use it, so a quantity and its unit
    // should be changed together.
    const bool costFallback = (form.m_FormFlag & 0x2) != 0;
    // Returns the value unchanged and marks the cell when the other text of the pair is blank,
    // spaces included.
    const auto paired = [&](const std::string& value, const std::string& other) {
        if (trimmed(other).empty())
            cell.m_drawnMark = 1;
        return value;
    };
    // A zero amount prints as blank. The caller has already chosen which of the two amounts is
    // shown.
    const auto amount = [&](const Currency& k) {
        if (!amounts || !nonZero(k))
            return std::string();
        std::string text = formatAmount(k, flags);
        if (l.m_LineFlag1 == kMarkDiscount && m_mode.discountTriangle) {
            // Trimming must come first: substr(1) removes the first byte, which has to be the
            // minus sign. "-1200" becomes "△1200".
            text = trimmed(text);
            if (text.find('-') != std::string::npos && !text.empty())
                text = "△" + text.substr(1);
        }
        return text;
    };

    switch (cell.m_LinkItemNo) {
    case 51:
        // Counts bytes, not characters: "ABC123" gives "C123", and a code of four bytes or fewer
        // is kept whole.
        return lastBytes(l.m_Code, 4);
    case 53:
        // The line's placement overrides the two low flag bits of the cell: 1 sets the first, 2
        // the second, and 0 leaves both clear. With -1 the placement stored in the form remains.
        if (l.m_markPlacement != -1) {
            cell.m_Flag &= ~3L;
            if (l.m_markPlacement == 1)
                cell.m_Flag |= 1;
            else if (l.m_markPlacement == 2)
                cell.m_Flag |= 2;
        }
        return l.m_Kigou;
    case 54:
        return paired(l.m_Name1, l.m_Name2);
    case 55:
    case 73:
        return paired(l.m_Name2, l.m_Name1);
    case 72:
        // For print type 0 a print text takes the place of the name, and the cell is marked even
        // if the second name is filled. Without one, this works like code 54.
        if (p.PrtType == 0 && !l.m_printText.empty()) {
            cell.m_drawnMark = 1;
            return l.m_printText;
        }
        return paired(l.m_Name1, l.m_Name2);
    case 56:
        return paired(l.m_Type1, l.m_Type2);
    case 57:
        return paired(l.m_Type2, l.m_Type1);
    case 58:
        return quantities && nonZero(l.m_Suryo1) ? formatQuantity(l.m_Suryo1, flags) : std::string();
    case 59:
        if (!quantities)
            return {};
        if (nonZero(l.m_Suryo2))
            return formatQuantity(l.m_Suryo2, flags);
        return costFallback && nonZero(l.m_Suryo1) ? formatQuantity(l.m_Suryo1, flags) : std::string();
    case 60:
        if (!units)
            return {};
        return (cell.m_Flag & 1) ? trimmed(l.m_Tani1) : l.m_Tani1;
    case 61: {
        if (!units)
            return {};
        std::string unit = costFallback && trimmed(l.m_Tani2).empty() ? l.m_Tani1 : l.m_Tani2;
        return (cell.m_Flag & 1) ? trimmed(unit) : unit;
    }
    case 62:
        // A unit price is left out for a quantity of exactly 1: quantity 1 at 500 prints no price,
        // quantity 2 does.
        if (!unitPrices || !nonZero(l.m_Tanka1) || CompareCurrencyToDouble(l.m_Suryo1, 1.0) == 0)
            return {};
        return formatUnitPrice(l.m_Tanka1, flags);
    case 63: {
        // The test for 1 uses the second quantity, or the first when the second is zero, whatever
        // the form's fallback flag says.
        const Currency& quantity = nonZero(l.m_Suryo2) ? l.m_Suryo2 : l.m_Suryo1;
        if (!unitPrices || !nonZero(l.m_Tanka2) || CompareCurrencyToDouble(quantity, 1.0) == 0)
            return {};
        return formatUnitPrice(l.m_Tanka2, flags);
    }
    case 64:
        return amount(l.m_Kingaku1);
    case 65:
        return amount(l.m_Kingaku2);
    case 66:
        return paired(l.m_Bikou1, l.m_Bikou2);
    case 67:
        return paired(l.m_Bikou2, l.m_Bikou1);
    case 80: {
        char text[32];
        std::snprintf(text, sizeof text, "00%lx",
                      static_cast<unsigned long>(l.m_LineFlag1 + l.m_LineFlag2 + l.m_LineFlag3));
        return text;
    }
    case 81:
        // A zero flag must give an empty text; a string built from it would hold a NUL character.
        return l.m_KakeFlag1 ? std::string(1, static_cast<char>(l.m_KakeFlag1)) : std::string();
    case 82:
        return l.m_KakeFlag2 ? std::string(1, static_cast<char>(l.m_KakeFlag2)) : std::string();
    case 91:
    case 93:
    case 95:
        // Profit appears on lines that have at least one non-zero amount. A Null profit leaves the
        // cell empty, while a profit of zero is still formatted.
        if ((nonZero(l.m_Kingaku1) || nonZero(l.m_Kingaku2)) &&
            l.m_profitAmount.status() != Currency::Status::Null)
            return formatAmount(l.m_profitAmount, 4);
        return {};
    case 92:
    case 94:
    case 96:
        if ((nonZero(l.m_Kingaku1) || nonZero(l.m_Kingaku2)) &&
            l.m_profitRate.status() != Currency::Status::Null)
            return formatRate(l.m_profitRate, dotted ? 1 : 5);
        return {};
    case 97:
        return std::to_string(m_job.m_page.m_markCounter2);
    default:
        return {};
    }
}

// Codes other than 93 to 96 have no total and give an empty text, to which the caller still
// applies the mask.
std::string FieldFiller::totalsValue(int code)
{
    const settings::PrtParamData& p = m_job.m_params;
    Currency estimate, cost, amount, rate;
    switch (code) {
    case 93:
    case 94: {
        // Codes 93 and 94 cover the work type shown on the page. The discount passed is zero, so
        // the discount setting does not affect them.
        GetWorkTypeTotals(m_job.m_pageWorkType, &estimate, &cost);
        ComputeGrossProfit(estimate, cost, Currency(), code == 93 ? &amount : nullptr,
                           code == 94 ? &rate : nullptr, p.PrtDiscount == 1);
        if (code == 93)
            return amount.status() == Currency::Status::Null ? std::string() : formatAmount(amount, 5);
        return rate.status() == Currency::Status::Null ? std::string("0") : formatRate(rate, 5);
    }
    case 95:
    case 96: {
        // Codes 95 and 96 cover the whole estimate: id 0 selects the root, and here the job's
        // discount is taken off when PrtDiscount is 1.
        GetWorkTypeTotals(0, &estimate, &cost);
        ComputeGrossProfit(estimate, cost, parsed(p.Discount), code == 95 ? &amount : nullptr,
                           code == 96 ? &rate : nullptr, p.PrtDiscount == 1);
        const Currency& value = code == 95 ? amount : rate;
        // A Null result shows "0" for both codes, unlike code 93, which shows nothing.
        if (value.status() == Currency::Status::Null)
            return "0";
        return code == 95 ? formatAmount(value, 5) : formatRate(value, 5);
    }
    default:
        return {};
    }
}

} // namespace print
