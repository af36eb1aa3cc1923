// The calculator's evaluator and its answer for a cell of each column kind.
#include "tools/model/FormulaCalc.h"

#include "settings/SysSetData.h"

#include <gtest/gtest.h>

namespace {

using tools::FormulaAnswer;
using tools::FormulaOutcome;

std::string answer(std::string_view expression, int kind = -1,
                   const settings::EstSetData& settings = settings::EstSetData())
{
    std::string text;
    const FormulaOutcome outcome = FormulaAnswer(expression, kind, settings, &text);
    switch (outcome) {
    case FormulaOutcome::Ok:
        return text;
    case FormulaOutcome::Invalid:
        return "invalid";
    case FormulaOutcome::ZeroDivisor:
        return "zero divisor";
    case FormulaOutcome::Overflow:
        break;
    }
    return "overflow";
}

TEST(FormulaCalc, ResultsAndInvalidExpressions)
{
    struct Case
    {
        const char* expression;
        const char* result;
    };
    const Case cases[] = {
        {"1+1", "2"},
        {"2*(3+2)", "10"},
        {"2^3^2", "64"},
        {"-2^2", "-4"},
        {"3*-2^2", "12"},
        {"(-2)^2", "4"},
        {"2^-1", "0.5"},
        {"7/2", "3.5"},
        {"10-2-3", "5"},
        {"8/2/2", "2"},
        {".5", "0.5"},
        {"5.", "5"},
        {"1 + 2 = 5", "3"},
        {"", "0"},
        // A sign directly after an operator or at the start.
        {"3+-2", "1"},
        {"3--2", "5"},
        {"+3", "3"},
        {"-(1+2)*2", "-6"},
        {"2*+3", "6"},
        // Refused: the dialog stays open (and says why for a zero divisor).
        {"6/0*3", "zero divisor"},
        {"1/(2-2)", "zero divisor"},
        {"2^-1/0", "zero divisor"},
        {"6/0x", "invalid"},
        {"1,000", "invalid"},
        {"1.2.3", "invalid"},
        {"2(3)", "invalid"},
        {"(2+3", "invalid"},
        {"2+3)", "invalid"},
        {"1e3", "invalid"},
        {"１＋１", "invalid"},
        {"2**3", "invalid"},
        {"3+--2", "invalid"},
        {"()", "invalid"},
        {"(-8)^0.5", "invalid"},
        {"10^400", "invalid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answer(c.expression), c.result) << c.expression;
}

TEST(FormulaCalc, LimitsOfTheExpressionAndTheResult)
{
    EXPECT_EQ(answer(std::string(255, '1').substr(0, 10)), "1111111111");
    EXPECT_EQ(answer(std::string(256, '1')), "invalid");
    // 10^300 prints as more than 255 characters.
    EXPECT_EQ(answer("10^300"), "invalid");
}

TEST(FormulaCalc, ColumnCellsPrintOneMoreDecimalThenRoundAsTheColumn)
{
    settings::EstSetData settings;
    settings.Suryo = settings::DigitSpec{11, 2, 1}; // half up
    settings.Tanka = settings::DigitSpec{12, 0, 0}; // truncate
    EXPECT_EQ(answer("1/8", 5, settings), "0.13");  // 0.125 printed with 3 decimals, then half up
    EXPECT_EQ(answer("10/3", 5, settings), "3.33"); // 3.333
    EXPECT_EQ(answer("999.9", 7, settings), "999");
    EXPECT_EQ(answer("10^11", 5, settings), "overflow"); // more than 11 characters for a quantity
    EXPECT_EQ(answer("1/0", 5, settings), "zero divisor");
}

} // namespace
