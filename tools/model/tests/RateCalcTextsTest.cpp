// The category set between its stored and shown forms, the rounding-digit list and the standard
// settings of the rate dialogs.
#include "tools/model/RateCalcTexts.h"

#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "testsupport/TempDir.h"
#include "tools/model/RateProfile.h"

#include <gtest/gtest.h>

namespace {

using namespace tools;

TEST(RateCalcTexts, KubunConversions)
{
    struct Case
    {
        std::string stored;
        std::string shown;
    };
    // Stored form to shown text.
    const Case toDisplay[] = {
        {"\x01", "全部"},     {"A\x01", "全部"},    {" A", "空白行A"}, {"A B", "A空白行B"},
        {"A  B", "A空白行B"}, {"A B ", "A空白行B"}, {"", ""},          {"AB", "AB"},
    };
    for (const Case& c : toDisplay)
        EXPECT_EQ(KubunToDisplay(c.stored), c.shown) << c.stored;
    // Shown text to stored form.
    const Case fromDisplay[] = {
        {" ", ""},       {"\x01", "全部"}, {"\x01", "X全部Y"},     {"A B", "A空白行B"},
        {" ", "空白行"}, {"AB", "AB"},     {"  ", "空白行空白行"},
    };
    for (const Case& c : fromDisplay)
        EXPECT_EQ(KubunFromDisplay(c.shown), c.stored) << c.shown;
}

TEST(RateCalcTexts, DigitListIndexAndClamps)
{
    EXPECT_EQ(FindMarumeKetaIndex(0), 8);
    EXPECT_EQ(FindMarumeKetaIndex(-4), 8);
    EXPECT_EQ(FindMarumeKetaIndex(1), 0);
    EXPECT_EQ(FindMarumeKetaIndex(-1), 5);
    EXPECT_EQ(FindMarumeKetaIndex(7), 8);
    EXPECT_EQ(ClampMarumeKetaIndex(-1), 0);
    EXPECT_EQ(ClampMarumeKetaIndex(12), 8);
    EXPECT_EQ(ClampMarumeSyori(3), 2);
    EXPECT_EQ(ClampMarumeSyori(-5), 0);
}

TEST(RateProfile, DefaultsDamagedValuesAndTheProfitRateTarget)
{
    testsupport::TempDir dir;
    platform::RegistryStore store{dir.path()};
    platform::Profile profile(store, "Norvane", "Test");
    // Nothing stored: the defaults, the digit list on "小数4桁目" (rate dialogs) or "1桁目" (rounding).
    const RateProfile rate = LoadRateProfile(profile, RateKind::Profit);
    EXPECT_EQ(rate.rate, "0");
    EXPECT_EQ(rate.source, 1);
    EXPECT_EQ(rate.kubun, " ");
    EXPECT_EQ(rate.marumeKetaIndex, 8);
    EXPECT_EQ(rate.marumeSyori, 1);
    EXPECT_EQ(LoadRateProfile(profile, RateKind::Rounding).marumeKetaIndex, 0);

    // A damaged rounding section: the index and the mode are clamped, never left without a selection.
    profile.WriteProfileInt("KAKE_CALCDLG\\MARUME", "MARUMEKETA", 14);
    profile.WriteProfileInt("KAKE_CALCDLG\\MARUME", "MARUMESYORI", 7);
    profile.WriteProfileInt("KAKE_CALCDLG\\MARUME", "MARUMEFLAG", 1);
    const RateProfile rounding = LoadRateProfile(profile, RateKind::Rounding);
    EXPECT_EQ(rounding.marumeKetaIndex, 8);
    EXPECT_EQ(rounding.marumeSyori, 2);
    EXPECT_EQ(rounding.marumeFlag, 1);
    EXPECT_EQ(LoadRateProfile(profile, RateKind::Rounding, true).marumeFlag, 0);

    // The profit-rate dialog writes TARGET as the opposite of SOURCE and the digit as its value.
    RateProfile saved = rate;
    saved.source = 0;
    saved.marumeKetaIndex = 6;
    saved.rate = "12.5";
    ASSERT_TRUE(SaveRateProfile(profile, RateKind::Profit, saved));
    EXPECT_EQ(profile.GetProfileInt("KAKE_CALCDLG\\RIEKI", "TARGET", -1), 1);
    EXPECT_EQ(profile.GetProfileInt("KAKE_CALCDLG\\RIEKI", "MARUMEKETA", 0), -2);
    const RateProfile again = LoadRateProfile(profile, RateKind::Profit);
    EXPECT_EQ(again.rate, "12.5");
    EXPECT_EQ(again.source, 0);
    EXPECT_EQ(again.marumeKetaIndex, 6);
}

} // namespace
