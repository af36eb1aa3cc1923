// The top-level ledger windows' profile state and whether they show at start.
#include "ledgers/model/LedgerWindowState.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace ledgers::test {
namespace {

struct LedgerWindowStateTest : ::testing::Test
{
    testsupport::TempDir dir;
    platform::RegistryStore store{dir.path()};
    platform::Profile profile{store, "Norvane", "Qvx5L"};
};

TEST_F(LedgerWindowStateTest, ShowAtStartConditions)
{
    // Nothing stored: always-show defaults to on, but there is no placement.
    LedgerWindowState state = ReadLedgerWindowState(profile, kUnitLedgerKeys);
    EXPECT_TRUE(state.alwaysShow);
    EXPECT_FALSE(ShowLedgerAtStart(state));

    platform::WindowPlacement placement;
    placement.rcNormalPosition_right = 300;
    struct Case
    {
        bool open;
        bool alwaysShow;
        bool shows;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        ASSERT_TRUE(WriteLedgerWindowState(profile, kWordLedgerKeys, placement, c.open, c.alwaysShow));
        state = ReadLedgerWindowState(profile, kWordLedgerKeys);
        EXPECT_EQ(state.placement.showCmd, c.open ? 5 : 0);
        EXPECT_EQ(state.placement.rcNormalPosition_right, 300);
        EXPECT_EQ(state.alwaysShow, c.alwaysShow);
        EXPECT_EQ(ShowLedgerAtStart(state), c.shows) << c.open << c.alwaysShow;
    }
    // The two ledgers keep their own keys.
    EXPECT_FALSE(ShowLedgerAtStart(ReadLedgerWindowState(profile, kUnitLedgerKeys)));
    EXPECT_EQ(profile.GetProfileInt("SYSTEMDATA", "StrDlg_WMode", -1), 0);
    EXPECT_EQ(profile.GetProfileInt("SYSTEMDATA", "StrDlgWPlacement_length", -1), 44);
}

} // namespace
} // namespace ledgers::test
