// CFormulaCalc: the calculator's evaluator: an arithmetic expression of 0-9 . + - * / ^ ( ) evaluated
// in double precision. Stateless.
#pragma once

#include <string>
#include <string_view>

namespace settings {
struct EstSetData;
}

namespace tools {

class CFormulaCalc
{
public:
    // The expression and the result text are at most this many bytes.
    static constexpr std::size_t kMaxLength = 255;

    // 1 with the value printed by "%<width>.<decimals>f" into result; 0 when the expression is invalid
    // (result untouched). Reading stops at the first "="; blanks are dropped; any character other
    // than 0-9 . + - * / ^ ( ) makes the expression invalid, as do unbalanced parentheses, a malformed
    // number or operand, a divisor of exactly 0, a result that is not finite, and an expression or a
    // result longer than kMaxLength bytes. The empty expression is 0.
    //
    // Levels from the loosest: sum (+ -), product (* /), power (^, left to right: 2^3^2 = 64), operand
    // (a parenthesised sum or a number such as 12, 1.5, .5, 5.). A "+" or "-" at the start of a sum
    // (the expression or a group) or directly after "+" or "-" is the sign of the term that follows
    // (-2^2 = -4, 3--2 = 5); directly after "*", "/" or "^" it is the sign of the operand that follows
    // (3*-2^2 = 12, 2^-1 = 0.5). One sign at a place.
    static int Evaluate(std::string_view expression, std::string* result, int width, int decimals);
};

// The calculator's answer for a cell of column kind 5 (quantity), 7 (unit price), 8 (amount): the
// value printed with the column's decimals + 1 and then rounded as the column (digits and mode of
// `settings`); any other kind: printed with 6 decimals, trailing zeros dropped. An expression that
// divides by exactly 0 is refused as ZeroDivisor rather than Invalid, so that the dialog can say why.
enum class FormulaOutcome { Ok, Invalid, ZeroDivisor, Overflow };
FormulaOutcome FormulaAnswer(std::string_view expression, int columnKind,
                             const settings::EstSetData& settings, std::string* answer);

} // namespace tools
