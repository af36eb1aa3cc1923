// Private folders: made 0700, tightened, and refused when another user owns them, a link stands in
// for them, or (in a shared place) others could have written into them.
#include "platform/files/PrivateFolder.h"

#include "testsupport/FileModes.h"
#include "testsupport/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::files::LooseFolder;
using platform::files::makePrivateFile;
using platform::files::makePrivateFolder;

namespace {

// A folder owned by another user: made and handed over when the tests run as root, else one that
// root owns.
fs::path foreignFolder(const testsupport::TempDir& dir)
{
    if (::geteuid() != 0)
        return "/";
    const fs::path folder = dir.file("foreign");
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    return folder;
}

TEST(PrivateFolder, MakesMissingFoldersPrivateAndTightensOurOwn)
{
    testsupport::TempDir dir;
    const fs::path nested = dir.file("a") / "b" / "c";
    ASSERT_TRUE(makePrivateFolder(nested));
    for (const fs::path& p : {dir.file("a"), dir.file("a") / "b", nested})
        EXPECT_EQ(testsupport::ModeOf(p), testsupport::FileMode{0700}) << p;

    const fs::path loose = dir.file("loose");
    fs::create_directory(loose);
    ::chmod(loose.c_str(), 0755);
    ASSERT_TRUE(makePrivateFolder(loose));
    EXPECT_EQ(testsupport::ModeOf(loose), testsupport::FileMode{0700});

    // Writable by others: tightened in the home folder, refused in a shared place.
    const fs::path open = dir.file("open");
    fs::create_directory(open);
    ::chmod(open.c_str(), 0777);
    EXPECT_FALSE(makePrivateFolder(open, LooseFolder::RefuseIfOthersWrote));
    EXPECT_EQ(testsupport::ModeOf(open), testsupport::FileMode{0777});
    EXPECT_TRUE(makePrivateFolder(open, LooseFolder::Tighten));
    EXPECT_EQ(testsupport::ModeOf(open), testsupport::FileMode{0700});
}

TEST(PrivateFolder, RefusesFoldersOfOthersLinksAndFiles)
{
    testsupport::TempDir dir;
    const fs::path foreign = foreignFolder(dir);
    const testsupport::FileMode before = testsupport::ModeOf(foreign);
    EXPECT_FALSE(makePrivateFolder(foreign));
    EXPECT_FALSE(makePrivateFolder(foreign, LooseFolder::RefuseIfOthersWrote));
    EXPECT_EQ(testsupport::ModeOf(foreign), before);

    const fs::path target = dir.file("target");
    fs::create_directory(target);
    fs::create_directory_symlink(target, dir.file("link"));
    EXPECT_FALSE(makePrivateFolder(dir.file("link")));

    std::ofstream(dir.file("file")) << "x";
    EXPECT_FALSE(makePrivateFolder(dir.file("file")));
    EXPECT_FALSE(makePrivateFolder({}));
}

TEST(PrivateFolder, MakesFilesPrivate)
{
    testsupport::TempDir dir;
    const fs::path file = dir.file("secret.db");
    std::ofstream(file) << "x";
    ::chmod(file.c_str(), 0644);
    EXPECT_TRUE(makePrivateFile(file));
    EXPECT_EQ(testsupport::ModeOf(file), testsupport::FileMode{0600});

    fs::create_symlink(file, dir.file("link.db"));
    ::chmod(file.c_str(), 0644);
    EXPECT_FALSE(makePrivateFile(dir.file("link.db")));
    EXPECT_EQ(testsupport::ModeOf(file), testsupport::FileMode{0644});
    EXPECT_FALSE(makePrivateFile(dir.file("missing.db")));
}

// What an older version left in the work folder: its files readable by others become the user's
// alone; a link and a subfolder stay as they are.
TEST(PrivateFolder, MakesTheFilesOfAFolderPrivate)
{
    testsupport::TempDir dir;
    for (const char* name : {"a.QV1", "RestData.mdb", "b.QV1"})
        std::ofstream(dir.file(name)) << "x";
    ::chmod(dir.file("a.QV1").c_str(), 0644);
    ::chmod(dir.file("RestData.mdb").c_str(), 0664);
    ::chmod(dir.file("b.QV1").c_str(), 0600);
    fs::create_directory(dir.file("sub"));
    ::chmod(dir.file("sub").c_str(), 0755);
    fs::create_symlink(dir.file("a.QV1"), dir.file("link.QV1"));
    EXPECT_EQ(platform::files::makeFilesPrivate(dir.path()), 2);
    for (const char* name : {"a.QV1", "RestData.mdb", "b.QV1"})
        EXPECT_EQ(testsupport::ModeOf(dir.file(name)), testsupport::FileMode{0600}) << name;
    EXPECT_EQ(testsupport::ModeOf(dir.file("sub")), testsupport::FileMode{0755});

    EXPECT_FALSE(platform::files::isPrivateFolder(dir.file("sub")));
    ::chmod(dir.file("sub").c_str(), 0700);
    EXPECT_TRUE(platform::files::isPrivateFolder(dir.file("sub")));
    EXPECT_FALSE(platform::files::isPrivateFolder(dir.file("a.QV1")));
    EXPECT_FALSE(platform::files::isPrivateFolder(dir.file("missing")));
}

// A base folder of the XDG layout that a new account lacks is made for the user alone, with every
// missing folder above it; the folders below it get the usual mode; existing folders are left as they
// are.
TEST(UserFolders, TheMissingBaseFolderIsMadeForTheUserAloneAndTheRestAsUsual)
{
    testsupport::TempDir dir;
    const mode_t before = ::umask(022);
    const fs::path home = dir.file("home");
    fs::create_directory(home);
    ::chmod(home.c_str(), 0755);
    const struct
    {
        const char* base;   // below home; "" for a folder outside any base
        const char* folder; // below home
        std::set<std::string> madePrivate;
    } cases[] = {
        {".local/share", ".local/share/Norvane/Qvx5L", {".local", ".local/share"}},
        {".config/", ".config/fontconfig/conf.d", {".config"}}, // a base spelled with its trailing slash
        {"", "Documents/見積書", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path base = c.base[0] ? home / c.base : dir.file("elsewhere");
        EXPECT_TRUE(platform::files::makeFolderIn(base, home / c.folder));
        for (fs::path p = home / c.folder; p != home; p = p.parent_path()) {
            const std::string relative = fs::relative(p, home).string();
            EXPECT_EQ(testsupport::ModeOf(p), c.madePrivate.count(relative) ? testsupport::FileMode{0700}
                                                                            : testsupport::FileMode{0755})
                << relative;
        }
    }
    EXPECT_EQ(testsupport::ModeOf(home), testsupport::FileMode{0755});
    EXPECT_TRUE(platform::files::makeUserFolders(home / ".local/share/Trash/files"));
    EXPECT_EQ(testsupport::ModeOf(home / ".local/share/Trash"), testsupport::FileMode{0700});
    EXPECT_EQ(testsupport::ModeOf(home / ".local/share/Trash/files"), testsupport::FileMode{0700});
    std::ofstream(dir.file("file")) << "x";
    EXPECT_FALSE(platform::files::makeUserFolders(dir.file("file/below")));
    EXPECT_FALSE(platform::files::makeFolderIn(dir.file("file"), dir.file("file/below")));
    ::umask(before);
}

} // namespace
