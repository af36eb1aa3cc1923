// DetailPageComposer: the end blocks of work types (total line, grand-total block).
#include "data/ColumnRounding.h"
#include "data/CurrencyHelpers.h"
#include "platform/currency/Decimal6.h"
#include "platform/currency/NumberText.h"
#include "print/model/DetailPageComposer.h"
#include "print/model/FieldFiller.h"
#include "settings/HelperFunctions.h"
#include "settings/RoundingMode.h"

#include <algorithm>

using platform::Currency;

namespace print {

namespace {

// Rows of the total captions.
constexpr std::size_t kLowestLevel = 9;
constexpr std::size_t kDiscount = 10;
constexpr std::size_t kAfterDiscount = 11;
constexpr std::size_t kTax = 12;
constexpr std::size_t kGrandTotal = 13;
constexpr std::size_t kGrandTotalLastPage = 14;

settings::PrintTextRow ownCaption(const PrintTreeRow& row)
{
    settings::PrintTextRow caption;
    caption.Text = row.m_TotalStr;
    caption.Flag = row.m_TotalStrFlag;
    return caption;
}

} // namespace

// In simple mode the 1 tells ComposeDetailLines that the work type is finished, although nothing
// was added.
int DetailPageComposer::ComposeWorkTypeEnd(int linesUsed, const CEstItemData* held)
{
    if (simpleMode())
        return 1;
    return level() == 0 ? ComposeGrandTotal(linesUsed, held) : ComposeWorkTypeTotal(linesUsed, held);
}

int DetailPageComposer::ComposeWorkTypeTotal(int linesUsed, const CEstItemData* held)
{
    const CEstPrtData& page = m_job.m_page;
    const int reserve = held ? 1 : 0;
    // Room and tree row are checked before anything is appended, so a return of 0 leaves the
    // page's lines as they were and the block is not split.
    if (linesUsed >= m_job.m_formLines - reserve)
        return 0;
    const auto it = m_job.m_tree.find(page.m_workTypeId);
    if (it == m_job.m_tree.end())
        return 0;
    const PrintTreeRow& row = it->second;
    fillBlank(linesUsed, m_job.m_formLines - reserve - 1);
    if (held)
        AddHeldDiscountLine(*held);

    // Bit 0x10 puts the work type's own caption first. Otherwise flagged lower types use row 9,
    // and the rest use their level held to rows 0 to 8, so level 12 takes row 8 and never reaches
    // row 9.
    settings::PrintTextRow caption;
    if (row.m_TotalStrFlag & 0x10)
        caption = ownCaption(row);
    else if (page.m_lowerTypeFlag == 1)
        caption = m_settings.TotalStr[kLowestLevel];
    else
        caption = m_settings.TotalStr[static_cast<std::size_t>(std::clamp(level(), 0, 8))];
    PrtListData total = captionLine(caption, CaptionPlace::Total);
    // The amounts come from the tree row, not from adding up the printed lines, so the line choice
    // does not change the total.
    total.m_Kingaku1 = row.m_Kingaku1;
    total.m_Kingaku2 = row.m_Kingaku2;
    m_values.ComputeGrossProfit(row.m_Kingaku1, row.m_Kingaku2, Currency(), &total.m_profitAmount,
                                &total.m_profitRate, m_job.m_params.PrtDiscount == 1);
    m_job.AddPrtLineCopy(total);

    // Uses the row that ComposeDetailLines took off the form height. The amounts are the job's,
    // not this work type's, and no profit is worked out for them.
    if (m_customVariant && m_job.m_lastItemReached == 1) {
        PrtListData grand = captionLine(m_settings.TotalStr[kGrandTotalLastPage], CaptionPlace::Total);
        grand.m_Kingaku1 = m_job.m_MKin;
        grand.m_Kingaku2 = m_job.m_GKin;
        m_job.AddPrtLineCopy(grand);
    }
    return 1;
}

int DetailPageComposer::ComposeGrandTotal(int linesUsed, const CEstItemData* held)
{
    const CEstPrtData& page = m_job.m_page;
    const settings::PrtParamData& p = m_job.m_params;
    if (m_customVariant && m_job.m_lastItemReached == 1) {
        m_job.m_formLines = m_job.m_savedFormLines;
        m_job.m_savedFormLines = -1;
        m_job.m_lastItemReached = 0;
    }
    // Without this form flag, or without a current form, the discount stays at its initial value,
    // no option counts and the block is the final line alone.
    const bool blockLines = (m_job.m_currentForm && (m_job.m_currentForm->m_FormFlag & 0x4) != 0);
    Currency discount;
    int options = 0;
    int extra = 0;
    if (blockLines) {
        std::string text = p.Discount;
        settings::TrimString(text);
        TextToCurrency(discount, m_rounding.roundText(text, estdata::Column::Amount));
        options = (p.PrtDiscount == 1 ? 1 : 0) + (p.PrtTax == 1 ? 1 : 0);
        // Rows needed above the final line. One option takes a subtotal and its own line (2); both
        // take subtotal, discount, amount after discount, a blank and tax (5). A line added to the
        // block below must be counted here too.
        extra = options == 0 ? 0 : options == 1 ? 2 : 5;
    }
    if (held)
        ++extra;
    if (linesUsed >= m_job.m_formLines - extra)
        return 0;
    const auto it = m_job.m_tree.find(page.m_workTypeId);
    if (it == m_job.m_tree.end())
        return 0;
    const PrintTreeRow& row = it->second;
    fillBlank(linesUsed, m_job.m_formLines - extra - 1);

    Currency total = row.m_Kingaku1;
    const Currency cost = row.m_Kingaku2;
    if (held)
        AddHeldDiscountLine(*held);

    const bool discountOn = p.PrtDiscount == 1;
    if (blockLines && options > 0) {
        PrtListData subtotal = captionLine(m_settings.TotalStr[page.m_lowerTypeFlag == 1 ? kLowestLevel : 0],
                                           CaptionPlace::Block);
        subtotal.m_Kingaku1 = total;
        subtotal.m_Kingaku2 = cost;
        m_values.ComputeGrossProfit(total, cost, Currency(), &subtotal.m_profitAmount, &subtotal.m_profitRate,
                                    discountOn);
        m_job.AddPrtLineCopy(subtotal);
        if (discountOn) {
            PrtListData line = captionLine(m_settings.TotalStr[kDiscount], CaptionPlace::Block);
            line.m_LineFlag1 = 6;
            // Negated for printing only: a discount of 5,000 shows as -5,000, while the running
            // total below subtracts the positive amount.
            line.m_Kingaku1 = m_rounding.product(discount, Currency::fromWhole(-1), estdata::Column::Amount);
            line.m_Kingaku2 = Currency();
            line.m_profitAmount = line.m_profitRate = Currency::null();
            m_job.AddPrtLineCopy(line);
            total = m_rounding.difference(total, discount, estdata::Column::Amount);
            if (p.PrtTax == 1) {
                PrtListData after = captionLine(m_settings.TotalStr[kAfterDiscount], CaptionPlace::Block);
                after.m_Kingaku1 = total;
                after.m_Kingaku2 = cost;
                m_values.ComputeGrossProfit(total, cost, Currency(), &after.m_profitAmount,
                                            &after.m_profitRate, discountOn);
                m_job.AddPrtLineCopy(after);
                m_job.AddPrtLineCopy(PrtListData{});
            }
        }
        // total is already reduced by a printed discount here, so the tax is worked out on the
        // amount after it.
        if (p.PrtTax == 1) {
            const Currency rate = Currency::fromUnits(static_cast<std::int64_t>(m_settings.Tax) * 100);
            // The product keeps six decimals, so that the tax rounding setting is applied in
            // FormatNumber to a finer figure. An invalid product counts as 0.
            const platform::Decimal6 product =
                platform::Decimal6::product(total, rate, 6, platform::Rounding::HalfAwayFromZero);
            const std::string text = FormatNumber(
                product.isValid() ? product.format() : std::string("0"), -1, m_settings.Kingaku.MKeta,
                settings::RoundingThreshold(m_settings.TaxMarume), kFormatPadZeroDecimals);
            // An overflow shows its message and throws CCalcException out of the page: the job ends.
            m_rounding.checkText(text, estdata::Column::Amount);
            Currency tax;
            // The tax is read back from the rounded text, so the amount printed is the same one
            // that is added to the total.
            TextToCurrency(tax, text);
            PrtListData line = captionLine(m_settings.TotalStr[kTax], CaptionPlace::Block);
            line.m_Kingaku1 = tax;
            line.m_Kingaku2 = Currency();
            line.m_profitAmount = line.m_profitRate = Currency::null();
            m_job.AddPrtLineCopy(line);
            total = m_rounding.sum(total, tax, estdata::Column::Amount);
        }
    }

    settings::PrintTextRow caption;
    if (row.m_TotalStrFlag & 0x10)
        caption = ownCaption(row);
    else
        caption = m_settings.TotalStr[page.m_lowerTypeFlag == 1 ? kLowestLevel : kGrandTotal];
    PrtListData last = captionLine(caption, CaptionPlace::Final);
    last.m_Kingaku1 = total;
    last.m_Kingaku2 = cost;
    // Profit starts from the tree row's amount and takes the discount separately, which keeps tax
    // out of it. With 100,000, a discount of 5,000 and 9,500 tax, the line shows 104,500 but the
    // profit is worked out from 100,000, the cost and 5,000.
    m_values.ComputeGrossProfit(row.m_Kingaku1, cost, discount, &last.m_profitAmount, &last.m_profitRate,
                                discountOn);
    m_job.AddPrtLineCopy(last);
    return 1;
}

} // namespace print
