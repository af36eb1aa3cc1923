// What a cell shows: figures by the column's digits (nothing for zero), colours by sign, notes line
// and selection, the discount mark, the code's last characters, the flag icons; the colour sets.
#include "detail/model/CellStyle.h"

#include "detail/model/EstColumnData.h"
#include "settings/ColorTable.h"
#include "settings/SysSetData.h"

#include <gtest/gtest.h>

namespace detail {
namespace {

using platform::Currency;

// Turns a literal into a Currency for the tests below. A text that does not parse fails the test
// but does not stop it, because EXPECT_TRUE carries on and c is returned as parse left it.
Currency money(const char* text)
{
    Currency c;
    EXPECT_TRUE(c.parse(text));
    return c;
}

TEST(CellStyle, FiguresAndTheirColours)
{
    settings::EstSetData est;
    est.Suryo = {11, 2, 1};
    const DetailColors colors = DetailColors::Load(settings::ColorTable(), 2);
    CEstItemData line;
    // The upper and lower halves carry contrasting values, so one line serves three columns: a
    // fraction over zero, a negative over null, a negative over a positive.
    line.m_Suryo1 = money("1234.5");
    line.m_Suryo2 = Currency::fromWhole(0);
    line.m_Tanka1 = money("-250");
    line.m_Tanka2 = Currency::null();
    line.m_Kingaku1 = money("-1200");
    line.m_Kingaku2 = money("1200");

    const CellContent quantity =
        CellContentOf(line, kColQuantity, CellState::Normal, est, colors, colors.text);
    EXPECT_EQ(quantity.upper, "1,234.5 "); // decimals padded with blanks keep the column aligned
    EXPECT_EQ(quantity.lower, "");         // zero shows nothing
    EXPECT_TRUE(quantity.rightAligned);

    const CellContent price = CellContentOf(line, kColUnitPrice, CellState::Normal, est, colors, colors.text);
    EXPECT_EQ(price.upper, "-250");
    // A null price gives an empty text, just as the zero quantity did above.
    EXPECT_EQ(price.lower, "");
    EXPECT_EQ(price.upperColor, settings::ColorTable::Rgb(255, 0, 0)); // negative: red by default
    // The lower half still gets a colour although its text is empty: black, since only the upper
    // price is negative.
    EXPECT_EQ(price.lowerColor, settings::ColorTable::Rgb(0, 0, 0));
    // The cell's state outranks the sign. The same -250 that was red in the normal state takes the
    // notes colour here, and the selection colour passed as the last argument below.
    EXPECT_EQ(CellContentOf(line, kColUnitPrice, CellState::Notes, est, colors, colors.text).upperColor,
              settings::ColorTable::Rgb(15, 15, 15));
    EXPECT_EQ(CellContentOf(line, kColUnitPrice, CellState::Selected, est, colors, colors.selText).upperColor,
              colors.selText);

    // Set only now, so the checks above see an ordinary line. With the flag, -1200 shows the mark
    // in place of its minus sign, while the lower 1200 stays plain.
    line.m_LineFlag1 = 6; // a discount line
    const CellContent amount = CellContentOf(line, kColAmount, CellState::Normal, est, colors, colors.text);
    EXPECT_EQ(amount.upper, "△1,200");
    EXPECT_EQ(amount.lower, "1,200");
}

TEST(CellStyle, TextsAndIcons)
{
    const settings::EstSetData est;
    const DetailColors colors = DetailColors::Load(settings::ColorTable(), 2);
    CEstItemData line;
    line.m_Code = "ABC12345678";
    line.m_Name1 = "基礎工事";
    line.m_Name2 = "下段";
    line.m_KakeFlag1 = 'A';
    line.m_KakeFlag2 = 0;
    line.m_LineFlag1 = 5;
    // The bits add up to 0x700, and the detail icon expected below is 7, the same bits shifted
    // down by eight.
    line.m_LineFlag3 = 0x300 | 0x400;
    // The code has eleven characters and the cell keeps the last six, so "ABC12" is dropped.
    EXPECT_EQ(CellContentOf(line, kColCode, CellState::Normal, est, colors, 0).upper, "345678");
    const CellContent name = CellContentOf(line, kColName, CellState::Normal, est, colors, 7);
    EXPECT_EQ(name.upper, "基礎工事");
    EXPECT_EQ(name.lower, "下段");
    // The 7 is simply the text colour passed in, which shows that a text column hands the caller's
    // colour through unchanged.
    EXPECT_EQ(name.upperColor, 7u);
    EXPECT_FALSE(name.rightAligned);
    const CellContent calc = CellContentOf(line, kColCalcClass, CellState::Normal, est, colors, 0);
    EXPECT_EQ(calc.upper, "A");
    // A class flag of 0 becomes an empty text, not a character with the value zero.
    EXPECT_EQ(calc.lower, "");
    const CellContent flag = CellContentOf(line, kColFlag, CellState::Normal, est, colors, 0);
    EXPECT_EQ(flag.flagIcon, 5);
    EXPECT_EQ(flag.detailIcon, 7);
    // Outside the flag column the icon is -1, even though this line's flag is 5.
    EXPECT_EQ(CellContentOf(line, kColName, CellState::Normal, est, colors, 0).flagIcon, -1);
}

TEST(CellStyle, ColourSetsOfEstimatesAndMasters)
{
    const settings::ColorTable table;
    // The same default table gives a different background for each of the second arguments 2, 5
    // and 7.
    const DetailColors estimate = DetailColors::Load(table, 2);
    const DetailColors master = DetailColors::Load(table, 5);
    const DetailColors ledger = DetailColors::Load(table, 7);
    EXPECT_EQ(estimate.background, settings::ColorTable::Rgb(255, 255, 255));
    EXPECT_EQ(estimate.grid, settings::ColorTable::Rgb(0, 0, 160));
    EXPECT_EQ(master.background, settings::ColorTable::Rgb(255, 255, 128));
    EXPECT_EQ(ledger.background, settings::ColorTable::Rgb(128, 255, 255));
    EXPECT_EQ(ledger.editorBack, settings::ColorTable::Rgb(192, 192, 192));
    EXPECT_EQ(estimate.margin, settings::ColorTable::Rgb(128, 128, 128));
    EXPECT_EQ(estimate.amount[1], settings::ColorTable::Rgb(255, 0, 0));
    // The loaded colour must come without the table's marker bit, so that it compares equal to a
    // plain Rgb value.
    EXPECT_EQ(estimate.background & settings::ColorTable::kDefaultBit, 0u);
}

TEST(CellStyle, SelectedLines)
{
    struct Case
    {
        int mode;
        long line;
        bool marked;
        long first;
        long last;
        bool selected;
    };
    const Case cases[] = {
        {0, 3, true, 1, 5, false},  {1, 3, false, 5, 1, true},  {1, 6, false, 1, 5, false},
        {2, 3, false, 1, 5, false}, {2, 3, true, -1, -1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLineSelected(c.mode, c.line, c.marked, c.first, c.last), c.selected)
            << c.mode << " " << c.line;
}

} // namespace
} // namespace detail
