// Marks and running numbers of printed lines.
#include "print/model/LineNumbering.h"

#include "data/EstItemData.h"

#include <gtest/gtest.h>

using print::LineNumbering;

namespace {

TEST(LineNumbering, LetterSequences)
{
    struct Case
    {
        int kind;
        long n;
        const char* text;
    };
    // Letters count without a zero, so 26 is Z and 27 is AA; 28 = 1 x 26 + 2 gives AB, and 703 is
    // the first after 26 + 676 shorter ones. The kana of kind 3 start doubling at 46, after 45
    // single ones. Kinds 2 and 7 both give plain digits.
    const Case cases[] = {
        {0, 1, "A"},   {0, 26, "Z"},   {0, 27, "AA"},   {0, 28, "AB"}, {0, 52, "AZ"},
        {0, 53, "BA"}, {0, 702, "ZZ"}, {0, 703, "AAA"}, {1, 3, "c"},   {3, 1, "ｱ"},
        {3, 46, "ｱｱ"}, {2, 12, "12"},  {7, 5, "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineNumbering::SequenceText(c.kind, c.n), c.text) << c.kind << " " << c.n;
}

class NumberingTest : public ::testing::Test
{
protected:
    NumberingTest()
    {
        m_page.m_markCounter1 = m_page.m_markCounter2 = 1;
        m_page.m_markStyle = 0x0100; // capitals, centred
    }

    // Numbers lines: 'D' leads down, 'L' does not; returns their marks joined by blanks.
    std::string number(const std::string& kinds)
    {
        std::string marks;
        // The first line gets 101 and the second 102; the test of the marks left for lower work
        // types looks them up by these numbers.
        long id = 100;
        for (char k : kinds) {
            CEstItemData line;
            line.m_ListID = ++id;
            line.m_LowerCode = k == 'D' ? "Yes" : "0000";
            // A mark set beforehand shows whether numbering replaced it, cleared it or left it
            // alone.
            line.m_Kigou = "元";
            LineNumbering::NumberPrintLine(m_page, m_settings, 1, line, m_marks);
            // An empty mark still gets its blank, so "(B)  (C)" with two blanks means the line
            // between them had its mark cleared.
            marks += (marks.empty() ? "" : " ") + line.m_Kigou;
        }
        return marks;
    }

    CEstPrtData m_page;
    settings::EstSetData m_settings;
    std::unordered_map<long, PrintNodeMark> m_marks;
};

TEST_F(NumberingTest, WorkTypeSettings)
{
    struct Case
    {
        long flags;
        const char* format;
        int kind;
        const char* lines;
        const char* marks;
    };
    // With 0x300 the lines that don't lead down run on their own counter, which goes on across
    // work types: 1 2, then 3 after (B). A format without "?" leaves the mark as it was, and "%"
    // comes through as plain text.
    const Case cases[] = {
        {0x100, "(?)", 0, "DDLD", "(A) (B)  (C)"}, {0x300, "(?)", 0, "DLLDL", "(A) 1 2 (B) 3"},
        {0x000, "(?)", 0, "DL", "元 元"},          {0x100, "第?号", 2, "DD", "第1号 第2号"},
        {0x100, "なし", 0, "DD", "元 元"},         {0x100, "%?", 0, "D", "%A"},
    };
    for (const Case& c : cases) {
        // Numbering moves the page's counters on, so without this a case would go on from the one
        // before.
        m_page.m_markCounter1 = m_page.m_markCounter2 = 1;
        m_page.m_printFlags = c.flags;
        m_page.m_markFormat = c.format;
        m_page.m_markStyle = static_cast<std::uint16_t>(0x0100 | c.kind);
        EXPECT_EQ(number(c.lines), c.marks) << c.format << " " << c.lines;
    }
}

TEST_F(NumberingTest, AfterZComesAA)
{
    m_page.m_printFlags = 0x100;
    m_page.m_markFormat = "(?)";
    m_page.m_markCounter1 = 26;
    EXPECT_EQ(number("DD"), "(Z) (AA)");
}

TEST_F(NumberingTest, EstimateSettingsOfTheLevelAndTheMarkLeftForTheLowerWorkType)
{
    m_page.m_printFlags = 0x400;
    m_settings.LineNoFlag = 0x100;
    // Entry 1 belongs to the level 1 that number() passes. The small letter shows that the style
    // came from here, as the page's own style asks for capitals.
    m_settings.LineNoStr[1].Text = "[?]";
    m_settings.LineNoStr[1].Flag = 1;
    m_settings.LineNoStr[1].Data = 2;
    EXPECT_EQ(number("DL"), "[a] ");
    // Must come before the lookups below, since operator[] would add an empty entry for a missing
    // line.
    ASSERT_EQ(m_marks.count(101), 1u);
    EXPECT_EQ(m_marks[101].m_mark, "[a]");
    EXPECT_EQ(m_marks[101].m_placement, 2);
    EXPECT_EQ(m_marks.count(102), 0u) << "only lines that lead down";
}

} // namespace
