// The texts of a cover's linked items: the mask rule, the fill decision, the sources, the cut to the
// item's width, the date, the amounts with discount and tax, the tax captions.
#include "cover/model/CoverFieldText.h"

#include <gtest/gtest.h>

namespace {

using cover::HCtrlData;
using platform::Currency;

Currency money(const char* text)
{
    Currency c;
    c.parse(text);
    return c;
}

// Link mode 3 is the default because it fills whatever the item already holds, so a test that is
// not about modes needs no other setup. Type 0 is a text item, whose text is never cut. Type 1 is
// an input item, cut to strLength columns.
HCtrlData item(int link, int mode = 3, const std::string& mask = "", int type = 0, int strLength = 0)
{
    HCtrlData d;
    d.m_Type = type;
    d.m_LinkItemNo = link;
    d.m_LinkMode = mode;
    d.m_Mask = mask;
    d.m_StrLength = strLength;
    d.m_Name = "項目";
    return d;
}

class CoverFieldTextTest : public ::testing::Test
{
protected:
    // Tests that change nothing rely on these figures: the tax on 100,000 comes out as 10,000 and
    // the total with tax as 110,000.
    CoverFieldTextTest()
    {
        s.code = "1,000";
        s.name = "新築工事";
        s.place = "東京都";
        s.outline = "概要";
        s.remark = "備考";
        s.year = 2000;
        s.month = 4;
        s.day = 1;
        s.mkin = money("100000");
        s.gkin = money("50000");
        // Filled by position, so the order matters: the entries are read back in turn by link
        // codes 69, 9, 10, 11, 12, 13, 14, 16 and 17.
        s.company = {"社名", "キャッチ", "住所1", "会社", "代表", "03-1111", "03-2222", "住所2", "メモ"};
        // The era year is the calendar year less 1988, so 2000 shows as 12.
        s.settings.Nengo = {"平成", 1988, 0};
    }

    // The text the item shows after a fill, and whether it was computed.
    std::string fill(HCtrlData d, bool* computed = nullptr)
    {
        // Built anew for each fill, so that rounding settings a test changes between two fills
        // take effect in the second.
        const estdata::ColumnRounding rounding(s.settings);
        // The item is this method's own copy, so the caller's item keeps its text. When nothing is
        // computed, the text returned is the one the item came with.
        const bool result =
            cover::FillCoverField(d, s, rounding, [&](const std::string& m) { messages.push_back(m); });
        if (computed)
            *computed = result;
        return d.m_Str;
    }

    cover::CoverFieldSnapshot s;
    // Collects over all fills of one test, so a test that counts messages has to clear it between
    // cases.
    std::vector<std::string> messages;
};

TEST(CoverMask, OneRuleForEveryMask)
{
    struct Case
    {
        const char* mask;
        const char* value;
        const char* result;
    };
    const Case cases[] = {
        {"合計 ? 円", "1,000", "合計 1,000 円"},
        {"??印 ?", "A", "?印 A"},
        {"??", "値", "?"},
        {"", "値", "値"},
        {"固定", "値", "固定"},
        {"?円", "", "円"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cover::ApplyMask(c.mask, c.value), c.result) << c.mask << " / " << c.value;
}

TEST(CoverMask, TaxCaptionsTakeTheFullWidthQuestionMarkTheirSettingsAskFor)
{
    struct Case
    {
        const char* caption;
        const char* result;
    };
    const Case cases[] = {
        {"見積金額には消費税として￥？－が", "見積金額には消費税として￥１０，０００－が"},
        {"消費税 ?円", "消費税 10,000円"},
        {"税?円（？）", "税10,000円（？）"},    // a half-width "?" is the place; "？" stays text
        {"？？で￥？", "？？で￥１０，０００"}, // a doubled "？" is text
        {"含まれています。", "含まれています。"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cover::ApplyTaxCaption(c.caption, "10,000"), c.result) << c.caption;
}

TEST_F(CoverFieldTextTest, LinkModeDecidesWhetherTheTextIsFilled)
{
    struct Case
    {
        int mode;
        bool fillFlag;
        std::string str;
        bool filled;
    };
    // Mode 1 follows the fill flag, mode 2 fills only a blank text, and mode 3 fills even over
    // typed text with the flag off. Modes 0 and 4 stay unfilled although the flag is on and the
    // text is blank.
    const Case cases[] = {
        {0, true, "", false},        {1, false, "手入力", false}, {1, true, "手入力", true},
        {2, false, "手入力", false}, {2, false, "", true},        {3, false, "手入力", true},
        {4, true, "", false},
    };
    for (const Case& c : cases) {
        s.fillFlag = c.fillFlag;
        HCtrlData d = item(4, c.mode);
        d.m_Str = c.str;
        bool computed = false;
        const std::string text = fill(d, &computed);
        EXPECT_EQ(computed, c.filled) << "mode " << c.mode << " flag " << c.fillFlag << " text " << c.str;
        EXPECT_EQ(text, c.filled ? "新築工事" : c.str) << "mode " << c.mode;
    }
}

TEST_F(CoverFieldTextTest, AMaskFieldShowingItsBareMaskCountsAsBlank)
{
    // 0x102 is 2 with a higher bit set as well; that bit must not stop the item from counting as a
    // mask field.
    for (int inputType : {2, 0x102}) {
        // Mode 2 makes the blank test visible, as it fills only blank items. The width of 14 just
        // holds the date: six half-width columns and four characters of two columns each.
        HCtrlData d = item(5, 2, "999-9999", 1, 14);
        d.m_InputType = inputType;
        d.m_Str = "   -    ";
        EXPECT_EQ(cover::EmptyMaskText(d), "   -    ");
        bool computed = false;
        EXPECT_EQ(fill(d, &computed), "  12年 4月 1日") << inputType;
        EXPECT_TRUE(computed);
        d.m_Str = "123-    ";
        EXPECT_EQ(fill(d, &computed), "123-    ") << "typed digits are kept";
        EXPECT_FALSE(computed);
    }
    // The same item and text but with the input type left at its default, so the blanks are not
    // taken for an empty mask and mode 2 keeps them.
    HCtrlData text = item(5, 2, "999-9999", 1, 14);
    text.m_Str = "   -    ";
    EXPECT_EQ(fill(text), "   -    ") << "a text field's blanks are a value";
}

TEST_F(CoverFieldTextTest, SourcesByLinkCode)
{
    struct Case
    {
        int link;
        const char* mask;
        const char* text;
    };
    // Codes without a source, here 0, -1 and 30, show the mask itself as fixed text.
    const Case cases[] = {
        // On a cover the estimate total shows as the printed cover prints it, the cost total plain.
        {1, "", "￥１００，０００-"},
        {1, "金額 ?", "金額 ￥１００，０００-"},
        {2, "", "50,000"},
        {3, "No.?", "No.1,000"},
        {4, "", "新築工事"},
        {5, "?", "  12年 4月 1日"}, // the date takes no mask
        {6, "", "東京都"},
        {7, "", "概要"},
        {8, "", "備考"},
        {9, "", "キャッチ"},
        {10, "", "住所1"},
        {11, "", "会社"},
        {12, "", "代表"},
        {13, "TEL ?", "TEL 03-1111"},
        {14, "FAX ?", "FAX 03-2222"},
        {15, "?元号", "平成元号"},
        {16, "", "住所2"},
        {17, "", "メモ"},
        {69, "", "社名"},
        {0, "固定文字", "固定文字"},
        {-1, "固定文字", "固定文字"},
        {30, "固定文字", "固定文字"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fill(item(c.link, 3, c.mask)), c.text) << c.link;
}

TEST_F(CoverFieldTextTest, PrintFormCodesAreNeverFilled)
{
    // These are the neighbours of 69, which does have a source. Mode 3 would fill any other code,
    // and a code merely without a source would show the mask, so keeping the old text proves that
    // both are left out altogether.
    for (int link : {68, 70}) {
        HCtrlData d = item(link, 3, "固定");
        d.m_Str = "そのまま";
        // Starts as true so that the false checked below can only come from the fill.
        bool computed = true;
        EXPECT_EQ(fill(d, &computed), "そのまま");
        EXPECT_FALSE(computed);
    }
}

TEST_F(CoverFieldTextTest, DatesAndEras)
{
    EXPECT_EQ(fill(item(5)), "  12年 4月 1日");
    s.settings.Nengo.EraType = 1;
    EXPECT_EQ(fill(item(5)), "2000年 4月 1日");
    EXPECT_EQ(fill(item(15)), "") << "no era name with Western years";
    // 1 January of the year 100 stands for no date: the digits become blanks, four for the year
    // and two each for month and day, and the captions stay.
    s.year = 100;
    s.month = 1;
    s.day = 1;
    EXPECT_EQ(fill(item(5)), "    年  月  日");
}

TEST_F(CoverFieldTextTest, CostAmountIsEmptyWhenZero)
{
    // A zero cost leaves the place empty, but the rest of the mask remains. A zero estimate total
    // loses its "￥" and "-" too.
    s.gkin = Currency();
    EXPECT_EQ(fill(item(2, 3, "原価 ?")), "原価 ");
    s.mkin = Currency();
    EXPECT_EQ(fill(item(1)), "");
}

TEST_F(CoverFieldTextTest, InputItemsAreCutToTheirWidthWithoutSplittingACharacter)
{
    s.mkin = money("1234567");
    // Full-width characters take two columns each, so 10 columns hold five of them. With 9, the
    // fifth would be split, so four remain and one column goes unused.
    EXPECT_EQ(fill(item(18, 3, "", 1, 10)), "１，２３４");
    EXPECT_EQ(fill(item(18, 3, "", 1, 9)), "１，２３");
    EXPECT_EQ(fill(item(18, 3, "", 0, 9)), "１，２３４，５６７") << "text items are not cut";
    // The cut comes after the amount is dressed up, so the "￥" uses two of the columns.
    EXPECT_EQ(fill(item(1, 3, "", 1, 9)), "￥１，２");
}

TEST_F(CoverFieldTextTest, AmountsTaxesAndCaptionsByCoverTypeAndTaxPrint)
{
    s.settings.TaxSetStr1 = "T1 ?";
    s.settings.TaxSetStr2 = "T2 ?";
    s.settings.TaxRSetStr1 = "R1 ?";
    s.settings.TaxRSetStr2 = "R2 ?";
    s.settings.STaxSetStr1 = "S1 ?";
    s.settings.STaxSetStr2 = "S2 ?";
    s.settings.STaxRSetStr1 = "SR1 ?";
    s.settings.STaxRSetStr2 = "SR2 ?";
    struct Case
    {
        int coverType;
        bool taxPrint;
        bool discountPrint;
        int link;
        const char* mask;
        const char* text;
    };
    // With the discount, 100,000 - 20,000 = 80,000, the tax is 8,000 and the total 88,000. Code 19
    // shows nothing when its mask is empty, unlike the other sources. Codes 20 and 21 take the
    // first and second caption; the cover type and the tax print choose the set, and types 1 and 2
    // share the "S" captions.
    const Case cases[] = {
        {0, true, false, 18, "", "１１０，０００"},
        {0, false, false, 18, "", "１００，０００"},
        {0, true, true, 18, "￥?-", "￥８８，０００-"},
        {0, true, false, 19, "消費税 ?", "消費税 10,000"},
        {0, false, false, 19, "消費税 ?", "消費税 10,000"}, // the tax is shown even when not added
        {0, true, true, 19, "?", "8,000"},
        {0, true, false, 19, "", ""},
        {0, true, false, 20, "", "T1 10,000"},
        {0, true, false, 21, "", "T2 10,000"},
        {0, false, false, 20, "", "R1 10,000"},
        {0, false, false, 21, "", "R2 10,000"},
        {1, true, false, 20, "", "S1 10,000"},
        {1, true, false, 21, "", "S2 10,000"},
        {1, false, false, 20, "", "SR1 10,000"},
        {2, false, false, 21, "", "SR2 10,000"},
    };
    for (const Case& c : cases) {
        s.coverType = c.coverType;
        s.taxPrint = c.taxPrint;
        s.discountPrint = c.discountPrint;
        // Set for every case, also where the discount print is off, which shows that the text
        // alone takes nothing off.
        s.discountText = "20,000";
        EXPECT_EQ(fill(item(c.link, 3, c.mask)), c.text)
            << "type " << c.coverType << " tax " << c.taxPrint << " discount " << c.discountPrint << " code "
            << c.link;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(CoverFieldTextTest, TaxCaptionsWithTheFullWidthPlaceholderShowTheTax)
{
    s.taxPrint = true;
    s.settings.TaxSetStr1 = "見積金額には消費税として￥？－が";
    s.settings.TaxSetStr2 = "含まれています。";
    EXPECT_EQ(fill(item(20)), "見積金額には消費税として￥１０，０００－が");
    EXPECT_EQ(fill(item(21)), "含まれています。");
}

TEST_F(CoverFieldTextTest, AnOverflowLeavesTheTextEmptyAndTellsTheMessage)
{
    // The total with tax overflows; the tax alone does not, and without tax print the total is not
    // taxed at all.
    s.mkin = money("9999999999999");
    s.settings.TaxSetStr1 = "T1 ?";
    struct Case
    {
        int link;
        bool taxPrint;
        const char* text;
    };
    // The tax on 9,999,999,999,999 rounds to 1,000,000,000,000, which still fits; added to the
    // total it makes 14 digits, one too many.
    const Case cases[] = {
        {18, true, ""},
        {18, false, "９，９９９，９９９，９９９，９９９"},
        {19, true, "1,000,000,000,000"},
        {20, true, "T1 1,000,000,000,000"},
    };
    for (const Case& c : cases) {
        messages.clear();
        s.taxPrint = c.taxPrint;
        HCtrlData d = item(c.link, 3, "?");
        // An old text that must not survive: an overflow counts as computed and empties the item,
        // so no outdated amount stays on the cover.
        d.m_Str = "前の値";
        bool computed = false;
        EXPECT_EQ(fill(d, &computed), c.text) << c.link << " " << c.taxPrint;
        EXPECT_TRUE(computed) << c.link;
        if (*c.text == 0) {
            // Stops the test here if there is no message, since the next line reads the first one.
            ASSERT_EQ(messages.size(), 1u) << c.link;
            EXPECT_EQ(messages[0], "金額がｵｰﾊﾞｰﾌﾛｰしました。");
        } else {
            EXPECT_TRUE(messages.empty()) << c.link;
        }
    }
    // Small enough that only the discount can overflow. Code 19 then turns empty as well, because
    // the tax is worked out from the discounted amount.
    s.mkin = money("100");
    s.discountPrint = true;
    s.discountText = "99999999999999";
    messages.clear();
    EXPECT_EQ(fill(item(19, 3, "?")), "");
    EXPECT_EQ(messages.size(), 1u) << "an overflowing discount";
}

// The discount is taken off as a figure and the difference rounded once, as an amount.
TEST_F(CoverFieldTextTest, TheDiscountIsTakenOffBeforeTheTotalIsRounded)
{
    // 1000 - 0.5 = 999.5, which Marume 1 rounds to 1,000 and Marume 0 cuts to 999. Rounding the
    // discount first would swap the results: 0.5 would become 1 and give 999, or 0 and give 1,000.
    s.mkin = money("1000");
    s.discountPrint = true;
    s.discountText = "0.5";
    s.settings.Kingaku.MKeta = 0;
    s.settings.Kingaku.Marume = 1;
    EXPECT_EQ(fill(item(18)), "１，０００");
    s.settings.Kingaku.Marume = 0;
    EXPECT_EQ(fill(item(18)), "９９９");
}

TEST(CoverDateCaption, DateRowsNameTheirCalendar)
{
    settings::EstSetData settings;
    settings.Nengo = {"令和", 2018, 0};
    HCtrlData date;
    date.m_Name = "作成日";
    date.m_LinkItemNo = 5;
    EXPECT_EQ(cover::DateCaption(date, settings), "作成日 令和");
    settings.Nengo.EraType = 1;
    EXPECT_EQ(cover::DateCaption(date, settings), "作成日 西暦");
    // Only the date's link code gets a calendar name; any other item keeps its bare name.
    date.m_LinkItemNo = 4;
    EXPECT_EQ(cover::DateCaption(date, settings), "作成日");
}

} // namespace
