// CRegEdit values: statuses of every reader and writer, key paths, Japanese names, RegCopy.
#include "cfgkit/RegEdit.h"

#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <memory>

using platform::RegistryStore;
using platform::RegKey;
using platform::RegRoot;

namespace {

// Gives each fixture test its own registry store in a temporary directory, filled by SetUp with a
// string, a dword, a binary value and an empty binary value under one key. The tests act through
// CRegEdit and often check the result directly in the store, so a reader and writer that share a
// mistake do not hide it. The members depend on each other in declaration order: the store needs
// the directory, and reg needs the store. The last test does without the fixture and uses a
// default-constructed CRegEdit.
struct RegEditTest : ::testing::Test
{
    testsupport::TempDir dir;
    RegistryStore store{dir.path()};
    CRegEdit reg{store};
    const std::string path = "Software\\Norvane\\Test";

    void SetUp() override
    {
        // The key is not created separately; the first value written brings it into being.
        const RegKey key(RegRoot::CurrentUser, path);
        ASSERT_TRUE(store.setString(key, "s", "文字"));
        ASSERT_TRUE(store.setDword(key, "n", 5));
        ASSERT_TRUE(store.setValue(key, "b", REG_BINARY, std::vector<std::uint8_t>{1, 2, 3}));
        ASSERT_TRUE(store.setValue(key, "e", REG_BINARY, {}));
    }
};

TEST_F(RegEditTest, ReaderStatuses)
{
    const std::string missingMiddle = "Software\\Missing\\Test";
    const struct
    {
        const char* path;
        const char* name;
        // The Find methods give 0 for a value of the wanted type, 1 for one of another type and 3
        // when the value or its key is missing.
        int stringStatus;
        int dwordStatus;
    } finds[] = {
        {"Software\\Norvane\\Test", "s", 0, 1}, {"Software\\Norvane\\Test", "n", 1, 0},
        {"Software\\Norvane\\Test", "b", 1, 1}, {"Software\\Norvane\\Test", "missing", 3, 3},
        {"Software\\Missing\\Test", "n", 3, 3},
    };
    for (const auto& f : finds) {
        EXPECT_EQ(reg.FindRegString(HKEY_CURRENT_USER, f.path, f.name), f.stringStatus) << f.name;
        EXPECT_EQ(reg.FindRegDWord(HKEY_CURRENT_USER, f.path, f.name), f.dwordStatus) << f.name;
    }

    int st = -1;
    // The value was stored as "s", so this also checks that value names ignore case.
    EXPECT_EQ(reg.GetRegString(HKEY_CURRENT_USER, path, "S", "d", &st), "文字");
    EXPECT_EQ(st, 0);
    EXPECT_EQ(reg.GetRegString(HKEY_CURRENT_USER, path, "n", "d", &st), "d");
    EXPECT_EQ(st, 1);
    EXPECT_EQ(reg.GetRegString(HKEY_CURRENT_USER, missingMiddle, "s", "d", &st), "d");
    EXPECT_EQ(st, 0); // missing reads as found-with-default

    EXPECT_EQ(reg.GetRegDWord(HKEY_CURRENT_USER, path.c_str(), "n", 9, &st), 5u);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(reg.GetRegDWord(HKEY_CURRENT_USER, path.c_str(), "s", 9, &st), 9u);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(reg.GetRegDWord(HKEY_CURRENT_USER, missingMiddle.c_str(), "n", 9, &st), 9u);
    EXPECT_EQ(st, 0);

    std::uint8_t def[1] = {0};
    int size = -1;
    // A value that is found comes back as a new array the caller must delete[], hence the
    // unique_ptr. The calls that fall back return def itself, which is on the stack, so their
    // results are only compared and never owned.
    std::unique_ptr<std::uint8_t[]> bytes(
        reg.GetRegBinary(HKEY_CURRENT_USER, path.c_str(), "b", def, &size, &st));
    ASSERT_NE(bytes.get(), def);
    EXPECT_EQ(st, 0);
    ASSERT_EQ(size, 3);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(reg.GetRegBinary(HKEY_CURRENT_USER, path.c_str(), "s", def, &size, &st), def);
    EXPECT_EQ(st, 1);
    // The size goes to 0 with the default, although def holds one byte; it does not describe the
    // default buffer.
    EXPECT_EQ(size, 0);
    // Status and size match those of an empty value, so only the returned pointer tells a missing
    // value from an empty one.
    EXPECT_EQ(reg.GetRegBinary(HKEY_CURRENT_USER, path.c_str(), "missing", def, &size, &st), def);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(size, 0);
    // The size is already 0 from the call before, so without this reset the check below could pass
    // even if nothing were written.
    size = -1;
    std::unique_ptr<std::uint8_t[]> empty(
        reg.GetRegBinary(HKEY_CURRENT_USER, path.c_str(), "e", def, &size, &st));
    EXPECT_NE(empty.get(), def); // an empty value is a buffer of 0 bytes, not the default
    EXPECT_NE(empty.get(), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(st, 0);

    // A null status pointer is tolerated.
    EXPECT_EQ(reg.GetRegString(HKEY_CURRENT_USER, path, "s", "d", nullptr), "文字");
}

TEST_F(RegEditTest, WritersCreateThePathOrReportFailure)
{
    // The zero at the end must be stored too: the binary length comes from the size argument, not
    // from a terminator.
    const std::uint8_t data[2] = {0xAB, 0};
    int st = -1;
    // None of the three key levels exists yet, so the writer has to create them all.
    reg.WriteRegString(HKEY_CURRENT_USER, "New\\Three\\Keys", "見積名", "工事ABC", &st);
    EXPECT_EQ(st, 0);
    auto value = store.queryValue(RegKey(RegRoot::CurrentUser, "New\\Three\\Keys"), "見積名");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->data.size(), std::string("工事ABC").size()); // no terminating NUL
    EXPECT_TRUE(store.keyExists(RegKey(RegRoot::CurrentUser, "New\\Three")));
    // The lookup uses other letter case than the write, while the returned name keeps the case it
    // was created with.
    EXPECT_EQ(store.subKeyNames(RegKey(RegRoot::CurrentUser, "new\\three")),
              std::vector<std::string>{"Keys"});

    st = -1;
    reg.WriteRegDWord(HKEY_LOCAL_MACHINE, "Software\\工事", "番号", 0xFFFFFFFFu, &st);
    EXPECT_EQ(st, 0);
    // The default of 0 differs from the stored maximum, so a fallback cannot pass for a successful
    // read.
    EXPECT_EQ(reg.GetRegDWord(HKEY_LOCAL_MACHINE, "software\\工事", "番号", 0, &st), 0xFFFFFFFFu);
    st = -1;
    reg.WriteRegBinary(HKEY_CURRENT_USER, path, "bin", data, 2, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(store.queryValue(RegKey(RegRoot::CurrentUser, path), "bin")->data.size(), 2u);

    // Roots that cannot be opened for writing report 2 and get nothing.
    for (HKEY root : {HKEY(HKEY_CLASSES_ROOT), HKEY(HKEY_USERS), HKEY(HKEY_CURRENT_CONFIG)}) {
        st = -1;
        reg.WriteRegString(root, "A\\B", "v", "x", &st);
        EXPECT_EQ(st, 2);
        st = -1;
        reg.WriteRegDWord(root, "A\\B", "v", 1, &st);
        EXPECT_EQ(st, 2);
        st = -1;
        reg.WriteRegBinary(root, "A\\B", "v", data, 2, &st);
        EXPECT_EQ(st, 2);
        // Status 3 confirms that the refused writes left no value behind.
        EXPECT_EQ(reg.FindRegString(root, "A\\B", "v"), 3);
    }
    st = -1;
    // A null buffer with a nonzero size is refused with the same status as a root that cannot be
    // opened.
    reg.WriteRegBinary(HKEY_CURRENT_USER, path, "bad", nullptr, 4, &st);
    EXPECT_EQ(st, 2);
}

TEST_F(RegEditTest, RegCopyCopiesTheTree)
{
    const RegKey src(RegRoot::CurrentUser, "Src");
    ASSERT_TRUE(store.setString(src, "top", "t"));
    // Writing two levels down also creates the key between them, which the copy must then walk
    // through.
    ASSERT_TRUE(store.setDword(src.subKey("子\\孫"), "deep", 42));
    ASSERT_TRUE(store.setValue(src.subKey("子"), "bin", REG_BINARY, std::vector<std::uint8_t>(300, 0x5A)));
    // Type 2 is none of the string, dword and binary types the copy carries over.
    ASSERT_TRUE(store.setValue(src.subKey("子"), "expand", 2, std::vector<std::uint8_t>{'x'}));
    // The target starts with one name that the source also has and one that it lacks: the copy
    // overwrites "top" and leaves "keep", so it merges and does not replace the key.
    ASSERT_TRUE(store.setString(RegKey(RegRoot::LocalMachine, "Dst"), "top", "old"));
    ASSERT_TRUE(store.setString(RegKey(RegRoot::LocalMachine, "Dst"), "keep", "k"));

    // The contents of Src land directly in Dst, with no Src key created below it.
    EXPECT_EQ(reg.RegCopy(HKEY_CURRENT_USER, "Src", HKEY_LOCAL_MACHINE, "Dst"), 0);
    const RegKey dst(RegRoot::LocalMachine, "Dst");
    int st = -1;
    EXPECT_EQ(reg.GetRegString(HKEY_LOCAL_MACHINE, "Dst", "top", "", &st), "t");
    EXPECT_EQ(reg.GetRegString(HKEY_LOCAL_MACHINE, "Dst", "keep", "", &st), "k");
    EXPECT_EQ(reg.GetRegDWord(HKEY_LOCAL_MACHINE, "Dst\\子\\孫", "deep", 0, &st), 42u);
    EXPECT_EQ(store.queryValue(dst.subKey("子"), "bin")->data.size(), 300u); // longer than 100 bytes too
    EXPECT_FALSE(store.queryValue(dst.subKey("子"), "expand"));              // other types are skipped

    // A missing source copies nothing; a copy into its own subtree ends.
    EXPECT_EQ(reg.RegCopy(HKEY_CURRENT_USER, "Nothing", HKEY_CURRENT_USER, "Else"), 0);
    EXPECT_FALSE(store.keyExists(RegKey(RegRoot::CurrentUser, "Else")));
    EXPECT_EQ(reg.RegCopy(HKEY_CURRENT_USER, "Src", HKEY_CURRENT_USER, "Src\\子"), 0);
    // "top" existed only in Src itself before this copy, so finding it here shows that the copy
    // took place.
    EXPECT_EQ(reg.GetRegString(HKEY_CURRENT_USER, "Src\\子", "top", "", &st), "t");
}

TEST(RegEditDefaultStore, WorksOnTheUsersProfile)
{
    CRegEdit reg;
    int st = -1;
    // Expects a profile where Init is absent or 0, since a missing value reads as the default with
    // status 0. The write below leaves it at 1.
    EXPECT_EQ(reg.GetRegDWord(HKEY_CURRENT_USER, "Software\\Norvane\\Qvx5L\\SYSTEMDATA", "Init", 0, &st), 0u);
    EXPECT_EQ(st, 0);
    reg.WriteRegDWord(HKEY_CURRENT_USER, "Software\\Norvane\\Qvx5L\\SYSTEMDATA", "Init", 1, &st);
    EXPECT_EQ(st, 0);

    // A separate store object reads the value back through Profile, whose two names and section
    // must lead to the same key as the literal path above.
    RegistryStore store;
    platform::Profile profile(store, "Norvane", "Qvx5L");
    EXPECT_EQ(profile.GetProfileInt("SYSTEMDATA", "Init", 0), 1);
}

} // namespace
