// The support tool's window driven by clicks: the install from a disc folder, the font, the
// conversion and the restart notice.
#include "platform/text/Cp932.h"
#include "res/icons/Icons.h"
#include "support/ProgressDlg.h"
#include "support/Qvxm5SptDlg.h"
#include "support/model/tests/FakeInstallFiles.h"
#include "testsupport/TempDir.h"
#include "widgets/DialogControls.h"

#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {

using namespace supporttest;
using framework::IDOK;
using framework::IDYES;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes,
               fs::perms mode = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, mode);
}

class NoFontTools : public support::FontTools
{
public:
    std::optional<std::string> familyOf(const fs::path&) override { return std::string("EUDC"); }
    bool refreshCache(const fs::path&) override { return true; }
};

class SupportDialogTest : public ::testing::Test
{
protected:
    SupportDialogTest()
        : dialog(support::SupportEnvironment{prompter, volumes, files, fontTools, dir.file("docs/原本"),
                                             dir.file("docs/見積書"), dir.file("tool"),
                                             dir.file("fonts/qvx5"), dir.file("fontconfig/60-qvx5-eudc.conf"),
                                             [this](QWidget*) { return chosenSource; },
                                             [this](QWidget*, const std::string& name) {
                                                 suggested = name;
                                                 return chosenTarget;
                                             }})
    {
        dialog.show();
    }

    void click(int id)
    {
        auto* button = dialogs::findControl<QPushButton>(&dialog, id);
        ASSERT_TRUE(button) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    testsupport::TempDir dir;
    HookedPrompter prompter;
    FakeVolumes volumes;
    support::LocalFiles files;
    NoFontTools fontTools;
    std::string chosenSource, chosenTarget, suggested;
    support::CQvxm5SptDlg dialog;
};

TEST_F(SupportDialogTest, InstallsTheMastersFromTheDiscFolderOnceItAppears)
{
    const fs::path disc = dir.file("media/QUOVEX");
    writeFile(disc / "Mst/CopyFile.Lst",
              platform::cp932::fromUtf8(
                  "*標準原本\r\n#CD1,Mst\\CopyFile.Lst\r\nA.QM2\r\n\r\n#ディスク2,Mst\\B.QM2\r\n"
                  "B.QM2\r\n-\r\nC.QM2\r\n"));
    writeFile(disc / "Mst/A.QM2", "master A");
    writeFile(disc / "Mst/B.QM2", "master B");
    const fs::path masters = dir.file("docs/原本");
    writeFile(masters / "A.QM2", "old A", fs::perms::owner_read | fs::perms::owner_write);

    int inserts = 0;
    bool finalSeen = false;
    prompter.beforeAnswer = [&](const std::string& text) {
        if (text == support::kMasterKind.insertText && ++inserts == 3)
            volumes.mounted = {dir.file("media/empty"), disc};
        if (text == "終了しました") {
            finalSeen = true;
            support::CProgressDlg* progress = dialog.progressWindow();
            ASSERT_TRUE(progress);
            EXPECT_EQ(progress->percentText(), QStringLiteral("100%"));
            EXPECT_EQ(progress->windowTitle(), QStringLiteral("標準原本のコピー中"));
            EXPECT_FALSE(progress->isVisible()); // gone before the final message
            EXPECT_TRUE(dialog.isEnabled());
        }
    };
    prompter.script.answer({IDOK, IDOK, IDOK, IDYES, IDOK});
    click(1002);

    EXPECT_EQ(inserts, 3);
    EXPECT_TRUE(finalSeen);
    EXPECT_EQ(prompter.script.pendingAnswers(), 0u);
    EXPECT_EQ(readAll(masters / "A.QM2"), "master A");
    EXPECT_EQ(readAll(masters / "B.QM2"), "master B");
    EXPECT_FALSE(fs::exists(masters / "C.QM2"));
    for (const char* name : {"A.QM2", "B.QM2"}) {
        struct stat st
        {
        };
        ASSERT_EQ(::stat((masters / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u) << name;
    }
    // The replaced file is in the trash of the test's data folder.
    const fs::path trash = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash/files/A.QM2";
    EXPECT_EQ(readAll(trash), "old A");
    EXPECT_EQ(dialog.progressWindow(), nullptr);
}

TEST_F(SupportDialogTest, TheWindowAndItsIconsAreOurOwn)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Quovex サポート"));
    // The icons draw (the SVG image plug-in is there and the files are sound).
    for (const char* name : {icons::kApplication, icons::kEstimate, icons::kMaster, icons::kSupport})
        EXPECT_FALSE(icons::icon(name).pixmap(32, 32).isNull()) << name;
    EXPECT_FALSE(dialog.windowIcon().isNull());
}

TEST_F(SupportDialogTest, InstallsTheFontAndOkThenAsksForAQuovexRestart)
{
    writeFile(dir.file("tool/Eudc.euf"), "euf");
    writeFile(dir.file("tool/Eudc.tte"), "tte");
    prompter.script.answer({IDOK, IDOK});
    click(1000);
    EXPECT_EQ(prompter.texts().back(), "正常終了しました");
    EXPECT_EQ(readAll(dir.file("fonts/qvx5/Eudc.tte")), "tte");
    EXPECT_TRUE(fs::exists(dir.file("fontconfig/60-qvx5-eudc.conf")));
    click(1);
    EXPECT_EQ(prompter.texts().back(), "外字を正常に表示するために、起動中の Quovex を再起動してください。");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SupportDialogTest, TheRestartTestActionAloneMakesOkAskForTheRestart)
{
    click(1);
    EXPECT_TRUE(prompter.script.shown().empty());
    dialog.show();
    dialog.restartTestAction()->trigger();
    prompter.script.answer(IDOK);
    click(1);
    ASSERT_EQ(prompter.script.shown().size(), 1u);
    EXPECT_EQ(prompter.script.shown()[0].caption, "再起動が必要です");
}

TEST_F(SupportDialogTest, ConvertsAReducedEditionFileUnderTheFullEditionsName)
{
    writeFile(dir.file("in/現場.QVL"), "estimate bytes");
    chosenSource = dir.file("in/現場.QVL").string();
    chosenTarget = dir.file("out/現場.QV1").string();
    fs::create_directories(dir.file("out"));
    prompter.script.answer(IDOK);
    click(1006);
    EXPECT_EQ(suggested, "現場");
    EXPECT_EQ(readAll(dir.file("out/現場.QV1")), "estimate bytes");
    EXPECT_EQ(prompter.texts().back(),
              "フォルダー[ " + dir.file("out").string() +
                  "/ ] に見積書ファイル[ 現場 ] を変換保存しました\n正常終了しました");
}

} // namespace
