// The application profile: where values live, typed reads with defaults, deletes, batches.
#include "platform/registry/Profile.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <tuple>

using platform::Profile;
using platform::RegistryStore;
using platform::RegKey;
using platform::RegRoot;

namespace {

// These tests write and read settings through a Profile and look at the RegistryStore beneath it
// when the place or the raw bytes of a value matter. The fixture gives each test its own temporary
// folder, so no test sees another's values. Values that the typed writers do not produce, such as
// a DWORD of two bytes, are planted directly in the store. The later tests check when a section
// cache, a delete or a batch changes what a read answers.
struct ProfileTest : ::testing::Test
{
    // Declaration order matters: the store needs the folder's path, the profile needs the store,
    // and destruction runs the other way round.
    testsupport::TempDir dir;
    RegistryStore store{dir.path()};
    Profile profile{store, "Norvane", "Qvx5L"};
};

TEST_F(ProfileTest, ValuesLiveUnderTheApplicationKey)
{
    ASSERT_TRUE(profile.WriteProfileInt("SYSTEMDATA", "Init", 1));
    ASSERT_TRUE(profile.WriteProfileString("SYSTEMDATA", "ColSet\\Back_Col", "背景"));
    // The path is spelled out rather than taken from sectionKey, so the test pins the layout:
    // Software, the two names given to the constructor, then the section.
    const RegKey section(RegRoot::CurrentUser, "Software\\Norvane\\Qvx5L\\SYSTEMDATA");
    auto init = store.queryValue(section, "Init");
    ASSERT_TRUE(init);
    EXPECT_EQ(init->type, platform::kRegDword);
    // The backslash in an entry name is part of the name, not a key separator.
    EXPECT_TRUE(store.queryValue(section, "ColSet\\Back_Col"));
    // A name split at the backslash would have left a ColSet subkey here.
    EXPECT_FALSE(store.keyExists(section.subKey("ColSet")));
}

TEST_F(ProfileTest, ReadsGiveTheDefaultUnlessTheTypeMatches)
{
    // As a DWORD, -5 is 0xFFFFFFFB, so the read must also bring back the sign.
    ASSERT_TRUE(profile.WriteProfileInt("S", "Int", -5));
    ASSERT_TRUE(profile.WriteProfileString("S", "Str", "文字列"));
    ASSERT_TRUE(profile.WriteProfileBinary("S", "Bin", {1, 2, 3}));
    ASSERT_TRUE(store.setValue(profile.sectionKey("S"), "Short", platform::kRegDword,
                               std::vector<std::uint8_t>{1, 2}));

    EXPECT_EQ(profile.GetProfileInt("S", "Int", 7), -5);
    EXPECT_EQ(profile.GetProfileInt("S", "int", 7), -5); // names are case-insensitive
    EXPECT_EQ(profile.GetProfileInt("S", "Str", 7), 7);
    EXPECT_EQ(profile.GetProfileInt("S", "Missing", 7), 7);
    EXPECT_EQ(profile.GetProfileInt("Other", "Int", 7), 7);
    EXPECT_EQ(profile.GetProfileInt("S", "Short", 7), 7); // a DWORD must have 4 bytes

    EXPECT_EQ(profile.GetProfileString("S", "Str", "d"), "文字列");
    EXPECT_EQ(profile.GetProfileString("S", "Int", "d"), "d");
    EXPECT_EQ(profile.GetProfileString("S", "Missing"), "");

    // Starts with a stray 9 to show that a successful read replaces the contents and a failed one
    // empties them.
    std::vector<std::uint8_t> out{9};
    EXPECT_TRUE(profile.GetProfileBinary("S", "Bin", out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(profile.GetProfileBinary("S", "Str", out));
    EXPECT_TRUE(out.empty());

    // A string stored with its terminating NUL by another program reads back without it.
    ASSERT_TRUE(store.setValue(profile.sectionKey("S"), "Nul", platform::kRegSz,
                               std::vector<std::uint8_t>{'a', 'b', 0}));
    EXPECT_EQ(profile.GetProfileString("S", "Nul"), "ab");
}

TEST_F(ProfileTest, ASectionCacheAnswersAsTheStoreDidWhenItWasMade)
{
    ASSERT_TRUE(profile.WriteProfileInt("S", "Int", -5));
    ASSERT_TRUE(profile.WriteProfileString("S", "Str", "文字列"));
    ASSERT_TRUE(profile.WriteProfileBinary("S", "Bin", {1, 2, 3}));
    ASSERT_TRUE(store.setValue(profile.sectionKey("S"), "Short", platform::kRegDword,
                               std::vector<std::uint8_t>{1, 2}));
    ASSERT_TRUE(store.setValue(profile.sectionKey("S"), "Nul", platform::kRegSz,
                               std::vector<std::uint8_t>{'a', 'b', 0}));
    // Gathers hits, a type mismatch, a missing name, a short DWORD and a trailing NUL into one
    // tuple, so a single comparison covers them.
    const auto answers = [&] {
        std::vector<std::uint8_t> bin;
        const bool hasBin = profile.GetProfileBinary("S", "Bin", bin);
        return std::make_tuple(
            profile.GetProfileInt("S", "int", 7), profile.GetProfileInt("S", "Str", 7),
            profile.GetProfileInt("S", "Missing", 7), profile.GetProfileInt("S", "Short", 7),
            profile.GetProfileString("S", "Str", "d"), profile.GetProfileString("S", "Nul"), hasBin, bin);
    };
    const auto direct = answers();
    {
        // The lower-case name must still match section S. The object is not used again; its
        // lifetime is what switches the cache on and off.
        const Profile::SectionCache cache(profile, "s");
        EXPECT_EQ(answers(), direct);
        // Another writer of the store is not seen while the cache stands...
        ASSERT_TRUE(store.setValue(profile.sectionKey("S"), "Int", platform::kRegDword,
                                   std::vector<std::uint8_t>{9, 0, 0, 0}));
        // Int is 9 in the store by now, yet the tuple must still hold -5.
        EXPECT_EQ(answers(), direct);
        // ...this profile's own writes and deletes are.
        ASSERT_TRUE(profile.WriteProfileInt("S", "New", 3));
        EXPECT_EQ(profile.GetProfileInt("S", "new", 0), 3);
        ASSERT_TRUE(profile.DeleteProfileEntry("S", "Str"));
        EXPECT_EQ(profile.GetProfileString("S", "Str", "gone"), "gone");
        // Other sections are read from the store.
        ASSERT_TRUE(profile.WriteProfileInt("T", "X", 1));
        EXPECT_EQ(profile.GetProfileInt("T", "X", 0), 1);
    }
    // With the cache gone, the read reaches the store and finds the other writer's 9. New shows
    // that writes made under the cache went through to the store.
    EXPECT_EQ(profile.GetProfileInt("S", "Int", 7), 9);
    EXPECT_EQ(profile.GetProfileInt("S", "New", 0), 3);
}

TEST_F(ProfileTest, DeleteEntryAndSection)
{
    ASSERT_TRUE(profile.WriteProfileString("S", "A", "1"));
    ASSERT_TRUE(profile.WriteProfileString("S", "B", "2"));
    ASSERT_TRUE(profile.WriteProfileString("T", "A", "3"));
    EXPECT_TRUE(profile.DeleteProfileEntry("S", "a"));
    // The lower-case delete above already removed this entry, so a second one has nothing to
    // delete.
    EXPECT_FALSE(profile.DeleteProfileEntry("S", "A"));
    EXPECT_EQ(profile.GetProfileString("S", "A", "gone"), "gone");
    EXPECT_TRUE(profile.DeleteProfileSection("S"));
    EXPECT_EQ(profile.GetProfileString("S", "B", "gone"), "gone");
    EXPECT_EQ(profile.GetProfileString("T", "A"), "3");
    // An empty section name must fail rather than count as a section.
    EXPECT_FALSE(profile.DeleteProfileSection(""));
}

TEST_F(ProfileTest, BatchCommitsOrRollsBackAllWrites)
{
    {
        Profile::Batch batch(profile);
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(profile.WriteProfileInt("SYSTEMDATA", "K" + std::to_string(i), i));
    } // dropped without commit
    // The loop writes 0 to 299, so -1 can only be the default, which means K0 is missing.
    EXPECT_EQ(profile.GetProfileInt("SYSTEMDATA", "K0", -1), -1);
    {
        Profile::Batch batch(profile);
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(profile.WriteProfileInt("SYSTEMDATA", "K" + std::to_string(i), i));
        EXPECT_TRUE(batch.commit());
    }
    // A second store and profile hold none of the first profile's state. K299 is the batch's last
    // write, so finding it shows the batch was kept to its end.
    RegistryStore other(dir.path());
    Profile reread(other, "Norvane", "Qvx5L");
    EXPECT_EQ(reread.GetProfileInt("SYSTEMDATA", "K299", -1), 299);
}

} // namespace
