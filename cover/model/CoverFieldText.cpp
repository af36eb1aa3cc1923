// The texts of a cover's linked items.
#include "cover/model/CoverFieldText.h"

#include "cover/model/CoverAmounts.h"
#include "data/BoundRecordset.h"
#include "data/CalcException.h"
#include "data/CurrencyHelpers.h"
#include "data/EstDataSet_s.h"
#include "data/FileTotals.h"
#include "platform/currency/Decimal6.h"
#include "platform/currency/NumberText.h"
#include "platform/text/Cp932.h"
#include "settings/RoundingMode.h"
#include "widgets/edit/model/EstEditModel.h"

#include <chrono>
#include <cstdio>

using platform::Currency;

namespace cover {

namespace {

// Resolves what a linked cover item displays. LoadFieldSnapshot gathers header, totals and company
// texts once; FillCoverField is then called per item with that snapshot, lets LinkMode decide
// whether to write at all, picks the value by LinkItemNo and shapes it with ApplyMask. Codes 18 to
// 21 go through AmountFieldText, whose figures use the caller's ColumnRounding and may throw
// CCalcException, which FillCoverField turns into an empty text and a message. The snapshot is
// only read while filling; the item's text, and for codes 20 and 21 its mask, are what change.
constexpr std::string_view kWideQuestion = "？";

// An amount as the linked fields show it: empty for zero (or no figure), else the amount format.
std::string fieldAmount(const Currency& value, const settings::EstSetData& settings)
{
    // TotalFieldText relies on the empty result for zero to leave out the "￥" and "-" around it.
    return CurrencySign(value) == 0 ? std::string() : CoverAmountText(value, settings);
}

bool fillDecision(const HCtrlData& item, const CoverFieldSnapshot& snapshot)
{
    switch (item.m_LinkMode) {
    case 1:
        return snapshot.fillFlag;
    case 2:
        // A mask input field that nobody has typed in holds its mask characters and blanks, not an
        // empty string, so it is compared with what an empty field would show.
        return item.m_Str.empty() || (item.InputKind() == 2 && item.m_Str == EmptyMaskText(item));
    case 3:
        return true;
    default:
        return false;
    }
}

std::string dateText(const CoverFieldSnapshot& s)
{
    // These are the snapshot's default values, so a date that was not loaded gives blanks as wide
    // as the "%4d", "%2d" and "%2d" below.
    if (s.year == 100 && s.month == 1 && s.day == 1)
        return "    年  月  日";
    // Only EraType 0 counts years from the era: with an offset of 2018, the year 2024 is written
    // as 6, padded to four places.
    const int year = s.settings.Nengo.EraType == 0 ? s.year - s.settings.Nengo.YearOffset : s.year;
    char text[64];
    std::snprintf(text, sizeof text, "%4d年%2d月%2d日", year, s.month, s.day);
    return text;
}

// Returns a reference into the snapshot's settings, so the snapshot must outlive its use. Any code
// other than 20 takes the second caption, which is why fillAmount asks only for 20 and 21.
const std::string& taxCaption(int code, const CoverFieldSnapshot& s)
{
    const settings::EstSetData& e = s.settings;
    if (s.coverType == 0)
        return code == 20 ? (s.taxPrint ? e.TaxSetStr1 : e.TaxRSetStr1)
                          : (s.taxPrint ? e.TaxSetStr2 : e.TaxRSetStr2);
    return code == 20 ? (s.taxPrint ? e.STaxSetStr1 : e.STaxRSetStr1)
                      : (s.taxPrint ? e.STaxSetStr2 : e.STaxRSetStr2);
}

// Codes 18-21: the total with discount and tax, the tax, the tax captions.
void fillAmount(HCtrlData& item, const CoverFieldSnapshot& s, const estdata::ColumnRounding& rounding)
{
    const int code = item.m_LinkItemNo;
    // Must come before AmountFieldText, which expects the caption in the mask. The item's former
    // mask is replaced for good, so the next fill starts from the caption again.
    if (code == 20 || code == 21)
        item.m_Mask = taxCaption(code, s);
    // If AmountFieldText throws, the item is left without text and not with its previous amount.
    item.m_Str.clear();
    item.m_Str =
        AmountFieldText(code, item.m_Mask, s.mkin, s.discountPrint, s.discountText, s.taxPrint, rounding);
}

// Lets amounts written with separators be calculated with again: "1,234" is read as 1234. It
// serves both the discount text and the tax text.
Currency figureOf(std::string_view text)
{
    Currency c;
    TextToCurrency(c, RemoveSeparators(text));
    return c;
}

} // namespace

std::string TotalFieldText(int code, const Currency& value, const settings::EstSetData& settings,
                           bool coverPage)
{
    const std::string amount = fieldAmount(value, settings);
    if (amount.empty() || code != 1 || !coverPage)
        return amount;
    // The hyphen is added after the conversion and so stays half-width: "500" becomes "￥５００-".
    return "￥" + platform::cp932::toFullWidth(amount) + "-";
}

std::string AmountFieldText(int code, const std::string& mask, const Currency& estimate, bool discountPrint,
                            std::string_view discountText, bool taxPrint,
                            const estdata::ColumnRounding& rounding)
{
    const settings::EstSetData& settings = rounding.settings();
    // The discount text is read only when the discount is printed. With an estimate of 10,000 and
    // a discount of "1,000" the base for the tax is 9,000.
    const Currency base = discountPrint
                              ? rounding.difference(estimate, figureOf(discountText), estdata::Column::Amount)
                              : estimate;
    // Kept as a lambda so that the tax is worked out, and checked for overflow, only for the codes
    // that use it; code 18 without printed tax never runs it.
    const auto taxText = [&] {
        const Currency rate = Currency::fromUnits(static_cast<std::int64_t>(settings.Tax) * 100);
        // The product keeps all its decimals; the rounding by TaxMarume happens once, in
        // FormatNumber below. Rounding here as well could change the last digit.
        const platform::Decimal6 tax = platform::Decimal6::product(base, rate, platform::Decimal6::Decimals,
                                                                   platform::Rounding::HalfAwayFromZero);
        std::string text =
            FormatNumber(tax.isValid() ? tax.format() : std::string("0"), -1, settings.Kingaku.MKeta,
                         settings::RoundingThreshold(settings.TaxMarume), kFormatSeparators);
        rounding.checkText(text, estdata::Column::Amount);
        return text;
    };
    if (code == 18) {
        // The tax is added as it is written, read back from its text, so the total agrees with the
        // tax shown: if a tax of 100.5 is written as 101, a base of 1,005 gives 1,106.
        const Currency total =
            taxPrint ? rounding.sum(base, figureOf(taxText()), estdata::Column::Amount) : base;
        return ApplyMask(mask, platform::cp932::toFullWidth(fieldAmount(total, settings)));
    }
    // Returns before the tax is computed, so an empty mask cannot cause an overflow. Code 18 above
    // differs: with an empty mask ApplyMask gives its plain amount.
    if (mask.empty())
        return {};
    const std::string tax = taxText();
    return code == 19 ? ApplyMask(mask, tax) : ApplyTaxCaption(mask, tax);
}

std::string ApplyMask(std::string_view mask, std::string_view value)
{
    if (mask.empty())
        return std::string(value);
    std::size_t p = 0;
    bool found = false;
    while ((p = mask.find('?', p)) != std::string_view::npos) {
        if (p + 1 < mask.size() && mask[p + 1] == '?') {
            p += 2;
            continue;
        }
        found = true;
        break;
    }
    std::string result(mask);
    if (found)
        result = std::string(mask.substr(0, p)).append(value).append(mask.substr(p + 1));
    for (std::size_t q; (q = result.find("??")) != std::string::npos;)
        result.erase(q, 1);
    return result;
}

std::string ApplyTaxCaption(std::string_view caption, std::string_view taxText)
{
    if (caption.find('?') != std::string_view::npos)
        return ApplyMask(caption, taxText);
    std::size_t p = 0;
    while ((p = caption.find(kWideQuestion, p)) != std::string_view::npos) {
        const std::size_t next = p + kWideQuestion.size();
        // next is at most the caption's length, so substr cannot throw at the end of the caption;
        // it gives an empty view and the mark counts as single.
        if (caption.substr(next, kWideQuestion.size()) == kWideQuestion) {
            p = next + kWideQuestion.size();
            continue;
        }
        return std::string(caption.substr(0, p))
            .append(platform::cp932::toFullWidth(taxText))
            .append(caption.substr(next));
    }
    return std::string(caption);
}

std::string EmptyMaskText(const HCtrlData& item)
{
    // Uses a temporary edit model, so the comparison in fillDecision follows the same mask rules
    // as the model itself.
    EstEditModel field;
    field.SetMaskInput(item.m_StrLength, item.m_Mask, ' ');
    return field.WindowText();
}

bool FillCoverField(HCtrlData& item, const CoverFieldSnapshot& s, const estdata::ColumnRounding& rounding,
                    const std::function<void(const std::string&)>& overflowMessage)
{
    if (item.m_LinkMode == 0)
        return false;
    const int code = item.m_LinkItemNo;
    // Tested before the LinkMode is evaluated, so even mode 3 leaves these items alone.
    if (code == 68 || code == 70)
        return false;
    const bool fill = fillDecision(item, s);
    const bool known = (code >= 1 && code <= 21) || code == 69;
    if (!known) {
        // The mask is taken literally here: its "?" marks are not replaced and the text is not cut
        // to StrLength.
        if (fill)
            item.m_Str = item.m_Mask;
        return fill;
    }
    if (!fill)
        return false;

    // Reads the mask when it is called, not when it is defined.
    const auto set = [&](const std::string& value) { item.m_Str = ApplyMask(item.m_Mask, value); };
    // field is an index into the company texts and is not checked here; the codes below give 1 to
    // 6, 7 and 8, and 0.
    const auto company = [&](int field) { return s.company[static_cast<std::size_t>(field)]; };
    switch (code) {
    case 1:
    case 2:
        set(TotalFieldText(code, code == 1 ? s.mkin : s.gkin, s.settings, true));
        break;
    case 3:
        set(s.code);
        break;
    case 4:
        set(s.name);
        break;
    // The date is set directly, without the item's mask.
    case 5:
        item.m_Str = dateText(s);
        break;
    case 6:
        set(s.place);
        break;
    case 7:
        set(s.outline);
        break;
    case 8:
        set(s.remark);
        break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
        set(company(code - 8));
        break;
    // With Western years the value is empty, so a mask still shows its other characters.
    case 15:
        set(s.settings.Nengo.EraType == 0 ? s.settings.Nengo.EraName : std::string());
        break;
    // Subtracts 9 and not 8 because code 15, the era name, takes a number in between: 14 is text
    // 6, 16 is text 7.
    case 16:
    case 17:
        set(company(code - 9));
        break;
    case 18:
    case 19:
    case 20:
    case 21:
        // The exception ends here, so one overflowing amount does not stop a caller that fills
        // several items.
        try {
            fillAmount(item, s, rounding);
        } catch (const CCalcException& e) {
            item.m_Str.clear();
            // Calling an empty std::function would throw, and the callback is optional.
            if (overflowMessage)
                overflowMessage(e.index() == CCalcException::AmountOverflow
                                    ? estdata::ColumnRounding::overflowMessage(estdata::Column::Amount)
                                    : e.what());
            return true;
        }
        break;
    case 69:
        set(company(0));
        break;
    default:
        break;
    }
    // A negative StrLength is raised to 0 first; converted to size_t as it is, it would become a
    // huge length and cut nothing.
    if (item.m_Type == 1)
        item.m_Str =
            platform::cp932::left(item.m_Str, static_cast<std::size_t>(std::max(item.m_StrLength, 0)));
    return true;
}

std::string DateCaption(const HCtrlData& item, const settings::EstSetData& settings)
{
    // Depends on the same EraType test as dateText, so caption and date name the same kind of
    // year.
    if (item.m_LinkItemNo != 5)
        return item.m_Name;
    return item.m_Name + " " + (settings.Nengo.EraType != 0 ? std::string("西暦") : settings.Nengo.EraName);
}

CoverFieldSnapshot LoadFieldSnapshot(estdata::RecordsetHost& host, const std::string& path,
                                     const settings::EstSetData& settings,
                                     const settings::PrtParamData& block, int coverType, bool fillFlag)
{
    CoverFieldSnapshot s;
    s.settings = settings;
    s.discountPrint = block.PrtDiscount == 1;
    s.discountText = block.Discount;
    s.taxPrint = block.PrtTax == 1;
    s.coverType = coverType;
    s.fillFlag = fillFlag;
    {
        // The inner block destroys this recordset before the file is opened again for the totals.
        CEstDataSet_s header(host);
        header.SetDefaultDBName(path);
        header.SetReadOnly(true);
        header.Open();
        // Without a header record the texts stay empty and the date stays at 100-01-01, which
        // dateText shows as blanks.
        if (!header.IsEOF()) {
            s.code = header.m_Code;
            s.name = header.m_Name;
            s.place = header.m_Place;
            s.outline = header.m_Outline;
            s.remark = header.m_Remark;
            s.mkin = header.m_MKin;
            s.gkin = header.m_GKin;
            // A new header's zero date (1899-12-30) is no date, as on printed forms.
            if (header.m_Date != settings::kZeroDate) {
                // Drops the time of day. floor, unlike a cast, also gives the right day for times
                // before 1970.
                const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(header.m_Date)};
                s.year = static_cast<int>(ymd.year());
                s.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
                s.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
            }
        }
    }
    {
        const auto db = estdata::BoundRecordset::openDatabase(path, true);
        const estdata::FileTotals totals = estdata::ReadFileTotals(*db);
        // Replaces the totals read from the header; those remain only when the file yields no
        // estimate totals.
        if (totals.estimate) {
            s.mkin = totals.estimate->estimate;
            s.gkin = totals.estimate->cost;
        }
    }
    if (auto texts = estdata::LoadCorpTexts(host, settings.CorpName))
        s.company = std::move(*texts);
    else
        s.companyMissing = true;
    return s;
}

} // namespace cover
