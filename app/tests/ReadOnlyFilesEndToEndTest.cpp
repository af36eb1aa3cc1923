// Files the user may not write, end to end as an ordinary user meets them: an estimate or master made
// read-only (chmod a-w) and another user's file open only after the question "読み取り専用ファイル確認",
// read-only then, through ファイル > 開く (with or without 読み取り専用で開く) and the command line; No, or
// any failure, leaves nothing of the open behind; 名前を付けて保存 saves such a file under another name;
// neither 上書き保存 nor 名前を付けて保存 ever replaces a file the user may not write; the header dialog
// of such a file offers nothing to type that it could not keep. Every test runs as
// an ordinary user, also when the suite runs as root (testsupport/Unprivileged.h).
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/LaterStart.h"
#include "app/tests/TypedLine.h"
#include "data/FixedPrinterCatalog.h"
#include "files/EstDataDlg.h"
#include "framework/CommandActions.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/db/Database.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/FileModes.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeFrame.h"
#include "tree/EstTreeView.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::db::Database;

constexpr const char* kQuestionCaption = "読み取り専用ファイル確認";

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct stat statOf(const fs::path& path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

void makeReadOnly(const fs::path& path)
{
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

class ReadOnlyFilesTest : public ::testing::Test
{
protected:
    ReadOnlyFilesTest() : m_prompter([](const std::string& what) { ADD_FAILURE() << what; }) {}
    ~ReadOnlyFilesTest() override { EndTestApp(m_app.get()); }

    void start(const std::vector<std::string>& args = {})
    {
        InstallFormDatabase(m_dir.file("data"));
        m_app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(m_dir, m_prompter, m_printers));
        m_prompter.answer(framework::IDOK); // the first start's request to check the settings
        ASSERT_TRUE(m_app->InitInstance(args));
        m_frame = m_app->GetMainFrame();
        ASSERT_TRUE(ShowFirstStartFrame(m_frame, 1000, 700));
    }

    void run(int id) { RunFrameCommand(m_frame, id); }

    bool enabled(int id)
    {
        m_frame->actions().updateAll();
        QAction* action = m_frame->actions().action(id);
        return action && action->isEnabled();
    }

    // ファイル > 開く: the kind (the first entry 見積書, the second 原本), then the file named in the file
    // dialog, with 読み取り専用で開く ticked when readOnly.
    void openThroughFileOpen(const fs::path& file, framework::FileKind kind, bool readOnly)
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QDialog>(
            [&](QDialog* kindDialog) { ChooseFileKind(kindDialog, kind == framework::FileKind::Master); });
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
            if (readOnly) {
                auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("readOnlyBox"));
                ASSERT_TRUE(box);
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Space);
                EXPECT_TRUE(box->isChecked());
            }
            testsupport::TypeFileName(dialog, file);
        });
        run(app::ID_FILE_OPEN);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.done(); }));
    }

    // 名前を付けて保存 with the name typed into its file dialog.
    void saveAs(const fs::path& target)
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, target); });
        run(app::ID_FILE_SAVE_AS);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.done(); }));
    }

    // The tree of the open file: an estimate's in the pane, a master's in a window of its own.
    CEstTreeView* tree() const
    {
        if (auto* view = dynamic_cast<CEstTreeView*>(m_frame->activeTreeView()))
            return view;
        for (QMdiSubWindow* sub : m_frame->workspace().area()->subWindowList())
            if (auto* frame = dynamic_cast<CEstTreeFrame*>(sub))
                if (auto* view = dynamic_cast<CEstTreeView*>(frame->view()))
                    return view;
        return nullptr;
    }

    // What the work folder holds of the user's file (its work copies, by the file's name).
    std::vector<fs::path> workCopiesOf(const fs::path& file) const
    {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(m_dir.file("data") / "TEMP" / "user", ec)) {
            const std::string name = e.path().filename().string();
            if (name.find(file.filename().string()) != std::string::npos)
                found.push_back(e.path());
        }
        return found;
    }

    void enterLine(const std::string& name, int q, int p) { EnterTopLine(*m_app, tree(), name, q, p); }

    static long long linesNamed(const fs::path& file, const std::string& name)
    {
        auto db = Database::open(file, platform::db::OpenMode::ReadOnly);
        return db->queryValue("SELECT COUNT(*) FROM EstItem WHERE Name1 = '" + name + "'")->toInt64();
    }

    testsupport::TempDir m_dir;
    framework::ScriptedPrompter m_prompter;
    estdata::FixedPrinterCatalog m_printers;
    std::unique_ptr<app::CQvxm4WApp> m_app;
    app::CMainFrame* m_frame = nullptr;
};

// A file its owner made read-only (chmod 444), estimate or master, with or without 読み取り専用で開く:
// No opens nothing and leaves no work copy; Yes opens it read-only, 上書き保存 stays off, and
// 名前を付けて保存 writes the file under another name, which is then the window's writable file.
TEST_F(ReadOnlyFilesTest, AFileMadeReadOnlyOpensReadOnlyAfterTheQuestionAndSavesUnderAnotherName)
{
    testsupport::UnprivilegedRun user; // root may write a read-only file
    if (user.asRoot())
        return user.runChild();
    start();
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        const char* name;
        framework::FileKind kind;
        bool readOnlyBox;
    } cases[] = {
        {"見積.QV1", framework::FileKind::Estimate, false},
        {"見積箱.QV1", framework::FileKind::Estimate, true},
        {"原本.QM2", framework::FileKind::Master, false},
        {"原本箱.QM2", framework::FileKind::Master, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = user.folder() / c.name;
        testsupport::BuildEstimate(file, "L 養生 q=1 p=500\n");
        makeReadOnly(file);
        const std::string before = bytesOf(file);

        // No: nothing opens, nothing of the open is left.
        m_prompter.answer(framework::IDNO);
        openThroughFileOpen(file, c.kind, c.readOnlyBox);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(m_prompter.shown().empty());
        EXPECT_EQ(m_prompter.shown().back().caption, kQuestionCaption);
        EXPECT_EQ(m_prompter.shown().back().text,
                  "\"" + file.string() +
                      "\" は\n読み取り専用ファイルのため、上書保存できません\n(開いた後に、[名前を付けて保存]"
                      "すると保存できます)");
        EXPECT_FALSE(tree());
        EXPECT_TRUE(workCopiesOf(file).empty());

        // Yes: open, read-only.
        m_prompter.answer(framework::IDYES);
        openThroughFileOpen(file, c.kind, c.readOnlyBox);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree() != nullptr; }));
        EXPECT_EQ(m_prompter.shown().back().caption, kQuestionCaption);
        CEstTreeDoc* doc = tree()->estDoc();
        EXPECT_TRUE(doc->IsReadOnly());
        EXPECT_EQ(doc->fileKind(), c.kind);
        EXPECT_EQ(doc->savedPath(), file.string());
        m_app->markModified(doc->workPath());
        EXPECT_FALSE(enabled(app::ID_FILE_SAVE)) << "a read-only file is saved under another name";

        // 名前を付けて保存 under another name: the copy is the window's file from now on, writable.
        const fs::path copy = user.folder() / (std::string("写し") + c.name);
        saveAs(copy);
        ASSERT_TRUE(fs::exists(copy));
        EXPECT_EQ(linesNamed(copy, "養生"), 1);
        EXPECT_EQ(doc->savedPath(), copy.string());
        EXPECT_FALSE(doc->IsReadOnly());
        EXPECT_EQ(bytesOf(file), before);
        EXPECT_EQ(testsupport::ModeOf(file), testsupport::FileMode{0444});

        run(app::ID_FILE_CLOSE);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree() == nullptr; }));
    }
}

// The file on the command line, as the launcher passes it: the same question; Yes opens it read-only.
TEST_F(ReadOnlyFilesTest, AReadOnlyFileOnTheCommandLineOpensReadOnlyAfterTheQuestion)
{
    testsupport::UnprivilegedRun user;
    if (user.asRoot())
        return user.runChild();
    const fs::path file = user.folder() / "現場.QV1";
    testsupport::BuildEstimate(file, "L 養生 q=1 p=500\n");
    makeReadOnly(file);
    m_prompter.answer(framework::IDYES);
    start({file.string()});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree() != nullptr; }));
    ASSERT_FALSE(m_prompter.shown().empty());
    EXPECT_EQ(m_prompter.shown().front().caption, kQuestionCaption);
    EXPECT_TRUE(tree()->estDoc()->IsReadOnly());
    EXPECT_EQ(tree()->estDoc()->savedPath(), file.string());
}

// A read-only file that a killed writer left with its journal opens with its last committed content:
// the work copy is rolled back with the journal although the user's file may not be written.
TEST_F(ReadOnlyFilesTest, AReadOnlyFileLeftWithAKilledWritersJournalOpensWithItsLastCommittedContent)
{
    testsupport::UnprivilegedRun user;
    if (user.asRoot())
        return user.runChild();
    const fs::path file = user.folder() / "改修.QV1";
    testsupport::BuildEstimate(file, "L 養生 q=1 p=500\n");
    Database::open(file)->execute("UPDATE EstData SET Name = '改修工事'");
    testsupport::LeaveKilledWritersJournal(file);
    makeReadOnly(file);
    const std::string before = bytesOf(file);
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_prompter.answer(framework::IDYES);
    openThroughFileOpen(file, framework::FileKind::Estimate, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree() != nullptr; }));
    EXPECT_EQ(tree()->model().snapshot().name, "改修工事");
    const std::string work = tree()->estDoc()->workPath();
    EXPECT_FALSE(fs::exists(work + "-journal"));
    {
        auto copy = Database::open(work, platform::db::OpenMode::ReadOnly);
        EXPECT_TRUE(copy->integrityCheck());
        EXPECT_FALSE(copy->tableExists("Filler"));
    }
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_TRUE(fs::exists(file.string() + "-journal"));
}

// A read-only file that cannot be opened after the user agreed (no estimate in it) leaves no work copy.
TEST_F(ReadOnlyFilesTest, AReadOnlyFileThatFailsToOpenLeavesNoWorkCopy)
{
    testsupport::UnprivilegedRun user;
    if (user.asRoot())
        return user.runChild();
    const fs::path file = user.folder() / "壊れ.QV1";
    std::ofstream(file, std::ios::binary) << "no estimate";
    makeReadOnly(file);
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_prompter.answer({framework::IDYES, framework::IDOK});
    openThroughFileOpen(file, framework::FileKind::Estimate, false);
    ASSERT_GE(m_prompter.shown().size(), 2u);
    EXPECT_EQ(m_prompter.shown()[m_prompter.shown().size() - 2].caption, kQuestionCaption);
    EXPECT_EQ(
        m_prompter.shown().back().text.rfind("エラーのため[" + file.string() + "]が開けませんでした。", 0),
        0u)
        << m_prompter.shown().back().text;
    EXPECT_FALSE(tree());
    EXPECT_TRUE(workCopiesOf(file).empty());
}

// Another user's file (root's, 0644) in a folder of the user and in root's own folder: the user may
// read it but not write it, so it opens read-only after the question; 名前を付けて保存 over it is
// refused after "上書きしますか?" and leaves root's file as it was; under another name it is saved.
TEST_F(ReadOnlyFilesTest, AnotherUsersFileOpensReadOnlyAndIsNeverWrittenOver)
{
    testsupport::UnprivilegedRun user;
    const fs::path mine = user.folder() / "他人.QM2";
    const fs::path rootsFolder = user.folder() / "root";
    const fs::path theirs = rootsFolder / "他人の.QV1";
    if (user.asRoot()) {
        testsupport::BuildEstimate(mine, "L 養生 q=1 p=500\n");
        fs::create_directory(rootsFolder);
        testsupport::BuildEstimate(theirs, "L 足場 q=2 p=700\n");
        for (const fs::path& f : {mine, theirs})
            fs::permissions(f, fs::perms(0644));
        const std::string mineBefore = bytesOf(mine);
        const std::string theirsBefore = bytesOf(theirs);
        user.runChild();
        // Root's files are root's, as they were.
        for (const fs::path& f : {mine, theirs})
            EXPECT_EQ(statOf(f).st_uid, 0u) << f;
        EXPECT_EQ(bytesOf(mine), mineBefore);
        EXPECT_EQ(bytesOf(theirs), theirsBefore);
        return;
    }
    if (!user.canHaveAnotherUsersFiles())
        GTEST_SKIP() << testsupport::kNoFileOfAnotherUser;
    ASSERT_NE(::geteuid(), 0u);
    start();
    ASSERT_FALSE(HasFatalFailure());

    for (const fs::path& file : {mine, theirs}) {
        SCOPED_TRACE(file);
        const framework::FileKind kind =
            file.extension() == ".QM2" ? framework::FileKind::Master : framework::FileKind::Estimate;
        m_prompter.answer(framework::IDYES);
        openThroughFileOpen(file, kind, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree() != nullptr; }));
        EXPECT_EQ(m_prompter.shown().back().caption, kQuestionCaption);
        CEstTreeDoc* doc = tree()->estDoc();
        EXPECT_TRUE(doc->IsReadOnly());
        m_app->markModified(doc->workPath());
        EXPECT_FALSE(enabled(app::ID_FILE_SAVE));

        // 名前を付けて保存 over the file itself: "上書きしますか?" はい, then refused with the reason.
        m_prompter.answer({framework::IDYES, framework::IDOK});
        saveAs(file);
        ASSERT_GE(m_prompter.shown().size(), 2u);
        EXPECT_NE(m_prompter.shown()[m_prompter.shown().size() - 2].text.find("上書きしますか?"),
                  std::string::npos);
        EXPECT_EQ(m_prompter.shown().back().text,
                  "名前を付けて保存に失敗しました\n\"" + file.string() +
                      "\" は読み取り専用ファイルのため、上書保存できません。");
        EXPECT_EQ(m_prompter.shown().back().caption, "ファイル操作");
        EXPECT_EQ(statOf(file).st_uid, 0u);
        EXPECT_TRUE(doc->IsReadOnly());
        EXPECT_EQ(doc->savedPath(), file.string());
        run(app::ID_FILE_CLOSE);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree() == nullptr; }));
    }

    // Under a name of the user's own, the master is saved and is the user's.
    m_prompter.answer(framework::IDYES);
    openThroughFileOpen(mine, framework::FileKind::Master, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree() != nullptr; }));
    const fs::path copy = user.folder() / "自分の.QM2";
    saveAs(copy);
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(statOf(copy).st_uid, ::geteuid());
    EXPECT_EQ(linesNamed(copy, "養生"), 1);
    EXPECT_FALSE(tree()->estDoc()->IsReadOnly());
}

// A file that the user may no longer write when Ctrl+S comes (made read-only while it was open): the
// save says so and the file stays as it was; the changes stay in the window.
TEST_F(ReadOnlyFilesTest, SaveNeverReplacesAFileTheUserMayNotWrite)
{
    testsupport::UnprivilegedRun user;
    if (user.asRoot())
        return user.runChild();
    const fs::path file = user.folder() / "改修.QV1";
    testsupport::BuildEstimate(file, "L 養生 q=1 p=500\n");
    start();
    ASSERT_FALSE(HasFatalFailure());
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, file); });
        run(app::ID_ESTEDIT);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.done(); }));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree() != nullptr; }));
    EXPECT_FALSE(tree()->estDoc()->IsReadOnly());
    enterLine("足場", 3, 1000);
    ASSERT_FALSE(HasFatalFailure());
    makeReadOnly(file); // as another program, or the user in a shell, may do
    const std::string before = bytesOf(file);
    ASSERT_TRUE(enabled(app::ID_FILE_SAVE));

    m_prompter.answer(framework::IDOK);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    QTest::keyClick(m_frame, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_prompter.pendingAnswers() == 0; }));
    EXPECT_EQ(m_prompter.shown().back().text, "上書き保存に失敗しました\n\"" + file.string() +
                                                  "\" は読み取り専用ファイルのため、上書保存できません。");
    EXPECT_EQ(m_prompter.shown().back().caption, "ファイル操作");
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(linesNamed(file, "足場"), 0);
    EXPECT_TRUE(tree()->estDoc()->IsFileModified()) << "the changes stay for another try";
    m_prompter.answer(framework::IDNO); // the save question when the program ends: the changes go
}

// The header dialog (概要, a double-click on the tree's summary node) of a file opened read-only, master
// or estimate, offers no field to type into: nothing typed there could be kept, since the file is
// never saved over and its close asks nothing. Typing and OK change nothing, and ファイル > 閉じる asks
// nothing and leaves the file as it was.
TEST_F(ReadOnlyFilesTest, TheHeaderOfAReadOnlyFileOffersNoFieldItCannotKeep)
{
    testsupport::UnprivilegedRun user;
    if (user.asRoot())
        return user.runChild();
    start();
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        const char* name;
        framework::FileKind kind;
    } cases[] = {
        {"原本.QM2", framework::FileKind::Master},
        {"見積.QV1", framework::FileKind::Estimate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = user.folder() / c.name;
        testsupport::BuildEstimate(file, "L 養生 q=1 p=500\n");
        Database::open(file)->execute("UPDATE EstData SET Outline = '改修工事', Place = '本社'");
        makeReadOnly(file);
        const std::string before = bytesOf(file);
        m_prompter.answer(framework::IDYES);
        openThroughFileOpen(file, c.kind, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree() != nullptr; }));
        ASSERT_TRUE(tree()->estDoc()->IsReadOnly());
        const std::string work = tree()->estDoc()->workPath();
        const auto header = [&] {
            return Database::open(work, platform::db::OpenMode::ReadOnly)
                ->queryValue("SELECT Place || '|' || Outline || '|' || Name FROM EstData")
                ->toText();
        };
        const std::string stored = header();

        // 概要 by a double-click on the summary node: every field that takes text is off; keys typed
        // into the outline and OK change nothing.
        std::vector<std::string> typeable;
        testsupport::ModalDialogs dialogs;
        dialogs.then<CEstDataDlg>([&](CEstDataDlg* dlg) {
            for (QLineEdit* field : dlg->findChildren<QLineEdit*>())
                if (field->isEnabled() && !field->isReadOnly() && field->isVisible())
                    typeable.push_back(field->objectName().toStdString() + " \"" +
                                       field->text().toStdString() + "\"");
            for (QPlainTextEdit* field : dlg->findChildren<QPlainTextEdit*>())
                if (field->isEnabled() && !field->isReadOnly())
                    typeable.push_back("remarks");
            QTest::mouseClick(dlg->outlineEdit(), Qt::LeftButton);
            QTest::keyClicks(dlg->outlineEdit(), QStringLiteral("Zouchiku"));
            QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
        });
        CEstTreeCtrl* ctrl = tree()->treeCtrl();
        tree::EstTreeModel& model = tree()->model();
        const QModelIndex summary = model.indexOf(model.FindSpecialRoot(2));
        ctrl->scrollTo(summary);
        // A double-click as the mouse gives it: a click, then the double-click's press and release.
        const QPoint at = ctrl->visualRect(summary).center();
        QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(ctrl->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(ctrl->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.done() && !QApplication::activeModalWidget(); }));
        EXPECT_EQ(typeable, std::vector<std::string>{});
        EXPECT_EQ(header(), stored);

        // ファイル > 閉じる: no question, the file as it was.
        const std::size_t asked = m_prompter.shown().size();
        run(app::ID_FILE_CLOSE);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree() == nullptr; }));
        EXPECT_EQ(m_prompter.shown().size(), asked);
        EXPECT_EQ(bytesOf(file), before);
    }
}

} // namespace
