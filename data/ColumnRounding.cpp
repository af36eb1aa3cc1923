// ColumnRounding: rounding and overflow limits of an estimate's figures, exact on their ten-thousandths.
#include "data/ColumnRounding.h"

#include "data/CalcException.h"
#include "data/CurrencyHelpers.h"
#include "data/EngineValues.h"
#include "platform/currency/NumberText.h"
#include "settings/RoundingMode.h"
#include "settings/SysSetData.h"

#include <algorithm>
#include <array>
#include <cstdint>

using platform::Currency;
using platform::Decimal6;
using platform::Rounding;

namespace estdata {

namespace {

__extension__ typedef unsigned __int128 Magnitude;

// Decimals at which the dropped part is judged (as NumberText.h does: printf precision 12).
constexpr int kJudgedDecimals = 12;
constexpr int kMaxPower = 38; // 10^38 still fits a Magnitude

constexpr std::array<Magnitude, kMaxPower + 1> makePowers()
{
    std::array<Magnitude, kMaxPower + 1> powers{};
    Magnitude p = 1;
    for (auto& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}
constexpr std::array<Magnitude, kMaxPower + 1> kPowers = makePowers();

// A figure in ten-thousandths, exact and without the Currency range (a rounding may leave it).
struct Figure
{
    bool negative = false;
    Magnitude units = 0;
};

Figure figureOf(const Currency& value)
{
    if (!value.isValid())
        return {};
    const std::int64_t u = value.units();
    // -(u + 1) + 1 keeps INT64_MIN in range.
    return {u < 0, u < 0 ? Magnitude(-(u + 1)) + 1 : Magnitude(u)};
}

Currency currencyOf(const Figure& f)
{
    constexpr Magnitude kMax = Magnitude(INT64_MAX);
    if (f.units > kMax + (f.negative ? 1 : 0))
        return Currency::invalid();
    if (!f.negative)
        return Currency::fromUnits(static_cast<std::int64_t>(f.units));
    return Currency::fromUnits(f.units == kMax + 1 ? INT64_MIN : -static_cast<std::int64_t>(f.units));
}

int digitCount(Magnitude m)
{
    int n = 1;
    while (m > UINT64_MAX) {
        m /= 10;
        ++n;
    }
    // Figures fit 64 bits: their digits are counted without 128-bit divisions.
    for (auto small = static_cast<std::uint64_t>(m); small >= 10; small /= 10)
        ++n;
    return n;
}

// The length of the figure's text: with `decimals` decimals, or its significant ones (decimals -1).
// A zero figure has no sign ("0", never "-0").
int textLength(const Figure& f, int decimals)
{
    if (f.units <= UINT64_MAX) {
        // The common case in 64 bits (no 128-bit division).
        const auto units = static_cast<std::uint64_t>(f.units);
        int n = digitCount(units / Currency::UnitsPerWhole);
        if (f.negative && units != 0)
            ++n;
        if (decimals < 0) {
            auto fraction = static_cast<unsigned>(units % Currency::UnitsPerWhole);
            int significant = fraction == 0 ? 0 : Currency::Decimals;
            while (fraction != 0 && fraction % 10 == 0) {
                fraction /= 10;
                --significant;
            }
            if (significant > 0)
                n += 1 + significant;
        } else if (decimals > 0) {
            n += 1 + decimals;
        }
        return n;
    }
    int n = digitCount(f.units / Currency::UnitsPerWhole);
    if (f.negative && f.units != 0)
        ++n;
    if (decimals < 0) {
        auto fraction = static_cast<unsigned>(f.units % Currency::UnitsPerWhole);
        int significant = fraction == 0 ? 0 : Currency::Decimals;
        while (fraction != 0 && fraction % 10 == 0) {
            fraction /= 10;
            --significant;
        }
        if (significant > 0)
            n += 1 + significant;
    } else if (decimals > 0) {
        n += 1 + decimals;
    }
    return n;
}

// The magnitude in ten-thousandths rounded at digitPos by threshold (0..9), as RoundNumberText
// rounds the figure's text: the value is scaled so that the kept place is the units' place, the
// dropped fraction is cut to twelve decimals half away from zero (a carry reaches the kept part), and
// its first digit decides: threshold 9 never rounds up, 0 (and 1) on a digit of 1 or more, t on t or
// more.
Magnitude roundMagnitude(Magnitude m, int digitPos, int threshold)
{
    if (digitPos == 0)
        return m;
    const int power = digitPos < 0 ? digitPos + 1 : digitPos;
    const int dropped = Currency::Decimals + power; // digits of the units below the kept place
    if (dropped <= 0)
        return m; // nothing is dropped, so the first dropped digit is 0
    if (dropped > kMaxPower)
        return 0; // less than 10^-19 of the kept unit: judged as 0 at twelve decimals
    const Magnitude unit = kPowers[static_cast<std::size_t>(dropped)];
    if (m <= UINT64_MAX && dropped <= kJudgedDecimals) {
        // The common case in 64 bits (no 128-bit division): every dropped digit is judged as it is.
        const auto small = static_cast<std::uint64_t>(m);
        const auto smallUnit = static_cast<std::uint64_t>(unit);
        std::uint64_t kept = small / smallUnit;
        const int first = static_cast<int>(small % smallUnit / static_cast<std::uint64_t>(unit / 10));
        if (threshold < 9 && first >= std::max(threshold, 1))
            ++kept;
        return Magnitude(kept) * unit;
    }
    Magnitude kept = m / unit;
    const Magnitude rest = m % unit;
    int first = 0;
    if (dropped > kJudgedDecimals) {
        const Magnitude cut = kPowers[static_cast<std::size_t>(dropped - kJudgedDecimals)];
        Magnitude judged = rest / cut;
        if ((rest % cut) * 2 >= cut)
            ++judged;
        if (judged == kPowers[kJudgedDecimals]) {
            ++kept;
            judged = 0;
        }
        first = static_cast<int>(judged / kPowers[kJudgedDecimals - 1]);
    } else {
        first = static_cast<int>(rest / kPowers[static_cast<std::size_t>(dropped - 1)]);
    }
    if (threshold < 9 && first >= std::max(threshold, 1))
        ++kept;
    return kept * unit;
}

// A six-decimal value rounded to `decimals` by the threshold of a mode (9, 5 or 0).
Decimal6 roundDecimal(const Decimal6& value, int decimals, int threshold)
{
    if (!value.isValid())
        return Decimal6();
    if (decimals >= Decimal6::Decimals)
        return value;
    switch (threshold) {
    case 9:
        return value.rounded(decimals, Rounding::Truncate);
    case 5:
        return value.rounded(decimals, Rounding::HalfAwayFromZero);
    default:
        // Up when the first dropped digit is 1 or more: what is below it does not count.
        return value.rounded(decimals + 1, Rounding::Truncate).rounded(decimals, Rounding::Up);
    }
}

// The length of a rounded six-decimal value written with `decimals` decimals; -1 when its integer
// part is beyond every figure.
int decimalTextLength(const Decimal6& value, int decimals)
{
    const Currency truncated = value.toCurrency(Rounding::Truncate);
    if (!truncated.isValid())
        return -1;
    const Figure whole = figureOf(truncated);
    int n = digitCount(whole.units / Currency::UnitsPerWhole);
    if (value.sign() < 0)
        ++n;
    return decimals > 0 ? n + 1 + decimals : n;
}

// The decimals and mode of a column; a work type's unit price takes the amounts'.
const settings::DigitSpec& specOf(const settings::EstSetData& s, Column column)
{
    return column == Column::Quantity ? s.Suryo : column == Column::UnitPrice ? s.Tanka : s.Kingaku;
}

// Rule bounds are settings texts: an empty or unreadable one reads as 0.
Currency bound(const std::string& text)
{
    Currency value;
    TextToCurrency(value, text);
    return orZero(value);
}

} // namespace

ColumnRounding::ColumnRounding(const settings::EstSetData& settings, Report report)
    : m_settings(&settings), m_report(std::move(report))
{
}

int ColumnRounding::decimals(Column column) const
{
    return std::max(specOf(*m_settings, column).MKeta, 0);
}

int ColumnRounding::threshold(Column column) const
{
    return settings::RoundingThreshold(specOf(*m_settings, column).Marume);
}

bool ColumnRounding::usesAutoRules(Column column, Side side) const
{
    if (column == Column::WorkTypePrice)
        return false;
    const int automatic = column == Column::Quantity ? m_settings->SATRFlg : m_settings->TATRFlg;
    return automatic == 0 && side != Side::Plain;
}

int ColumnRounding::limit(Column column)
{
    switch (column) {
    case Column::Quantity:
        return 11;
    case Column::UnitPrice:
    case Column::WorkTypePrice:
        return 12;
    default:
        return 13;
    }
}

int ColumnRounding::overflowIndex(Column column)
{
    switch (column) {
    case Column::Quantity:
        return CCalcException::QuantityOverflow;
    case Column::UnitPrice:
    case Column::WorkTypePrice:
        return CCalcException::UnitPriceOverflow;
    default:
        return CCalcException::AmountOverflow;
    }
}

const char* ColumnRounding::overflowMessage(Column column)
{
    switch (column) {
    case Column::Quantity:
        return "数量がｵｰﾊﾞｰﾌﾛｰしました。";
    case Column::UnitPrice:
    case Column::WorkTypePrice:
        return "単価がｵｰﾊﾞｰﾌﾛｰしました。";
    default:
        return "金額がｵｰﾊﾞｰﾌﾛｰしました。";
    }
}

bool ColumnRounding::fits(const Currency& value, Column column)
{
    return textLength(figureOf(value), -1) <= limit(column);
}

bool ColumnRounding::fitsText(std::string_view text, Column column)
{
    return static_cast<int>(RemoveSeparators(text).size()) <= limit(column);
}

void ColumnRounding::overflow(Column column) const
{
    if (m_report)
        m_report(column);
    throw CCalcException(overflowIndex(column));
}

void ColumnRounding::check(const Currency& value, Column column) const
{
    if (!fits(value, column))
        overflow(column);
}

void ColumnRounding::checkText(std::string_view text, Column column) const
{
    if (!fitsText(text, column))
        overflow(column);
}

// ---- Figures ----

Currency ColumnRounding::round(const Currency& value, Column column) const
{
    check(value, column);
    const int places = decimals(column);
    Figure f = figureOf(value);
    f.units = roundMagnitude(f.units, -(places + 1), threshold(column));
    if (textLength(f, places) > limit(column))
        overflow(column);
    return currencyOf(f);
}

Currency ColumnRounding::roundAuto(const Currency& value, Column column, Side side) const
{
    if (!usesAutoRules(column, side))
        return round(value, column);
    check(value, column);
    return applyAutoRules(value, column, side);
}

Currency ColumnRounding::applyAutoRules(const Currency& value, Column column, Side side) const
{
    if (column == Column::Quantity || column == Column::UnitPrice) {
        const auto& rules = column == Column::Quantity ? m_settings->SRound : m_settings->TRound;
        const Currency v = orZero(value);
        for (const settings::AutoRoundRule& rule : rules) {
            if (bound(rule.St) <= v && v < bound(rule.Ed) &&
                (rule.Target == 2 || rule.Target == static_cast<int>(side)))
                return roundAtPosition(value, rule.Beam, rule.Round, column);
        }
    }
    return round(value, column);
}

Currency ColumnRounding::roundAtPosition(const Currency& value, int position, int mode, Column column) const
{
    Figure f = figureOf(value);
    f.units = roundMagnitude(f.units, position, settings::RoundingThreshold(mode));
    if (textLength(f, -1) > limit(column))
        overflow(column);
    return currencyOf(f);
}

Currency ColumnRounding::round(const Decimal6& value, Column column) const
{
    const int places = decimals(column);
    const Decimal6 rounded = roundDecimal(value, places, threshold(column));
    const int length = decimalTextLength(rounded, places);
    if (length < 0 || length > limit(column))
        overflow(column);
    return rounded.toCurrency(Rounding::HalfAwayFromZero);
}

Currency ColumnRounding::factor(const Currency& value, Column column) const
{
    // The factor as its column holds it (no check of the unrounded value).
    const int places = decimals(column);
    Figure f = figureOf(value);
    f.units = roundMagnitude(f.units, -(places + 1), threshold(column));
    if (textLength(f, places) > limit(column))
        overflow(column);
    return currencyOf(f);
}

Currency ColumnRounding::amountOf(const Currency& quantity, const Currency& unitPrice,
                                  Column priceColumn) const
{
    const Currency q = factor(quantity, Column::Quantity);
    const Currency p = factor(unitPrice, priceColumn);
    return round(Decimal6::product(q, p, Decimal6::Decimals, Rounding::HalfAwayFromZero), Column::Amount);
}

Currency ColumnRounding::amount(const Currency& quantity, const Currency& unitPrice) const
{
    return amountOf(quantity, unitPrice, Column::UnitPrice);
}

Currency ColumnRounding::workTypeAmount(const Currency& quantity, const Currency& sum) const
{
    return amountOf(quantity, sum, Column::WorkTypePrice);
}

Currency ColumnRounding::sum(const Currency& a, const Currency& b, Column column) const
{
    return round(orZero(a) + orZero(b), column);
}

Currency ColumnRounding::difference(const Currency& a, const Currency& b, Column column) const
{
    return round(orZero(a) - orZero(b), column);
}

Currency ColumnRounding::product(const Currency& a, const Currency& b, Column column) const
{
    return round(Decimal6::product(orZero(a), orZero(b), Decimal6::Decimals, Rounding::HalfAwayFromZero),
                 column);
}

// ---- Texts ----

std::string ColumnRounding::roundText(std::string_view number, Column column) const
{
    if (number.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return std::string(number);
    const int places = decimals(column);
    std::string text = RoundNumberText(number, -(places + 1), threshold(column));
    const auto point = text.find('.');
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    if (point != std::string::npos)
        text.resize(point);
    if (places > 0) {
        fraction.resize(static_cast<std::size_t>(places), '0');
        text += '.' + fraction;
    }
    checkText(text, column);
    return text;
}

std::string ColumnRounding::roundTextAuto(std::string_view number, Column column, Side side) const
{
    if (!usesAutoRules(column, side))
        return roundText(number, column);
    Currency figure;
    TextToCurrency(figure, number);
    return CurrencyToText(applyAutoRules(figure, column, side));
}

std::string ColumnRounding::columnText(const Currency& value, Column column) const
{
    const int places = decimals(column);
    std::string text = CurrencyToText(value);
    const auto point = text.find('.');
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    if (point != std::string::npos)
        text.resize(point);
    if (places > 0) {
        fraction.resize(static_cast<std::size_t>(places), '0');
        text += '.' + fraction;
    }
    return text;
}

std::string ColumnRounding::columnText(const Decimal6& value, Column column) const
{
    const int places = decimals(column);
    const Decimal6 rounded = roundDecimal(value, places, threshold(column));
    const int length = decimalTextLength(rounded, places);
    if (length < 0 || length > limit(column))
        overflow(column);
    std::string text = rounded.format(); // six decimals
    const auto point = text.find('.');
    std::string fraction = text.substr(point + 1);
    text.resize(point);
    if (places > 0) {
        fraction.resize(static_cast<std::size_t>(places), '0');
        text += '.' + fraction;
    }
    return text;
}

} // namespace estdata
