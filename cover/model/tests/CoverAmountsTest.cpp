// The cover's amounts: discount, tax by its own rounding mode, total, overflow; the estimate total.
#include "cover/model/CoverAmounts.h"

#include "data/CalcException.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

using platform::Currency;

// Checks the cover's amounts through tables of cases: each row of figures goes through
// computeCoverAmounts with a rounding built from the settings, and the results are compared as
// exact Currency values and as display texts. A second table drives figures past the size limit,
// and the last test reads the total of an estimate built in a temporary folder. This helper turns
// the figures of the tables into Currency, so no binary fraction enters the comparison.
Currency money(const char* text)
{
    Currency c;
    c.parse(text);
    return c;
}

TEST(CoverAmounts, DiscountTaxAndTotal)
{
    // A discount or tax that is switched off does not change the total, even when its figure is
    // given. With tax off the tax is still worked out: 100000 less 20000 gives a tax of 8000, but
    // taxText is blank and the total stays 80000.
    struct Case
    {
        const char* estimate;
        bool discountOn;
        const char* discount;
        bool taxOn;
        int taxMode;
        int amountMode;
        int decimals;
        const char* tax;
        const char* taxText;
        const char* total;
        const char* totalText;
    };
    const Case cases[] = {
        {"100000", false, "", true, 1, 1, 0, "10000", "10,000", "110000", "110,000"},
        {"100000", true, "20000", true, 1, 1, 0, "8000", "8,000", "88000", "88,000"},
        {"100000", true, "20,000", true, 1, 1, 0, "8000", "8,000", "88000", "88,000"},
        {"100000", false, "20000", false, 1, 1, 0, "10000", "", "100000", "100,000"},
        {"100000", true, "20000", false, 1, 1, 0, "8000", "", "80000", "80,000"},
        // The tax is rounded by the tax mode, not the amount mode.
        {"12345", false, "", true, 0, 2, 0, "1234", "1,234", "13579", "13,579"},
        {"12345", false, "", true, 2, 0, 0, "1235", "1,235", "13580", "13,580"},
        {"12345", false, "", true, 1, 0, 0, "1235", "1,235", "13580", "13,580"},
        // Exact at every decimal: 0.1 x 12345.67 = 1234.567, kept to two decimals.
        {"12345.67", false, "", true, 0, 1, 2, "1234.56", "1,234.56", "13580.23", "13,580.23"},
        {"12345.67", false, "", true, 1, 1, 2, "1234.57", "1,234.57", "13580.24", "13,580.24"},
    };
    for (const Case& c : cases) {
        settings::EstSetData settings;
        settings.Tax = 10;
        // The tax mode and the amount mode are set apart so that a mix-up shows: 10% of 12345 is
        // 1234.5, which tax mode 0 cuts to 1234 although the amount mode is 2.
        settings.TaxMarume = c.taxMode;
        settings.Kingaku.Marume = c.amountMode;
        settings.Kingaku.MKeta = c.decimals;
        const estdata::ColumnRounding rounding(settings);
        const cover::CoverAmounts a =
            cover::computeCoverAmounts(money(c.estimate), c.discountOn, c.discount, c.taxOn, rounding);
        EXPECT_EQ(a.tax, money(c.tax)) << c.estimate << " " << c.discount;
        EXPECT_EQ(a.taxText, c.taxText) << c.estimate << " " << c.discount;
        EXPECT_EQ(a.total, money(c.total)) << c.estimate << " " << c.discount;
        EXPECT_EQ(a.totalText, c.totalText) << c.estimate << " " << c.discount;
        // The label is expected in every case, also where tax is off and taxText is blank.
        EXPECT_EQ(a.taxLabel, "税額 10%");
    }
}

TEST(CoverAmounts, AFigureBeyondThirteenCharactersThrowsAfterTheReport)
{
    settings::EstSetData settings;
    int reports = 0;
    // The callback only counts the reports and ignores which column overflowed.
    const estdata::ColumnRounding rounding(settings, [&](estdata::Column) { ++reports; });
    struct Case
    {
        const char* estimate;
        bool discountOn;
        const char* discount;
        bool taxOn;
    };
    // The second case subtracts a negative discount: 100 + 9999999999999 = 10000000000099, which
    // has fourteen digits. The third relies on the tax rate a new EstSetData starts with, as this
    // test sets none.
    const Case cases[] = {
        {"100", true, "99999999999999", false},  // the discount itself
        {"100", true, "-9999999999999", false},  // the discounted amount
        {"9999999999999", false, "", true},      // the total with tax
        {"-9999999999990", true, "9999", false}, // below the limit
    };
    for (const Case& c : cases) {
        reports = 0;
        try {
            cover::computeCoverAmounts(money(c.estimate), c.discountOn, c.discount, c.taxOn, rounding);
            ADD_FAILURE() << "no overflow for " << c.estimate << " " << c.discount;
        } catch (const CCalcException& e) {
            // An exception of another type is not caught here; it fails the test and skips the
            // remaining cases.
            EXPECT_EQ(e.index(), CCalcException::AmountOverflow);
        }
        // Exactly one report, because the throw ends the calculation. In the first case the
        // discounted amount, -99999999999899, would be too long as well but is never reported.
        EXPECT_EQ(reports, 1) << c.estimate << " " << c.discount;
    }
    // The largest thirteen-digit figure is still accepted when no tax is added to it.
    EXPECT_NO_THROW(cover::computeCoverAmounts(money("9999999999999"), false, "", false, rounding));
}

TEST(CoverAmounts, EstimateTotalIsTheTopLineAmount)
{
    testsupport::TempDir dir;
    FakeRecordsetHost host(dir.path());
    const auto path = dir.file("est.QV1");
    // The expected total is 2 x 50000 + 1 x 1234 = 101234; the p2 figure of 30000 must not enter
    // it.
    testsupport::BuildEstimate(path, "L a q=2 p=50000 p2=30000\nL b q=1 p=1234\n");
    EXPECT_EQ(cover::LoadEstimateTotal(host, path.string()), money("101234"));
}

} // namespace
