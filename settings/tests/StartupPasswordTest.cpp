// The start-up password in the profile: hashed storage, full comparison, legacy take-over.
#include "settings/StartupPassword.h"

#include "platform/registry/RegistryStore.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

struct StartupPasswordTest : ::testing::Test
{
    testsupport::TempDir dir;
    platform::RegistryStore store{dir.file("reg")};
    platform::Profile profile{store, "Norvane", "Qvx5L"};
    settings::StartupPassword password{profile};

    std::string stored() const { return profile.GetProfileString("init", "data1", "<missing>"); }
};

// The old scrambled form of a password, as the legacy procedure laid it out (filler and the
// character at position 0 were constants of that program; any will do for the positions).
std::string legacyText(const std::string& pw)
{
    std::string text(251, 'q');
    const std::size_t step = 250 / pw.size();
    std::size_t k = 0;
    for (std::size_t j = 250; j >= 1 && k < pw.size(); --j)
        if (j % step == 0)
            text[j] = pw[k++];
    text[0] = '#';
    text.resize(250);
    return text;
}

TEST_F(StartupPasswordTest, SetVerifyAndClearKeepOnlyAHash)
{
    for (const char* none : {"<missing>", "", "mulberry"}) {
        if (std::string(none) != "<missing>")
            profile.WriteProfileString("init", "data1", none);
        EXPECT_EQ(password.StoredKind(), settings::StartupPassword::Kind::NotSet) << none;
        EXPECT_FALSE(password.Verify("MULBERRY")) << none;
    }

    ASSERT_TRUE(password.Set("ABCD"));
    const std::string first = stored();
    EXPECT_TRUE(first.starts_with("$argon2id$"));
    EXPECT_EQ(first.find("ABCD"), std::string::npos);
    EXPECT_EQ(first.find("BCD"), std::string::npos);
    EXPECT_EQ(password.StoredKind(), settings::StartupPassword::Kind::Hashed);

    // Full comparison: the first character counts, and so does every other one and the length.
    EXPECT_TRUE(password.Verify("ABCD"));
    for (const char* wrong : {"XBCD", "BCD", "ABC", "ABCDE", "abcd", ""})
        EXPECT_FALSE(password.Verify(wrong)) << wrong;

    ASSERT_TRUE(password.Set("ABCD"));
    EXPECT_NE(stored(), first); // a fresh salt each time

    ASSERT_TRUE(password.Clear());
    EXPECT_EQ(stored(), "");
    EXPECT_FALSE(password.IsSet());
    EXPECT_FALSE(password.Set(""));
    EXPECT_EQ(stored(), "");
}

TEST_F(StartupPasswordTest, LegacyValueIsAcceptedOnceAndReplacedByAHash)
{
    const std::string legacy = legacyText("SECRET7");
    profile.WriteProfileString("init", "data1", legacy);
    EXPECT_EQ(password.StoredKind(), settings::StartupPassword::Kind::Legacy);

    for (const char* wrong : {"SECRET8", "SECRE", "S", "ECRET7"})
        EXPECT_FALSE(password.Verify(wrong)) << wrong;
    EXPECT_EQ(stored(), legacy); // a failed entry changes nothing

    EXPECT_TRUE(password.Verify("SECRET7"));
    EXPECT_EQ(password.StoredKind(), settings::StartupPassword::Kind::Hashed);
    EXPECT_EQ(stored().find("ECRET7"), std::string::npos);
    // From now on the whole entry counts, the first character included.
    EXPECT_FALSE(password.Verify("XECRET7"));
    EXPECT_TRUE(password.Verify("SECRET7"));

    EXPECT_FALSE(settings::StartupPassword::LegacyMatches("too short", "AB"));
}

} // namespace
