// The file commands on window services with fakes: the window limit, the names new files get, what a
// cancelled wizard leaves, the master a window of this instance already shows, files dropped on the
// main window.
#include "files/FileCommands.h"

#include "data/SeedFiles.h"
#include "framework/ChildFrame.h"
#include "framework/View.h"
#include "print/model/FormDatabase.h"
#include "settings/FileKinds.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestServices.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QWizard>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class FileCommandsTest : public ::testing::Test
{
protected:
    FileCommandsTest()
    {
        fs::create_directories(s.paths.dataFolder);
        estdata::CreateFromSeed(print::FormDatabasePath(s.records), print::kFormDatabaseSeed);
        estdata::CreateFromSeed(s.paths.dataFolder / "Printer.mdb", "Printer.sql");
    }

    std::vector<fs::path> workFiles() const
    {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(s.paths.workFolder, ec))
            found.push_back(e.path());
        return found;
    }

    testsupport::TestServices s;
    files::FileCommands commands{s.services(), {}};
};

TEST_F(FileCommandsTest, NoDialogOpensWithThirtyWindows)
{
    std::vector<std::unique_ptr<framework::ChildFrame>> frames;
    for (int i = 0; i < 30; ++i) {
        frames.push_back(std::make_unique<framework::ChildFrame>());
        s.windowMap.AddWindowEntry("/e/a.QV1", services::WindowKey::Detail(i), frames.back().get());
    }
    for (const auto& command : {std::function<void()>([&] { commands.OnFileOpen(); }),
                                std::function<void()>([&] { commands.OnEstEdit(); }),
                                std::function<void()>([&] { commands.OnEstMstEdit(); }),
                                std::function<void()>([&] { commands.OnFileNew(); })}) {
        s.prompter.answer(framework::IDOK);
        command(); // a dialog would wait for an answer that never comes
        EXPECT_EQ(s.prompter.shown().back().caption, "ｳｲﾝﾄﾞｳ数のｵｰﾊﾞｰ");
    }
    EXPECT_TRUE(s.files.opened.empty());
    for (int i = 0; i < 30; ++i)
        s.windowMap.RemoveWindowEntry("/e/a.QV1", services::WindowKey::Detail(i));
}

TEST_F(FileCommandsTest, NewFilesGetNamesOfTheirOwnAndACancelledWizardLeavesNothing)
{
    for (int i = 0; i < 2; ++i) {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QWizard>([](QWizard* wizard) {
            wizard->next();
            wizard->next();
            wizard->button(QWizard::FinishButton)->click();
        });
        commands.NewOrOpenFile(framework::FileKind::Estimate, false, {}, false);
    }
    // Two new files of the same second: two names, each opened where it was made.
    ASSERT_EQ(s.files.opened.size(), 2u);
    EXPECT_NE(s.files.opened[0].path, s.files.opened[1].path);
    for (const auto& opened : s.files.opened) {
        EXPECT_TRUE(opened.context.direct);
        EXPECT_EQ(fs::path(opened.path).extension(), ".QV1");
        EXPECT_EQ(fs::path(opened.path).parent_path(), s.paths.workFolder);
    }
    // The fake opener opened nothing, so the made files were removed again.
    EXPECT_TRUE(workFiles().empty());

    testsupport::ModalDialogs dialogs;
    dialogs.then<QWizard>([](QWizard* wizard) { wizard->reject(); });
    EXPECT_FALSE(commands.NewOrOpenFile(framework::FileKind::Master, false, {}, false));
    EXPECT_EQ(s.files.opened.size(), 2u);
    EXPECT_TRUE(workFiles().empty());
}

TEST_F(FileCommandsTest, AMasterThisInstanceShowsIsBroughtForwardNotOpenedTwice)
{
    const std::string master = s.folder.file("基本.QM2").string();
    testsupport::BuildEstimate(master, "W a\n");
    s.files.registered.emplace_back(master, "/w/5f_基本.QM2");
    EXPECT_FALSE(commands.OpenDocument(master, framework::FileKind::Master, true, false));
    EXPECT_EQ(s.files.activated, std::vector<std::string>{master});
    EXPECT_TRUE(s.files.opened.empty());

    // The master ledger's copy is closed only when the user agrees.
    std::string ledger = master;
    bool closed = false;
    files::FileCommands::Host host;
    host.ledgerMaster = [&] { return ledger; };
    host.closeLedgerMaster = [&] { return closed = true; };
    files::FileCommands withLedger(s.services(), host);
    using LedgerCopy = files::FileCommands::LedgerCopy;
    const std::size_t asked = s.prompter.shown().size();
    EXPECT_EQ(withLedger.ConfirmMasterNotInUse(master, LedgerCopy::Keep), 0); // kept without a question
    EXPECT_EQ(s.prompter.shown().size(), asked);
    s.prompter.answer(framework::IDNO);
    EXPECT_EQ(withLedger.ConfirmMasterNotInUse(master, LedgerCopy::AskToClose), 0);
    EXPECT_EQ(s.prompter.shown().back().caption, "原本登録");
    EXPECT_FALSE(closed);
    s.prompter.answer(framework::IDYES);
    EXPECT_EQ(withLedger.ConfirmMasterNotInUse(master, LedgerCopy::AskToClose), 1);
    EXPECT_TRUE(closed);
    // Estimates are never in question.
    EXPECT_EQ(withLedger.ConfirmMasterNotInUse(s.folder.file("a.QV1").string(), LedgerCopy::AskToClose), 1);
}

// The master ledger: a master chosen in the dialog opens for reference in the pane and becomes the
// last master; choosing the master the pane shows again opens nothing. A master the pane shows is
// asked for only while the pane is visible; a hidden pane gives its copy up without a question.
TEST_F(FileCommandsTest, AMasterOpensInTheLedgerOnceAndItsCopyIsAskedForOnlyWhileShown)
{
    const std::string master = s.folder.file("基本.QM2").string();
    testsupport::BuildEstimate(master, "W a\n");
    std::string ledger;
    int closes = 0;
    bool visible = true;
    files::FileCommands::Host host;
    host.ledgerMaster = [&] { return ledger; };
    host.closeLedgerMaster = [&] {
        const bool shown = !ledger.empty();
        closes += shown ? 1 : 0; // a master that was shown
        ledger.clear();
        return shown;
    };
    host.ledgerVisible = [&] { return visible; };
    files::FileCommands withLedger(s.services(), host);
    s.files.onOpen = [&](const std::string& path, const framework::OpenContext&) {
        ledger = path;
        return files::OpenOutcome::Opened;
    };
    const auto choose = [](const std::string& path) {
        return [path](QFileDialog* dialog) {
            dialog->setDirectory(QString::fromStdString(fs::path(path).parent_path().string()));
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(edit);
            edit->setText(QString::fromStdString(fs::path(path).filename().string()));
            static_cast<QDialog*>(dialog)->accept(); // the dialog's own check of the name runs
        };
    };

    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>(choose(master));
        EXPECT_TRUE(withLedger.OpenMasterFile("", false));
    }
    ASSERT_EQ(s.files.opened.size(), 1u);
    EXPECT_EQ(s.files.opened[0].path, master);
    EXPECT_FALSE(s.files.opened[0].context.normal);
    EXPECT_FALSE(s.files.opened[0].context.forEdit);
    EXPECT_TRUE(s.files.opened[0].context.inPane);
    EXPECT_EQ(s.settings.Globals().EstMstDefName.str(), master);
    EXPECT_EQ(s.settings.Sys().DefaultMatPath, s.folder.path().string());

    // The same master again, named with other letter case: nothing opens and the pane keeps it.
    std::string upper = master;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    for (const std::string& shown : {master, upper}) {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>(choose(master));
        EXPECT_FALSE(withLedger.OpenMasterFile(shown, false));
    }
    EXPECT_EQ(s.files.opened.size(), 1u);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(ledger, master);

    // Opening it for editing asks while the pane is visible; No keeps it in the pane.
    const std::size_t asked = s.prompter.shown().size();
    s.prompter.answer(framework::IDNO);
    EXPECT_EQ(withLedger.ConfirmMasterNotInUse(master, files::FileCommands::LedgerCopy::AskToClose), 0);
    ASSERT_EQ(s.prompter.shown().size(), asked + 1);
    EXPECT_EQ(s.prompter.shown().back().text,
              "現在原本ﾌｧｲﾙ[基本]は,原本台帳ｳｲﾝﾄﾞｳで開かれています。原本台帳ｳｲﾝﾄﾞｳを閉じてもよいですか？");
    EXPECT_EQ(closes, 0);
    // Hidden: the pane's copy closes without a question.
    visible = false;
    EXPECT_EQ(withLedger.ConfirmMasterNotInUse(master, files::FileCommands::LedgerCopy::AskToClose), 1);
    EXPECT_EQ(s.prompter.shown().size(), asked + 1);
    EXPECT_EQ(closes, 1);

    // A master whose path is longer than the last master's setting holds opens, but is not kept as
    // the last master: a path cut short would name no file.
    const fs::path deep = s.folder.file(std::string(90, 'd')) / std::string(90, 'e') / std::string(90, 'f');
    fs::create_directories(deep);
    const std::string longMaster = (deep / "長い原本.QM2").string();
    testsupport::BuildEstimate(longMaster, "W a\n");
    ASSERT_GT(longMaster.size(), 259u);
    EXPECT_TRUE(withLedger.OpenMasterFile(longMaster, true));
    EXPECT_EQ(s.files.opened.back().path, longMaster);
    EXPECT_EQ(s.settings.Globals().EstMstDefName.str(), "");
}

// A drop takes the open command's road: the window limit, the existence check and the master this
// instance already shows stop it as they stop the open dialog's choice.
TEST_F(FileCommandsTest, DroppedFilesPassTheOpenCommandsChecks)
{
    const std::string estimate = s.folder.file("落とす.QV1").string();
    const std::string master = s.folder.file("基本.QM2").string();
    const std::string gone = s.folder.file("消えた.QV1").string();
    testsupport::BuildEstimate(estimate, "W a\n");
    testsupport::BuildEstimate(master, "W a\n");

    s.prompter.answer(framework::IDOK);
    commands.OpenDroppedFiles({gone});
    ASSERT_EQ(s.prompter.shown().size(), 1u);
    EXPECT_EQ(s.prompter.shown().back().caption, "ﾌｧｲﾙが見つかりません");
    EXPECT_EQ(s.prompter.shown().back().text,
              "ﾌｧｲﾙ [消えた]は削除されたか別の場所に移動されているため 開く事が出来ません。");
    EXPECT_TRUE(s.files.opened.empty());

    // A master a window of this instance shows comes forward; the estimate opens as a chosen file.
    s.files.registered.emplace_back(master, "/w/5f_基本.QM2");
    commands.OpenDroppedFiles({master, estimate});
    EXPECT_EQ(s.files.activated, std::vector<std::string>{master});
    ASSERT_EQ(s.files.opened.size(), 1u);
    EXPECT_EQ(s.files.opened[0].path, estimate);
    EXPECT_TRUE(s.files.opened[0].context.normal);
    EXPECT_FALSE(s.files.opened[0].context.direct);
    EXPECT_FALSE(s.files.opened[0].context.readOnly);
    s.files.registered.clear();

    // With the limit reached one message ends the whole drop.
    std::vector<std::unique_ptr<framework::ChildFrame>> frames;
    for (int i = 0; i < 30; ++i) {
        frames.push_back(std::make_unique<framework::ChildFrame>());
        s.windowMap.AddWindowEntry("/e/a.QV1", services::WindowKey::Detail(i), frames.back().get());
    }
    s.prompter.answer(framework::IDOK);
    commands.OpenDroppedFiles({estimate, master});
    EXPECT_EQ(s.prompter.shown().size(), 2u);
    EXPECT_EQ(s.prompter.shown().back().caption, "ｳｲﾝﾄﾞｳ数のｵｰﾊﾞｰ");
    EXPECT_EQ(s.files.opened.size(), 1u);
    for (int i = 0; i < 30; ++i)
        s.windowMap.RemoveWindowEntry("/e/a.QV1", services::WindowKey::Detail(i));
}

} // namespace
