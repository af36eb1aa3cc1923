// The launchers as the desktop runs them, with a fake qvx5 and a fake xdg-open that record their
// arguments; the message table; the per-user registration.
#include "launchers/FileTypeRegistration.h"
#include "launchers/ShellMessages.h"
#include "launchers/Spawn.h"
#include "testsupport/TempDir.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A program that writes its arguments, one a line, into the file $QVX_TEST_RECORD.
void writeRecorder(const fs::path& path, int exitStatus = 0)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path)
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$QVX_TEST_RECORD.tmp\"\n"
        << "mv \"$QVX_TEST_RECORD.tmp\" \"$QVX_TEST_RECORD\"\nexit " << exitStatus << "\n";
    fs::permissions(path, fs::perms::owner_all);
}

std::string waitForRecord(const fs::path& record)
{
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return readAll(record);
}

std::map<fs::path, fs::file_time_type> filesBelow(const fs::path& root)
{
    std::map<fs::path, fs::file_time_type> times;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            times[it->path()] = it->last_write_time();
    return times;
}

class LaunchersTest : public ::testing::Test
{
protected:
    LaunchersTest()
    {
        record = dir.file("record");
        ::setenv("QVX_TEST_RECORD", record.c_str(), 1);
        ::setenv("XDG_DATA_DIRS", dir.file("system-share").c_str(), 1); // no system installation
        ::setenv("XDG_CONFIG_DIRS", dir.file("system-xdg").c_str(), 1);
    }

    // The launcher copied into folder (its own folder decides what it starts and opens).
    fs::path install(const char* built, const fs::path& folder)
    {
        fs::create_directories(folder);
        const fs::path copy = folder / fs::path(built).filename();
        fs::copy_file(built, copy, fs::copy_options::overwrite_existing);
        return copy;
    }

    testsupport::TempDir dir;
    fs::path record;
};

TEST_F(LaunchersTest, Qvxm5WStartsQvx5WithAPathWithSpacesAsOneArgument)
{
    const fs::path launcher = install(QVXM5W_EXECUTABLE, dir.file("bin"));
    writeRecorder(dir.file("bin/qvx5"));
    const std::string file = dir.file("my estimates/第 1 期.qv1").string();
    const launchers::SpawnResult r = launchers::Spawn(launcher.string(), {file}, true);
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(waitForRecord(record), file + "\n");
}

TEST_F(LaunchersTest, Qvxm5WRegistersTheFileTypesOnceAndASecondRunChangesNothing)
{
    const fs::path launcher = install(QVXM5W_EXECUTABLE, dir.file("bin"));
    writeRecorder(dir.file("bin/qvx5"));
    const fs::path data = std::getenv("XDG_DATA_HOME");
    const fs::path config = std::getenv("XDG_CONFIG_HOME");

    ASSERT_EQ(launchers::Spawn(launcher.string(), {}, true).exitStatus, 0);
    waitForRecord(record);
    const std::string entry = readAll(data / "applications/qvx5.desktop");
    EXPECT_NE(entry.find("Exec=" + launcher.string() + " %f"), std::string::npos) << entry;
    EXPECT_EQ(readAll(data / "mime/packages/qvx5-mime.xml"),
              readAll(fs::path(QVX_SOURCE_DIR) / "res/desktop/qvx5-mime.xml"));
    EXPECT_TRUE(fs::exists(data / "icons/hicolor/scalable/mimetypes/application-x-qvx5-estimate.svg"));
    const std::string defaults = readAll(config / "mimeapps.list");
    EXPECT_NE(defaults.find("application/x-qvx5-estimate=qvx5.desktop;"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("application/x-qvx5-master=qvx5.desktop;"), std::string::npos) << defaults;

    const auto before = filesBelow(data);
    const auto configBefore = filesBelow(config);
    fs::remove(record);
    ASSERT_EQ(launchers::Spawn(launcher.string(), {}, true).exitStatus, 0);
    waitForRecord(record);
    EXPECT_EQ(filesBelow(data), before);
    EXPECT_EQ(filesBelow(config), configBefore);
}

TEST_F(LaunchersTest, AnExistingDefaultIsKeptAndTheSystemFilesMeanNoUserCopies)
{
    launchers::DesktopFolders folders;
    folders.dataHome = dir.file("data");
    folders.configHome = dir.file("config");
    folders.dataDirs = {dir.file("usr/share")};
    fs::create_directories(folders.configHome);
    std::ofstream(folders.configHome / "mimeapps.list")
        << "[Added Associations]\nx/y=z.desktop;\n[Default "
           "Applications]\napplication/x-qvx5-master=other.desktop;\n";
    fs::create_directories(dir.file("usr/share/applications"));
    fs::create_directories(dir.file("usr/share/mime/packages"));
    std::ofstream(dir.file("usr/share/applications/qvx5.desktop")) << "x";
    std::ofstream(dir.file("usr/share/mime/packages/qvx5-mime.xml")) << "x";

    const launchers::RegistrationResult r = launchers::RegisterFileTypes(folders, "/opt/q/bin/Qvxm5W");
    EXPECT_TRUE(r.systemInstalled);
    EXPECT_FALSE(fs::exists(folders.dataHome / "applications/qvx5.desktop"));
    EXPECT_EQ(r.defaultsSet, std::vector<std::string>{"application/x-qvx5-estimate"});
    EXPECT_EQ(readAll(folders.configHome / "mimeapps.list"),
              "[Added Associations]\nx/y=z.desktop;\n[Default Applications]\n"
              "application/x-qvx5-estimate=qvx5.desktop;\napplication/x-qvx5-master=other.desktop;\n");
}

TEST_F(LaunchersTest, TheUserEntryQuotesALauncherPathWithSpacesAndValidates)
{
    const std::string entry = launchers::UserDesktopEntry("/home/a b/bin/Qvxm5W");
    EXPECT_NE(entry.find("Exec=\"/home/a b/bin/Qvxm5W\" %f\n"), std::string::npos) << entry;
    if (launchers::Spawn("desktop-file-validate", {"--help"}, true).error != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const fs::path file = dir.file("qvx5.desktop");
    std::ofstream(file) << entry;
    const launchers::SpawnResult r = launchers::Spawn("desktop-file-validate", {file.string()}, true);
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(LaunchersTest, PagevuOpensAFileBelowTheProgramFolderOrTheFolderItself)
{
    const fs::path launcher = install(PAGEVU_EXECUTABLE, dir.file("prefix/bin"));
    const fs::path program = dir.file("prefix/share/qvx5");
    fs::create_directories(program / "help");
    writeRecorder(dir.file("fakebin/xdg-open"));
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.file("fakebin").string() + ":" + path).c_str(), 1);

    const std::pair<std::vector<std::string>, fs::path> cases[] = {
        {{"help/ガイド ブック.pdf"}, program / "help/ガイド ブック.pdf"},
        {{}, program},
        {{""}, program},
    };
    for (const auto& [args, expected] : cases) {
        fs::remove(record);
        const launchers::SpawnResult r = launchers::Spawn(launcher.string(), args, true);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(readAll(record), expected.string() + "\n");
    }
    ::setenv("PATH", path.c_str(), 1);
}

TEST(ShellMessagesTest, SpawnErrorsAndXdgOpenStatusesMapOntoTheTable)
{
    const std::pair<int, int> spawn[] = {{ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {E2BIG, 3},
                                         {EACCES, 5}, {EPERM, 5},   {ENOMEM, 8},       {ENOEXEC, 11},
                                         {0, -1},     {EIO, -1}};
    for (const auto& [error, code] : spawn)
        EXPECT_EQ(launchers::SpawnErrorCode(error), code) << error;
    const std::pair<int, int> xdg[] = {{0, -1}, {1, -1}, {2, 2}, {3, 31}, {4, 27}};
    for (const auto& [status, code] : xdg)
        EXPECT_EQ(launchers::XdgOpenStatusCode(status), code) << status;
    EXPECT_STREQ(launchers::ShellMessage(2), "指定されたファイルが見つかりませんでした。 ");
    EXPECT_STREQ(launchers::ShellMessage(3), "指定されたパスが、見つかりませんでした。 ");
    EXPECT_EQ(launchers::ShellMessage(-1), nullptr);
    for (int code : {0, 2, 3, 5, 8, 11, 26, 27, 28, 29, 30, 31, 32}) {
        const std::string text = launchers::ShellMessage(code);
        EXPECT_EQ(text.back(), ' ') << code;
    }
}

} // namespace
