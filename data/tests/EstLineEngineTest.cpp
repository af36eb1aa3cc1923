// Column rounding, automatic rules, overflow checks and the calculation of one line.
#include "data/LineMarkTable.h"
#include "data/tests/EngineFixture.h"

using platform::Currency;

namespace {

struct RoundCase
{
    int column;
    int decimals;
    int mode;
    const char* input;
    const char* expected;
};

TEST_F(EngineTest, ColumnRoundingFollowsDecimalsAndMode)
{
    const RoundCase cases[] = {
        {5, 2, 0, "2.345", "2.34"},    {5, 2, 1, "2.345", "2.35"},   {5, 2, 2, "2.345", "2.35"},
        {5, 2, 2, "2.3401", "2.34"}, // mode 2 decides on the first dropped digit only
        {5, 2, 1, "0.285", "0.29"},  // exact decimal: no binary drift below the half
        {7, 0, 1, "-1234.5", "-1235"}, {7, 0, 0, "-2.4", "-2"},      {7, 0, 1, "-2.5", "-3"},
        {8, 0, 1, "1234", "1234"},     {8, 2, 1, "1234", "1234.00"}, {8, 2, 1, "12.345", "12.35"},
        {5, 1, 0, "1.25", "1.2"},      {5, 1, 2, "1.201", "1.2"},    {5, 1, 2, "1.21", "1.3"},
        {8, 0, 1, " ", " "}, // a blank text is returned as it is
    };
    for (const auto& c : cases) {
        settings::DigitSpec& spec = c.column == 5   ? m_settings.Est.Suryo
                                    : c.column == 7 ? m_settings.Est.Tanka
                                                    : m_settings.Est.Kingaku;
        spec.MKeta = c.decimals;
        spec.Marume = c.mode;
        EXPECT_EQ(m_engine.RoundColumnText(c.input, c.column), c.expected)
            << c.input << " column " << c.column << " decimals " << c.decimals << " mode " << c.mode;
    }
}

struct OverflowCase
{
    int column;
    const char* text;
    int index; // -1 fits
};

TEST_F(EngineTest, OverflowCheckCountsCharactersWithoutSeparators)
{
    const OverflowCase cases[] = {
        {5, "1234567.890", -1},       {5, "12345678.901", 0},   {7, "123456789012", -1},
        {7, "1234567890123", 1},      {8, "-123456789.12", -1}, {8, "-1234567890.12", 2},
        {8, "1,234,567,890,123", -1},
    };
    for (const auto& c : cases) {
        m_host.m_messages.clear();
        if (c.index < 0) {
            EXPECT_EQ(m_engine.CheckOverflowText(c.text, c.column, 1), 1) << c.text;
            EXPECT_TRUE(m_host.m_messages.empty());
            continue;
        }
        try {
            m_engine.CheckOverflowText(c.text, c.column, 1);
            ADD_FAILURE() << c.text << " passed";
        } catch (const CCalcException& e) {
            EXPECT_EQ(e.index(), c.index) << c.text;
        }
        ASSERT_EQ(m_host.m_messages.size(), 1u);
        const char* expected[] = {"数量がｵｰﾊﾞｰﾌﾛｰしました。", "単価がｵｰﾊﾞｰﾌﾛｰしました。",
                                  "金額がｵｰﾊﾞｰﾌﾛｰしました。"};
        EXPECT_EQ(m_host.m_messages[0].text, expected[c.index]);
        EXPECT_EQ(m_host.m_messages[0].flags, framework::MB_ICONERROR);
    }
    // With the message flag off the check stays silent but still throws.
    m_host.m_messages.clear();
    m_engine.SetMessageFlag(0);
    Currency out;
    EXPECT_THROW(m_engine.RoundValue(&out, money("123456789012.5"), 5), CCalcException);
    EXPECT_TRUE(m_host.m_messages.empty());
}

TEST_F(EngineTest, AutomaticRulesTakeTheFirstMatchAndReadAnEmptyBoundAsZero)
{
    settings::EstSetData& s = m_settings.Est;
    s.SATRFlg = 0;
    s.SRound[0] = {"0", "10", -2, 2, 1};
    s.SRound[1] = {"10", "", -1, 2, 1};
    s.SRound[2] = {"20", "30", 1, 1, 2}; // cost side only: tens, up
    const struct
    {
        const char* input;
        int side;
        const char* expected;
    } cases[] = {
        {"3.456", 0, "3.5"},    // rule 1: one decimal, half up
        {"3.456", 1, "3.5"},    // target 2 serves both sides
        {"10.005", 0, "10.01"}, // rule 2 never matches (upper bound 0): column rounding
        {"25", 1, "30"},        // rule 3 on the cost side
        {"25", 0, "25"},        // ... not on the estimate side
    };
    for (const auto& c : cases) {
        Currency value = money(c.input);
        m_engine.ApplyAutoRounding(&value, 5, c.side);
        EXPECT_EQ(value, money(c.expected)) << c.input << " side " << c.side;
    }
    // Switched off, or side -1: plain column rounding.
    EXPECT_EQ(m_engine.RoundColumnTextAuto("3.456", 5, -1), "3.46");
    s.SATRFlg = 1;
    EXPECT_EQ(m_engine.RoundColumnTextAuto("3.456", 5, 0), "3.46");
}

TEST_F(EngineTest, CalcRowComputesBothSides)
{
    CEstItemData line;
    line.m_Suryo1 = money("3");
    line.m_Suryo2 = Currency::null(); // the cost side takes the estimate quantity
    line.m_Tanka1 = money("100.4");   // rounded to a whole unit price first
    line.m_Tanka2 = money("500");
    m_engine.CalcRowData(&line);
    EXPECT_EQ(line.m_Tanka1, money("100"));
    EXPECT_EQ(line.m_Kingaku1, money("300"));
    EXPECT_EQ(line.m_Kingaku2, money("1500"));

    line.m_Suryo2 = money("2");
    m_engine.CalcRowData(&line);
    EXPECT_EQ(line.m_Kingaku2, money("1000"));

    // A typed estimate amount stays (only rounded); the cost amount is still computed.
    line.m_LineFlag3 = kMarkAmountInput1;
    line.m_Kingaku1 = money("777.6");
    m_engine.CalcRowData(&line);
    EXPECT_EQ(line.m_Kingaku1, money("778"));
    EXPECT_EQ(line.m_Kingaku2, money("1000"));

    // A sub-subtotal end keeps its amount, whatever quantity and unit price say.
    CEstItemData end;
    end.m_LineFlag1 = kMarkSubtotalEnd;
    end.m_Suryo1 = money("2");
    end.m_Tanka1 = money("5");
    end.m_Kingaku1 = money("90");
    end.m_Kingaku2 = money("80");
    m_engine.CalcRowData(&end);
    EXPECT_EQ(end.m_Kingaku1, money("90"));
    EXPECT_EQ(end.m_Kingaku2, money("80"));

    // A product beyond the amount column throws index 2.
    CEstItemData huge;
    huge.m_Suryo1 = money("99999999");
    huge.m_Tanka1 = money("99999999");
    try {
        m_engine.CalcRowData(&huge);
        ADD_FAILURE() << "no overflow";
    } catch (const CCalcException& e) {
        EXPECT_EQ(e.index(), CCalcException::AmountOverflow);
    }
}

TEST_F(EngineTest, LineMarkLookups)
{
    EXPECT_EQ(CEstLineEngine::GetLineFlagAttributes(3, 0, 0), 3);
    EXPECT_EQ(CEstLineEngine::GetLineFlagAttributes(14, 0, 0), 1);
    EXPECT_EQ(CEstLineEngine::GetLineFlagAttributes(6, 0, 0), 0);
    EXPECT_EQ(CEstLineEngine::GetLineFlagAttributes(16, 0, 0), -1);
    EXPECT_EQ(CEstLineEngine::GetLineFlagAttributes(0, 0, 0x300), 0);
    EXPECT_EQ(CEstLineEngine::GetLineFlagAttributes(1, 0x10, 0xF00), 1);
    EXPECT_EQ(CEstLineEngine::MarkIndexOf(0x300, 3), 33);
    EXPECT_EQ(CEstLineEngine::MarkIndexOf(0x10, 2), 16);
    for (int flags : {0x300, 0x700, 0xB00, 0xF00})
        EXPECT_EQ(CEstLineEngine::DecodeMarkFlags(flags, 3), 33) << flags;
    EXPECT_EQ(CEstLineEngine::DecodeMarkFlags(0x400, 3), 0);
    EXPECT_STREQ(kLineMarks[static_cast<std::size_t>(CEstLineEngine::MarkIndexOf(0x800, 3))].name,
                 "金額入力2");
}

} // namespace
