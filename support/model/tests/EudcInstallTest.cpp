// The external-character font: backup names, backups that fail, the fontconfig file.
#include "support/model/EudcInstall.h"

#include "framework/core/ScriptedPrompter.h"
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Checks the external-character font installation, mostly on real files in a temporary folder,
// with the font tools faked and the prompter scripted. The install tests set up old copies,
// obstacles or missing pieces, queue an answer for the message they expect, run InstallEudcFont,
// then compare file contents, the messages shown and often the restart flag. Reading a file that
// cannot be opened gives an empty string, so a missing file fails a comparison with real text.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Makes the parent folders first, so a test can name a deep path at once; an existing file is
// overwritten. The stream is a temporary, closed before the function returns, so the code under
// test sees the full text.
void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(MakeBackupNameTest, TakesTheFirstFreeNumberAndOverwritesNinetyNine)
{
    const struct
    {
        const char* name;
        int present; // Eudc.euf0 .. Eudc.euf<present-1> exist
        const char* backup;
    } cases[] = {
        {"none", 0, "/f/Eudc.euf0"},
        {"0 and 1 present", 2, "/f/Eudc.euf2"},
        {"all present", 100, "/f/Eudc.euf99"},
    };
    // The set stands in for the folder, so no files are needed. With present = 2 it holds numbers
    // 0 and 1 and the answer is 2; with 100 it holds 0 to 99, and 99 is given although it is
    // taken.
    for (const auto& c : cases) {
        std::set<std::string> there;
        for (int n = 0; n < c.present; ++n)
            there.insert("/f/Eudc.euf" + std::to_string(n));
        EXPECT_EQ(
            support::MakeBackupName("/f/Eudc.euf", [&](const std::string& p) { return there.count(p) != 0; }),
            c.backup)
            << c.name;
    }
}

// The family is given without opening the file, so the test font can be plain text such as "tte
// new". The folders to refresh are recorded, and cacheWorks chooses whether the refresh succeeds.
class FakeFontTools : public support::FontTools
{
public:
    std::optional<std::string> familyOf(const fs::path&) override { return std::string("EUDC"); }
    bool refreshCache(const fs::path& folder) override
    {
        refreshed.push_back(folder);
        return cacheWorks;
    }
    std::vector<fs::path> refreshed;
    bool cacheWorks = true;
};

class EudcInstallTest : public ::testing::Test
{
protected:
    EudcInstallTest()
        : prompter([](const std::string& what) { ADD_FAILURE() << what; }),
          install(dir.file("tool"), dir.file("fonts/qvx5"), dir.file("conf.d/60-qvx5-eudc.conf"), tools,
                  prompter)
    {
        // Only the tool folder is filled. The font folder and conf.d are left for the install, or
        // for a test that needs something in them.
        writeFile(dir.file("tool/Eudc.euf"), "euf new");
        writeFile(dir.file("tool/Eudc.tte"), "tte new");
    }

    // Members are built in this order, and install is given paths from dir as well as tools and
    // prompter, so it has to stay last.
    testsupport::TempDir dir;
    FakeFontTools tools;
    framework::ScriptedPrompter prompter;
    support::EudcInstall install;
};

TEST_F(EudcInstallTest, InstallsBothFilesWithABackupOfTheOldCopyAndSaysSo)
{
    // Only the .euf has an old copy, so it alone gets a backup, with the first number, 0; the font
    // is new in the folder and gets none.
    writeFile(dir.file("fonts/qvx5/Eudc.euf"), "euf old");
    prompter.answer(framework::IDOK);
    bool restart = false;
    EXPECT_TRUE(install.InstallEudcFont(restart));
    EXPECT_TRUE(restart);
    EXPECT_EQ(readAll(dir.file("fonts/qvx5/Eudc.euf")), "euf new");
    EXPECT_EQ(readAll(dir.file("fonts/qvx5/Eudc.euf0")), "euf old");
    EXPECT_EQ(readAll(dir.file("fonts/qvx5/Eudc.tte")), "tte new");
    EXPECT_FALSE(fs::exists(dir.file("fonts/qvx5/Eudc.tte0")));
    EXPECT_EQ(readAll(dir.file("conf.d/60-qvx5-eudc.conf")), support::FontConfigText("EUDC"));
    EXPECT_EQ(tools.refreshed, std::vector<fs::path>{dir.file("fonts/qvx5")});
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "正常終了しました");
    EXPECT_EQ(prompter.shown()[0].caption, "外字ファイルのインストール");
}

// The Windows editor's file goes along only where the source has it; names match in any case.
TEST_F(EudcInstallTest, WithoutTheEufOnlyTheFontIsInstalledAndNamesMatchInAnyCase)
{
    fs::remove(dir.file("tool/Eudc.euf"));
    fs::rename(dir.file("tool/Eudc.tte"), dir.file("tool/EUDC.TTE"));
    // The tool folder still counts as a source with nothing but EUDC.TTE in it; fonts has not been
    // made yet and gives nullopt.
    EXPECT_EQ(support::EudcSourceOn(dir.file("tool")), dir.file("tool"));
    EXPECT_EQ(support::EudcSourceOn(dir.file("fonts")), std::nullopt);
    prompter.answer(framework::IDOK);
    bool restart = false;
    EXPECT_TRUE(install.InstallEudcFont(restart));
    // The installed name keeps its own spelling, whatever the case of the source's name.
    EXPECT_EQ(readAll(dir.file("fonts/qvx5/Eudc.tte")), "tte new");
    EXPECT_FALSE(fs::exists(dir.file("fonts/qvx5/Eudc.euf")));
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "正常終了しました");
}

TEST_F(EudcInstallTest, TheFontconfigFileIsRewrittenOnlyWhenItsTextDiffers)
{
    const fs::path conf = dir.file("conf.d/60-qvx5-eudc.conf");
    bool changed = false;
    EXPECT_TRUE(support::WriteWhenDifferent(conf, support::FontConfigText("EUDC"), &changed));
    EXPECT_TRUE(changed);
    // The time is set back an hour so that a rewrite would show even on a file system with coarse
    // time stamps: finding the old time again proves the second call left the file alone.
    const auto written = fs::last_write_time(conf);
    fs::last_write_time(conf, written - std::chrono::hours(1));
    EXPECT_TRUE(support::WriteWhenDifferent(conf, support::FontConfigText("EUDC"), &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(fs::last_write_time(conf), written - std::chrono::hours(1));
    EXPECT_TRUE(support::WriteWhenDifferent(conf, support::FontConfigText("Other"), &changed));
    EXPECT_TRUE(changed);
    EXPECT_NE(readAll(conf).find("<family>Other</family>"), std::string::npos);
    EXPECT_NE(readAll(conf).find("<family>IPAMincho</family>"), std::string::npos);
}

TEST_F(EudcInstallTest, AFailedBackupKeepsTheExistingCopyAndNoSuccessIsClaimed)
{
    writeFile(dir.file("fonts/qvx5/Eudc.euf"), "euf old");
    // Every backup name is taken, and the last one cannot be written over: it is a folder.
    for (int n = 0; n < 99; ++n)
        writeFile(dir.file("fonts/qvx5/Eudc.euf" + std::to_string(n)), "older");
    // The entry x keeps the folder from being empty, so even a plain remove of Eudc.euf99 would
    // fail.
    fs::create_directories(dir.file("fonts/qvx5/Eudc.euf99/x"));
    prompter.answer(framework::IDOK);
    bool restart = false;
    EXPECT_FALSE(install.InstallEudcFont(restart));
    EXPECT_FALSE(restart);
    EXPECT_EQ(readAll(dir.file("fonts/qvx5/Eudc.euf")), "euf old");
    EXPECT_EQ(readAll(dir.file("fonts/qvx5/Eudc.tte")), "tte new"); // the other file still goes in
    // One message in all: the failed backup is reported, and neither the font's copy nor the end
    // of the command adds a success text.
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "ファイル[EUDC.EUF]のバックアップに失敗しました。");
    // A file that failed also keeps the fontconfig file from being written, even though the font
    // itself went in.
    EXPECT_FALSE(fs::exists(dir.file("conf.d/60-qvx5-eudc.conf")));
}

TEST_F(EudcInstallTest, FailuresAfterTheCopiesAreReportedInsteadOfSuccess)
{
    // A missing font file: its copy fails, under the one caption of the command's errors.
    fs::remove(dir.file("tool/Eudc.tte"));
    prompter.answer(framework::IDOK);
    bool restart = false;
    EXPECT_FALSE(install.InstallEudcFont(restart));
    EXPECT_FALSE(restart);
    // The three attempts share one prompter and its list of messages grows, so back() is the
    // message of the latest attempt.
    EXPECT_EQ(prompter.shown().back().text, "ファイル[EUDC.TTE]のコピーに失敗しました。");
    EXPECT_EQ(prompter.shown().back().caption, "エラー");

    // The fontconfig file cannot be written (its folder is a file).
    writeFile(dir.file("tool/Eudc.tte"), "tte new");
    // The first attempt failed before the fontconfig step, so conf.d does not exist yet and a
    // plain file can take its name. The folder for the fontconfig file can then not be made.
    writeFile(dir.file("conf.d"), "not a folder");
    prompter.answer(framework::IDOK);
    EXPECT_FALSE(install.InstallEudcFont(restart));
    EXPECT_NE(prompter.shown().back().text.find("60-qvx5-eudc.conf"), std::string::npos);
    EXPECT_EQ(prompter.shown().back().caption, "エラー");

    // The cache cannot be refreshed.
    fs::remove(dir.file("conf.d"));
    // With the blocking file gone the fontconfig step succeeds again, so this attempt gets as far
    // as refreshCache, which now returns false.
    tools.cacheWorks = false;
    prompter.answer(framework::IDOK);
    EXPECT_FALSE(install.InstallEudcFont(restart));
    EXPECT_NE(prompter.shown().back().text.find("フォントキャッシュ"), std::string::npos);
    // Goes through the messages of all three attempts, not just the last.
    for (const auto& shown : prompter.shown())
        EXPECT_NE(shown.text, "正常終了しました");
}

// A new account: no ~/.local/share and no ~/.config yet. The font and its fontconfig file go in, the
// missing base folders made for the user alone (0700) as the XDG layout asks.
TEST(EudcInstallFreshHome, TheFontGoesIntoAHomeWithoutDataOrConfigFolders)
{
    testsupport::TempDir dir;
    const fs::path home = dir.file("home");
    // Only home itself is made; the folders below it must come from the install.
    fs::create_directory(home);
    writeFile(dir.file("tool/Eudc.tte"), "tte new");
    const std::string dataBefore = std::getenv("XDG_DATA_HOME");
    const std::string configBefore = std::getenv("XDG_CONFIG_HOME");
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    FakeFontTools tools;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    // Built after the two variables are set, because UserFontFolder and FontConfigFile take their
    // paths from them; built earlier, the install would work outside this home.
    support::EudcInstall install(dir.file("tool"), support::UserFontFolder(), support::FontConfigFile(),
                                 tools, prompter);
    prompter.answer(framework::IDOK);
    bool restart = false;
    EXPECT_TRUE(install.InstallEudcFont(restart));
    EXPECT_EQ(readAll(home / ".local/share/fonts/qvx5/Eudc.tte"), "tte new");
    EXPECT_EQ(readAll(home / ".config/fontconfig/conf.d/60-qvx5-eudc.conf"), support::FontConfigText("EUDC"));
    // The mask leaves the nine read, write and execute bits, so a set-group-ID bit inherited from
    // a parent folder does not disturb the comparison with 0700.
    const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    // A folder made with default rights under the common umask 022 would be 0755, so this passes
    // there only if the narrower mode is asked for. The folders further down are not checked.
    for (const char* folder : {".local", ".local/share", ".config"})
        EXPECT_EQ(mode(home / folder), fs::perms::owner_all) << folder;
    ::setenv("XDG_DATA_HOME", dataBefore.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", configBefore.c_str(), 1);
}

} // namespace
