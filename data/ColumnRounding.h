// ColumnRounding: how an estimate rounds and bounds its figures (quantity, unit price, amount): the
// columns' decimals and modes, the automatic rules, the overflow limits. Needs no engine, record set
// or window: printing, covers and tools round with it as the line engine does.
#pragma once

#include "platform/currency/Currency.h"
#include "platform/currency/Decimal6.h"

#include <functional>
#include <string>
#include <string_view>

namespace settings {
struct EstSetData;
}

namespace estdata {

// The figure columns, by the numbers the detail grid gives them. WorkTypePrice (no grid column of its
// own) is the unit price of a work-type line, the sum of its list's amounts: it is rounded as an
// amount (the amount column's decimals and mode, never an automatic rule), so it keeps every decimal
// of the amounts it adds up, and bounded as a unit price (12 characters, "単価がｵｰﾊﾞｰﾌﾛｰしました。").
enum class Column : int { Quantity = 5, UnitPrice = 7, Amount = 8, WorkTypePrice = 9 };

// Whose automatic rules apply: the estimate ("1" fields) or the cost ("2" fields) side; Plain asks for
// column rounding only.
enum class Side : int { Plain = -1, Estimate = 0, Cost = 1 };

// A light view of the settings: it keeps a reference to the EstSetData, which must outlive it, and
// reads it at every call (a change of the settings applies at once). Copyable.
//
// Figures are platform::Currency and every rounding is exact decimal on them (no text, no binary
// floating point): the dropped part decides by the column's mode (0 truncates, 1 rounds half up,
// 2 rounds up when the dropped part is 0.1 or more of the kept unit; settings/RoundingMode.h), judged
// at twelve decimals of the scaled value as the number functions (NumberText.h) do, so results are
// those of rounding the figure's text. A Null or Invalid figure counts as 0.
//
// Overflow: a figure longer than its column allows (limit(): 11 characters for a quantity, 12 for a
// unit price, 13 for an amount; the sign and the point counted, separators not) calls the report
// callback (when one is given) and throws CCalcException 0, 1 or 2. Every rounding checks its result
// (written with the column's decimals; roundAtPosition and the rules: with its significant ones);
// round, roundAuto, sum and difference first check the figure as given. A result always lies in the
// Currency range.
class ColumnRounding
{
public:
    // Called with the column before the overflow exception is thrown (e.g. to show the message).
    using Report = std::function<void(Column)>;

    explicit ColumnRounding(const settings::EstSetData& settings, Report report = {});

    const settings::EstSetData& settings() const { return *m_settings; }
    // The column's decimals (never below 0) and the threshold of its mode.
    int decimals(Column column) const;
    int threshold(Column column) const;
    // Whether roundAuto uses the automatic rules for the column and side.
    bool usesAutoRules(Column column, Side side) const;

    // ---- Figures ----
    // Column rounding of a figure.
    platform::Currency round(const platform::Currency& value, Column column) const;
    // The automatic rules of the column when they are in use (usesAutoRules), else column rounding.
    platform::Currency roundAuto(const platform::Currency& value, Column column, Side side) const;
    // A quantity (or unit price): the first of the column's eight rules with st <= value < ed (an
    // empty or unreadable bound reads as 0) whose target is 2 or side rounds the value at the rule's
    // digit position by its mode; without a match, and for the other columns, column rounding.
    platform::Currency applyAutoRules(const platform::Currency& value, Column column, Side side) const;
    // Rounds at a digit position (1 tens, 2 hundreds ...; -1 whole units, -2 one decimal ...; 0 not at
    // all) by a mode (0, 1, 2) and checks the result against the column.
    platform::Currency roundAtPosition(const platform::Currency& value, int position, int mode,
                                       Column column) const;
    // An exact six-decimal intermediate rounded as the column (a Null or Invalid one counts as 0).
    platform::Currency round(const platform::Decimal6& value, Column column) const;
    // Quantity rounded as a quantity times unit price rounded as a unit price, the product kept to
    // six decimals (half away from zero) and rounded as an amount.
    platform::Currency amount(const platform::Currency& quantity, const platform::Currency& unitPrice) const;
    // The amount of a work-type line: as amount(), with the unit price rounded as Column::WorkTypePrice.
    platform::Currency workTypeAmount(const platform::Currency& quantity,
                                      const platform::Currency& sum) const;
    // a + b, a - b, a * b (six decimals, half away from zero) rounded as the column.
    platform::Currency sum(const platform::Currency& a, const platform::Currency& b, Column column) const;
    platform::Currency difference(const platform::Currency& a, const platform::Currency& b,
                                  Column column) const;
    platform::Currency product(const platform::Currency& a, const platform::Currency& b, Column column) const;

    // ---- Texts ----
    // A number text (read like atof: the longest leading number) rounded as the column and written
    // with exactly the column's decimals ("7.00"; no point with 0 decimals); a blank text is
    // returned unchanged. For typed and pasted texts, which may hold more than four decimals.
    std::string roundText(std::string_view number, Column column) const;
    // roundText, or with the automatic rules in use the text of applyAutoRules (significant decimals).
    std::string roundTextAuto(std::string_view number, Column column, Side side) const;
    // A figure written with exactly the column's decimals (not rounded: pass a rounded figure).
    std::string columnText(const platform::Currency& value, Column column) const;
    // An exact intermediate rounded as the column and written with exactly its decimals.
    std::string columnText(const platform::Decimal6& value, Column column) const;

    // ---- Overflow ----
    static int limit(Column column);
    // The CCalcException index of the column's overflow (0, 1, 2).
    static int overflowIndex(Column column);
    // "数量がｵｰﾊﾞｰﾌﾛｰしました。", "単価…", "金額…"
    static const char* overflowMessage(Column column);
    // True when the figure (significant decimals) fits; a zero, Null or Invalid value always does.
    static bool fits(const platform::Currency& value, Column column);
    // True when the text, trimmed and without separators, fits.
    static bool fitsText(std::string_view text, Column column);
    // Report and throw unless the figure (the text) fits.
    void check(const platform::Currency& value, Column column) const;
    void checkText(std::string_view text, Column column) const;
    [[noreturn]] void overflow(Column column) const;

private:
    // A factor of a product rounded as its column and checked against the column's limit.
    platform::Currency factor(const platform::Currency& value, Column column) const;
    // Quantity times unit price, each rounded as its column, six decimals, rounded as an amount.
    platform::Currency amountOf(const platform::Currency& quantity, const platform::Currency& unitPrice,
                                Column priceColumn) const;

    const settings::EstSetData* m_settings;
    Report m_report;
};

} // namespace estdata
