// The registry store: typed values, registry-style names, trees, transactions, several processes.
#include "platform/registry/RegistryStore.h"

#include "platform/registry/RegName.h"
#include "testsupport/FileModes.h"
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::RegistryStore;
using platform::RegKey;
using platform::RegRoot;

namespace {

// These tests drive RegistryStore against real SQLite files, reading back through the same store,
// a newly built one or one used after another process has written. Where the interface cannot show
// an effect, they look at the file's mode, bytes and time stamp directly. The tests that fork
// report from the child through its exit status, because a failed expectation there would not
// reach the parent's results. The helper here turns text into the byte vector that queryValue
// returns, without a terminating NUL.
std::vector<std::uint8_t> bytes(std::string_view s)
{
    return {s.begin(), s.end()};
}

TEST(RegistryStore, DefaultFolderFollowsXdgConfigHome)
{
    // The test environment must set this variable, since a std::string cannot be built from a null
    // pointer. It must also be absolute, or the default folder falls back to ~/.config.
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RegistryStore::defaultFolder(), std::filesystem::path(config) / "Norvane");
    RegistryStore store;
    ASSERT_TRUE(store.setDword(RegKey(RegRoot::CurrentUser, "Software\\X"), "v", 1));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(config) / "Norvane" / "registry-hkcu.db"));
}

TEST(RegistryStore, OnlyItsOwnerCanReadTheStore)
{
    // The profile holds the start-up password's hash and the protected PDF passwords.
    testsupport::TempDir dir;
    // The Norvane folder is left for the store to create, so the 0700 checked below is the store's
    // doing.
    const std::filesystem::path folder = dir.file("config") / "Norvane";
    const std::filesystem::path hkcu = folder / "registry-hkcu.db";
    {
        RegistryStore store(folder);
        RegistryStore::Transaction transaction(store, RegRoot::CurrentUser);
        ASSERT_TRUE(store.setString(RegKey(RegRoot::CurrentUser, "Software\\X"), "hash", "secret"));
        // SQLite keeps its rollback journal beside the database while a write transaction is open,
        // so the mode has to be checked before the commit.
        EXPECT_EQ(testsupport::ModeOf(hkcu.string() + "-journal"), testsupport::FileMode{0600});
        ASSERT_TRUE(transaction.commit());
    }
    EXPECT_EQ(testsupport::ModeOf(folder), testsupport::FileMode{0700});
    EXPECT_EQ(testsupport::ModeOf(hkcu), testsupport::FileMode{0600});

    // A store made by an older version is tightened when it is opened.
    ::chmod(folder.c_str(), 0755);
    ::chmod(hkcu.c_str(), 0644);
    RegistryStore again(folder);
    // Asking for availability is the first use of the root. That opens the file and tightens the
    // modes; constructing the store does not.
    EXPECT_TRUE(again.isAvailable(RegRoot::CurrentUser));
    EXPECT_EQ(testsupport::ModeOf(folder), testsupport::FileMode{0700});
    EXPECT_EQ(testsupport::ModeOf(hkcu), testsupport::FileMode{0600});
}

TEST(RegistryStore, ValuesKeepTypeAndBytesAndSurviveReopen)
{
    testsupport::TempDir dir;
    const RegKey key(RegRoot::CurrentUser, "Software\\Norvane\\Qvx5L\\SYSTEMDATA");
    // Zeros at both ends would be lost if the bytes were ever handled as a C string.
    const std::vector<std::uint8_t> blob{0, 1, 0xFF, 0x7F, 0};
    {
        RegistryStore store(dir.path());
        ASSERT_TRUE(store.setString(key, "Text", "見積書 C:\\data"));
        ASSERT_TRUE(store.setDword(key, "Num", 0xDEADBEEF));
        ASSERT_TRUE(store.setValue(key, "Blob", platform::kRegBinary, blob));
        ASSERT_TRUE(store.setValue(key, "Expand", 2, bytes("%PATH%")));
        ASSERT_TRUE(store.setValue(key, "Empty", platform::kRegBinary, {}));
        ASSERT_TRUE(store.setValue(RegKey(RegRoot::LocalMachine, "Software\\A"), "m", 7, blob));
    }
    // The first store went out of scope above, so these values have to come from the files.
    RegistryStore store(dir.path());
    auto text = store.queryValue(key, "Text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->type, platform::kRegSz);
    EXPECT_EQ(text->data, bytes("見積書 C:\\data")); // no terminating NUL
    auto num = store.queryValue(key, "Num");
    ASSERT_TRUE(num);
    EXPECT_EQ(num->type, platform::kRegDword);
    // 0xDEADBEEF is stored lowest byte first: EF, BE, AD, DE.
    EXPECT_EQ(num->data, (std::vector<std::uint8_t>{0xEF, 0xBE, 0xAD, 0xDE}));
    EXPECT_EQ(store.queryValue(key, "Blob")->data, blob);
    EXPECT_EQ(store.queryValue(key, "Expand")->type, 2u);
    // A value of zero bytes still exists: the optional is set and its data is empty, whereas a
    // missing value gives no optional at all.
    auto empty = store.queryValue(key, "Empty");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->data.empty());
    EXPECT_EQ(store.queryValue(RegKey(RegRoot::LocalMachine, "Software\\A"), "m")->type, 7u);
    EXPECT_FALSE(store.queryValue(RegKey(RegRoot::CurrentUser, "Software\\A"), "m")); // roots are separate
    // This is the order of creation; sorted names would begin with Blob.
    EXPECT_EQ(store.valueNames(key), (std::vector<std::string>{"Text", "Num", "Blob", "Expand", "Empty"}));

    // Rewriting with another type replaces the value in place.
    ASSERT_TRUE(store.setString(key, "NUM", "x"));
    EXPECT_EQ(store.queryValue(key, "Num")->type, platform::kRegSz);
    // Writing as NUM kept both the second position and the spelling of the first write.
    EXPECT_EQ(store.valueNames(key)[1], "Num");
}

TEST(RegistryStore, AKeysValuesInOneReadAndUnchangedWritesLeaveTheFile)
{
    testsupport::TempDir dir;
    RegistryStore store(dir.path());
    const RegKey key(RegRoot::CurrentUser, "Software\\Norvane\\Qvx5L\\SYSTEMDATA");
    ASSERT_TRUE(store.setString(key, "Text", "見積"));
    ASSERT_TRUE(store.setDword(key, "Num", 7));
    // The result is a plain map keyed by folded names, so lookups in it must use the folded
    // spelling: TEXT, not Text.
    const auto values = store.values(key);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values.at("TEXT").data, bytes("見積")); // by folded name
    EXPECT_EQ(values.at("NUM").type, platform::kRegDword);
    EXPECT_TRUE(store.values(key.subKey("None")).empty());

    const auto file = dir.path() / RegistryStore::fileNameOf(RegRoot::CurrentUser);
    // Time, size and contents are recorded before the repeated writes. The time stamp would also
    // give away a rewrite that left identical bytes.
    const auto before = std::filesystem::last_write_time(file);
    const auto size = std::filesystem::file_size(file);
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytesBefore((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name differs in case, but it folds to the same value with the same type and bytes, so
    // nothing may be written.
    ASSERT_TRUE(store.setDword(key, "num", 7));
    ASSERT_TRUE(store.setString(key, "TEXT", "見積"));
    std::ifstream again(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
              bytesBefore);
    EXPECT_EQ(std::filesystem::file_size(file), size);
    EXPECT_EQ(std::filesystem::last_write_time(file), before);
    // The same bytes as another type are a change.
    ASSERT_TRUE(store.setValue(key, "Num", platform::kRegBinary, std::vector<std::uint8_t>{7, 0, 0, 0}));
    // The bytes 7, 0, 0, 0 are exactly what setDword stored for 7, so the type alone makes this a
    // change.
    EXPECT_EQ(store.queryValue(key, "Num")->type, platform::kRegBinary);
}

TEST(RegistryStore, NamesCompareAsTheRegistryDoes)
{
    testsupport::TempDir dir;
    RegistryStore store(dir.path());
    ASSERT_TRUE(store.setDword(RegKey(RegRoot::CurrentUser, "Software\\MixedCase\\ｄａｔａ"), "Ωmega", 1));
    // Each row looks for the one value written above; found says whether path and name together
    // should reach it.
    struct Case
    {
        const char* path;
        const char* name;
        bool found;
    } cases[] = {
        {"SOFTWARE\\mixedcase\\ＤＡＴＡ", "ωMEGA", true},       // ASCII, full-width Latin and Greek fold
        {"\\Software\\\\MixedCase\\ｄａｔａ\\", "Ωmega", true}, // empty components name the key itself
        {"Software\\MixedCase\\data", "Ωmega", false},          // full-width is not half-width
        {"Software\\MixedCase", "Ωmega", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store.queryValue(RegKey(RegRoot::CurrentUser, c.path), c.name).has_value(), c.found)
            << c.path;
    // The key is looked up in lower case, but the subkey comes back in the spelling it was created
    // with.
    EXPECT_EQ(store.subKeyNames(RegKey(RegRoot::CurrentUser, "software")),
              std::vector<std::string>{"MixedCase"});

    // Japanese names and characters that other stores treat as separators or syntax are plain names.
    const RegKey odd(RegRoot::CurrentUser, "Software\\見積/設定.ini\\a'b\"c;DROP TABLE RegKeys;--");
    // The names cover a backslash, a slash, the empty default name, format specifiers, SQL quotes,
    // and a hiragana and katakana pair of the same sound.
    const char* names[] = {"ColSet\\背景_色", "a/b.c", "", "%s %d", "'\"", "ぁ", "ァ"};
    for (const char* n : names)
        ASSERT_TRUE(store.setString(odd, n, n)) << n;
    // Reading starts after the last write. If two names were taken for one, the later write would
    // have replaced the earlier bytes and the comparison would fail.
    for (const char* n : names) {
        auto v = store.queryValue(odd, n);
        ASSERT_TRUE(v) << n;
        EXPECT_EQ(v->data, bytes(n));
    }
    EXPECT_EQ(store.valueNames(odd).size(), std::size(names)); // hiragana and katakana stay distinct
    EXPECT_EQ(store.subKeyNames(RegKey(RegRoot::CurrentUser, "Software\\見積/設定.ini")),
              std::vector<std::string>{"a'b\"c;DROP TABLE RegKeys;--"});
}

TEST(RegistryStore, FoldCoversTheCaseInsensitiveLettersOnly)
{
    EXPECT_EQ(platform::foldRegName("abcXYZ"), "ABCXYZ");
    EXPECT_EQ(platform::foldRegName("ａｚ"), "ＡＺ");
    // The final sigma folds to the ordinary capital sigma, and the small Roman numeral one to its
    // capital.
    EXPECT_EQ(platform::foldRegName("αςжёⅰ"), "ΑΣЖЁⅠ");
    EXPECT_EQ(platform::foldRegName("漢字かなｶﾅ"), "漢字かなｶﾅ");
    // 0xFF can start no UTF-8 sequence, and E3 81 is a three-byte sequence cut off one byte early.
    EXPECT_EQ(platform::foldRegName("\xff\xe3\x81"), "\xff\xe3\x81"); // invalid UTF-8 kept
}

TEST(RegistryStore, DeleteValuesAndTrees)
{
    testsupport::TempDir dir;
    RegistryStore store(dir.path());
    const RegKey a(RegRoot::CurrentUser, "Software\\A");
    // The subkey argument may be a path, so this one write creates A, B and C.
    ASSERT_TRUE(store.setDword(a.subKey("B\\C"), "deep", 1));
    ASSERT_TRUE(store.setDword(a, "top", 1));
    ASSERT_TRUE(store.setDword(RegKey(RegRoot::CurrentUser, "Software\\AB"), "sibling", 1));

    EXPECT_TRUE(store.deleteValue(a, "TOP"));
    EXPECT_FALSE(store.deleteValue(a, "top"));
    EXPECT_FALSE(store.queryValue(a, "top"));

    // Deleting B must take C with it, but leave the parent A in place.
    EXPECT_TRUE(store.deleteTree(a.subKey("b")));
    EXPECT_TRUE(store.keyExists(a));
    EXPECT_FALSE(store.keyExists(a.subKey("B\\C")));
    EXPECT_FALSE(store.deleteTree(a.subKey("B")));
    // A key created again under the same name starts empty.
    ASSERT_TRUE(store.createKey(a.subKey("B\\C")));
    // Values of the deleted key must be gone from the file, not merely out of reach, or the new
    // key of the same name could show them again.
    EXPECT_FALSE(store.queryValue(a.subKey("B\\C"), "deep"));
    // AB starts with the same letters as A, so this catches a delete that matches paths by bare
    // prefix.
    EXPECT_TRUE(store.queryValue(RegKey(RegRoot::CurrentUser, "Software\\AB"), "sibling"));

    // The root converts to a key with an empty path, which means everything below the root goes.
    EXPECT_TRUE(store.deleteTree(RegRoot::CurrentUser));
    EXPECT_TRUE(store.subKeyNames(RegRoot::CurrentUser).empty());
}

TEST(RegistryStore, UnbackedRootsFindNothingAndRefuseWrites)
{
    testsupport::TempDir dir;
    RegistryStore store(dir.path());
    for (RegRoot root : {RegRoot::ClassesRoot, RegRoot::Users, RegRoot::PerformanceData,
                         RegRoot::CurrentConfig, RegRoot::DynData}) {
        EXPECT_FALSE(store.isAvailable(root));
        EXPECT_FALSE(store.setDword(RegKey(root, "A"), "v", 1));
        EXPECT_FALSE(store.createKey(RegKey(root, "A")));
        EXPECT_FALSE(store.queryValue(RegKey(root, "A"), "v"));
        // Without a database the transaction holds a null pointer, and isActive reports exactly
        // that.
        EXPECT_FALSE(RegistryStore::Transaction(store, root).isActive());
    }
    EXPECT_TRUE(store.isAvailable(RegRoot::CurrentUser));
    EXPECT_TRUE(store.isAvailable(RegRoot::LocalMachine));
}

TEST(RegistryStore, UnreadableFileMakesTheRootUnavailable)
{
    testsupport::TempDir dir;
    {
        // The bad file has to be in place before the store first uses the root, because a missing
        // file would simply be created.
        std::FILE* f = std::fopen((dir.path() / "registry-hklm.db").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a database, but a text file of some length to be sure", f);
        std::fclose(f);
    }
    RegistryStore store(dir.path());
    EXPECT_FALSE(store.isAvailable(RegRoot::LocalMachine));
    EXPECT_FALSE(store.setDword(RegKey(RegRoot::LocalMachine, "A"), "v", 1));
    // Each root has its own file, so the broken one must not affect the current user's root.
    EXPECT_TRUE(store.setDword(RegKey(RegRoot::CurrentUser, "A"), "v", 1));
}

TEST(RegistryStore, TransactionsCommitOrRollBackTogether)
{
    testsupport::TempDir dir;
    RegistryStore store(dir.path());
    const RegKey key(RegRoot::CurrentUser, "Software\\T");
    {
        RegistryStore::Transaction t(store, RegRoot::CurrentUser);
        ASSERT_TRUE(t.isActive());
        ASSERT_TRUE(store.setDword(key, "a", 1));
        ASSERT_TRUE(store.setDword(key.subKey("Sub"), "b", 2));
    } // not committed
    // The rollback undoes the creation of the key path as well as the values in it.
    EXPECT_FALSE(store.keyExists(key));
    {
        RegistryStore::Transaction outer(store, RegRoot::CurrentUser);
        ASSERT_TRUE(store.setDword(key, "a", 1));
        {
            // Ending the inner transaction without a commit must undo b, yet leave the outer one
            // open with a still pending.
            RegistryStore::Transaction inner(store, RegRoot::CurrentUser);
            ASSERT_TRUE(store.setDword(key, "b", 2));
        } // only the inner write is undone
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_TRUE(store.queryValue(key, "a"));
    EXPECT_FALSE(store.queryValue(key, "b"));
}

// Each child process writes its own values, one transaction each, interleaved with the other child.
TEST(RegistryStore, AStoreOpenedWhileAnotherProcessWritesWaitsAndStaysWritable)
{
    testsupport::TempDir dir;
    const RegKey key(RegRoot::CurrentUser, "Software\\Norvane\\Qvx5L\\SYSTEMDATA");
    // The file must exist first, because the child opens it without the flag that would create it.
    // The temporary store is gone before the fork, since a SQLite connection must not be carried
    // into a child process.
    ASSERT_TRUE(RegistryStore(dir.path()).setDword(key, "made", 1));
    // The pipe tells the parent when the child holds the lock; without it the parent might open
    // the file too early and test nothing.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // Another instance in the middle of a long write: the file is locked past the usual 5 s.
        sqlite3* db = nullptr;
        sqlite3_open_v2((dir.path() / "registry-hkcu.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // An exclusive transaction keeps other connections from writing, and outside WAL mode from
        // reading too, so even opening the store meets the lock.
        const bool locked = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        const char byte = locked ? 1 : 0;
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(2);
        ::sleep(7);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ::_exit(locked ? 0 : 1);
    }
    char byte = 0;
    // Blocks until the child has tried to take the lock; a byte of 0 means it failed and the test
    // cannot go on.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    RegistryStore store(dir.path());
    // This first use opens the file while it is locked. It must wait for the child's commit and
    // succeed, not mark the root unavailable.
    EXPECT_TRUE(store.setDword(key, "after", 2));
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A new store confirms that the late write reached the file.
    EXPECT_TRUE(RegistryStore(dir.path()).queryValue(key, "after"));
}

TEST(RegistryStore, TwoProcessesWritingAtOnceLoseNothing)
{
    testsupport::TempDir dir;
    constexpr int kValues = 150;
    pid_t children[2];
    // The parent opens no store until both children have ended, so no SQLite connection crosses a
    // fork.
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            int failures = 0;
            {
                // The inner block destroys the store before _exit, which runs no destructors.
                RegistryStore store(dir.path());
                const RegKey key(RegRoot::CurrentUser, "Software\\Norvane\\Qvx5L\\SYSTEMDATA");
                for (int i = 0; i < kValues; ++i) {
                    if (!store.setDword(key, "p" + std::to_string(c) + "_" + std::to_string(i), i))
                        ++failures;
                    // Both children keep overwriting this one value, so they compete for the same
                    // row as well as for the file.
                    if (!store.setDword(key, "shared", static_cast<std::uint32_t>(c)))
                        ++failures;
                }
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    RegistryStore store(dir.path());
    const RegKey key(RegRoot::CurrentUser, "Software\\Norvane\\Qvx5L\\SYSTEMDATA");
    // Each child adds 150 names of its own and both use the one shared name: 2 * 150 + 1 = 301.
    EXPECT_EQ(store.valueNames(key).size(), 2u * kValues + 1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kValues; ++i)
            ASSERT_TRUE(store.queryValue(key, "p" + std::to_string(c) + "_" + std::to_string(i)));
}

} // namespace
