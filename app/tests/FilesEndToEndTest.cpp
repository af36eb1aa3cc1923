// The file commands end to end, through the program's own windows: File New makes an estimate with
// the wizard, a line goes in, Save (a new file: Save As) writes it where the user says, the estimate
// closes and File Open brings it back; Save writes an edited file over the user's; Save As keeps a
// master a master.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/core/StartupCommandLine.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/LaterStart.h"
#include "app/tests/TypedLine.h"
#include "cover/model/CoverLayoutRepository.h"
#include "data/EstDoc.h"
#include "data/FixedPrinterCatalog.h"
#include "detail/EstFrame.h"
#include "detail/EstTotalsBar.h"
#include "detail/EstView.h"
#include "files/DateField.h"
#include "files/NewMakeWz.h"
#include "files/NewMakeWzPPage1.h"
#include "files/NewMakeWzPPage2.h"
#include "files/NewMakeWzPPage4.h"
#include "framework/ChildFrame.h"
#include "framework/CommandActions.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/db/Database.h"
#include "platform/files/Temporaries.h"
#include "platform/text/Cp932.h"
#include "print/EstCsvDlg.h"
#include "settings/HelperFunctions.h"
#include "settings/NewFileDefaults.h"
#include "settings/ProfileValues.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"
#include "testsupport/UnwritableFolder.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "tree/model/TreeCovers.h"
#include "widgets/DialogControls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWizard>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;
using platform::db::Database;

// An estimate of n plain lines (行0, 行1, … at quantity 1 and price 100), enough to fill several pages.
void BuildNumberedLines(const fs::path& file, int n)
{
    std::string lines;
    for (int i = 0; i < n; ++i)
        lines += "L 行" + std::to_string(i) + " q=1 p=100\n";
    testsupport::BuildEstimate(file, lines);
}

std::int64_t pageSizeOf(const fs::path& file)
{
    return Database::open(file, platform::db::OpenMode::ReadOnly)->queryValue("PRAGMA page_size")->toInt64();
}

// The lines a file holds: the rows of its EstItem.
std::int64_t lineCountOf(const fs::path& file)
{
    return Database::open(file, platform::db::OpenMode::ReadOnly)
        ->queryValue("SELECT count(*) FROM EstItem")
        ->toInt64();
}

class FilesEndToEndTest : public ::testing::Test
{
protected:
    FilesEndToEndTest() : m_prompter([](const std::string& what) { ADD_FAILURE() << what; }) {}

    void start(const std::vector<std::string>& args = {})
    {
        app::CQvxm4WApp::Environment env = AppTestEnvironment(m_dir, m_prompter, m_printers);
        m_app = std::make_unique<app::CQvxm4WApp>(std::move(env));
        m_prompter.answer(framework::IDOK); // the first start's request to check the settings
        ASSERT_TRUE(m_app->InitInstance(args));
        m_frame = m_app->GetMainFrame();
        m_frame->resize(900, 600);
        m_frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_frame));
    }

    void TearDown() override
    {
        if (!m_app)
            return;
        if (m_app->GetMainFrame()) {
            EXPECT_TRUE(m_app->GetMainFrame()->close());
        }
        QApplication::processEvents();
        m_app->ExitInstance();
    }

    void run(int id) { RunFrameCommand(m_frame, id); }

    // The command `id` on the file whose name is typed into the file dialog it opens.
    void runOn(int id, const fs::path& file)
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, file); });
        run(id);
    }

    // Runs the repair command `id` on file and gives the one box it ends with (answered OK), or null
    // (the test fails) where it shows another number of boxes.
    const framework::ScriptedPrompter::Shown* repair(int id, const fs::path& file)
    {
        m_prompter.answer(framework::IDOK); // "…の修復処理が終了しました。…"
        const std::size_t asked = m_prompter.shown().size();
        runOn(id, file);
        EXPECT_EQ(m_prompter.shown().size(), asked + 1);
        return m_prompter.shown().size() == asked + 1 ? &m_prompter.shown().back() : nullptr;
    }

    CEstTreeView* tree() const { return dynamic_cast<CEstTreeView*>(m_frame->activeTreeView()); }

    // Opens file with the command `id`: true when its tree shows, with no box (the test fails else).
    bool openedQuietly(int id, const fs::path& file)
    {
        const std::size_t boxes = m_prompter.shown().size();
        runOn(id, file);
        EXPECT_TRUE(tree());
        EXPECT_EQ(m_prompter.shown().size(), boxes); // no "…が開けませんでした。" nor any other note
        return tree() != nullptr;
    }

    // ファイル > 閉じる on the file the tree shows, and the tree gone.
    void closeTree()
    {
        run(app::ID_FILE_CLOSE);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !tree(); }));
    }

    static void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        edit->home(false);
        QTest::keyClicks(edit, text);
    }

    void enterLine(const std::string& name, int q, int p) { EnterTopLine(*m_app, tree(), name, q, p); }

    // A work type's list opened from the tree with Enter, as a user opens it, once its window exists.
    CEstView* openList(long listId)
    {
        tree::EstTreeModel& model = tree()->model();
        const std::string work = tree()->estDoc()->workPath();
        tree()->treeCtrl()->setCurrentIndex(model.indexOf(model.FindTreeMap(listId)));
        tree()->treeCtrl()->setFocus();
        QTest::keyClick(tree()->treeCtrl(), Qt::Key_Return);
        const auto list = [&]() -> CEstView* {
            const services::CWindowMap* entry =
                m_app->windowMap().FindWindowEntry(work, services::WindowKey::Detail(listId));
            return entry && entry->frame ? dynamic_cast<CEstView*>(entry->frame->view()) : nullptr;
        };
        Settle([&] { return list() != nullptr; });
        EXPECT_TRUE(testsupport::DeliverPostedEvents());
        return list();
    }

    std::string topAmount() const
    {
        tree::EstTreeModel& model = tree()->model();
        return model.indexOf(model.topWorkType(), 1).data().toString().toStdString();
    }

    testsupport::TempDir m_dir;
    framework::ScriptedPrompter m_prompter;
    estdata::FixedPrinterCatalog m_printers;
    std::unique_ptr<app::CQvxm4WApp> m_app;
    app::CMainFrame* m_frame = nullptr;
};

TEST_F(FilesEndToEndTest, ANewEstimateFromTheWizardIsSavedClosedAndOpenedAgain)
{
    start();
    const fs::path folder = m_dir.file("mine");
    fs::create_directories(folder);

    // File New: the kind (Enter takes 見積書), then the wizard with code, name and date.
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QDialog>([](QDialog* kind) {
            auto* list = kind->findChild<QListWidget*>();
            ASSERT_TRUE(list);
            QTest::keyClick(list, Qt::Key_Return);
        });
        dialogs.then<QWizard>([&](QWizard* w) {
            auto* wizard = dynamic_cast<CNewMakeWz*>(w);
            ASSERT_TRUE(wizard);
            typeInto(wizard->page1()->codeEdit(), QStringLiteral("K-7"));
            wizard->page1()->nameEdit()->setFocus();
            wizard->page1()->nameEdit()->insert(
                QString::fromUtf8("本社改修")); // as an input method commits it
            typeInto(wizard->page1()->dateField()->edit(), QStringLiteral("00060501")); // 令和6年
            wizard->button(QWizard::NextButton)->click();
            EXPECT_EQ(wizard->currentId(), CNewMakeWz::Page2);
            wizard->button(QWizard::NextButton)->click(); // no source: the blank template
            EXPECT_EQ(wizard->currentId(), CNewMakeWz::Page4);
            wizard->button(QWizard::FinishButton)->click();
        });
        run(app::ID_FILE_NEW);
    }
    ASSERT_TRUE(tree());
    CEstTreeDoc* doc = tree()->estDoc();
    EXPECT_TRUE(doc->openedDirectly());
    EXPECT_TRUE(doc->savedPath().empty());
    EXPECT_EQ(fs::path(doc->workPath()).extension(), ".QV1");
    EXPECT_EQ(tree()->model().snapshot().code, "K-7");
    EXPECT_EQ(tree()->model().snapshot().name, "本社改修");

    enterLine("足場", 10, 1200);
    EXPECT_EQ(topAmount(), "¥12,000");

    // The PDF output of a file with no place yet: its dialog in the default estimate folder with the
    // estimate's name, never the work copy's folder or name.
    fs::path pdfFolder;
    QString pdfName;
    {
        testsupport::ModalDialogs dialogs;
        QPointer<QDialog> output;
        dialogs.then<print::CEstCsvDlg>([&](print::CEstCsvDlg* dlg) {
            output = dlg;
            // Clicked once this step is over: the file dialog runs its own loop under the click.
            QMetaObject::invokeMethod(dialogs::findControl<QPushButton>(dlg, print::CEstCsvDlg::IDC_OK),
                                      "click", Qt::QueuedConnection);
        });
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
            pdfFolder = dialog->directory().absolutePath().toStdString();
            pdfName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            dialog->reject();
            QMetaObject::invokeMethod(output, "reject", Qt::QueuedConnection);
        });
        run(app::ID_FILE_PDF);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.done() && !output; }));
    }
    EXPECT_EQ(pdfFolder, fs::path(m_app->windowServices().settings.Sys().DefaultPath));
    EXPECT_EQ(pdfName, QString::fromUtf8("本社改修"));

    // Save on a file that has no place yet asks for one; the name gets the estimate's extension.
    const fs::path target = folder / "honsha";
    QString proposed;
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
            proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            testsupport::TypeFileName(dialog, target);
        });
        run(app::ID_FILE_SAVE);
    }
    EXPECT_EQ(proposed, QString::fromUtf8("本社改修.QV1")); // the estimate's name
    const fs::path saved = folder / "honsha.QV1";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(doc->savedPath(), saved.string());
    EXPECT_FALSE(doc->IsFileModified());
    {
        auto db = Database::open(saved, platform::db::OpenMode::ReadOnly);
        EXPECT_TRUE(db->integrityCheck());
        EXPECT_EQ(db->queryValue("SELECT Name FROM EstData")->toText(), "本社改修");
        EXPECT_EQ(db->queryValue("SELECT Date FROM EstData")->toText(), "2024-05-01T00:00:00");
        EXPECT_EQ(db->queryValue("SELECT Kingaku1 FROM EstItem WHERE Name1 = '足場'")->toInt64(),
                  12000 * 10000);
    }

    run(app::ID_FILE_CLOSE);
    testsupport::WaitUntil([&] { return !tree(); });
    EXPECT_FALSE(tree());

    // File Open: the kind, then the file dialog.
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QDialog>(
            [](QDialog* kind) { QTest::keyClick(kind->findChild<QListWidget*>(), Qt::Key_Return); });
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, saved); });
        run(app::ID_FILE_OPEN);
    }
    ASSERT_TRUE(tree());
    EXPECT_EQ(tree()->estDoc()->savedPath(), saved.string());
    EXPECT_EQ(topAmount(), "¥12,000");
    EXPECT_EQ(tree()->model().snapshot().name, "本社改修");
    auto work = Database::open(tree()->estDoc()->workPath(), platform::db::OpenMode::ReadOnly);
    EXPECT_EQ(work->queryValue("SELECT Suryo1 FROM EstItem WHERE Name1 = '足場'")->toInt64(), 10 * 10000);
}

TEST_F(FilesEndToEndTest, SaveWritesTheEditedEstimateOverTheUsersFile)
{
    InstallFormDatabase(m_dir.file("data"));
    const fs::path file = m_dir.file("改修.QV1");
    testsupport::BuildEstimate(file, "L 養生 q=1 p=500\n");
    start();
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>(
            [&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, m_dir.file("改修")); });
        run(app::ID_ESTEDIT);
    }
    ASSERT_TRUE(tree());
    EXPECT_EQ(topAmount(), "¥500");
    m_frame->actions().updateAll();
    EXPECT_FALSE(m_frame->actions().action(app::ID_FILE_SAVE)->isEnabled()); // nothing changed yet
    // A save brings the totals' copies of the work copy in step without marking the file changed,
    // also when its copy then fails.
    EXPECT_FALSE(tree()->estDoc()->WriteCopy(m_dir.path().string()).ok);
    EXPECT_FALSE(tree()->estDoc()->IsFileModified());

    enterLine("足場", 3, 1000);
    EXPECT_EQ(topAmount(), "¥3,000");
    run(app::ID_FILE_SAVE); // no dialog: the user's file is written
    auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
    EXPECT_TRUE(db->integrityCheck());
    EXPECT_EQ(db->queryValue("SELECT Name1 FROM EstItem WHERE Order1 = 0 AND UpperID <> 0")->toText(),
              "足場");
    // The totals' copies, which the editing left as they were, follow the lines in the saved file.
    EXPECT_EQ(db->queryValue("SELECT MKin FROM EstData")->toInt64(), 3000 * 10000);
    EXPECT_EQ(db->queryValue("SELECT Kingaku1 FROM TreeData WHERE UpperID = 0")->toInt64(), 3000 * 10000);
    EXPECT_FALSE(tree()->estDoc()->IsFileModified());
    m_frame->actions().updateAll();
    EXPECT_FALSE(m_frame->actions().action(app::ID_FILE_SAVE)->isEnabled());
    // The saved file is locked again against other writers, and nothing is left beside it.
    EXPECT_TRUE(tree()->estDoc()->holdsUserFileLock());
    for (const auto& e : fs::directory_iterator(m_dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// A file whose writer (another program) was killed in the middle of a transaction: the journal it left
// beside the file holds what the file had at its last commit. File Open copies the journal with the
// file and the copy opens with that content; the user's file and its journal are not written.
TEST_F(FilesEndToEndTest, AFileLeftWithTheJournalOfAKilledWriterOpensWithItsLastCommittedContent)
{
    InstallFormDatabase(m_dir.file("data"));
    const fs::path file = m_dir.file("改修.QV1");
    const std::string journal = file.string() + "-journal";
    testsupport::BuildEstimate(file, "L 養生 q=1 p=500\n");
    Database::open(file)->execute("UPDATE EstData SET Name = '改修工事'");
    testsupport::LeaveKilledWritersJournal(file);
    const auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string fileBefore = bytes(file);
    const std::string journalBefore = bytes(journal);

    start();
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>(
            [&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, m_dir.file("改修")); });
        run(app::ID_ESTEDIT);
    }
    ASSERT_TRUE(tree());
    EXPECT_EQ(tree()->model().snapshot().name, "改修工事");
    EXPECT_EQ(topAmount(), "¥500");
    const std::string work = tree()->estDoc()->workPath();
    EXPECT_FALSE(fs::exists(work + "-journal"));
    {
        auto copy = Database::open(work, platform::db::OpenMode::ReadOnly);
        EXPECT_EQ(copy->queryValue("SELECT count(*) FROM EstItem WHERE Name1 = '養生'")->toInt64(), 1);
        EXPECT_FALSE(copy->tableExists("Filler"));
    }
    EXPECT_EQ(bytes(file), fileBefore);
    EXPECT_EQ(bytes(journal), journalBefore);
}

// The same file chosen as the source of a new estimate: through the whole wizard (the standard source
// page 2 shows when it opens, the same file picked with 作成元選択, 印刷設定等 and Finish) every read
// takes the file's last committed content, page 2 shows its code, date and name, page 4 its print
// settings, and the user's file and its journal are byte for byte as they were.
TEST_F(FilesEndToEndTest, TheWizardReadsASourceLeftWithAKilledWritersJournalWithoutWritingIt)
{
    InstallFormDatabase(m_dir.file("data"));
    const fs::path folder = m_dir.file("sources");
    fs::create_directories(folder);
    const fs::path source = folder / "改修.QV1";
    const std::string journal = source.string() + "-journal";
    testsupport::BuildEstimate(source, "L 養生 q=1 p=500\n");
    Database::open(source)->execute("UPDATE EstData SET Code = 'K-12', Name = '改修工事', "
                                    "Date = '2023-04-05T00:00:00', Set_FormOrient = 2");
    testsupport::LeaveKilledWritersJournal(source);
    const auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string fileBefore = bytes(source);
    const std::string journalBefore = bytes(journal);
    ASSERT_FALSE(journalBefore.empty());

    start();
    settings::NewFileDefaults standard;
    standard.Folder = folder.string() + "/";
    standard.FileName = source.filename().string();
    standard.MstType = 0; // an estimate
    settings::WriteNewFileDefaults(m_app->profile(), &standard, false);
    const auto shownSource = [](CNewMakeWzPPage2* page) {
        return std::vector<std::string>{page->codeField()->text().toStdString(),
                                        page->dateField()->text().toStdString(),
                                        page->nameField()->text().toStdString()};
    };
    const std::vector<std::string> committed{"K-12", "2023年 4月 5日", "改修工事"};
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QDialog>(
            [](QDialog* kind) { QTest::keyClick(kind->findChild<QListWidget*>(), Qt::Key_Return); });
        dialogs.then<QWizard>([&](QWizard* w) {
            auto* wizard = dynamic_cast<CNewMakeWz*>(w);
            ASSERT_TRUE(wizard);
            typeInto(wizard->page1()->codeEdit(), QStringLiteral("N-1"));
            wizard->button(QWizard::NextButton)->click();
            ASSERT_EQ(wizard->currentId(), CNewMakeWz::Page2);
            CNewMakeWzPPage2* page2 = wizard->page2();
            EXPECT_TRUE(page2->estimateRadio()->isChecked());
            EXPECT_EQ(shownSource(page2), committed);
            {
                testsupport::ModalDialogs chooser;
                chooser.then<QFileDialog>(
                    [&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, source); });
                page2->codeField()->clear();
                QTest::mouseClick(page2->chooseButton(), Qt::LeftButton);
                EXPECT_TRUE(chooser.done());
            }
            EXPECT_EQ(shownSource(page2), committed);
            wizard->button(QWizard::NextButton)->click();
            ASSERT_EQ(wizard->currentId(), CNewMakeWz::Page4);
            EXPECT_EQ(wizard->page4()->orientList()->currentText(), QString::fromUtf8("横"));
            wizard->button(QWizard::FinishButton)->click();
        });
        run(app::ID_FILE_NEW);
    }
    ASSERT_TRUE(tree());
    EXPECT_EQ(tree()->model().snapshot().code, "N-1");
    EXPECT_EQ(topAmount(), "¥500");
    {
        auto made = Database::open(tree()->estDoc()->workPath(), platform::db::OpenMode::ReadOnly);
        EXPECT_EQ(made->queryValue("SELECT count(*) FROM EstItem WHERE Name1 = '養生'")->toInt64(), 1);
        EXPECT_FALSE(made->tableExists("Filler"));
        EXPECT_EQ(made->queryValue("SELECT Set_FormOrient FROM EstData")->toInt64(), 2);
    }
    EXPECT_EQ(bytes(source), fileBefore);
    EXPECT_EQ(bytes(journal), journalBefore);
    // Nothing the wizard read from is left in the work folder but the new estimate's own copy.
    for (const auto& e : fs::directory_iterator(m_app->paths().workFolder)) {
        if (e.is_regular_file() && e.path() != tree()->estDoc()->workPath()) {
            EXPECT_EQ(e.path().filename().string().find("改修"), std::string::npos) << e.path();
        }
    }
}

// A work copy reopened after a crash is marked 【復元ファイル】 in the titles until it is saved under a
// name of its own; then the estimate's window and the main window lose the mark.
TEST_F(FilesEndToEndTest, ARecoveredEstimateSavedUnderItsNameLosesTheRecoveredMark)
{
    const fs::path workFolder = m_dir.file("data") / "TEMP" / "user";
    fs::create_directories(workFolder);
    const fs::path left = workFolder / "5f_1_0_WalkC.QV1";
    testsupport::BuildEstimate(left, "W 仮設工事\n  L 足場 q=10 p=1200\n");
    platform::db::Database::open(left)->execute("UPDATE EstData SET Code = '00000101', Name = 'WalkC'");
    start({std::string(app::StartupCommandLine::kCrashReopenMarker) + left.string()});
    ASSERT_TRUE(tree());
    CEstTreeDoc* doc = tree()->estDoc();
    EXPECT_EQ(doc->GetTitle(), "【復元ファイル】 [00000101]:WalkC");
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("【復元ファイル】 [00000101]:WalkC - Quovex ライト版"));

    const fs::path folder = m_dir.file("mine");
    fs::create_directories(folder);
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>(
            [&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, folder / "WalkC"); });
        run(app::ID_FILE_SAVE);
    }
    ASSERT_TRUE(fs::exists(folder / "WalkC.QV1"));
    EXPECT_EQ(doc->GetTitle(), " [00000101]:WalkC");
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral(" [00000101]:WalkC - Quovex ライト版"));
}

TEST_F(FilesEndToEndTest, SaveAsKeepsAMasterAMaster)
{
    InstallFormDatabase(m_dir.file("data"));
    const fs::path file = m_dir.file("基本.QM2");
    testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 p=1200\n");
    start();
    runOn(app::ID_ESTMSTEDIT, file);
    ASSERT_TRUE(tree());
    EXPECT_EQ(tree()->estDoc()->fileKind(), framework::FileKind::Master);
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
            EXPECT_TRUE(dialog->nameFilters().join(' ').contains(QStringLiteral("*.QM2")));
            testsupport::TypeFileName(dialog, m_dir.file("copy-of-master"));
        });
        run(app::ID_FILE_SAVE_AS);
    }
    const fs::path copy = m_dir.file("copy-of-master.QM2");
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(m_dir.file("copy-of-master.QV1")));
    EXPECT_EQ(tree()->estDoc()->savedPath(), copy.string());
    EXPECT_EQ(settings::GetEstFileType(copy.string()), framework::FileKind::Master);
    auto db = Database::open(copy, platform::db::OpenMode::ReadOnly);
    EXPECT_TRUE(db->integrityCheck());
    EXPECT_EQ(db->queryValue("SELECT Tanka1 FROM EstItem WHERE Name1 = '足場'")->toInt64(), 1200 * 10000);
    // The table of open estimates now names the copy.
    EXPECT_TRUE(m_app->fileLists().FindOpenFile(copy.string()));
    EXPECT_FALSE(m_app->fileLists().FindOpenFile(file.string()));
    // Masters stay out of the recent files.
    for (const std::string& recent : m_app->fileLists().RecentFileEntries())
        EXPECT_NE(settings::GetEstFileType(recent), framework::FileKind::Master) << recent;
}

// Save As under a new name into a folder the user may not write: the message says that the folder
// cannot be written and names it (no file is open there, and no temporary file is the cause); the
// estimate stays the file it was.
TEST_F(FilesEndToEndTest, SaveAsIntoAFolderTheUserMayNotWriteNamesTheFolder)
{
    testsupport::UnprivilegedRun asUser; // root may write in any folder
    if (asUser.asRoot())
        return asUser.runChild();
    InstallFormDatabase(m_dir.file("data"));
    const fs::path file = m_dir.file("倉庫.QV1");
    testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 p=1200\n");
    const testsupport::UnwritableFolder shared(m_dir.file("共有 見積"));
    start();
    runOn(app::ID_ESTEDIT, file);
    ASSERT_TRUE(tree());
    const std::size_t shownBefore = m_prompter.shown().size();
    m_prompter.answer(framework::IDOK);
    const fs::path target = shared.path() / "倉庫 控え.QV1";
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, target); });
        run(app::ID_FILE_SAVE_AS);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.done(); }));
    }
    ASSERT_EQ(m_prompter.shown().size(), shownBefore + 1);
    EXPECT_EQ(m_prompter.shown().back().text,
              "名前を付けて保存に失敗しました\nフォルダー[" + shared.path().string() + "]に書き込めません。");
    EXPECT_EQ(m_prompter.shown().back().caption, "ファイル操作");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(tree()->estDoc()->savedPath(), file.string());
}

TEST_F(FilesEndToEndTest, AChangedNewEstimateAsksForANameWhenItIsClosed)
{
    start();
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QWizard>([](QWizard* wizard) {
            wizard->next();
            wizard->next();
            wizard->button(QWizard::FinishButton)->click();
        });
        run(app::ID_FILE_NEW_EST);
    }
    ASSERT_TRUE(tree());
    enterLine("足場", 2, 700);
    const fs::path target = m_dir.file("closing.QV1");
    m_prompter.answer(framework::IDYES); // "保存の確認": save
    runOn(app::ID_FILE_CLOSE, target);
    EXPECT_FALSE(tree());
    ASSERT_TRUE(fs::exists(target));
    auto db = Database::open(target, platform::db::OpenMode::ReadOnly);
    EXPECT_EQ(db->queryValue("SELECT Kingaku1 FROM EstItem WHERE Name1 = '足場'")->toInt64(), 1400 * 10000);
}

// A new estimate that has no place of its own yet is backed up under "[新規]<name>_<time>" in the
// default estimate folder; the backup goes once the estimate is saved under a name (its backups are
// then made beside that file) or closed without saving. Nothing of it stays among the user's files.
TEST_F(FilesEndToEndTest, TheBackupOfANewEstimateGoesOnceItIsSavedOrDiscarded)
{
    start();
    const auto newBackups = [&] {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(m_app->settings().Sys().DefaultPath, ec))
            if (entry.path().filename().string().starts_with("[新規]"))
                names.push_back(entry.path().filename().string());
        return names;
    };
    const auto newEstimate = [&] {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QWizard>([](QWizard* wizard) {
            wizard->next();
            wizard->next();
            wizard->button(QWizard::FinishButton)->click();
        });
        run(app::ID_FILE_NEW_EST);
    };
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "saved" : "discarded");
        newEstimate();
        ASSERT_TRUE(tree());
        ASSERT_TRUE(tree()->estDoc()->savedPath().empty());
        enterLine("足場", 2, 700);
        tree()->AutoBackup(); // a tick of the automatic backup
        tree()->AutoBackup();
        ASSERT_EQ(newBackups().size(), 2u) << "two generations";
        if (save) {
            const fs::path target = m_dir.file("saved-new.QV1");
            {
                testsupport::ModalDialogs dialogs;
                dialogs.then<QFileDialog>(
                    [&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, target); });
                run(app::ID_FILE_SAVE);
            }
            ASSERT_EQ(tree()->estDoc()->savedPath(), target.string());
            EXPECT_TRUE(newBackups().empty());
            tree()->AutoBackup(); // now beside the file
            EXPECT_TRUE(fs::exists(target.string() + ".Bak1"));
            EXPECT_TRUE(newBackups().empty());
            run(app::ID_FILE_CLOSE);
        } else {
            m_prompter.answer(framework::IDNO); // "保存の確認": not saved
            run(app::ID_FILE_CLOSE);
            EXPECT_TRUE(newBackups().empty());
        }
        ASSERT_FALSE(tree());
    }
}

TEST_F(FilesEndToEndTest, ABackupChosenInTheOpenDialogIsConvertedIntoANewEstimate)
{
    InstallFormDatabase(m_dir.file("data"));
    const fs::path backup = m_dir.file("ABC.QV1.Bak2");
    testsupport::BuildEstimate(backup, "L 養生 q=1 p=500\n");
    start();
    m_prompter.answer(framework::IDOK); // "バックアップファイルが選択されました。…"
    m_prompter.answer(framework::IDOK); // "…変換保存しました…開きますか?"
    QString proposed;
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, backup); });
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
            proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
        });
        run(app::ID_ESTEDIT);
    }
    EXPECT_EQ(proposed, QStringLiteral("ABC_Bak2.QV1"));
    ASSERT_EQ(m_prompter.shown().size(), 3u);
    EXPECT_EQ(m_prompter.shown()[1].caption, "ファイル変換");
    EXPECT_EQ(m_prompter.shown()[2].caption, "正常終了");
    ASSERT_TRUE(tree());
    // The converted file opens; the backup stays as it was.
    EXPECT_EQ(fs::path(tree()->estDoc()->savedPath()).filename(), "ABC_Bak2.QV1");
    EXPECT_EQ(topAmount(), "¥500");
    EXPECT_TRUE(fs::exists(backup));
}

// Converting over a file that is already there: the user agrees to replace it, and that file goes to
// the trash (the test's own XDG_DATA_HOME) instead of being lost.
TEST_F(FilesEndToEndTest, ABackupConvertedOverAnExistingFileSendsThatFileToTheTrash)
{
    InstallFormDatabase(m_dir.file("data"));
    const fs::path backup = m_dir.file("ABC.QV1.Bak2");
    testsupport::BuildEstimate(backup, "L 養生 q=1 p=500\n");
    const fs::path target = m_dir.file("工事.QV1");
    testsupport::BuildEstimate(target, "L 以前の行 q=1 p=100\n");
    start();
    m_prompter.answer(framework::IDOK);  // "バックアップファイルが選択されました。…"
    m_prompter.answer(framework::IDYES); // "… は既に存在します。上書きしますか?"
    m_prompter.answer(framework::IDOK);  // "…変換保存しました…開きますか?"
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, backup); });
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, target); });
        run(app::ID_ESTEDIT);
    }
    ASSERT_EQ(m_prompter.shown().size(), 4u);
    EXPECT_EQ(m_prompter.shown()[3].caption, "正常終了");
    ASSERT_TRUE(tree());
    EXPECT_EQ(topAmount(), "¥500");
    const fs::path trashed = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files" / "工事.QV1";
    ASSERT_TRUE(fs::exists(trashed));
    auto db = Database::open(trashed, platform::db::OpenMode::ReadOnly);
    EXPECT_EQ(db->queryValue("SELECT count(*) FROM EstItem WHERE Name1 = '以前の行'")->toInt64(), 1);
}

TEST_F(FilesEndToEndTest, OptimiseCompactsTheChosenEstimateAndRefusesAnOpenOne)
{
    InstallFormDatabase(m_dir.file("data"));
    const fs::path file = m_dir.file("grown.QV1");
    testsupport::BuildEstimate(file, "L 養生 q=1 p=500\n");
    {
        auto db = Database::open(file);
        db->BeginTrans();
        db->execute("CREATE TABLE Filler (x BLOB)");
        for (int i = 0; i < 100; ++i)
            db->execute("INSERT INTO Filler VALUES (zeroblob(4096))");
        db->CommitTrans();
        db->execute("DROP TABLE Filler");
    }
    const auto before = fs::file_size(file);
    start();
    m_prompter.answer(framework::IDOK); // "…の最適化処理が終了しました。…"
    runOn(app::ID_OPTIMIZE_EST, file);
    ASSERT_FALSE(m_prompter.shown().empty());
    const auto& done = m_prompter.shown().back();
    EXPECT_EQ(done.caption, "最適化終了");
    EXPECT_NE(done.text.find(std::to_string(before / 1024) + "KBから"), std::string::npos) << done.text;
    EXPECT_LT(fs::file_size(file), before);
    EXPECT_TRUE(testsupport::CheckEstimate(file).empty());

    // Open, the same file is refused and stays as it is.
    runOn(app::ID_ESTEDIT, file);
    ASSERT_TRUE(tree());
    const auto opened = fs::file_size(file);
    m_prompter.answer(framework::IDOK);
    runOn(app::ID_OPTIMIZE_EST, file);
    EXPECT_NE(m_prompter.shown().back().text.find("処理できません"), std::string::npos);
    EXPECT_EQ(fs::file_size(file), opened);
}

// What killed saves, backups, conversions and repairs left beside a file goes when the file is opened
// next; the temporaries of a writer that still runs stay, and so do another file's.
TEST_F(FilesEndToEndTest, OpeningAFileRemovesWhatKilledRunsLeftBesideIt)
{
    InstallFormDatabase(m_dir.file("data"));
    const fs::path file = m_dir.file("工事.QV1");
    testsupport::BuildEstimate(file, "L 養生 q=1 p=500\n");
    const std::string dead = std::to_string(testsupport::DeadProcessId()) + ".4242";
    const long runner = static_cast<long>(::getppid()); // the process that started this test: it runs
    const unsigned long long since = platform::files::processStartTime(runner);
    const std::string running = std::to_string(runner) + "." + std::to_string(since);
    const std::string reused = std::to_string(runner) + "." + std::to_string(since + 1);
    const std::vector<std::string> left = {
        ".工事.QV1.tmp-" + dead + "-Ab12Cd",                       // a save, copy or repair
        ".工事.QV1.tmp-" + dead + "-Ab12Cd-journal",               // with its journal
        ".工事.QV1.tmp-" + dead + "-conv",                         // a conversion
        ".工事.QV1.Bak-new-" + dead,                               // a backup's copy
        "..工事.QV1.Bak-new-" + dead + ".tmp-" + dead + "-x1Y2z3", // and the copy's own temporary
        ".工事.QV1.tmp-" + reused + "-Ab12Cd",                     // its id now another process's
        ".工事.QV1.tmp-" + std::to_string(testsupport::DeadProcessId()) + "-Ab12Cd", // an earlier name
    };
    const std::vector<std::string> stay = {
        ".工事.QV1.tmp-" + running + "-Ab12Cd", // being written
        ".工事.QV1.Bak-new-" + running,
        ".他.QV1.tmp-" + dead + "-Ab12Cd", // another file's
    };
    for (const auto& names : {left, stay})
        for (const std::string& name : names)
            std::ofstream(m_dir.file(name), std::ios::binary) << "half a file";
    start();
    runOn(app::ID_ESTEDIT, file);
    ASSERT_TRUE(tree());
    for (const std::string& name : left)
        EXPECT_FALSE(fs::exists(m_dir.file(name))) << name;
    for (const std::string& name : stay)
        EXPECT_TRUE(fs::exists(m_dir.file(name))) << name;
}

// A folder shared with another computer, or with a container or sandbox on this one, holds the
// temporaries of writers this program cannot see: neither the start's clean-up of the work folder nor
// an open removes them, however the process ids they carry fare here. This host's dead writers' go,
// also those of an earlier boot of this machine.
TEST_F(FilesEndToEndTest, TemporariesOfAnotherHostSurviveTheStartAndAnOpen)
{
    InstallFormDatabase(m_dir.file("data"));
    const fs::path file = m_dir.file("工事.QV1");
    testsupport::BuildEstimate(file, "L 養生 q=1 p=500\n");
    const fs::path work = m_dir.file("data") / "TEMP" / "user";
    fs::create_directories(work);
    const platform::files::HostIds here = platform::files::thisHost();
    const std::string dead = std::to_string(testsupport::DeadProcessId()) + ".4242.";
    const std::string ours = dead + platform::files::hostTag();
    const std::string otherComputer =
        dead + platform::files::hostTagOf(
                   {"0f2a9c1d4e5b6a7c8d9e0f1a2b3c4d5e", "5b1c2d3e-4f5a-6b7c", here.pidNamespace});
    const std::string otherNamespace =
        dead + platform::files::hostTagOf({here.machine, here.boot, "pid:[1]"});
    const std::string earlierBoot =
        dead + platform::files::hostTagOf({here.machine, "an earlier boot", here.pidNamespace});
    std::vector<fs::path> gone = {
        m_dir.file(".工事.QV1.tmp-" + ours + "-Ab12Cd"),
        m_dir.file(".工事.QV1.Bak-new-" + ours),
        work / (".5f_1_0_工事.QV1.tmp-" + ours + "-Ab12Cd"),
        work / ("EstCpyDt.fl." + ours + ".tmp"),
    };
    if (!here.machine.empty()) { // without a machine id no earlier boot of it can be told
        gone.push_back(m_dir.file(".工事.QV1.tmp-" + earlierBoot + "-Ab12Cd"));
        gone.push_back(work / (".5f_1_0_工事.QV1.tmp-" + earlierBoot + "-Ab12Cd"));
    }
    std::vector<fs::path> stay;
    for (const std::string& writer : {otherComputer, otherNamespace}) {
        stay.push_back(m_dir.file(".工事.QV1.tmp-" + writer + "-Ab12Cd"));
        stay.push_back(m_dir.file(".工事.QV1.tmp-" + writer + "-Ab12Cd-journal"));
        stay.push_back(m_dir.file(".工事.QV1.Bak-new-" + writer));
        stay.push_back(work / (".5f_1_0_工事.QV1.tmp-" + writer + "-Ab12Cd"));
        stay.push_back(work / (".EstCpyDt.$$$.tmp-" + writer + "-stage"));
        stay.push_back(work / ("EstCpyDt.fl." + writer + ".tmp"));
    }
    for (const auto& paths : {gone, stay})
        for (const fs::path& path : paths)
            std::ofstream(path, std::ios::binary) << "half a file";
    start();
    for (const fs::path& path : stay)
        EXPECT_TRUE(fs::exists(path)) << "at the start: " << path;
    for (const fs::path& path : gone)
        if (path.parent_path() == work) {
            EXPECT_FALSE(fs::exists(path)) << "at the start: " << path;
        }
    runOn(app::ID_ESTEDIT, file);
    ASSERT_TRUE(tree());
    for (const fs::path& path : gone)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const fs::path& path : stay)
        EXPECT_TRUE(fs::exists(path)) << path;
}

// A backup killed after it had moved its generations up, before it renamed its copy into generation 1,
// left that copy staged beside the file and no ".Bak1": the next open makes the copy generation 1, so
// the file keeps as many backups as the killed backup would have left.
TEST_F(FilesEndToEndTest, OpeningAFileFinishesABackupKilledBeforeItsLastRename)
{
    InstallFormDatabase(m_dir.file("data"));
    const fs::path file = m_dir.file("工事.QV1");
    testsupport::BuildEstimate(file, "L 養生 q=1 p=500\n");
    testsupport::BuildEstimate(m_dir.file("工事.QV1.Bak2"), "L 前の版 q=1 p=100\n");
    const fs::path staged =
        m_dir.file(".工事.QV1.Bak-new-" + std::to_string(testsupport::DeadProcessId()) + ".4242");
    testsupport::BuildEstimate(staged, "L 最新の版 q=2 p=300\n");
    const auto bytesOf = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string copy = bytesOf(staged);
    const std::string previous = bytesOf(m_dir.file("工事.QV1.Bak2"));
    start();
    runOn(app::ID_ESTEDIT, file);
    ASSERT_TRUE(tree());
    EXPECT_FALSE(fs::exists(staged));
    EXPECT_TRUE(bytesOf(m_dir.file("工事.QV1.Bak1")) == copy) << "generation 1 is not the staged copy";
    EXPECT_TRUE(bytesOf(m_dir.file("工事.QV1.Bak2")) == previous) << "generation 2 changed";
    EXPECT_FALSE(fs::exists(m_dir.file("工事.QV1.Bak3")));
}

// A repair of a file damaged in one page of its rows: the estimate with a cover and an invoice cover
// whose addressee and deadline were typed, damaged in the last page of the covers' items, and a master
// damaged in the last page of its lines. The message counts the rows the repaired file lost, by what
// they were, and the damaged original stays beside it, byte for byte, under a name that says so.
TEST_F(FilesEndToEndTest, RepairCountsTheRowsItLeftOutAndKeepsTheDamagedFile)
{
    InstallFormDatabase(m_dir.file("data"));
    const fs::path formDb = m_dir.file("data") / print::kFormDatabaseName;
    struct Case
    {
        int command;
        const char* name;
        const char* table;
        const char* kind;
    };
    const Case cases[] = {
        {app::ID_REPAIR_EST, "工事.QV1", "HyosiData", "表紙の項目"},
        {app::ID_REPAIR_MST, "原本.QM2", "EstItem", "明細行"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir.file(c.name);
        if (c.command == app::ID_REPAIR_EST) {
            testsupport::BuildEstimate(file, "L 養生 q=1 p=500\n");
            FakeRecordsetHost host(m_dir.file("data"));
            tree::AddCoverRows(host, file.string(), "本社", "見積書表紙_B5_横", formDb.string());
            tree::AddCoverRows(host, file.string(), "請求", "請求書表紙_B5_横", formDb.string());
            cover::CoverLayoutRepository covers(host, host, formDb.string());
            const cover::CoverLayout invoice = covers.LoadStoredLayout(file.string(), "請求");
            for (cover::HCtrlData item : invoice.items) {
                if (item.m_Name == "宛先" || item.m_Name == "期限") {
                    item.m_Str = item.m_Name == "宛先" ? "山田建設" : "令和7年3月31日";
                    ASSERT_TRUE(covers.SaveItem(file.string(), invoice.tableId, item));
                }
            }
        } else {
            BuildNumberedLines(file, 150);
        }
        long long before = 0;
        std::int64_t page = 0;
        std::int64_t pageSize = 0;
        {
            auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
            before = db->queryValue(std::string("SELECT count(*) FROM ") + c.table)->toInt64();
            page = db->queryValue("SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' "
                                  "ORDER BY path DESC LIMIT 1",
                                  {std::string(c.table)})
                       ->toInt64();
            pageSize = db->queryValue("PRAGMA page_size")->toInt64();
        }
        // The last 2,000 bytes of that page, where its rows lie, overwritten.
        {
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(page * pageSize - 2000));
            const std::string junk(2000, '\xA5');
            f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
        }
        std::string damaged;
        {
            std::ifstream in(file, std::ios::binary);
            damaged.assign(std::istreambuf_iterator<char>(in), {});
        }

        m_prompter.answer(framework::IDOK); // "…の修復処理が終了しました。…"
        runOn(c.command, file);
        ASSERT_FALSE(m_prompter.shown().empty());
        const auto& done = m_prompter.shown().back();
        EXPECT_EQ(done.caption, "修復処理終了");
        long long after = 0;
        {
            auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
            EXPECT_TRUE(db->integrityCheck());
            after = db->queryValue(std::string("SELECT count(*) FROM ") + c.table)->toInt64();
        }
        const std::string lost = std::to_string(before - after);
        EXPECT_GT(before - after, 0);
        EXPECT_GT(after, 0);
        EXPECT_NE(done.text.find("読み取れなかったデータ " + lost + " 件を除いて修復しました。"),
                  std::string::npos)
            << done.text;
        EXPECT_NE(done.text.find(std::string("・") + c.kind + " " + lost + " 件"), std::string::npos)
            << done.text;
        const fs::path kept = m_dir.file(file.stem().string() + "_破損" + file.extension().string());
        EXPECT_NE(done.text.find("[" + kept.filename().string() + "]"), std::string::npos) << done.text;
        std::ifstream in(kept, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == damaged)
            << "the damaged bytes kept";
    }
}

// Damage for the repair tests: the bytes [from, to) of a page (numbered from 1) of file overwritten.
void overwritePage(const fs::path& file, std::int64_t page, std::int64_t from, std::int64_t to)
{
    const std::int64_t pageSize = pageSizeOf(file);
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>((page - 1) * pageSize + from));
    const std::string junk(static_cast<std::size_t>(std::min(to, pageSize) - from), '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// The first leaf page of a table or index, in the order of its tree: the page of its first rows.
std::int64_t firstLeafPage(const fs::path& file, const std::string& name, int skip = 0)
{
    auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
    const auto page = db->queryValue("SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' "
                                     "ORDER BY path LIMIT 1 OFFSET ?2",
                                     {name, std::int64_t{skip}});
    return page ? page->toInt64() : 0;
}

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What of a box's text is neither the file's names (its folder, stem and extension) nor the sizes' "KB":
// words in Latin letters, which the program's own Japanese messages do not have.
std::string latinWordsIn(std::string text, const fs::path& file)
{
    for (const std::string& name :
         {file.string(), file.filename().string(), file.stem().string(), file.extension().string()})
        for (std::size_t at = text.find(name); !name.empty() && at != std::string::npos; at = text.find(name))
            text.erase(at, name.size());
    std::string words;
    std::string word;
    for (const char c : text + ' ') {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            word += c;
            continue;
        }
        if (word.size() > 1 && word != "KB")
            words += word + ' ';
        word.clear();
    }
    return words;
}

// How a box's parts are set off, where they are not as every part is: a part (between blank lines) is
// one sentence, then its list, one "・" line each. Empty when every part is so.
std::string partFaults(const std::string& text)
{
    std::string faults;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find("\n\n", from), text.size());
        const std::string part = text.substr(from, end - from);
        std::size_t at = 0;
        for (int line = 0; at <= part.size(); ++line) {
            const std::size_t next = std::min(part.find('\n', at), part.size());
            const std::string row = part.substr(at, next - at);
            if (row.empty() || row.starts_with("・") != (line > 0))
                faults += "[" + row + "] ";
            at = next + 1;
        }
        from = end + 2;
    }
    return faults;
}

// "¥12,300" as the tree shows a whole amount.
std::string yen(std::int64_t units)
{
    std::string digits = std::to_string(units / 10000);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return "¥" + digits;
}

// An estimate or master whose page with the header row, the top line "_Top" or the tree's top row is
// damaged: the repair makes the lost row again as a new file has it (and the totals of a top line from
// the lines), says so, and the repaired file opens.
TEST_F(FilesEndToEndTest, RepairMakesAgainTheRowsAnOpenNeedsAndTheFileOpens)
{
    InstallFormDatabase(m_dir.file("data"));
    struct Case
    {
        int repair;
        int open;
        const char* name;
        const char* table;
        const char* told;
    };
    const Case cases[] = {
        {app::ID_REPAIR_EST, app::ID_ESTEDIT, "概要.QV1", "EstData",
         "・概要 (コード・名称・作成日は空、設定は既定の設定です。明細行の数量・単価・金額は元のままです)"},
        {app::ID_REPAIR_EST, app::ID_ESTEDIT, "合計.QV1", "EstItem",
         "・全体の合計の行 (合計は明細行から計算し直しました)"},
        {app::ID_REPAIR_EST, app::ID_ESTEDIT, "階層.QV1", "TreeData", "・工種の階層の最上位"},
        {app::ID_REPAIR_MST, app::ID_ESTMSTEDIT, "概要.QM2", "EstData",
         "・概要 (コード・名称・作成日は空、設定は既定の設定です。明細行の数量・単価・金額は元のままです)"},
        {app::ID_REPAIR_MST, app::ID_ESTMSTEDIT, "合計.QM2", "EstItem",
         "・全体の合計の行 (合計は明細行から計算し直しました)"},
        {app::ID_REPAIR_MST, app::ID_ESTMSTEDIT, "階層.QM2", "TreeData", "・工種の階層の最上位"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.table);
        const fs::path file = m_dir.file(c.name);
        BuildNumberedLines(file, 150);
        // The page of the table's first rows, from its 3,000th byte on.
        overwritePage(file, firstLeafPage(file, c.table), 3000, 65536);

        const auto* box = repair(c.repair, file);
        if (!box)
            continue;
        const auto& done = *box;
        EXPECT_EQ(done.caption, "修復処理終了") << done.text;
        EXPECT_NE(done.text.find(
                      "開くために必要な次のデータが無かったため、新規作成と同じ内容で作り直しました。\n"),
                  std::string::npos)
            << done.text;
        EXPECT_NE(done.text.find(c.told), std::string::npos) << done.text;
        EXPECT_EQ(partFaults(done.text), "") << done.text;
        std::int64_t total = 0;
        {
            auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
            EXPECT_TRUE(db->integrityCheck());
            EXPECT_EQ(db->queryValue("SELECT count(*) FROM EstData")->toInt64(), 1);
            const auto top = db->queryValue("SELECT ListID FROM EstItem WHERE Code = '_Top'");
            EXPECT_TRUE(top);
            if (!top)
                continue;
            EXPECT_TRUE(db->queryValue("SELECT 1 FROM TreeData WHERE KosyuID = ?1", {*top}));
            // The total is what the lines that are left hold.
            total = db->queryValue("SELECT sum(Kingaku1) FROM EstItem WHERE UpperID = ?1", {*top})->toInt64();
            EXPECT_GT(total, 0);
            EXPECT_EQ(db->queryValue("SELECT Kingaku1 FROM EstItem WHERE ListID = ?1", {*top})->toInt64(),
                      total);
        }

        if (!openedQuietly(c.open, file))
            continue;
        if (c.open == app::ID_ESTEDIT) {
            EXPECT_EQ(topAmount(), yen(total));
        }
        closeTree();
    }
}

// A file whose schema page is damaged cannot be read at all, and one whose work types run in a circle
// cannot be opened whatever is copied: the repair says it failed, in the program's own words naming
// the file, and leaves it as it was with nothing beside it.
TEST_F(FilesEndToEndTest, ARepairThatCannotMakeTheFileOpenSaysSoAndLeavesItAsItWas)
{
    InstallFormDatabase(m_dir.file("data"));
    struct Case
    {
        const char* name;
        bool schema; // else looped work types
    };
    const Case cases[] = {{"表.QV1", true}, {"循環.QV1", false}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir.file(c.name);
        testsupport::BuildEstimate(file, "W 工種A\n  W 工種B\n    L 養生 q=1 p=500\n");
        if (c.schema) {
            overwritePage(file, 1, 3000, 65536);
        } else {
            auto db = Database::open(file);
            const auto b = db->queryValue("SELECT ListID FROM EstItem WHERE Name1 = '工種B'");
            db->execute("UPDATE EstItem SET UpperID = ?1 WHERE Name1 = '工種A'", {*b});
        }
        const std::string before = bytesOf(file);

        m_prompter.answer(framework::IDOK); // "…を修復できませんでした。…"
        runOn(app::ID_REPAIR_EST, file);
        ASSERT_FALSE(m_prompter.shown().empty());
        const auto& failed = m_prompter.shown().back();
        EXPECT_EQ(failed.caption, "ﾃﾞｰﾀﾌｧｲﾙの修復");
        EXPECT_EQ(
            failed.text.find(std::string("見積書 [") + file.stem().string() +
                             "] を修復できませんでした。\n元のファイルはそのまま残っています。\n\nファイル[" +
                             file.string() + "]は、"),
            0u)
            << failed.text;
        EXPECT_EQ(latinWordsIn(failed.text, file), "") << failed.text;
        EXPECT_TRUE(bytesOf(file) == before) << "the file as it was";
        for (const auto& entry : fs::directory_iterator(m_dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find("_破損"), std::string::npos) << name;
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        }
    }
}

// The estimate of the repair's consistency tests: three work types, 内装仕上工事 with n lines
// ("内装0" at 100, "内装1" at 101, …) over many pages.
std::string threeWorkTypes(int n)
{
    std::string text = "W 仮設工事\n  L 養生 q=1 p=500\n  L 足場 q=2 p=1000\n  L 清掃 q=1 p=300\n"
                       "W 内装仕上工事\n";
    for (int i = 0; i < n; ++i)
        text += "  L 内装" + std::to_string(i) + " q=1 p=" + std::to_string(100 + i) + "\n";
    return text + "W 解体工事\n  L 撤去 q=1 p=2000\n";
}

// The amount of a line of threeWorkTypes, from its name, in ten-thousandths.
std::int64_t amountOfLine(const std::string& name)
{
    static const std::map<std::string, std::int64_t> fixed = {
        {"養生", 500}, {"足場", 2000}, {"清掃", 300}, {"撤去", 2000}};
    if (const auto found = fixed.find(name); found != fixed.end())
        return found->second * 10000;
    return (100 + std::stoll(name.substr(std::string("内装").size()))) * 10000;
}

// The cells of a table's leaf pages: page number, offset in the file and row id of each.
struct Cell
{
    std::int64_t page;
    std::streamoff at;
    std::int64_t rowid;
};

std::vector<Cell> leafCells(const fs::path& file, const std::string& table)
{
    std::vector<std::int64_t> pages;
    {
        auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
        auto st =
            db->prepare("SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY path");
        st.bindAll({platform::db::Value(table)});
        while (st.step())
            pages.push_back(st.columnInt64(0));
    }
    const std::int64_t pageSize = pageSizeOf(file);
    const std::string bytes = bytesOf(file);
    const auto byte = [&](std::streamoff at) {
        return static_cast<unsigned char>(bytes[static_cast<std::size_t>(at)]);
    };
    const auto varint = [&](std::streamoff& at) {
        std::int64_t value = 0;
        for (int i = 0; i < 9; ++i) {
            const unsigned char b = byte(at++);
            if (i == 8)
                return (value << 8) | b;
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                break;
        }
        return value;
    };
    std::vector<Cell> cells;
    for (const std::int64_t page : pages) {
        const auto base = static_cast<std::streamoff>((page - 1) * pageSize);
        const int count = (byte(base + 3) << 8) | byte(base + 4);
        for (int i = 0; i < count; ++i) {
            std::streamoff at = base + ((byte(base + 8 + 2 * i) << 8) | byte(base + 9 + 2 * i));
            varint(at); // the payload's size
            const std::int64_t rowid = varint(at);
            cells.push_back({page, at, rowid});
        }
    }
    return cells;
}

// The rows of a table made unreadable: the size of each one's record header overwritten, so that its
// row id stays where it was and the rows beside it can be read.
void spoilRows(const fs::path& file, const std::string& table, const std::vector<std::int64_t>& rowids)
{
    const std::vector<Cell> cells = leafCells(file, table);
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    for (const std::int64_t rowid : rowids) {
        const auto cell =
            std::find_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.rowid == rowid; });
        ASSERT_NE(cell, cells.end()) << rowid;
        f.seekp(cell->at);
        f.write("\xFF\xFF\xFF", 3);
    }
}

// The lines a list shows, in its order: the names the list's document gives for each of its lines.
std::vector<std::string> shownLines(CEstView* view)
{
    std::vector<std::string> names;
    for (long i = 0; i < view->lineCount(); ++i) {
        CEstItemData line;
        view->estDoc()->FetchLine(&line, i, true);
        names.push_back(line.m_Name1);
    }
    return names;
}

// A repair that lost lines in the middle of a list: a page of them overwritten, or the cell count of
// a page lowered (the page then hides its last rows from every reader but the indexes). The repair
// says it lost rows, numbers the list again so that it shows each line that is left once and in
// order, and computes every total again from the lines that are left.
TEST_F(FilesEndToEndTest, ARepairThatLostLinesLeavesEachListWholeAndEachTotalTheSumOfItsLines)
{
    InstallFormDatabase(m_dir.file("data"));
    struct Case
    {
        const char* name;
        int lowerBy; // the page's cell count lowered by this; 0: the page overwritten, -1: the count 0
    };
    const Case cases[] = {{"頁.QV1", 0}, {"件数10.QV1", 10}, {"件数1.QV1", 1}, {"件数0.QV1", -1}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir.file(c.name);
        const testsupport::BuiltEstimate built = testsupport::BuildEstimate(file, threeWorkTypes(600));
        const long interior = built.ids.at("内装仕上工事");
        const std::int64_t page = firstLeafPage(file, "EstItem", 5);
        if (c.lowerBy == 0) {
            overwritePage(file, page, 0, 65536);
        } else {
            const std::int64_t pageSize = pageSizeOf(file);
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekg(static_cast<std::streamoff>((page - 1) * pageSize + 3));
            const int high = f.get();
            const int count = f.get();
            ASSERT_EQ(high, 0);
            ASSERT_GT(count, 10);
            f.seekp(static_cast<std::streamoff>((page - 1) * pageSize + 4));
            f.put(static_cast<char>(c.lowerBy < 0 ? 0 : count - c.lowerBy));
        }

        const auto* box = repair(app::ID_REPAIR_EST, file);
        if (!box)
            continue;
        const auto& done = *box;
        EXPECT_EQ(done.caption, "修復処理終了") << done.text;
        // The lines left, in their order, and the sums they make.
        std::vector<std::string> left;
        std::int64_t interiorSum = 0;
        std::int64_t allSum = 0;
        {
            auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
            auto st =
                db->prepare("SELECT Name1, UpperID FROM EstItem WHERE LowerCode = '0000' ORDER BY ListID");
            while (st.step()) {
                const std::int64_t amount = amountOfLine(st.columnText(0));
                allSum += amount;
                if (st.columnInt64(1) == interior) {
                    left.push_back(st.columnText(0));
                    interiorSum += amount;
                }
            }
        }
        const long lost = 600 - static_cast<long>(left.size());
        EXPECT_GT(lost, 0);
        // Told as rows lost, counted or not, never as none.
        const std::size_t told = done.text.find("・明細行 ");
        EXPECT_NE(told, std::string::npos) << done.text;
        if (told != std::string::npos) {
            const std::string line = done.text.substr(told, done.text.find('\n', told) - told);
            EXPECT_TRUE(line == "・明細行 " + std::to_string(lost) + " 件" ||
                        line == "・明細行 " + std::to_string(lost) + " 件以上" ||
                        line == "・明細行 件数不明" ||
                        (line.ends_with(" 件以上") &&
                         std::stol(line.substr(std::string("・明細行 ").size())) <= lost))
                << line;
        }
        EXPECT_NE(done.text.find("合計は残った明細行から計算し直しました。"), std::string::npos) << done.text;
        EXPECT_EQ(partFaults(done.text), "") << done.text;

        runOn(app::ID_ESTEDIT, file);
        EXPECT_TRUE(tree());
        if (!tree())
            continue;
        tree::EstTreeModel& model = tree()->model();
        EXPECT_EQ(topAmount(), yen(allSum));
        EXPECT_EQ(model.indexOf(model.FindTreeMap(interior), 1).data().toString().toStdString(),
                  yen(interiorSum));
        CEstView* list = openList(interior);
        EXPECT_TRUE(list);
        if (list) {
            EXPECT_EQ(shownLines(list), left);
        }
        run(app::ID_FILE_CLOSE);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !tree(); }));
    }
}

// A repair that lost the line of a work type, whose lines and tree row survived: the work type is
// made again from its tree row (its name, its place), or with a name that says it was restored where
// its tree row was lost too; the message names it; its list shows its lines and the totals count them.
// The same for a master.
TEST_F(FilesEndToEndTest, ARepairMakesAgainTheWorkTypesWhoseLinesSurvived)
{
    InstallFormDatabase(m_dir.file("data"));
    struct Case
    {
        int repair;
        int open;
        const char* name;
        std::vector<const char*> lostLines; // work types whose line is overwritten
        bool treeRowsToo;                   // and their tree rows
        std::vector<const char*> told;      // the names the message gives
    };
    const Case cases[] = {
        {app::ID_REPAIR_EST, app::ID_ESTEDIT, "仮設.QV1", {"仮設工事"}, false, {"仮設工事"}},
        {app::ID_REPAIR_EST,
         app::ID_ESTEDIT,
         "三工種.QV1",
         {"仮設工事", "内装仕上工事", "解体工事"},
         false,
         {"仮設工事", "内装仕上工事", "解体工事"}},
        {app::ID_REPAIR_EST, app::ID_ESTEDIT, "階層も.QV1", {"仮設工事"}, true, {"復元した工種"}},
        {app::ID_REPAIR_MST, app::ID_ESTMSTEDIT, "仮設.QM2", {"仮設工事"}, false, {"仮設工事"}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir.file(c.name);
        const testsupport::BuiltEstimate built = testsupport::BuildEstimate(file, threeWorkTypes(20));
        std::vector<std::int64_t> ids;
        for (const char* name : c.lostLines)
            ids.push_back(built.ids.at(name));
        spoilRows(file, "EstItem", ids);
        if (c.treeRowsToo) {
            std::vector<std::int64_t> treeRows;
            auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
            for (const std::int64_t id : ids)
                treeRows.push_back(
                    db->queryValue("SELECT rowid FROM TreeData WHERE KosyuID = ?1", {id})->toInt64());
            db.reset();
            spoilRows(file, "TreeData", treeRows);
        }

        const auto* box = repair(c.repair, file);
        if (!box)
            continue;
        const auto& done = *box;
        EXPECT_EQ(done.caption, "修復処理終了") << done.text;
        EXPECT_NE(
            done.text.find("明細行または工種の階層が残っていた次の工種が無かったため、作り直しました。"),
            std::string::npos)
            << done.text;
        for (const char* name : c.told)
            EXPECT_NE(done.text.find(std::string("\n・") + name + "\n"), std::string::npos) << done.text;
        EXPECT_EQ(partFaults(done.text), "") << done.text;

        runOn(c.open, file);
        EXPECT_TRUE(tree());
        if (!tree())
            continue;
        tree::EstTreeModel& model = tree()->model();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            SCOPED_TRACE(c.lostLines[i]);
            tree::TreeNode* node = model.FindTreeMap(static_cast<long>(ids[i]));
            EXPECT_TRUE(node);
            if (!node)
                continue;
            EXPECT_TRUE(model.indexOf(node, 0).data().toString().startsWith(c.treeRowsToo ? "復元した工種"
                                                                                          : c.lostLines[i]));
            CEstView* list = openList(static_cast<long>(ids[i]));
            EXPECT_TRUE(list);
            if (!list)
                continue;
            std::vector<std::string> expected;
            for (const auto& [name, id] : built.ids)
                if (built.upper.at(id) == ids[i])
                    expected.push_back(name);
            std::sort(expected.begin(), expected.end());
            std::vector<std::string> shown = shownLines(list);
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, expected);
        }
        if (c.open == app::ID_ESTEDIT) {
            std::int64_t all = 0;
            for (const auto& [name, id] : built.ids)
                if (name.find("工事") == std::string::npos && name != "_Top")
                    all += amountOfLine(name);
            EXPECT_EQ(topAmount(), yen(all));
        }
        run(app::ID_FILE_CLOSE);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !tree(); }));
    }
}

// The figures of every line of a file as SQLite holds them (quantities, unit prices, amounts), by
// ListID; with the work-type lines and "_Top" when `nodes`.
std::map<std::int64_t, std::string> figuresOf(const fs::path& file, bool nodes)
{
    std::map<std::int64_t, std::string> figures;
    auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
    auto st =
        db->prepare("SELECT ListID, quote(Suryo1) || ' ' || quote(Suryo2) || ' ' || quote(Tanka1) || ' ' ||"
                    " quote(Tanka2) || ' ' || quote(Kingaku1) || ' ' || quote(Kingaku2) FROM EstItem"
                    " WHERE ?1 OR (Code IS NOT '_Top' AND LowerCode IS NOT 'Yes')");
    st.bindAll({platform::db::Value(std::int64_t{nodes})});
    while (st.step())
        figures[st.columnInt64(0)] = st.columnText(1);
    return figures;
}

// A repair that lost the header (whose settings round amounts to one decimal, truncated, where a new
// file's round to whole amounts), or lines, or both: every line that is left keeps its quantity, unit
// price and amount as stored, and only the totals above the lines are summed again from them (where
// lines were lost), to what the file's own rounding gives. The box says that the defaults now stand
// but for the amounts' decimals, taken from the lines, and that the lines kept their figures, and says
// the totals were summed again only where they were.
TEST_F(FilesEndToEndTest, ARepairKeepsTheFiguresOfEveryLineAndSumsOnlyTheTotalsAboveThem)
{
    InstallFormDatabase(m_dir.file("data"));
    settings::EstSetData own;
    own.Suryo = {11, 2, 0};
    own.Tanka = {12, 0, 0};
    own.Kingaku = {13, 1, 0};
    std::string text =
        "W 仮設工事\n  L 養生 q=2.5 p=65205\n  L 足場 q=1.5 p=1075\n  L 始 q=1 p=20 m=2\n"
        "  L 清掃 q=1.5 p=301\n  L 小計 m=3\n  L 単価始 q=1.5 p=5 m=4\n  L 単価行 q=2.5 p=7 m=14\n"
        "  L 単価計 q=3 m=5\n  W 足場工 q=2\n    L 単管 q=1.5 p=101\n"
        "W 値引 m=6\n  L 端数 q=0.5 p=1001\nW 内装仕上工事\n";
    for (int i = 0; i < 600; ++i)
        text += "  L 内装" + std::to_string(i) + " q=1.5 p=" + std::to_string(100 + i) + "\n";
    text += "W 解体工事\n  L 撤去 q=1 p=2000\n";
    struct Case
    {
        const char* name;
        bool header; // the header's page overwritten
        bool lines;  // a page of 内装仕上工事's lines overwritten
    };
    const Case cases[] = {
        {"概要.QV1", true, false}, {"概要と明細.QV1", true, true}, {"明細.QV1", false, true}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir.file(c.name);
        testsupport::BuildEstimate(file, text, own);
        ASSERT_EQ(testsupport::JoinProblems(testsupport::CheckEstimate(file, own)), "");
        const std::map<std::int64_t, std::string> before = figuresOf(file, true);
        const std::size_t lines = figuresOf(file, false).size();
        if (c.header)
            overwritePage(file, firstLeafPage(file, "EstData"), 3000, 65536);
        if (c.lines)
            overwritePage(file, firstLeafPage(file, "EstItem", 5), 0, 65536);

        const auto* box = repair(app::ID_REPAIR_EST, file);
        if (!box)
            continue;
        const auto& done = *box;
        EXPECT_EQ(done.caption, "修復処理終了") << done.text;
        EXPECT_EQ(done.text.find(
                      "・概要 (コード・名称・作成日は空、設定は既定の設定ですが、小数桁は明細行に合わせて"
                      "金額 1 にしました。明細行の数量・単価・金額は元のままです)") != std::string::npos,
                  c.header)
            << done.text;
        EXPECT_EQ(done.text.find("合計は残った明細行から計算し直しました。") != std::string::npos, c.lines)
            << done.text;
        EXPECT_EQ(partFaults(done.text), "") << done.text;

        // Every line that is left as it was; without a line lost, the totals too.
        EXPECT_EQ(figuresOf(file, false).size() < lines, c.lines);
        for (const auto& [id, figures] : figuresOf(file, !c.lines)) {
            const auto was = before.find(id);
            EXPECT_TRUE(was != before.end() && was->second == figures)
                << "line " << id << ": " << figures << ", was " << (was == before.end() ? "-" : was->second);
        }
        // Every total the sum of its lines, as the file's own rounding gives it, and its copies with it.
        EXPECT_ESTIMATE_CONSISTENT(file, own);
        {
            auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
            EXPECT_EQ(db->queryValue("SELECT MKin FROM EstData")->toInt64(),
                      db->queryValue("SELECT Kingaku1 FROM EstItem WHERE Code = '_Top'")->toInt64());
        }

        if (openedQuietly(app::ID_ESTEDIT, file))
            closeTree();
    }
}

// A repair after the header was lost (its page overwritten) of an estimate whose settings show
// quantities with 3 decimals and unit prices and amounts with 1, on both sides (見積 and 原価), through
// ファイル > ファイルの保守 > 見積書の修復 (Alt+F, U, R): the header made again takes the decimals the lines
// kept, so that the repaired estimate shows every figure as it was, and the box says which settings it
// set to what.
TEST_F(FilesEndToEndTest, AHeaderMadeAgainShowsTheFiguresTheLinesKept)
{
    InstallFormDatabase(m_dir.file("data"));
    settings::EstSetData own;
    own.Suryo = {11, 3, 1};
    own.Tanka = {12, 1, 1};
    own.Kingaku = {13, 1, 1};
    const fs::path file = m_dir.file("内装.QV1");
    testsupport::BuildEstimate(file,
                               "W 内装仕上工事\n  L クロス張り q=2.5 p=65205 q2=2.5 p2=48000.2\n"
                               "  L 巾木 q=10.125 p=800 q2=10.125 p2=600\n",
                               own);
    overwritePage(file, firstLeafPage(file, "EstData"), 3000, 65536);
    start();
    if (auto* sheet = ledgers::FindOpenSheet(*m_frame))
        sheet->reject(); // the first start's settings, left as they are

    m_prompter.answer(framework::IDOK); // "…の修復処理が終了しました。…"
    const std::size_t asked = m_prompter.shown().size();
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, file); });
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == m_frame; }));
        testsupport::TypeMenuKeys(*m_frame, Qt::Key_F, {Qt::Key_U, Qt::Key_R});
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.done() && m_prompter.shown().size() > asked; }));
    }
    ASSERT_EQ(m_prompter.shown().size(), asked + 1);
    const auto& done = m_prompter.shown().back();
    EXPECT_EQ(done.caption, "修復処理終了") << done.text;
    EXPECT_NE(
        done.text.find("\n・概要 (コード・名称・作成日は空、設定は既定の設定ですが、小数桁は明細行に合わせて"
                       "数量 3・単価 1・金額 1 にしました。明細行の数量・単価・金額は元のままです)"),
        std::string::npos)
        << done.text;
    EXPECT_EQ(partFaults(done.text), "") << done.text;

    // The estimate shows what its lines hold: both totals with their half yen, the figures of its
    // lists by the decimals they carry.
    ASSERT_TRUE(openedQuietly(app::ID_ESTEDIT, file));
    tree::EstTreeModel& model = tree()->model();
    EXPECT_EQ(model.indexOf(model.topWorkType(), 1).data().toString().toStdString(), "¥171,112.5");
    EXPECT_EQ(model.indexOf(model.topWorkType(), 2).data().toString().toStdString(), "¥126,075.5");
    const settings::EstSetData& shown = tree()->estDoc()->settings();
    EXPECT_EQ(std::to_string(shown.Suryo.MKeta) + " " + std::to_string(shown.Tanka.MKeta) + " " +
                  std::to_string(shown.Kingaku.MKeta),
              "3 1 1")
        << "the decimals of quantities, unit prices and amounts";
    CEstView* list = openList(model.topWorkType()->children.front()->id);
    ASSERT_TRUE(list);
    EstTotalsBar* totals = list->frame()->totalsBar();
    EXPECT_EQ(totals->text(EstTotalsBar::EstimateSubtotal), "171,112.5");
    EXPECT_EQ(totals->text(EstTotalsBar::CostSubtotal), "126,075.5");
}

// A repair that lost the tree's rows (the page header of TreeData overwritten) while every line was
// left: the box names the work types whose tree rows were made again as such, never as work types made
// again, and tells no totals summed again, none having changed; each part set off by a blank line.
// The same for a master.
TEST_F(FilesEndToEndTest, ARepairThatLostTheTreeNamesTheTreeRowsItMadeAgain)
{
    InstallFormDatabase(m_dir.file("data"));
    struct Case
    {
        int repair;
        int open;
        const char* name;
    };
    const Case cases[] = {{app::ID_REPAIR_EST, app::ID_ESTEDIT, "階層.QV1"},
                          {app::ID_REPAIR_MST, app::ID_ESTMSTEDIT, "階層.QM2"}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir.file(c.name);
        testsupport::BuildEstimate(file, threeWorkTypes(20));
        const std::map<std::int64_t, std::string> before = figuresOf(file, true);
        overwritePage(file, firstLeafPage(file, "TreeData"), 0, 12);

        const auto* box = repair(c.repair, file);
        if (!box)
            continue;
        const auto& done = *box;
        EXPECT_EQ(done.caption, "修復処理終了") << done.text;
        EXPECT_NE(
            done.text.find(
                "\n\n工種の階層に次の工種が無かったため、作り直しました。\n・仮設工事\n・内装仕上工事\n・"
                "解体工事"),
            std::string::npos)
            << done.text;
        EXPECT_EQ(done.text.find("明細行または工種の階層が残っていた"), std::string::npos) << done.text;
        EXPECT_EQ(done.text.find("合計は"), std::string::npos) << done.text;
        EXPECT_EQ(partFaults(done.text), "") << done.text;
        EXPECT_TRUE(figuresOf(file, true) == before) << "every figure as it was";

        if (!openedQuietly(c.open, file))
            continue;
        tree::EstTreeModel& model = tree()->model();
        for (const char* name : {"仮設工事", "内装仕上工事", "解体工事"}) {
            auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
            const auto id =
                db->queryValue("SELECT ListID FROM EstItem WHERE Name1 = ?1", {std::string(name)});
            ASSERT_TRUE(id);
            EXPECT_TRUE(model.FindTreeMap(static_cast<long>(id->toInt64()))) << name;
        }
        closeTree();
    }
}

// A plain line with lines under it (their parent's id names a line that is no work type, as a damaged
// file can have it): the repair gives it no tree row and leaves its figures alone, so it stays a line
// of its list, and the box tells nothing made again.
TEST_F(FilesEndToEndTest, ARepairLeavesAPlainLineWithLinesUnderItAPlainLine)
{
    InstallFormDatabase(m_dir.file("data"));
    const fs::path file = m_dir.file("行.QV1");
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(file, threeWorkTypes(20));
    const long plain = built.id("足場");
    {
        auto db = Database::open(file);
        db->execute("UPDATE EstItem SET UpperID = ?1 WHERE Name1 IN ('内装3', '内装4')",
                    {platform::db::Value(std::int64_t{plain})});
    }
    const std::map<std::int64_t, std::string> before = figuresOf(file, true);
    start();

    const auto* box = repair(app::ID_REPAIR_EST, file);
    ASSERT_TRUE(box);
    const auto& done = *box;
    EXPECT_EQ(done.caption, "修復処理終了") << done.text;
    EXPECT_EQ(done.text.find("作り直しました"), std::string::npos) << done.text;
    {
        auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
        EXPECT_FALSE(db->queryValue("SELECT 1 FROM TreeData WHERE KosyuID = ?1",
                                    {platform::db::Value(std::int64_t{plain})}));
    }
    EXPECT_EQ(figuresOf(file, true).at(plain), before.at(plain));

    ASSERT_TRUE(openedQuietly(app::ID_ESTEDIT, file));
    EXPECT_FALSE(tree()->model().FindTreeMap(plain));
}

// The optimise advises the repair only for a file the repair can mend: not for one whose first bytes
// are no database's nor for one cut short (the repair refuses both), but for one with a damaged page of
// lines.
TEST_F(FilesEndToEndTest, TheOptimiseAdvisesTheRepairOnlyWhereTheRepairCanMendTheFile)
{
    InstallFormDatabase(m_dir.file("data"));
    enum class Damage { Header, Cut, LinesPage };
    struct Case
    {
        const char* name;
        Damage damage;
        bool advised;
    };
    const Case cases[] = {{"頭.QV1", Damage::Header, false},
                          {"短.QV1", Damage::Cut, false},
                          {"頁.QV1", Damage::LinesPage, true}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir.file(c.name);
        BuildNumberedLines(file, 300);
        if (c.damage == Damage::Header)
            overwritePage(file, 1, 0, 100); // the first 100 bytes
        else if (c.damage == Damage::Cut)
            fs::resize_file(file, 8 * 4096);
        else
            overwritePage(file, firstLeafPage(file, "EstItem", 2), 0, 65536);

        m_prompter.answer(framework::IDOK); // "…を最適化できませんでした。…"
        runOn(app::ID_OPTIMIZE_EST, file);
        ASSERT_FALSE(m_prompter.shown().empty());
        const auto& failed = m_prompter.shown().back();
        EXPECT_EQ(failed.caption, "ﾃﾞｰﾀﾌｧｲﾙの最適化");
        const bool advised = failed.text.ends_with("\n見積書の修復を行ってから最適化してください。");
        EXPECT_EQ(advised, c.advised) << failed.text;

        // The repair does what the advice said.
        m_prompter.answer(framework::IDOK);
        runOn(app::ID_REPAIR_EST, file);
        EXPECT_EQ(m_prompter.shown().back().caption, c.advised ? "修復処理終了" : "ﾃﾞｰﾀﾌｧｲﾙの修復")
            << m_prompter.shown().back().text;
    }
}

// One byte of a page's header makes its cell count larger than its cell pointers can be: the rows
// that page held cannot be counted, and the repair says so instead of giving a count.
TEST_F(FilesEndToEndTest, ADamagedCellCountIsNeverGivenAsAnExactCount)
{
    InstallFormDatabase(m_dir.file("data"));
    const fs::path file = m_dir.file("件数.QV1");
    BuildNumberedLines(file, 300);
    const std::int64_t before = lineCountOf(file);
    // The high byte of the cell count of a full page in the middle of the lines.
    const std::int64_t page = firstLeafPage(file, "EstItem", 2);
    {
        const std::int64_t pageSize = pageSizeOf(file);
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>((page - 1) * pageSize + 3));
        f.put('\x01');
    }
    start();
    const auto* box = repair(app::ID_REPAIR_EST, file);
    ASSERT_TRUE(box);
    const auto& done = *box;
    EXPECT_EQ(done.caption, "修復処理終了") << done.text;
    EXPECT_LT(lineCountOf(file), before);
    const std::size_t at = done.text.find("・明細行 ");
    ASSERT_NE(at, std::string::npos) << done.text;
    const std::string line = done.text.substr(at, done.text.find('\n', at) - at);
    EXPECT_TRUE(line.ends_with("件以上") || line == "・明細行 件数不明") << line;
    const std::size_t total = done.text.find("を除いて修復しました。");
    ASSERT_NE(total, std::string::npos) << done.text;
    EXPECT_TRUE(done.text.substr(0, total).ends_with("件以上") ||
                done.text.find("件数の分からない読み取れなかったデータ") != std::string::npos)
        << done.text;

    // And the repaired file opens.
    runOn(app::ID_ESTEDIT, file);
    EXPECT_TRUE(tree());
}

// A damaged index: SQLite reads every page of the file, and its own copy keeps the index as it is,
// which the copy's integrity check finds. The optimise says the file is damaged, in Japanese, and
// leaves it as it was; the repair copies the rows table by table, which builds the index again, and
// tells no rows lost: every page of the table was read, whatever part of the index cannot be.
TEST_F(FilesEndToEndTest, ADamagedIndexIsToldInJapaneseByTheOptimiseAndMendedByTheRepair)
{
    InstallFormDatabase(m_dir.file("data"));
    struct Case
    {
        const char* name;
        const char* index;
        bool cellCount; // the low byte of the cell count of the index's first page changed; else the row
                        // id of an entry in the middle of that page
    };
    const Case cases[] = {{"索引", "EstItem_UpperID_Order1", false},
                          {"索引件数", "EstItem_SyokeiListID", true}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir.file(std::string(c.name) + ".QV1");
        BuildNumberedLines(file, 150);
        const std::int64_t rows = lineCountOf(file);
        {
            const std::int64_t page = firstLeafPage(file, c.index);
            const std::int64_t pageSize = pageSizeOf(file);
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            const auto base = static_cast<std::streamoff>((page - 1) * pageSize);
            if (c.cellCount) {
                f.seekg(base + 4);
                const int count = f.get();
                f.seekp(base + 4);
                f.put(static_cast<char>(count + 7));
            } else {
                // The last byte of the record of a cell in the middle of the page: the row id the
                // entry points to.
                unsigned char pointer[2] = {};
                f.seekg(base + 8 + 2 * 20);
                f.read(reinterpret_cast<char*>(pointer), 2);
                const std::streamoff cell = base + ((pointer[0] << 8) | pointer[1]);
                f.seekg(cell);
                const int payload = f.get(); // a small record: its size is one byte
                f.seekg(cell + payload);
                const char last = static_cast<char>(f.get());
                f.seekp(cell + payload);
                f.put(static_cast<char>(last ^ 0x01));
            }
        }
        {
            auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
            ASSERT_FALSE(db->integrityCheck());
        }
        const std::string damaged = bytesOf(file);

        m_prompter.answer(framework::IDOK); // "…を最適化できませんでした。…"
        runOn(app::ID_OPTIMIZE_EST, file);
        ASSERT_FALSE(m_prompter.shown().empty());
        const auto& failed = m_prompter.shown().back();
        EXPECT_EQ(failed.caption, "ﾃﾞｰﾀﾌｧｲﾙの最適化");
        EXPECT_EQ(failed.text,
                  "見積書 [" + std::string(c.name) +
                      "] を最適化できませんでした。\n元のファイルはそのまま残っています。\n\nファイル[" +
                      file.string() + "]は壊れています。\n見積書の修復を行ってから最適化してください。");
        EXPECT_TRUE(bytesOf(file) == damaged) << "the file as it was";

        const auto* box = repair(app::ID_REPAIR_EST, file);
        ASSERT_TRUE(box);
        const auto& done = *box;
        EXPECT_EQ(done.caption, "修復処理終了") << done.text;
        EXPECT_EQ(latinWordsIn(done.text, file), "") << done.text;
        EXPECT_EQ(done.text.find("読み取れなかったデータ"), std::string::npos) << done.text;
        EXPECT_EQ(done.text.find("件数不明"), std::string::npos) << done.text;
        {
            auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
            EXPECT_TRUE(db->integrityCheck());
            EXPECT_EQ(db->queryValue("SELECT count(*) FROM EstItem")->toInt64(), rows);
        }
        if (openedQuietly(app::ID_ESTEDIT, file))
            closeTree();
    }
}

// A file cut short (a copy that stopped half way): the optimise's message names the user's file, never
// a temporary of the program's, and says what is wrong in Japanese; it advises no repair, which cannot
// mend such a file.
TEST_F(FilesEndToEndTest, TheOptimiseOfATruncatedFileNamesTheFileInJapanese)
{
    InstallFormDatabase(m_dir.file("data"));
    start();
    for (const int pages : {1, 8}) {
        SCOPED_TRACE(pages);
        const fs::path file = m_dir.file("trunc" + std::to_string(pages) + ".QV1");
        BuildNumberedLines(file, 300);
        fs::resize_file(file, static_cast<std::uintmax_t>(pages) * 4096);
        const std::string cut = bytesOf(file);

        m_prompter.answer(framework::IDOK); // "…を最適化できませんでした。…"
        runOn(app::ID_OPTIMIZE_EST, file);
        ASSERT_FALSE(m_prompter.shown().empty());
        const auto& failed = m_prompter.shown().back();
        EXPECT_EQ(failed.caption, "ﾃﾞｰﾀﾌｧｲﾙの最適化");
        EXPECT_EQ(failed.text,
                  "見積書 [" + file.stem().string() +
                      "] を最適化できませんでした。\n元のファイルはそのまま残っています。\n\nファイル[" +
                      file.string() + "]は壊れています。");
        EXPECT_EQ(latinWordsIn(failed.text, file), "") << failed.text;
        EXPECT_TRUE(bytesOf(file) == cut) << "the file as it was";
    }
}

TEST_F(FilesEndToEndTest, AnOldVersionFileChosenInTheOpenDialogBecomesAWorkingEstimate)
{
    InstallFormDatabase(m_dir.file("data"));
    // The previous version's single file: a header record and two lines of 128 bytes in CP932.
    const auto record = [](std::initializer_list<std::pair<std::size_t, std::string>> fields) {
        std::string r(128, ' ');
        for (const auto& [offset, text] : fields) {
            const std::string bytes = platform::cp932::fromUtf8(text);
            r.replace(offset, bytes.size(), bytes);
        }
        return r;
    };
    const fs::path old = m_dir.file("OLD.QVS");
    std::ofstream(old, std::ios::binary) << record({{0, "20200315"}, {8, "旧工事"}})
                                         << record({{0, "型枠"}, {40, "m2"}, {48, "100"}, {103, "3"}})
                                         << record({{0, "養生"}, {40, "式"}, {48, "50"}, {103, "2"}});
    start();
    m_prompter.answer(framework::IDOK); // "…(旧バージョン)の見積書が選択されました。…"
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, old); });
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
            QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
        });
        run(app::ID_ESTEDIT);
    }
    bool asked = false;
    for (const auto& box : m_prompter.shown())
        asked =
            asked || (box.caption == "ファイル変換" && box.text.find("(旧バージョン)") != std::string::npos);
    EXPECT_TRUE(asked);
    ASSERT_TRUE(tree());
    const fs::path converted = tree()->estDoc()->savedPath();
    EXPECT_EQ(converted.extension(), ".QV1");
    // Its totals come from the lines: 3 x 100 + 2 x 50.
    EXPECT_EQ(topAmount(), "¥400");
    // The recalculation the header asked for marks it changed: closing saves it.
    m_prompter.answer(framework::IDYES);
    run(app::ID_FILE_CLOSE);
    EXPECT_FALSE(tree());
    EXPECT_TRUE(testsupport::CheckEstimate(converted).empty());
    auto db = Database::open(converted, platform::db::OpenMode::ReadOnly);
    EXPECT_EQ(db->queryValue("SELECT Name FROM EstData")->toText(), "旧工事");
    EXPECT_EQ(db->queryValue("SELECT count(*) FROM EstItem WHERE UpperID <> 0")->toInt64(), 2);
    EXPECT_TRUE(fs::exists(old));
}

} // namespace
