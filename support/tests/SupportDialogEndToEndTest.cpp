// The support tool's window driven by clicks: the install from a disc or a folder standing for it, its
// progress window's Cancel, the font, the conversion and the restart notice; and the tool as its
// program starts it (a folder named on the command line, its file dialogs).
#include "platform/text/Cp932.h"
#include "res/icons/Icons.h"
#include "support/ProgressDlg.h"
#include "support/Qvxm5SptDlg.h"
#include "support/SupportTool.h"
#include "support/model/tests/FakeInstallFiles.h"
#include "testsupport/FileModes.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TempDir.h"
#include "testsupport/TitleBars.h"
#include "testsupport/Unprivileged.h"
#include "testsupport/UnwritableFolder.h"
#include "testsupport/Waiting.h"
#include "widgets/DialogControls.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The names in a folder as its events tell them, from its listing when the watch began.
class FolderWatch
{
public:
    explicit FolderWatch(const fs::path& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(
            ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO),
            0);
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            m_names.insert(entry.path().filename().string());
    }
    ~FolderWatch() { ::close(m_fd); }
    // Whether name was in the folder after every event so far.
    bool alwaysThere(const std::string& name)
    {
        bool always = m_names.count(name) != 0;
        alignas(inotify_event) char buffer[1 << 16];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                const std::string entry = event->len ? event->name : "";
                if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    m_names.insert(entry);
                if (event->mask & (IN_DELETE | IN_MOVED_FROM))
                    m_names.erase(entry);
                always = always && m_names.count(name) != 0;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return always;
    }

private:
    int m_fd;
    std::set<std::string> m_names;
};

// Sets the umask for a scope.
struct Umask
{
    explicit Umask(mode_t mask) : before(::umask(mask)) {}
    ~Umask() { ::umask(before); }
    mode_t before;
};

class SupportDialogTest : public ::testing::Test
{
protected:
    SupportDialogTest()
        : dialog(support::SupportEnvironment{prompter,
                                             volumes,
                                             files,
                                             fontTools,
                                             dir.file("docs/原本"),
                                             dir.file("docs/見積書"),
                                             dir.file("fonts/qvx5"),
                                             dir.file("fontconfig/60-qvx5-eudc.conf"),
                                             dir.file("docs"),
                                             {},
                                             [this](QWidget*) { return chosenSource; },
                                             [this](QWidget*, const std::string& name) {
                                                 suggested = name;
                                                 return chosenTarget;
                                             },
                                             [this](QWidget*, const std::string& title) {
                                                 chooserTitles.push_back(title);
                                                 std::string folder;
                                                 if (!chosenFolders.empty()) {
                                                     folder = chosenFolders.front().string();
                                                     chosenFolders.erase(chosenFolders.begin());
                                                 }
                                                 return folder;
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
    std::vector<fs::path> chosenFolders; // the folder dialog's answers, in order (none left: cancelled)
    std::vector<std::string> chooserTitles;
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
    // The trash of the test's data folder holds only what this run puts there (a repeated run of the
    // test program keeps the folder, and the trash gives a second A.QM2 another name).
    fs::remove_all(fs::path(std::getenv("XDG_DATA_HOME")) / "Trash");
    const Umask usual(022);
    // A.QM2 is replaced: a file is under its name at every moment (the old one goes to the trash as a
    // second link before the new one is renamed over it), so a kill at any moment leaves one.
    FolderWatch watch(masters);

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
    EXPECT_TRUE(watch.alwaysThere("A.QM2"));
    EXPECT_EQ(readAll(masters / "B.QM2"), "master B");
    EXPECT_FALSE(fs::exists(masters / "C.QM2"));
    for (const char* name : {"A.QM2", "B.QM2"})
        EXPECT_EQ(testsupport::ModeOf(masters / name), testsupport::FileMode{0644}) << name;
    // The replaced file is in the trash of the test's data folder, with where it came from.
    const fs::path trash = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash";
    EXPECT_EQ(readAll(trash / "files/A.QM2"), "old A");
    const std::string info = readAll(trash / "info/A.QM2.trashinfo");
    const std::size_t path = info.find("\nPath=");
    ASSERT_NE(path, std::string::npos) << info;
    const std::string encoded = info.substr(path + 6, info.find('\n', path + 6) - path - 6);
    EXPECT_EQ(QUrl::fromPercentEncoding(QByteArray::fromStdString(encoded)).toStdString(),
              (masters / "A.QM2").string());
    EXPECT_EQ(dialog.progressWindow(), nullptr);
    // After each OK that found no disc, a folder could have been chosen instead (it was not).
    EXPECT_EQ(chooserTitles.size(), 2u);
}

// A new account that runs the tool before ever starting the program has no ~/.local/share: answering
// はい to 上書き確認 still replaces the master, the old one going into a trash made for the user alone.
TEST_F(SupportDialogTest, ReplacingAMasterWorksInAHomeWithoutADataFolder)
{
    const fs::path disc = dir.file("media/QUOVEX");
    writeFile(disc / "Mst/CopyFile.Lst", "A.QM2\r\nB.QM2\r\n");
    writeFile(disc / "Mst/A.QM2", "master A");
    writeFile(disc / "Mst/B.QM2", "master B");
    volumes.mounted = {disc};
    const fs::path masters = dir.file("docs/原本");
    writeFile(masters / "A.QM2", "old A", fs::perms::owner_read | fs::perms::owner_write);
    writeFile(masters / "B.QM2", "old B", fs::perms::owner_read | fs::perms::owner_write);
    const fs::path home = dir.file("home");
    fs::create_directory(home);
    const std::string dataBefore = std::getenv("XDG_DATA_HOME");
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);

    prompter.script.answer({IDOK, IDYES, IDYES, IDOK});
    click(1002);
    ::setenv("XDG_DATA_HOME", dataBefore.c_str(), 1);

    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{support::kMasterKind.insertText,
                                        "コピー先に同一名の原本[A.QM2]が有ります。\n上書きしてよいですか?",
                                        "コピー先に同一名の原本[B.QM2]が有ります。\n上書きしてよいですか?",
                                        "終了しました"}));
    EXPECT_EQ(readAll(masters / "A.QM2"), "master A");
    EXPECT_EQ(readAll(masters / "B.QM2"), "master B");
    const fs::path trash = home / ".local/share/Trash";
    EXPECT_EQ(readAll(trash / "files/A.QM2"), "old A");
    EXPECT_EQ(readAll(trash / "files/B.QM2"), "old B");
    for (const char* folder : {".local", ".local/share", ".local/share/Trash", ".local/share/Trash/files",
                               ".local/share/Trash/info"})
        EXPECT_EQ(testsupport::ModeOf(home / folder), testsupport::FileMode{0700}) << folder;
}

// Masters installed into a folder the user may not write: each failed copy says that the folder cannot
// be written and names it, and OK goes on with the next file.
TEST_F(SupportDialogTest, ACopyIntoAFolderTheUserMayNotWriteNamesTheFolder)
{
    testsupport::UnprivilegedRun run; // root may write in any folder
    if (run.asRoot())
        return run.runChild();
    const fs::path disc = dir.file("media/QUOVEX");
    writeFile(disc / "Mst/CopyFile.Lst", "STD.QM2\r\nSUB.QM2\r\n");
    writeFile(disc / "Mst/STD.QM2", "master STD");
    writeFile(disc / "Mst/SUB.QM2", "master SUB");
    volumes.mounted = {disc};
    const testsupport::UnwritableFolder masters(dir.file("docs/原本"));
    const std::string cause = "\nフォルダー[" + masters.path().string() + "]に書き込めません。";

    prompter.script.answer({IDOK, IDOK, IDOK, IDOK});
    click(1002);
    EXPECT_EQ(prompter.texts(), (std::vector<std::string>{support::kMasterKind.insertText,
                                                          "ファイル[STD.QM2]のコピーに失敗しました。" + cause,
                                                          "ファイル[SUB.QM2]のコピーに失敗しました。" + cause,
                                                          "終了しました"}));
    EXPECT_FALSE(fs::exists(masters.path() / "STD.QM2"));
}

// The progress window's Cancel and Esc work while the run goes on (the window takes input while its
// owner does not), and stop the run after the file being copied; the final message still comes.
TEST_F(SupportDialogTest, CancelAndEscInTheProgressWindowStopTheRunAfterTheCurrentFile)
{
    const fs::path disc = dir.file("media/QUOVEX");
    writeFile(disc / "Mst/CopyFile.Lst", "A.QM2\r\nB.QM2\r\nC.QM2\r\n");
    for (const char* name : {"A.QM2", "B.QM2", "C.QM2"})
        writeFile(disc / "Mst" / name, name);
    volumes.mounted = {disc};
    const fs::path masters = dir.file("docs/原本");
    for (const bool escape : {false, true}) {
        fs::remove_all(masters);
        writeFile(masters / "A.QM2", "old A");
        // The replace question of the first file comes while the progress window shows.
        prompter.beforeAnswer = [&](const std::string& text) {
            if (text.rfind("コピー先に同一名の原本[A.QM2]", 0) != 0)
                return;
            support::CProgressDlg* progress = dialog.progressWindow();
            ASSERT_TRUE(progress);
            EXPECT_TRUE(progress->isVisible());
            EXPECT_TRUE(progress->isModal()); // the owner takes no input meanwhile
            if (escape)
                QTest::keyClick(progress, Qt::Key_Escape);
            else
                QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
        };
        prompter.script.answer({IDOK, IDYES, IDOK});
        click(1002);
        EXPECT_EQ(readAll(masters / "A.QM2"), "A.QM2") << escape;
        EXPECT_FALSE(fs::exists(masters / "B.QM2")) << escape;
        EXPECT_EQ(prompter.texts().back(), "終了しました");
        EXPECT_EQ(prompter.script.pendingAnswers(), 0u);
        EXPECT_TRUE(dialog.isEnabled());
    }
}

// An installed file gets the mode the user's umask gives a new file, whatever the disc's mode.
TEST_F(SupportDialogTest, AnInstalledFileHasTheModeOfANewFileOfTheUser)
{
    const fs::path disc = dir.file("media/QUOVEX");
    writeFile(disc / "EsData/CopyFile.Lst", platform::cp932::fromUtf8("現場.QV1\r\n"));
    volumes.mounted = {disc};
    const struct
    {
        mode_t umask;
        fs::perms source;
        unsigned mode;
    } cases[] = {
        {022, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, 0644},
        {027, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, 0640},
        {002, fs::perms::owner_read | fs::perms::owner_write, 0664},
        {077, fs::perms::all, 0600},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir.file("docs/見積書"));
        fs::remove(disc / "EsData/現場.QV1");
        writeFile(disc / "EsData/現場.QV1", "sample", c.source);
        const Umask mask(c.umask);
        prompter.script.answer({IDOK, IDOK});
        click(1003);
        EXPECT_EQ(testsupport::ModeOf(dir.file("docs/見積書/現場.QV1")), testsupport::FileMode{c.mode})
            << "umask " << ::testing::PrintToString(testsupport::FileMode{c.umask});
    }
}

TEST_F(SupportDialogTest, TheWindowAndItsIconsAreOurOwn)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Quovex サポート"));
    // The icons draw (the SVG image plug-in is there and the files are sound).
    for (const char* name : {icons::kApplication, icons::kEstimate, icons::kMaster, icons::kSupport})
        EXPECT_FALSE(icons::icon(name).pixmap(32, 32).isNull()) << name;
    EXPECT_FALSE(dialog.windowIcon().isNull());
}

TEST_F(SupportDialogTest, InstallsTheFontFromTheDiscAndOkThenAsksForAQuovexRestart)
{
    // A disc with the font alone (no Windows .euf), its name in capitals as a disc has it.
    writeFile(dir.file("media/QUOVEX/EUDC.TTE"), "tte");
    volumes.mounted = {dir.file("media/QUOVEX")};
    prompter.script.answer({IDOK, IDOK});
    click(1000);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"正常終了しました"});
    EXPECT_EQ(readAll(dir.file("fonts/qvx5/Eudc.tte")), "tte");
    EXPECT_FALSE(fs::exists(dir.file("fonts/qvx5/Eudc.euf")));
    EXPECT_TRUE(fs::exists(dir.file("fontconfig/60-qvx5-eudc.conf")));
    click(1);
    EXPECT_EQ(prompter.texts().back(), "外字を正常に表示するために、起動中の Quovex を再起動してください。");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// No disc holds the font: the insert prompt, then a folder; one without the font is said plainly, one
// with it (the Windows .euf beside it too) is used.
TEST_F(SupportDialogTest, WithoutADiscTheFontComesFromAChosenFolderAndItsAbsenceIsSaidPlainly)
{
    writeFile(dir.file("copy/Eudc.tte"), "tte");
    writeFile(dir.file("copy/eudc.euf"), "euf");
    fs::create_directories(dir.file("empty"));
    chosenFolders = {dir.file("empty"), dir.file("copy")};
    prompter.script.answer({IDOK, IDOK, IDOK, IDOK});
    click(1000);
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{
                  "QuovexのＣＤ ＲＯＭ をドライブにセットしてください。",
                  "フォルダー[" + dir.file("empty").string() + "]に[EUDC.TTE]が見つかりませんでした。",
                  "QuovexのＣＤ ＲＯＭ をドライブにセットしてください。", "正常終了しました"}));
    for (const auto& shown : prompter.script.shown())
        EXPECT_EQ(shown.caption, "外字ファイルのインストール");
    EXPECT_EQ(readAll(dir.file("fonts/qvx5/Eudc.tte")), "tte");
    EXPECT_EQ(readAll(dir.file("fonts/qvx5/Eudc.euf")), "euf");
    // Cancel at the prompt ends the command without a word more.
    fs::remove_all(dir.file("copy")); // the folder chosen before is gone, and nothing is mounted
    prompter.script.answer({IDOK, framework::IDCANCEL});
    click(1000);
    EXPECT_EQ(prompter.texts().back(), "QuovexのＣＤ ＲＯＭ をドライブにセットしてください。");
    EXPECT_EQ(prompter.script.pendingAnswers(), 0u);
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

// The tool as its program starts it: Qt's own texts in Japanese, a folder named on the command line
// standing for the disc, and the file dialogs starting in the documents folder.
class SupportToolTest : public ::testing::Test
{
protected:
    SupportToolTest()
    {
        // The test program's own home (testsupport/TestEnvironment.h): its documents folder is emptied,
        // so that what an earlier run of the test installed there (a repeated run keeps the home)
        // asks no question of its own.
        documents = fs::path(std::getenv("HOME")) / "Documents";
        fs::remove_all(documents);
        fs::create_directories(documents);
    }
    // Answers the next box with its OK (or the button whose text begins so) and notes its text.
    void answer(const QString& button = QStringLiteral("OK"))
    {
        dialogs.then<QMessageBox>([this, button](QMessageBox* box) {
            boxes.push_back(box->text().remove(QChar(0x2060)).toStdString());
            for (QAbstractButton* b : box->buttons())
                if (b->text().startsWith(button)) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            ADD_FAILURE() << "no button " << button.toStdString();
            box->reject();
        });
    }

    testsupport::TempDir dir;
    fs::path documents;
    testsupport::ModalDialogs dialogs;
    std::vector<std::string> boxes;
};

TEST_F(SupportToolTest, AFolderNamedOnTheCommandLineStandsForTheDisc)
{
    writeFile(dir.file("disc copy/MST/COPYFILE.LST"), "A.QM2\r\n");
    writeFile(dir.file("disc copy/MST/A.QM2"), "master A");
    support::SupportTool tool(
        {QString::fromStdString(dir.file("disc copy").string()), QStringLiteral("/no/such")});
    answer(); // the argument that is no folder
    tool.dialog().show();
    // The box about the folder, told once the window shows, answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.done() && !QApplication::activeModalWidget(); }, 5000));
    answer(); // insert the disc: the folder is found
    answer(); // 終了しました
    QTest::mouseClick(dialogs::findControl<QPushButton>(&tool.dialog(), 1002), Qt::LeftButton);
    EXPECT_EQ(boxes, (std::vector<std::string>{"フォルダー[/no/such]が見つかりませんでした。",
                                               "QuovexのＣＤ ＲＯＭ をドライブにセットしてください。",
                                               "終了しました"}));
    EXPECT_EQ(readAll(documents / "原本/A.QM2"), "master A");
}

// The windows of an install show their titles whole as a window manager shows them, the tool's name
// after each (" — Quovex サポート"): the tool's window, and each box with the windows beside it (the
// progress window), the last box "終了しました" under "標準原本ｲﾝｽﾄｰﾙ", is as wide as a title bar needs for
// that in a bold face of its font beside the window's icon and three buttons.
TEST_F(SupportToolTest, TheBoxesOfAnInstallShowTheirTitlesWhole)
{
    writeFile(dir.file("disc copy/MST/COPYFILE.LST"), "A.QM2\r\n");
    writeFile(dir.file("disc copy/MST/A.QM2"), "master A");
    support::SupportTool tool({QString::fromStdString(dir.file("disc copy").string())});
    std::vector<std::pair<std::string, std::string>> titles; // each box's text and title as shown
    std::set<std::string> windows;                           // the titles of the dialogs seen
    const auto checkShownDialogs = [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || !qobject_cast<QDialog*>(window))
                continue;
            windows.insert(testsupport::ShownTitle(*window).toStdString());
            if (const std::string cut = testsupport::CutTitleFault(*window); !cut.empty())
                ADD_FAILURE() << cut;
        }
    };
    for (int box = 0; box < 2; ++box) {
        dialogs.then<QMessageBox>([&](QMessageBox* shown) {
            titles.emplace_back(shown->text().remove(QChar(0x2060)).toStdString(),
                                testsupport::ShownTitle(*shown).toStdString());
            checkShownDialogs();
            for (QAbstractButton* button : shown->buttons())
                if (button->text() == QStringLiteral("OK"))
                    return QTest::mouseClick(button, Qt::LeftButton);
            ADD_FAILURE() << "no OK";
            shown->reject();
        });
    }
    tool.dialog().show();
    checkShownDialogs();
    QTest::mouseClick(dialogs::findControl<QPushButton>(&tool.dialog(), 1002), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.done() && !QApplication::activeModalWidget(); }, 5000));
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles.back(),
              (std::pair<std::string, std::string>{"終了しました", "標準原本ｲﾝｽﾄｰﾙ — Quovex サポート"}));
    EXPECT_TRUE(windows.count("Quovex サポート")) << "the tool's window, with its name once";
}

TEST_F(SupportToolTest, TheFileDialogsSpeakJapaneseAndStartInTheDocumentsFolder)
{
    support::SupportTool tool({});
    tool.dialog().show();
    const auto check = [this](QFileDialog* dialog) {
        EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), documents);
        EXPECT_NE(dialog->labelText(QFileDialog::LookIn).toStdString(), "Look in:");
        EXPECT_NE(dialog->labelText(QFileDialog::Reject).toStdString(), "Cancel");
        dialog->reject();
    };
    // The conversion's open dialog.
    dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Quovexライト版で作成した見積書を選択してください"));
        check(dialog);
    });
    QTest::mouseClick(dialogs::findControl<QPushButton>(&tool.dialog(), 1006), Qt::LeftButton);
    // The folder for a disc that is not found (no removable volume in the test's machine is expected
    // to hold a Quovex disc).
    answer();
    dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(),
                  QStringLiteral("QuovexのＣＤ ＲＯＭの内容があるフォルダーを選択してください"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        check(dialog);
    });
    answer(QStringLiteral("ｷｬﾝｾﾙ"));
    QTest::mouseClick(dialogs::findControl<QPushButton>(&tool.dialog(), 1003), Qt::LeftButton);
    EXPECT_TRUE(dialogs.done());
}

} // namespace
