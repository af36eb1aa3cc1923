// CFileEx: path parts, joins, entry search with wildcards and attribute masks, free space.
#include "cfgkit/FileEx.h"

#include "testsupport/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// Runs CFileEx against tables of inputs and expected results, so a new case is usually one more
// row. The path and join tests work on strings alone, while the entry search and free space tests
// use a temporary directory created for that test. The constant is the result GetDiskFree gives
// when it cannot answer, and the last test compares against it.
constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

TEST(FileEx, PathParts)
{
    const struct
    {
        const char* path;
        // 1 is the folder with its final slash, 2 the name with extension, 3 the name without it,
        // 4 the extension with its dot; 0 and 5 give an empty string. Only the last dot after the
        // last slash counts: "/a.b/c" has no extension, and "b.tar.gz" splits into "b.tar" and
        // ".gz".
        int part;
        const char* expected;
    } cases[] = {
        {"/data/est/a.qv1", 1, "/data/est/"},
        {"/data/est/a.qv1", 2, "a.qv1"},
        {"/data/est/a.qv1", 3, "a"},
        {"/data/est/a.qv1", 4, ".qv1"},
        {"/data/est/a.qv1", 0, ""},
        {"/data/est/a.qv1", 5, ""},
        {"/a/b", 4, ""},
        {"/a.b/c.d", 4, ".d"},
        {"/a.b/c.d", 3, "c"},
        {"/a.b/c", 4, ""},
        {"a.qv1", 1, ""},
        {"/a/b.tar.gz", 3, "b.tar"},
        {"/見積/工事.QVL", 4, ".QVL"},
        {"/見積/工事.QVL", 1, "/見積/"},
        {"/data/", 2, ""},
    };
    CFileEx fx;
    for (const auto& c : cases)
        EXPECT_EQ(fx.PathFnameEdit(c.path, c.part), c.expected) << c.path << " part " << c.part;
    EXPECT_EQ(fx.PathRemoveFname("/x/y.z"), "/x/");
    EXPECT_EQ(fx.PathGetFnameExt("/x/y.z"), "y.z");
    EXPECT_EQ(fx.PathGetFname("/x/Koumoku.mdb"), "Koumoku");
    EXPECT_EQ(fx.PathGetExt("/x/y.z"), ".z");
}

TEST(FileEx, JoinsAndExtensions)
{
    CFileEx fx;
    const struct
    {
        const char* path;
        // The new extension may come with or without its dot, and an empty one removes the old
        // extension together with the dot.
        const char* ext;
        const char* expected;
    } replaced[] = {
        {"/a/b.tmp", "bak", "/a/b.bak"}, {"/a/b.tmp", ".bak", "/a/b.bak"},
        {"/a/b.tmp", "", "/a/b"},        {"/a.b/c", "x", "/a.b/c.x"},
        {"b", "qvl", "b.qvl"},
    };
    for (const auto& c : replaced)
        EXPECT_EQ(fx.PathReplaceExt(c.path, c.ext), c.expected) << c.path;
    const struct
    {
        const char* folder;
        const char* name;
        const char* expected;
    } joined[] = {
        {"", "x", ""},
        {"/", "x", "/x"},
        {"/d", "x", "/d/x"},
        {"/d/", "x", "/d/x"},
        {"/見積", "書.QV1", "/見積/書.QV1"},
    };
    // A slash is added only where the folder lacks one, and an empty folder gives an empty result,
    // not the bare name.
    for (const auto& c : joined)
        EXPECT_EQ(fx.SetPathFname(c.folder, c.name), c.expected) << c.folder;

    EXPECT_EQ(fx.EditENMarke("no backslash"), "no backslash");
    // As characters this is four backslashes, "srv", two backslashes, "share"; each run shrinks to
    // a single backslash.
    EXPECT_EQ(fx.EditENMarke("\\\\\\\\srv\\\\share"), "\\srv\\share");
    // In CP932 the second byte of 表 is itself a backslash code, so this catches a byte-wise
    // collapse that would damage the character.
    EXPECT_EQ(fx.EditENMarke("表\\\\示"), "表\\示");
}

TEST(FileEx, FindFileChk)
{
    testsupport::TempDir dir;
    const std::string root = dir.path().string() + "/";
    std::filesystem::create_directories(root + "sub.d");
    std::filesystem::create_directories(root + "files");
    // The file sizes 5, 1 and 0 tell which entry a wildcard search found.
    std::ofstream(root + "a.qv1") << "12345";
    std::ofstream(root + "見積.QV1") << "x";
    std::ofstream(root + "files/only.txt") << "";

    const struct
    {
        std::string path;
        std::uint32_t mask;
        int found;
        long size;
    } cases[] = {
        {root + "missing.qv1", 0, 0, -7},
        {root + "a.qv1", 0, 1, 5},
        {root + "a.qv1", 0xFFFFFFFFu, 1, 5},
        {root + "a.qv1", FILE_ATTRIBUTE_DIRECTORY, 0, -7},
        {root + "sub.d", FILE_ATTRIBUTE_DIRECTORY, 1, 0},
        {root + "*.qv1", 0, 1, 5},
        {root + "?.qv1", 0, 1, 5},
        {root + "??.qv1", 0, 0, -7},
        {root + "??.QV1", 0, 1, 1}, // '?' is one character, also a double-byte one
        {root + "*", FILE_ATTRIBUTE_DIRECTORY, 1, 0},
        {root + "*.qv1", FILE_ATTRIBUTE_DIRECTORY, 0, -7},
        {root + "files/*", FILE_ATTRIBUTE_DIRECTORY, 0, -7}, // "." and ".." never match
        {root + "files/*", FILE_ATTRIBUTE_ARCHIVE, 1, 0},
        {root + "nofolder/*", 0, 0, -7},
        {"", 0, 0, -7},
    };
    CFileEx fx;
    for (const auto& c : cases) {
        // A search that finds nothing must leave size alone, so -7 has to survive it; 0 would look
        // like an empty file or a folder.
        long size = -7;
        EXPECT_EQ(fx.FindFileChk(c.path, c.mask, &size), c.found) << c.path;
        EXPECT_EQ(size, c.size) << c.path;
        EXPECT_EQ(fx.FindFileChk(c.path, c.mask, nullptr), c.found) << c.path;
    }
}

TEST(FileEx, GetDiskFree)
{
    testsupport::TempDir dir;
    CFileEx fx;
    // The char overload takes a drive letter, so a digit or NUL gives the failure value.
    EXPECT_EQ(fx.GetDiskFree('1'), kAllBits);
    EXPECT_EQ(fx.GetDiskFree('\0'), kAllBits);
    EXPECT_NE(fx.GetDiskFree('C'), kAllBits);
    // The failure value is also greater than 0, so this check needs the next one beside it.
    EXPECT_GT(fx.GetDiskFree(dir.path().string()), 0u);
    EXPECT_NE(fx.GetDiskFree(dir.path().string()), kAllBits);
    EXPECT_EQ(fx.GetDiskFree(dir.path().string() + "/missing/folder"), kAllBits);
    EXPECT_EQ(fx.GetDiskFree(std::string()), kAllBits);
}

} // namespace
