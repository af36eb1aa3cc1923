// FieldFiller: the texts of a page's linked cells: the estimate header, company data, totals with
// discount and tax, the date in the Japanese era, the work type, the page number, the column
// captions, and the columns of the print line in each row of the detail area. Also the work-type
// totals and the gross profit that the detail lines share.
#pragma once

#include "platform/currency/Currency.h"
#include "print/model/EstPrtInfo.h"
#include "print/model/RunMode.h"
#include "settings/SysSetData.h"

#include <string>

namespace estdata {
class ColumnRounding;
}

namespace print {

// Reads the job (page state, print lines, parameters, the file's data) and the estimate's settings;
// writes only the cells it is given. Amount texts are formatted with the estimate's digits and
// rounding; an overflowing tax shows the engine's message and leaves its cell empty.
class FieldFiller
{
public:
    // rootKosyuId: the estimate root (the work type meant by id 0); pageText: the estimate's page text
    // (PageStr) whose first "?" stands for the page number.
    FieldFiller(const CEstPrtInfo& job, const settings::EstSetData& settings,
                const estdata::ColumnRounding& rounding, const RunMode& mode, long rootKosyuId);

    // Fills every cell of the form: cover pages (coverPage true: code 1 prints with the yen sign)
    // and, with captions, the column captions 105-112 as well (the cells of a form page).
    void FillFormValues(FormCObList& form, bool coverPage, bool withCaptions);
    // One cell; form gives the form's FormFlag and Type.
    void FillCellValue(CtrlData& cell, const FormCObList& form, bool coverPage, bool withCaptions);

    // TRUE when linkMode is 3, or linkMode is 2 and text is empty.
    static bool IsFixedTextUsed(int linkMode, const std::string& text);
    // The cover's mask rule (cover::ApplyMask): the value put at the first "?" of the mask that does not
    // start a "??"; "??" stands for one "?". An empty mask gives the value; a mask without a single "?" gives
    // the mask. Every run of "?" left in the result becomes one "?".
    static std::string MergeMaskText(const std::string& mask, const std::string& value);
    // The estimate and cost totals of a work type (id 0: the estimate root); zero when unknown.
    void GetWorkTypeTotals(long kosyuId, platform::Currency* estimate, platform::Currency* cost) const;
    // Gross profit of an estimate amount against a cost: net = estimate - discount (discount taken only
    // when discountOn), profit = net - cost, rate = 100 x profit / net at two decimals (0 when profit
    // or net is 0). Either output may be null. Figures are rounded as amounts; an overflow throws
    // CCalcException after the engine's message.
    void ComputeGrossProfit(const platform::Currency& estimate, const platform::Currency& cost,
                            const platform::Currency& discount, platform::Currency* amount,
                            platform::Currency* rate, bool discountOn) const;
    // The page number text: the page text with its first "?" replaced by the number (the number alone
    // when the text has no "?").
    std::string PageNumberText(int number) const;

private:
    std::string formatAmount(const platform::Currency& value, unsigned flags) const;
    std::string formatQuantity(const platform::Currency& value, unsigned flags) const;
    std::string formatUnitPrice(const platform::Currency& value, unsigned flags) const;
    static std::string formatRate(const platform::Currency& value, unsigned flags);
    // Codes 18-21: the tax caption of the form's type, then the cover's amount text (one rule with the
    // cover window).
    void fillTax(CtrlData& cell, const FormCObList& form);
    void formatDetailCell(CtrlData& cell, const FormCObList& form);
    std::string detailValue(CtrlData& cell, const PrtListData& line, const FormCObList& form);
    std::string totalsValue(int code);

    const CEstPrtInfo& m_job;
    const settings::EstSetData& m_settings;
    const estdata::ColumnRounding& m_rounding;
    const RunMode& m_mode;
    long m_rootKosyuId;
};

} // namespace print
