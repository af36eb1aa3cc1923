// The texts of linked cells: masks, link modes, header fields, dates, taxes, detail cells, profit.
#include "cover/model/CoverFieldText.h"
#include "print/model/FieldFiller.h"
#include "print/model/JobRounding.h"
#include "print/model/tests/PrintFixture.h"

#include <gtest/gtest.h>

using namespace printtest;
using platform::Currency;
using print::FieldFiller;

namespace {

// Turns decimal text into an amount, so the case tables can hold figures as strings and the checks
// can compare whole Currency values, as with the rate 11.11.
Currency money(const char* text)
{
    Currency c;
    c.parse(text);
    return c;
}

// One filler serves a whole test. The tests change job, settings, form and mode after it is built
// and expect the next fill to follow, so these members must stay the very objects handed to it,
// not be replaced by copies.
class FieldValuesTest : public ::testing::Test
{
protected:
    FieldValuesTest()
        : m_host(m_dir.path()), m_job(m_host), m_rounding(print::JobRounding(m_settings.Est, m_host)),
          m_filler(m_job, m_settings.Est, m_rounding, m_mode, 1)
    {
        // The print switches come from a fresh TestSettings(), so changing m_job.m_params in a
        // test leaves m_settings.Est.PrintParam as it was. Tax rate, captions and rounding are
        // changed in m_settings.Est instead.
        m_job.m_params = TestSettings().Est.PrintParam;
        m_form.m_Type = 2;
    }

    // The defaults give a cell that takes its value whatever text it holds (mode 3) and shows it
    // without a mask. Detail cells need a row, counted from 1 for the first print line added to
    // the job.
    CtrlData cell(int link, int mode = 3, const std::string& mask = "", int row = 0)
    {
        CtrlData c;
        c.m_LinkItemNo = link;
        c.m_LinkMode = mode;
        c.m_Mask = mask;
        c.m_EstLineY = row;
        return c;
    }

    // Takes the cell by value, so the caller's copy keeps its old text and just the new text comes
    // back. A test that needs another result of the fill, such as m_drawnMark, must call
    // FillCellValue itself.
    std::string fill(CtrlData c, bool cover = false)
    {
        m_filler.FillCellValue(c, m_form, cover, true);
        return c.m_Str;
    }

    // The declaration order matters, since C++ initialises members in this order: the host needs
    // the directory's path, the rounding needs settings and host, and the filler needs job,
    // settings, rounding and mode.
    testsupport::TempDir m_dir;
    Host m_host;
    settings::SysSetData m_settings = TestSettings();
    CEstPrtInfo m_job;
    estdata::ColumnRounding m_rounding;
    print::RunMode m_mode;
    FieldFiller m_filler;
    FormCObList m_form;
};

TEST(MaskText, Merge)
{
    struct Case
    {
        const char* mask;
        const char* value;
        const char* result;
    };
    const Case cases[] = {
        {"第?号", "12", "第12号"}, {"a??b?c", "X", "a?bXc"}, {"", "値", "値"},  {"固定", "値", "固定"},
        {"????", "値", "?"},       {"?", "A??", "A?"},       {"??", "値", "?"}, {"?円", "", "円"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldFiller::MergeMaskText(c.mask, c.value), c.result) << c.mask << " / " << c.value;
}

// Mode 3 uses the linked value over existing text, mode 2 just where the cell is still empty, and
// modes 1 and 0 not even then.
TEST(MaskText, LinkModes)
{
    EXPECT_TRUE(FieldFiller::IsFixedTextUsed(3, "text"));
    EXPECT_TRUE(FieldFiller::IsFixedTextUsed(2, ""));
    EXPECT_FALSE(FieldFiller::IsFixedTextUsed(2, "text"));
    EXPECT_FALSE(FieldFiller::IsFixedTextUsed(1, ""));
    EXPECT_FALSE(FieldFiller::IsFixedTextUsed(0, ""));
}

// The same rule seen through a whole fill: mode 2 keeps typed text but fills a blank cell, mode 3
// overwrites old text with the masked value, and mode 0 leaves the cell alone.
TEST_F(FieldValuesTest, LinkModeDecidesWhetherTheValueIsWritten)
{
    m_job.m_Name = "新築工事";
    CtrlData keep = cell(4, 2);
    keep.m_Str = "手入力";
    EXPECT_EQ(fill(keep), "手入力");
    EXPECT_EQ(fill(cell(4, 2)), "新築工事");
    CtrlData always = cell(4, 3, "工事名: ?");
    always.m_Str = "古い";
    EXPECT_EQ(fill(always), "工事名: 新築工事");
    CtrlData never = cell(4, 0);
    never.m_Str = "そのまま";
    EXPECT_EQ(fill(never), "そのまま");
}

// Year, month and day are padded with blanks to four, two and two places. Era type 0 prints the
// year less the era's base, 2014 - 1988 = 26, and type 1 the western year. The years 100 and 1899
// give the blank pattern; 1899-12-30 is day zero of OLE dates.
TEST_F(FieldValuesTest, Dates)
{
    using namespace std::chrono;
    struct Case
    {
        sys_days date;
        int eraType;
        const char* text;
    };
    m_settings.Est.Nengo = {"平成", 1988, 0};
    const Case cases[] = {
        {sys_days{year{100} / 1 / 1}, 0, "    年  月  日"},
        {sys_days{year{1899} / 12 / 30}, 0, "    年  月  日"},
        {sys_days{year{2014} / 4 / 1}, 0, "  26年 4月 1日"},
        {sys_days{year{2014} / 4 / 1}, 1, "2014年 4月 1日"},
    };
    for (const Case& c : cases) {
        m_settings.Est.Nengo.EraType = c.eraType;
        m_job.m_Date = sys_seconds{c.date.time_since_epoch()};
        EXPECT_EQ(fill(cell(5)), c.text);
    }
}

// The same total prints in half-width digits on a form, but on a cover in full-width digits
// between a yen sign and a closing dash. A zero total leaves the cover cell empty rather than
// printing a yen sign with nothing behind it.
TEST_F(FieldValuesTest, EstimateTotalOnFormsAndCovers)
{
    m_job.m_MKin = money("1234567");
    EXPECT_EQ(fill(cell(1)), "1,234,567");
    EXPECT_EQ(fill(cell(1), true), "￥１，２３４，５６７-");
    m_job.m_MKin = Currency();
    EXPECT_EQ(fill(cell(1), true), "");
}

// The discount comes off before the tax: 100,000 - 5,000 = 95,000, of which 10 % is 9,500,
// together 104,500. Link 18 shows the total, link 19 the tax through the cell's mask, link 20 the
// tax inside the caption from the settings.
TEST_F(FieldValuesTest, TaxFields)
{
    m_job.m_MKin = money("100000");
    m_settings.Est.Tax = 10;
    m_job.m_params.PrtTax = 1;
    m_job.m_params.PrtDiscount = 1;
    m_job.m_params.Discount = "5000";
    EXPECT_EQ(fill(cell(18)), "１０４，５００") << "(100,000 - 5,000) plus 10 %";
    EXPECT_EQ(fill(cell(19)), "") << "without a mask the tax prints nowhere";
    EXPECT_EQ(fill(cell(19, 3, "(消費税 ?円)")), "(消費税 9,500円)");
    m_settings.Est.TaxSetStr1 = "消費税?円を含む";
    m_settings.Est.TaxRSetStr1 = "税抜";
    EXPECT_EQ(fill(cell(20)), "消費税9,500円を含む");
    // With tax print off, link 20 changes to the other caption and link 18 falls back to the
    // discounted total without tax.
    m_job.m_params.PrtTax = 0;
    EXPECT_EQ(fill(cell(20)), "税抜");
    EXPECT_EQ(fill(cell(18)), "９５，０００");
}

// The width of the mark decides the width of the digits: 10 % of 450,000 is 45,000 and goes in
// full-width for ？, where the half-width ? above gave 9,500. A caption without a mark, as in link
// 21, prints unchanged.
TEST_F(FieldValuesTest, TaxCaptionsTakeTheFullWidthQuestionMarkTheirSettingsAskFor)
{
    m_job.m_MKin = money("450000");
    m_settings.Est.Tax = 10;
    m_job.m_params.PrtTax = 1;
    m_settings.Est.TaxSetStr1 = "見積金額には消費税として￥？－が";
    m_settings.Est.TaxSetStr2 = "含まれています。";
    EXPECT_EQ(fill(cell(20)), "見積金額には消費税として￥４５，０００－が");
    EXPECT_EQ(fill(cell(21)), "含まれています。");
}

// 200 % of 9,999,999,999,999 is 19,999,999,999,998, one digit more than the thirteen that still
// print. The user gets the message and the cell stays empty instead of showing a cut figure.
TEST_F(FieldValuesTest, AnOverflowingTaxLeavesItsCellEmptyAfterTheMessage)
{
    m_job.m_MKin = money("9999999999999");
    m_settings.Est.Tax = 200;
    m_job.m_params.PrtTax = 1;
    EXPECT_EQ(fill(cell(19, 3, "?")), "");
    ASSERT_FALSE(m_host.m_messages.empty());
    EXPECT_EQ(m_host.m_messages.back().text, "金額がｵｰﾊﾞｰﾌﾛｰしました。");
}

// The cover window fills its linked items as the printed cover does, for every figure the two show:
// the totals, the total with discount and tax, the tax, the tax captions, with and without discount
// and tax print, rounding the discounted figure once and an overflowing total with tax.
TEST_F(FieldValuesTest, TheCoverWindowShowsWhatThePaperPrints)
{
    struct Case
    {
        const char* mkin;
        bool discountPrint;
        const char* discount;
        bool taxPrint;
        int marume;
        int link;
        const char* mask;
        const char* paper;
    };
    // Rows three and four differ just in Marume: 1,000 - 0.5 = 999.5 prints as 1,000 with 1 and as
    // 999 with 0. In the last rows 10 % tax comes to 999,999,999,999.9 and still prints, rounded
    // up, while total plus tax needs fourteen digits and leaves its cell empty. Link 19 shows the
    // tax even with tax print off.
    const Case cases[] = {
        {"1234567", false, "0", false, 1, 1, "", "￥１，２３４，５６７-"},
        {"1234567", false, "0", false, 1, 2, "", "50,000"},
        {"1000", true, "0.5", false, 1, 18, "", "１，０００"},
        {"1000", true, "0.5", false, 0, 18, "", "９９９"},
        {"100000", true, "5000", true, 1, 18, "", "１０４，５００"},
        {"100000", false, "0", false, 1, 19, "税 ?", "税 10,000"},
        {"100000", false, "0", true, 1, 20, "", "税込 10,000"},
        {"100000", false, "0", false, 1, 20, "", "税抜 10,000"},
        {"9999999999999", false, "0", true, 1, 18, "", ""},
        {"9999999999999", false, "0", false, 1, 18, "", "９，９９９，９９９，９９９，９９９"},
        {"9999999999999", false, "0", true, 1, 19, "?", "1,000,000,000,000"},
        {"9999999999999", false, "0", true, 1, 21, "", "税 1,000,000,000,000"},
    };
    m_settings.Est.Tax = 10;
    m_settings.Est.Kingaku.MKeta = 0;
    m_settings.Est.TaxSetStr1 = "税込 ?";
    m_settings.Est.TaxRSetStr1 = "税抜 ?";
    m_settings.Est.TaxSetStr2 = "税 ?";
    m_form.m_Type = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.link) + " " + c.mkin + " discount " + c.discount);
        // The fixture's rounding was built before this change, so the paper side has to read
        // Marume at the time of the fill.
        m_settings.Est.Kingaku.Marume = c.marume;
        m_job.m_MKin = money(c.mkin);
        m_job.m_GKin = money("50000");
        m_job.m_params.PrtDiscount = c.discountPrint ? 1 : 0;
        m_job.m_params.Discount = c.discount;
        m_job.m_params.PrtTax = c.taxPrint ? 1 : 0;
        EXPECT_EQ(fill(cell(c.link, 3, c.mask), true), c.paper);

        // The snapshot copies the settings, so it must be taken after this case's values are set.
        // The window rounds from that copy, not from the fixture's rounding, which makes the two
        // results independent of each other.
        cover::CoverFieldSnapshot window;
        window.settings = m_settings.Est;
        window.mkin = m_job.m_MKin;
        window.gkin = m_job.m_GKin;
        window.discountPrint = c.discountPrint;
        window.discountText = c.discount;
        window.taxPrint = c.taxPrint;
        cover::HCtrlData item;
        item.m_LinkItemNo = c.link;
        item.m_LinkMode = 3;
        item.m_Mask = c.mask;
        cover::FillCoverField(item, window, estdata::ColumnRounding(window.settings));
        EXPECT_EQ(item.m_Str, c.paper) << "the window";
    }
}

// The number is PageNo plus a page count: 10 + 4 composed pages gives 14, and with PageNoOrder 1
// it is 10 + 1 printed page, 11. PageStr then serves as the mask, and PrtPageNo 0 empties the cell
// whatever the counts are.
TEST_F(FieldValuesTest, PageNumbers)
{
    m_job.m_page.m_composedPages = 4;
    m_job.m_page.m_printedPages = 1;
    m_job.m_params.PageNo = 10;
    EXPECT_EQ(fill(cell(68)), "14 頁");
    m_job.m_params.PageNoOrder = 1;
    EXPECT_EQ(fill(cell(68)), "11 頁");
    m_settings.Est.PageStr = "- ? -";
    EXPECT_EQ(fill(cell(68)), "- 11 -");
    m_job.m_params.PrtPageNo = 0;
    EXPECT_EQ(fill(cell(68)), "");
}

TEST_F(FieldValuesTest, DetailCells)
{
    PrtListData line;
    line.m_Name1 = "掘削";
    line.m_Suryo1 = money("1");
    line.m_Tanka1 = money("5000");
    line.m_Kingaku1 = money("5000");
    // A zero cost quantity is replaced by the estimate's quantity of 1, which is why the cost unit
    // price of 4,000 is hidden below just like the estimate's.
    line.m_Suryo2 = Currency();
    line.m_Tanka2 = money("4000");
    line.m_LineFlag1 = 1;
    line.m_LineFlag2 = 16;
    line.m_LineFlag3 = 768;
    line.m_Code = "AB1234";
    m_job.AddPrtLineCopy(line);
    PrtListData discount;
    discount.m_Name1 = "出精値引";
    discount.m_LineFlag1 = 6;
    discount.m_Kingaku1 = money("-5000");
    m_job.AddPrtLineCopy(discount);

    EXPECT_EQ(fill(cell(62, 3, "", 1)), "") << "no unit price where the quantity is exactly 1";
    EXPECT_EQ(fill(cell(63, 3, "", 1)), "") << "the cost quantity falls back on the estimate's";
    EXPECT_EQ(fill(cell(64, 3, "", 1)), "5,000");
    EXPECT_EQ(fill(cell(64, 3, "", 2)), "△5,000");
    // The three line flags are joined and shown as five hexadecimal digits: 1 + 16 + 768 = 785,
    // which is 311 in hexadecimal.
    EXPECT_EQ(fill(cell(80, 3, "", 1)), "00311");
    EXPECT_EQ(fill(cell(51, 3, "", 1)), "1234");
    EXPECT_EQ(fill(cell(54, 3, "", 3)), "") << "a row without a print line";
    CtrlData name = cell(54, 3, "", 1);
    m_filler.FillCellValue(name, m_form, false, true);
    EXPECT_EQ(name.m_Str, "掘削");
    EXPECT_EQ(name.m_drawnMark, 1) << "its lower row is empty";

    m_job.m_params.PrtArea = 1;
    m_job.m_params.PrtSuryo = 1;
    EXPECT_EQ(fill(cell(64, 3, "", 1)), "") << "amounts need quantities and unit prices";
    EXPECT_EQ(fill(cell(58, 3, "", 1)), "1   ") << "decimals padded with blanks keep the column aligned";
}

// On paper the same line prints △5,000. The mode is changed after the filler was built, so the
// choice of sign is made at each fill.
TEST_F(FieldValuesTest, ExportKeepsTheMinusOfDiscountLines)
{
    PrtListData discount;
    discount.m_LineFlag1 = 6;
    discount.m_Kingaku1 = money("-5000");
    m_job.AddPrtLineCopy(discount);
    m_mode = print::RunMode::Pdf();
    EXPECT_EQ(fill(cell(64, 3, "", 1)), "-5,000");
}

// Profit is estimate less cost, after the discount if it is switched on, and the rate is taken
// from the discounted estimate: 1,000 - 100 - 800 = 100, and 100 / 900 gives 11.11. An estimate of
// 0 yields rate 0, since there is nothing to divide by.
TEST_F(FieldValuesTest, GrossProfit)
{
    struct Case
    {
        const char* estimate;
        const char* cost;
        const char* discount;
        bool discountOn;
        const char* amount;
        const char* rate;
    };
    const Case cases[] = {
        {"1000", "800", "0", true, "200", "20"},      {"0", "800", "0", true, "-800", "0"},
        {"1000", "800", "100", true, "100", "11.11"}, {"1000", "800", "100", false, "200", "20"},
        {"1000", "1000", "0", true, "0", "0"},
    };
    for (const Case& c : cases) {
        Currency amount, rate;
        m_filler.ComputeGrossProfit(money(c.estimate), money(c.cost), money(c.discount), &amount, &rate,
                                    c.discountOn);
        EXPECT_EQ(amount, money(c.amount)) << c.estimate << " " << c.cost;
        EXPECT_EQ(rate, money(c.rate)) << c.estimate << " " << c.cost;
    }
}

} // namespace

namespace {

// The estimate's gross profit in PDF and CSV follows the print-discount switch as on paper, so the
// exported totals equal the printout's.
TEST_F(FieldValuesTest, TheExportsProfitOfTheEstimateFollowsThePrintDiscountSwitchAsOnPaper)
{
    // The profit cells take their sums from this tree row: 1,000 - 800 = 200, or 100 once the
    // discount of 100 counts. The switch is set both ways in every mode, so no pass depends on the
    // one before.
    PrintTreeRow root;
    root.m_KosyuID = 1;
    root.m_Kingaku1 = money("1000");
    root.m_Kingaku2 = money("800");
    m_job.m_tree.emplace(1, root);
    m_job.m_params.Discount = "100";
    for (const print::RunMode& mode :
         {print::RunMode::Paper(), print::RunMode::Pdf(), print::RunMode::Csv(false)}) {
        m_mode = mode;
        m_job.m_params.PrtDiscount = 0;
        EXPECT_EQ(fill(cell(95)), "200");
        m_job.m_params.PrtDiscount = 1;
        EXPECT_EQ(fill(cell(95)), "100");
        EXPECT_EQ(fill(cell(96)), "11.11");
    }
}

} // namespace
