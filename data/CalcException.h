// The exception the calculation engine throws when a figure overflows its column, the user cancels
// a long run, a paste would make the hierarchy too deep, or a rate cannot be applied. Callers roll
// back and show what().
#pragma once

#include <exception>

// Thrown by value. The only state is the message index; the text is a static string (UTF-8).
class CCalcException : public std::exception
{
public:
    enum Index {
        QuantityOverflow = 0,
        UnitPriceOverflow = 1,
        AmountOverflow = 2,
        Cancelled = 3,
        HierarchyTooDeep = 4,
        RateOutOfRange = 5,
    };

    // An index outside 0..5 keeps the index and has an empty text.
    explicit CCalcException(int index) noexcept;

    int index() const noexcept { return m_index; }
    // The fixed text of the index, e.g. "入力された数量がｵｰﾊﾞｰﾌﾛｰしました。".
    const char* what() const noexcept override { return m_message; }

private:
    int m_index;
    const char* m_message;
};
