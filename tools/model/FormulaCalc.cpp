/*
 * Turns an arithmetic expression into printed text. evaluate first filters the characters into a
 * cleaned string and checks the parentheses, then a recursive-descent Parser computes a double,
 * which snprintf prints. A refusal travels up the parser levels as nullopt and ends the parse at
 * the first failure. CFormulaCalc::Evaluate reduces the outcome to 1 or 0, while FormulaAnswer
 * passes the reason on and finishes the text, trimmed or rounded as a column.
 */
#include "tools/model/FormulaCalc.h"

#include "data/CalcException.h"
#include "data/ColumnRounding.h"
#include "settings/SysSetData.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace tools {

namespace {

// Recursive descent over one cursor, m_pos, that moves only forward. An instance serves a single
// parse, since neither the cursor nor the zero-divisor flag is reset.
class Parser
{
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    std::optional<double> parse()
    {
        if (m_text.empty())
            return 0.0;
        auto value = sum();
        // Text left over after a complete sum is refused: in "2(3)" the sum ends at the "(" with
        // the value 2 and the cursor at 1 of 4.
        if (!value || m_pos != m_text.size())
            return std::nullopt;
        return value;
    }
    // The last parse was refused at a divisor of exactly 0 (the expression well formed up to there).
    bool zeroDivisor() const { return m_zeroDivisor; }

private:
    // The '\0' at the end matches no operator, digit or parenthesis, so the loops stop there
    // without bounds checks of their own.
    char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    bool isSign(char c) const { return c == '+' || c == '-'; }

    // [sign] term { (+|-) [sign] term }
    std::optional<double> sum()
    {
        double total = 0;
        char op = '+';
        for (;;) {
            double sign = 1;
            if (isSign(peek())) {
                sign = peek() == '-' ? -1 : 1;
                ++m_pos;
            }
            auto value = term();
            if (!value)
                return std::nullopt;
            // The operator and the term's own sign multiply: 10-4--1 runs 10, 6, then -1 * -1 * 1
            // is added for 7.
            total += (op == '+' ? 1 : -1) * sign * *value;
            if (!isSign(peek()))
                return total;
            op = m_text[m_pos++];
        }
    }

    // factor { (*|/) factor }; a zero divisor is refused
    std::optional<double> term()
    {
        // sum has already taken the sign before the first factor, so none is allowed here; the
        // second "-" of "--2" reaches number() and is refused.
        auto value = factor(false);
        if (!value)
            return std::nullopt;
        double product = *value;
        while (peek() == '*' || peek() == '/') {
            const char op = m_text[m_pos++];
            auto next = factor(true);
            if (!next)
                return std::nullopt;
            if (op == '/' && *next == 0) {
                // Set once the divisor has been read in full, so "1/(2-2)" is caught as well as
                // "1/0". The parse ends here and the text behind stays unread: "1/0*" counts as a
                // zero divisor, not as malformed.
                m_zeroDivisor = true;
                return std::nullopt;
            }
            product = op == '*' ? product * *next : product / *next;
        }
        return product;
    }

    // operand { ^ operand }, left to right
    std::optional<double> factor(bool signAllowed)
    {
        auto value = operand(signAllowed);
        if (!value)
            return std::nullopt;
        double power = *value;
        while (peek() == '^') {
            ++m_pos;
            auto next = operand(true);
            if (!next)
                return std::nullopt;
            // Folding into power makes the chain left-associative: 2^2^3 goes 4, then 64. A NaN or
            // infinity is not tested here but on the final value in evaluate.
            power = std::pow(power, *next);
        }
        return power;
    }

    std::optional<double> operand(bool signAllowed)
    {
        double sign = 1;
        if (signAllowed && isSign(peek())) {
            sign = peek() == '-' ? -1 : 1;
            ++m_pos;
        }
        if (peek() == '(') {
            ++m_pos;
            if (peek() == ')')
                return std::nullopt; // an empty group
            auto value = sum();
            if (!value || peek() != ')')
                return std::nullopt;
            ++m_pos;
            return sign * *value;
        }
        auto value = number();
        if (!value)
            return std::nullopt;
        return sign * *value;
    }

    std::optional<double> number()
    {
        const std::size_t start = m_pos;
        std::size_t digits = 0;
        while (peek() >= '0' && peek() <= '9')
            ++m_pos, ++digits;
        if (peek() == '.') {
            ++m_pos;
            while (peek() >= '0' && peek() <= '9')
                ++m_pos, ++digits;
        }
        // Digits on both sides of the point are counted together, so a point alone is refused.
        if (digits == 0)
            return std::nullopt;
        return std::strtod(std::string(m_text.substr(start, m_pos - start)).c_str(), nullptr);
    }

    // A view only: the string given to the constructor must outlive the parser.
    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_zeroDivisor = false;
};

// Evaluate's work, telling a zero divisor from any other refusal.
FormulaOutcome evaluate(std::string_view expression, std::string* result, int width, int decimals)
{
    constexpr FormulaOutcome kInvalid = FormulaOutcome::Invalid;
    // Measures the raw text, so blanks and anything after "=" count towards the limit.
    if (expression.size() > CFormulaCalc::kMaxLength)
        return kInvalid;
    std::string cleaned;
    int depth = 0;
    for (const char c : expression) {
        if (c == '=')
            break;
        // Dropping blanks joins their neighbours: "1 2" is read as 12.
        if (c == ' ')
            continue;
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == '*' || c == '/' ||
              c == '^' || c == '(' || c == ')'))
            return kInvalid;
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        // Tested at each character because ")(" would end with a depth of 0.
        if (depth < 0)
            return kInvalid;
        cleaned += c;
    }
    if (depth != 0)
        return kInvalid;
    Parser parser(cleaned);
    const std::optional<double> value = parser.parse();
    if (!value)
        return parser.zeroDivisor() ? FormulaOutcome::ZeroDivisor : kInvalid;
    if (!std::isfinite(*value))
        return kInvalid;
    char buffer[CFormulaCalc::kMaxLength + 1];
    // Negative zero is replaced so that it prints without a minus sign.
    const int written =
        std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, *value == 0 ? 0.0 : *value);
    // snprintf returns the length the full text needs, so a cut-off result, such as that of
    // 10^300, is refused instead of being returned shortened.
    if (written < 0 || static_cast<std::size_t>(written) > CFormulaCalc::kMaxLength)
        return kInvalid;
    if (result)
        *result = buffer;
    return FormulaOutcome::Ok;
}

} // namespace

int CFormulaCalc::Evaluate(std::string_view expression, std::string* result, int width, int decimals)
{
    return evaluate(expression, result, width, decimals) == FormulaOutcome::Ok ? 1 : 0;
}

FormulaOutcome FormulaAnswer(std::string_view expression, int columnKind,
                             const settings::EstSetData& settings, std::string* answer)
{
    const bool column = columnKind == 5 || columnKind == 7 || columnKind == 8;
    // The amount spec is also picked for kinds that are no column, but then goes unused: width 12
    // and 6 decimals apply.
    const settings::DigitSpec& spec = columnKind == 5   ? settings.Suryo
                                      : columnKind == 7 ? settings.Tanka
                                                        : settings.Kingaku;
    std::string printed;
    const FormulaOutcome evaluated =
        evaluate(expression, &printed, column ? spec.Len : 12, column ? spec.MKeta + 1 : 6);
    if (evaluated != FormulaOutcome::Ok)
        return evaluated;
    if (!column) {
        // Blanks trimmed, trailing decimal zeros and a bare point dropped.
        const auto first = printed.find_first_not_of(' ');
        std::string text = first == std::string::npos ? std::string() : printed.substr(first);
        if (text.find('.') != std::string::npos) {
            // The point stops the search before the integer's zeros: "100.000000" becomes "100."
            // and then "100".
            text.erase(text.find_last_not_of('0') + 1);
            if (!text.empty() && text.back() == '.')
                text.pop_back();
        }
        // A tiny negative such as -0.0000001 prints as "-0.000000" and is trimmed to "-0".
        if (text == "-0")
            text = "0";
        *answer = text;
        return FormulaOutcome::Ok;
    }
    try {
        const estdata::ColumnRounding rounding(settings);
        const auto kind = columnKind == 5   ? estdata::Column::Quantity
                          : columnKind == 7 ? estdata::Column::UnitPrice
                                            : estdata::Column::Amount;
        *answer = rounding.roundText(printed, kind);
    } catch (const CCalcException&) {
        // A value the column rounding rejects by throwing is reported as an outcome, with the
        // answer left unassigned.
        return FormulaOutcome::Overflow;
    }
    return FormulaOutcome::Ok;
}

} // namespace tools
