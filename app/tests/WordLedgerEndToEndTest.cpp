// The word ledger end to end, through the program's own windows: Alt+S's command shows the top-level
// ledger; in edit mode a group is added in the groups dialog and a word typed into it, and leaving edit
// mode with Yes stores them. The close keeps the window's state; the next start finds the group, its
// word and the group in use, and the window is to be shown again (it was open with always-show on).
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/dialogs/AppEndDlg.h"
#include "app/dialogs/SplashDlg.h"
#include "app/tests/AppTestEnvironment.h"
#include "data/FixedPrinterCatalog.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/StrDlg.h"
#include "ledgers/StrDlgList.h"
#include "ledgers/StrMstGrpDlg.h"
#include "ledgers/SysSetPropSheet.h"
#include "ledgers/TaniDlg.h"
#include "ledgers/TaniPane.h"
#include "ledgers/model/LedgerFiles.h"
#include "ledgers/model/LedgerWindowState.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/registry/Profile.h"
#include "platform/text/Format.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"
#include "testsupport/Waiting.h"
#include "widgets/edit/EstEditCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sqlite3.h>

namespace {

void Type(QWidget* widget, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

std::vector<std::string> Column(const std::filesystem::path& path, const std::string& sql)
{
    auto db = platform::db::Database::open(path);
    platform::db::Statement s = db->prepare(sql);
    std::vector<std::string> values;
    while (s.step())
        values.push_back(s.columnText(0));
    s.reset();
    return values;
}

// Another program writing the file: its exclusive lock keeps every other connection from reading it
// too.
class WriterLock
{
public:
    explicit WriterLock(const std::filesystem::path& path)
    {
        if (sqlite3_open(path.c_str(), &m_db) == SQLITE_OK)
            m_held = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriterLock() { sqlite3_close(m_db); }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    bool held() const { return m_held; }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

class WordLedgerEndToEnd : public ::testing::Test
{
protected:
    WordLedgerEndToEnd() : m_prompter([](const std::string& what) { ADD_FAILURE() << what; }) {}
    ~WordLedgerEndToEnd() override { EndTestApp(m_app.get()); }

    // A start; before it, beforeStart may write the profile as an earlier run left it.
    app::CMainFrame& start(const std::function<void(platform::Profile&)>& beforeStart = {})
    {
        app::CQvxm4WApp::Environment env = AppTestEnvironment(m_dir, m_prompter, m_printers);
        env.paths.programFolder = testsupport::BuildProgramFolder();
        env.confirmExit = {};
        m_app = std::make_unique<app::CQvxm4WApp>(std::move(env));
        if (beforeStart)
            beforeStart(m_app->profile());
        if (m_first)
            m_prompter.answer(framework::IDOK);
        EXPECT_TRUE(m_app->InitInstance({}));
        app::CMainFrame* frame = m_app->GetMainFrame();
        EXPECT_TRUE(frame);
        if (m_first) {
            if (auto* sheet = ledgers::FindOpenSheet(*frame))
                sheet->reject();
            m_app->settings().Modify(
                [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Option.StartPrevState = 0; });
            m_first = false;
        }
        frame->resize(1200, 800);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        return *frame;
    }

    void exit()
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<app::CAppEndDlg>([](app::CAppEndDlg* dlg) {
            if (!dlg->saveStateBox()->isChecked())
                QTest::keyClick(dlg->saveStateBox(), Qt::Key_Space);
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        EXPECT_TRUE(m_app->GetMainFrame()->close());
        QApplication::processEvents();
        m_app->ExitInstance();
        m_app.reset();
    }

    std::filesystem::path ledgerFile() const { return ledgers::WordLedgerPath(m_dir.file("data")); }

    // Alt+S shows the top-level ledger; in edit mode a row is inserted and word typed into it, not yet
    // stored. The window; nullptr (the failure recorded) when it did not get there.
    ledgers::CStrDlg* typeWordInEditMode(app::CMainFrame& frame, const QString& word)
    {
        auto* ledger = dynamic_cast<ledgers::CStrDlg*>(frame.findChild<QWidget*>(QStringLiteral("StrDlg")));
        if (!ledger) {
            ADD_FAILURE() << "no word ledger window";
            return nullptr;
        }
        QTest::keyClick(&frame, Qt::Key_S, Qt::AltModifier);
        if (!QTest::qWaitFor([&] { return ledger->isVisible(); })) {
            ADD_FAILURE() << "Alt+S showed no word ledger";
            return nullptr;
        }
        ledger->RunCommand(ledgers::CStrDlg::ID_EDIT_MODE);
        ledger->RunCommand(ledgers::CStrDlg::ID_INSERT_ROW);
        // The new row's editor opens once the command is over.
        if (!QTest::qWaitFor([&] { return ledger->list()->openEditor() != nullptr; })) {
            ADD_FAILURE() << "no editor on the inserted row";
            return nullptr;
        }
        Type(ledger->list()->openEditor(), word);
        return ledger;
    }

    testsupport::TempDir m_dir;
    framework::ScriptedPrompter m_prompter;
    estdata::FixedPrinterCatalog m_printers;
    std::unique_ptr<app::CQvxm4WApp> m_app;
    bool m_first = true;
};

TEST_F(WordLedgerEndToEnd, AGroupAndAWordTypedInEditModeAreThereAtTheNextStart)
{
    app::CMainFrame& frame = start();
    auto* ledger = dynamic_cast<ledgers::CStrDlg*>(frame.findChild<QWidget*>(QStringLiteral("StrDlg")));
    ASSERT_TRUE(ledger);
    EXPECT_FALSE(ledger->isVisible());
    ASSERT_TRUE(frame.IsCommandProvided(app::ID_SHOW_WORD_LEDGER));
    // Alt+S.
    QTest::keyClick(&frame, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->isVisible(); }));
    EXPECT_EQ(ledger->groupSelector()->currentText(), QStringLiteral("共通"));
    // The pane has its instance over the same words.
    auto* pane =
        dynamic_cast<ledgers::CStrDlg*>(frame.wordPane()->findChild<QWidget*>(QStringLiteral("StrDlgPane")));
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->list()->model()->rowCount(), ledger->list()->model()->rowCount());

    ledger->RunCommand(ledgers::CStrDlg::ID_EDIT_MODE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->controller().isEditing(); }));
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<ledgers::CStrMstGrpDlg>([](ledgers::CStrMstGrpDlg* dlg) {
            dlg->list()->setFocusRow(dlg->groupRows().rowCount() - 1); // the end marker: add at the end
            // The user clicks in the dialog once it is in front: an editor opened before the dialog took
            // the activation would close again when it does.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
            QTest::mouseClick(dlg->addButton(), Qt::LeftButton);
            // The new row's editor opens once the click is over.
            ASSERT_TRUE(QTest::qWaitFor([dlg] { return dlg->list()->openEditor() != nullptr; }));
            QLineEdit* editor = dlg->list()->openEditor();
            editor->selectAll();
            Type(editor, QStringLiteral("屋根工事"));
            QTest::keyClick(editor, Qt::Key_Return);
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        ledger->RunCommand(ledgers::CStrDlg::ID_EDIT_GROUPS);
    }
    ASSERT_EQ(ledger->groupSelector()->count(), 5);
    EXPECT_EQ(ledger->groupSelector()->itemText(4), QStringLiteral("屋根工事"));
    // Choose the new group with the keyboard and type a word into its (empty) list.
    ledger->groupSelector()->setFocus();
    QTest::keyClick(ledger->groupSelector(), Qt::Key_End);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->groupSelector()->currentIndex() == 4; }));
    ledger->RunCommand(ledgers::CStrDlg::ID_INSERT_ROW);
    // The new row's editor opens once the command is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->list()->openEditor() != nullptr; }));
    QLineEdit* editor = ledger->list()->openEditor();
    Type(editor, QStringLiteral("瓦棒葺き"));
    m_prompter.answer(framework::IDYES); // "単語台帳のﾃﾞｰﾀを保存しますか"
    ledger->RunCommand(ledgers::CStrDlg::ID_EDIT_MODE);
    EXPECT_FALSE(ledger->controller().isEditing());
    const std::vector<std::string> ids =
        Column(ledgerFile(), "SELECT printf('%x', GrpID) FROM GRPDATA WHERE GrpName = '屋根工事'");
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(Column(ledgerFile(), "SELECT Str FROM \"" + ids[0] + "\""),
              std::vector<std::string>{"瓦棒葺き"});
    exit();

    app::CMainFrame& again = start();
    auto* reopened = dynamic_cast<ledgers::CStrDlg*>(again.findChild<QWidget*>(QStringLiteral("StrDlg")));
    ASSERT_TRUE(reopened);
    testsupport::WaitUntil([&] {
        return reopened->showAtStart() &&
               reopened->groupSelector()->currentText() == QStringLiteral("屋根工事") &&
               reopened->list()->model()->index(0, 0).data().toString() == QStringLiteral("瓦棒葺き");
    });
    // Open at the exit with always-show on: the restore of the last run's windows shows it.
    EXPECT_TRUE(reopened->showAtStart());
    EXPECT_EQ(reopened->groupSelector()->currentText(), QStringLiteral("屋根工事"));
    EXPECT_EQ(reopened->list()->model()->index(0, 0).data().toString(), QStringLiteral("瓦棒葺き"));
    exit();
}

// A word typed in edit mode whose store fails when the program closes: the ledger asks before the
// exit's own question, the close stops, and the edits stay in edit mode; a store that works lets the
// close go on.
TEST_F(WordLedgerEndToEnd, AWordLedgerStoreThatFailsAtTheCloseKeepsTheProgramOpenWithTheEdits)
{
    app::CMainFrame& frame = start();
    ledgers::CStrDlg* ledger = typeWordInEditMode(frame, QStringLiteral("仮囲い"));
    ASSERT_TRUE(ledger);
    const std::vector<std::string> before = Column(ledgerFile(), "SELECT Str FROM \"1\"");
    platform::db::Database::open(ledgerFile())
        ->executeScript(
            "CREATE TRIGGER fail BEFORE INSERT ON \"1\" BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    {
        testsupport::ModalDialogs dialogs;
        // The exit's question comes only once the ledger's store has worked.
        dialogs.then<app::CAppEndDlg>(
            [](app::CAppEndDlg* dlg) { QTest::mouseClick(dlg->okButton(), Qt::LeftButton); });
        m_prompter.answer({framework::IDYES, framework::IDOK}); // "単語台帳のﾃﾞｰﾀを保存しますか"; the error
        EXPECT_FALSE(frame.close());
        EXPECT_FALSE(dialogs.done());
        EXPECT_EQ(m_prompter.shown().at(m_prompter.shown().size() - 2).text, "単語台帳のﾃﾞｰﾀを保存しますか");
        ASSERT_EQ(m_app->GetMainFrame(), &frame);
        EXPECT_TRUE(ledger->controller().isEditing());
        EXPECT_EQ(Column(ledgerFile(), "SELECT Str FROM \"1\""), before);

        platform::db::Database::open(ledgerFile())->executeScript("DROP TRIGGER fail;");
        m_prompter.answer(framework::IDYES);
        EXPECT_TRUE(frame.close());
        EXPECT_TRUE(dialogs.done());
    }
    QApplication::processEvents();
    m_app->ExitInstance();
    m_app.reset();
    const std::vector<std::string> words = Column(ledgerFile(), "SELECT Str FROM \"1\"");
    EXPECT_NE(std::find(words.begin(), words.end(), "仮囲い"), words.end());
}

// The ledger file lost after the first start is made again when the ledger is asked for (Alt+S, or
// the word pane shown), and the user is told, as for the unit ledger.
TEST_F(WordLedgerEndToEnd, ALostLedgerFileIsMadeAgainWhenTheLedgerIsAskedFor)
{
    const std::string madeAgain = "StrE1.mdbが見つからなかったため、初期状態のStrE1.mdbを作成しました。\n"
                                  "以前の設定は引き継がれていません。";
    start();
    exit();
    for (const bool byPane : {false, true}) {
        std::filesystem::remove(ledgerFile());
        app::CMainFrame& frame = start();
        QDockWidget* pane = frame.wordPane();
        if (byPane) {
            for (int i = 0; i < 2 && pane->isVisible(); ++i) {
                frame.actions().action(app::ID_MF_STRDLGSHOW)->trigger();
                ASSERT_TRUE(testsupport::DeliverPostedEvents()); // what the command posted
            }
            ASSERT_FALSE(pane->isVisible());
            m_prompter.answer(framework::IDOK);
            frame.actions().action(app::ID_MF_STRDLGSHOW)->trigger();
        } else {
            m_prompter.answer(framework::IDOK);
            QTest::keyClick(&frame, Qt::Key_S, Qt::AltModifier);
        }
        auto* shown =
            dynamic_cast<ledgers::CStrDlg*>(byPane ? pane->findChild<QWidget*>(QStringLiteral("StrDlgPane"))
                                                   : frame.findChild<QWidget*>(QStringLiteral("StrDlg")));
        ASSERT_TRUE(shown) << byPane;
        testsupport::WaitUntil([&] {
            return !m_prompter.shown().empty() && m_prompter.shown().back().text == madeAgain &&
                   shown->isVisible();
        });
        EXPECT_EQ(m_prompter.shown().back().text, madeAgain) << byPane;
        EXPECT_TRUE(std::filesystem::exists(ledgerFile()));
        EXPECT_TRUE(shown->isVisible()) << byPane;
        EXPECT_EQ(shown->groupSelector()->currentText(), QStringLiteral("共通"));
        EXPECT_GT(shown->list()->model()->rowCount(), 1);
        exit();
    }
}

// The ledger file deleted while the program runs, after the ledger read it: each way of asking for the
// ledger (Alt+S, the show/hide toggle, the pane, edit mode) makes it again and tells the user, as a
// start does, and the ledger shows and stores the file now there.
TEST_F(WordLedgerEndToEnd, ALedgerFileDeletedWhileTheProgramRunsIsMadeAgainWhenTheLedgerIsAskedFor)
{
    const std::string madeAgain = "StrE1.mdbが見つからなかったため、初期状態のStrE1.mdbを作成しました。\n"
                                  "以前の設定は引き継がれていません。";
    start(); // the first start makes the file as part of the set-up, without a note
    exit();
    app::CMainFrame& frame = start(); // the model reads the file as the windows are made
    auto* top = dynamic_cast<ledgers::CStrDlg*>(frame.findChild<QWidget*>(QStringLiteral("StrDlg")));
    QDockWidget* pane = frame.wordPane();
    auto* inPane = dynamic_cast<ledgers::CStrDlg*>(pane->findChild<QWidget*>(QStringLiteral("StrDlgPane")));
    ASSERT_TRUE(top && inPane);
    ASSERT_FALSE(top->isVisible());
    // The command, and what it posted.
    const auto trigger = [&](int id) {
        frame.actions().action(id)->trigger();
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
    };
    const struct
    {
        const char* how;
        std::function<void()> before; // brings the ledger to where the user asks for it
        std::function<void()> ask;
        ledgers::CStrDlg* shows;
    } cases[] = {
        {"Alt+S", [] {}, [&] { QTest::keyClick(&frame, Qt::Key_S, Qt::AltModifier); }, top},
        {"toggle", [&] { trigger(app::ID_TOGGLE_WORD_LEDGER); }, [&] { trigger(app::ID_TOGGLE_WORD_LEDGER); },
         top},
        {"pane",
         [&] {
             for (int i = 0; i < 2 && pane->isVisible(); ++i)
                 trigger(app::ID_MF_STRDLGSHOW);
         },
         [&] { trigger(app::ID_MF_STRDLGSHOW); }, inPane},
        {"edit mode", [] {}, [&] { top->RunCommand(ledgers::CStrDlg::ID_EDIT_MODE); }, top},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.before();
        std::filesystem::remove(ledgerFile());
        const std::size_t shownBefore = m_prompter.shown().size();
        m_prompter.answer(framework::IDOK);
        c.ask();
        testsupport::WaitUntil(
            [&] { return m_prompter.shown().size() > shownBefore && c.shows->isVisible(); });
        ASSERT_EQ(m_prompter.shown().size(), shownBefore + 1);
        EXPECT_EQ(m_prompter.shown().back().text, madeAgain);
        EXPECT_TRUE(std::filesystem::exists(ledgerFile()));
        EXPECT_TRUE(c.shows->isVisible());
        EXPECT_EQ(c.shows->groupSelector()->currentText(), QStringLiteral("共通"));
        EXPECT_GT(c.shows->list()->model()->rowCount(), 1);
    }
    // In the edit mode the last one began, a word goes into the file made again.
    ASSERT_TRUE(top->controller().isEditing());
    top->RunCommand(ledgers::CStrDlg::ID_INSERT_ROW);
    // The new row's editor opens once the command is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return top->list()->openEditor() != nullptr; }));
    QLineEdit* editor = top->list()->openEditor();
    Type(editor, QStringLiteral("仮囲い"));
    m_prompter.answer(framework::IDYES); // "単語台帳のﾃﾞｰﾀを保存しますか"
    top->RunCommand(ledgers::CStrDlg::ID_EDIT_MODE);
    EXPECT_FALSE(top->controller().isEditing());
    const std::vector<std::string> words = Column(ledgerFile(), "SELECT Str FROM \"1\"");
    EXPECT_NE(std::find(words.begin(), words.end(), "仮囲い"), words.end());
    exit();
}

// At the close, with a ledger's file held by another program, a reader (which keeps it from being
// written) or a writer (for which a read of it waits in vain too): the ledger's save question, then
// one box that names the file, whichever the answer. Yes keeps the program open with the edits (their
// store failed); No closes it, as nothing of the user's waits (the reload of the stored entries, or
// the mark of the entry in use, failed, and nothing more is tried on the file). The unit ledger alike.
TEST_F(WordLedgerEndToEnd, AtTheCloseALedgerFileInUseIsToldInOneNamedBoxAfterTheSaveQuestion)
{
    const struct
    {
        bool words;  // the word ledger, else the unit ledger
        bool writes; // the other program writes the file, else it reads it
        int answer;  // to the save question
    } cases[] = {
        {true, false, framework::IDNO},  {true, true, framework::IDYES},  {true, true, framework::IDNO},
        {false, false, framework::IDNO}, {false, true, framework::IDYES}, {false, true, framework::IDNO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.words ? "words, " : "units, ") + (c.writes ? "a writer, " : "a reader, ") +
                     (c.answer == framework::IDYES ? "yes" : "no"));
        app::CMainFrame& frame = start();
        std::filesystem::path file;
        std::string question;
        if (c.words) {
            ASSERT_TRUE(typeWordInEditMode(frame, QStringLiteral("仮囲い")));
            file = ledgerFile();
            question = "単語台帳のﾃﾞｰﾀを保存しますか";
        } else {
            ASSERT_TRUE(frame.unitLedger());
            ledgers::CTaniDlg* top = frame.unitLedger()->topLevel();
            QTest::keyClick(&frame, Qt::Key_T, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return top->isVisible(); }));
            top->RunCommand(ledgers::CTaniDlg::ID_TANI_EDIT_MODE);
            top->list()->setCurrentIndex(top->list()->model()->index(0, 0));
            top->RunCommand(ledgers::CTaniDlg::ID_TANI_DELETE);
            file = ledgers::UnitLedgerPath(m_dir.file("data"));
            question = "単位台帳の変更を保存しますか？";
        }
        // The ledger's own connection waits for the other program only a moment.
        platform::db::Database::open(file)->setBusyTimeout(100);
        const std::size_t shownBefore = m_prompter.shown().size();
        testsupport::ModalDialogs dialogs;
        dialogs.then<app::CAppEndDlg>(
            [](app::CAppEndDlg* dlg) { QTest::mouseClick(dlg->okButton(), Qt::LeftButton); });
        bool closed = false;
        {
            std::optional<platform::db::ReadLock> reader;
            std::optional<WriterLock> writer;
            if (c.writes)
                writer.emplace(file);
            else
                reader.emplace(file);
            ASSERT_TRUE(c.writes ? writer->held() : reader->held());
            m_prompter.answer({c.answer, framework::IDOK}); // the save question; the box
            closed = frame.close();
            EXPECT_EQ(closed, c.answer == framework::IDNO);
            EXPECT_EQ(dialogs.done(), closed); // the exit's question only when the close goes on
        }
        const auto& shown = m_prompter.shown();
        ASSERT_EQ(shown.size(), shownBefore + 2);
        EXPECT_EQ(shown[shownBefore].text, question);
        const std::string& box = shown[shownBefore + 1].text;
        EXPECT_NE(box.find("ファイル '" + std::filesystem::canonical(file).string() +
                           "' は使用中のため、使えません"),
                  std::string::npos)
            << box;
        if (!closed) {
            // Kept open with the edits: once the other program lets go, they are stored.
            m_prompter.answer(framework::IDYES);
            EXPECT_TRUE(frame.close());
            EXPECT_TRUE(dialogs.done());
            EXPECT_EQ(m_prompter.shown().back().text, question);
        }
        QApplication::processEvents();
        m_app->ExitInstance();
        m_app.reset();
    }
}

// A ledger file deleted while the first session runs is made again when the ledger is asked for, and
// the user is told as in any later session: only the first start's own making of the files is quiet.
// The unit ledger alike.
TEST_F(WordLedgerEndToEnd, ALedgerFileDeletedInTheFirstSessionIsMadeAgainAndTold)
{
    app::CMainFrame& frame = start(); // the first start: both ledger files made without a note
    ASSERT_TRUE(frame.unitLedger());
    const struct
    {
        std::string name;
        Qt::Key key; // with Alt
        QWidget* shows;
    } cases[] = {
        {"StrE1.mdb", Qt::Key_S, frame.findChild<QWidget*>(QStringLiteral("StrDlg"))},
        {"TaniE1.mdb", Qt::Key_T, frame.unitLedger()->topLevel()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.shows);
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        const std::filesystem::path file = m_dir.file("data") / c.name;
        std::filesystem::remove(file);
        const std::size_t shownBefore = m_prompter.shown().size();
        m_prompter.answer(framework::IDOK);
        QTest::keyClick(&frame, c.key, Qt::AltModifier);
        testsupport::WaitUntil(
            [&] { return m_prompter.shown().size() > shownBefore && c.shows->isVisible(); });
        ASSERT_EQ(m_prompter.shown().size(), shownBefore + 1);
        EXPECT_EQ(m_prompter.shown().back().text, c.name + "が見つからなかったため、初期状態の" + c.name +
                                                      "を作成しました。\n以前の設定は引き継がれていません。");
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        EXPECT_TRUE(c.shows->isVisible());
    }
    exit();
}

// Alt pressed and released alone in the ledger's own window hands the keyboard to the main window's
// menu bar, as Alt does in the main window; the word pane closed and opened again shows its words.
TEST_F(WordLedgerEndToEnd, AltAloneGoesToTheMenuBarAndTheReopenedPaneShowsItsWords)
{
    app::CMainFrame& frame = start();
    auto* ledger = dynamic_cast<ledgers::CStrDlg*>(frame.findChild<QWidget*>(QStringLiteral("StrDlg")));
    ASSERT_TRUE(ledger);
    QTest::keyClick(&frame, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitForWindowActive(ledger));
    ledger->list()->setFocus();
    ASSERT_FALSE(frame.menuBar()->hasFocus());
    QTest::keyPress(ledger->list(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(ledger->list(), Qt::Key_Alt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.menuBar()->hasFocus(); }, 5000));
    QTest::keyClick(frame.menuBar(), Qt::Key_Escape);

    QDockWidget* pane = frame.wordPane();
    auto* paneLedger =
        dynamic_cast<ledgers::CStrDlg*>(pane->findChild<QWidget*>(QStringLiteral("StrDlgPane")));
    ASSERT_TRUE(paneLedger);
    for (int i = 0; i < 2 && pane->isVisible(); ++i) { // "単語台帳" hides a visible pane
        frame.actions().action(app::ID_MF_STRDLGSHOW)->trigger();
        ASSERT_TRUE(testsupport::DeliverPostedEvents()); // what the command posted
    }
    ASSERT_FALSE(pane->isVisible());
    frame.actions().action(app::ID_MF_STRDLGSHOW)->trigger();
    testsupport::WaitUntil([&] { return pane->isVisible() && paneLedger->list()->isVisible(); });
    ASSERT_TRUE(pane->isVisible());
    EXPECT_TRUE(paneLedger->list()->isVisible());
    exit();
}

// Where the keyboard is, for a failure: the widget with the focus and the active window.
std::string FocusSaid()
{
    const auto named = [](const QWidget* w) {
        return w ? std::string(w->metaObject()->className()) + " \"" + w->objectName().toStdString() +
                       "\" [" + w->windowTitle().toStdString() + "]"
                 : std::string("nothing");
    };
    return "the focus is in " + named(QApplication::focusWidget()) + ", the active window is " +
           named(QApplication::activeWindow());
}

// The ledgers' own windows take the keys they name, whatever widget of theirs has the focus: in the
// word ledger Alt+T activates the unit ledger; in the unit ledger Alt+S the word ledger and Alt+G the
// master ledger (its pane in front with the keyboard focus). The main window's own keys for the same ledgers,
// and its menu bar's access keys, reach these windows too: Qt would run neither of two.
TEST_F(WordLedgerEndToEnd, TheLedgerWindowsKeysActivateTheLedgersTheyName)
{
    app::CMainFrame& frame = start([](platform::Profile& profile) {
        profile.WriteProfileInt("SYSTEMDATA", "ToolBar_On", 1); // the menu bar with its access keys
    });
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto* words = dynamic_cast<ledgers::CStrDlg*>(frame.findChild<QWidget*>(QStringLiteral("StrDlg")));
    ASSERT_TRUE(words);
    ASSERT_TRUE(frame.unitLedger());
    QWidget* units = frame.unitLedger()->topLevel();
    ASSERT_TRUE(units);

    // Alt+S opens the word ledger; a click in its list, then Alt+T.
    QTest::keyClick(&frame, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitForWindowActive(words));
    ledgers::CStrDlgList* list = words->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    testsupport::WaitUntil([&] { return words->isAncestorOf(QApplication::focusWidget()); });
    ASSERT_TRUE(words->isAncestorOf(QApplication::focusWidget())) << FocusSaid();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitForWindowActive(units));

    // In the unit ledger: Alt+S, the word ledger again; Alt+G, the master ledger's pane in front.
    ASSERT_TRUE(QTest::qWaitFor([&] { return units->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitForWindowActive(words));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitForWindowActive(units));
    ASSERT_TRUE(QTest::qWaitFor([&] { return units->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &frame; }));
    testsupport::WaitUntil([&] {
        return frame.masterPane()->isVisible() &&
               frame.masterPane()->isAncestorOf(QApplication::focusWidget());
    });
    EXPECT_TRUE(frame.masterPane()->isVisible());
    EXPECT_TRUE(frame.masterPane()->isAncestorOf(QApplication::focusWidget())) << FocusSaid();
    exit();
}

// Both ledgers' windows on screen, the second opened by its key in the first (Alt+T, then Alt+S in
// the unit ledger's window; and the other way round): Esc closes the one in front, and the keyboard
// goes to the other, still on screen, not to the main window behind; a second Esc closes that one.
TEST_F(WordLedgerEndToEnd, EscClosesTheLedgerWindowInFrontAndTheKeyboardGoesToTheOtherStillShown)
{
    app::CMainFrame& frame = start();
    QWidget* words = frame.findChild<QWidget*>(QStringLiteral("StrDlg"));
    ASSERT_TRUE(words);
    ASSERT_TRUE(frame.unitLedger());
    QWidget* units = frame.unitLedger()->topLevel();
    ASSERT_TRUE(units);
    const auto typed = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << FocusSaid();
        QTest::keyClick(focus, key, modifiers);
    };
    const struct
    {
        Qt::Key firstKey;
        QWidget* first;
        Qt::Key secondKey;
        QWidget* second;
    } orders[] = {{Qt::Key_T, units, Qt::Key_S, words}, {Qt::Key_S, words, Qt::Key_T, units}};
    for (const auto& o : orders) {
        SCOPED_TRACE(o.first->objectName().toStdString() + " first");
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &frame; }));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &frame, o.firstKey,
                        Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == o.first; })) << FocusSaid();
        ASSERT_TRUE(QTest::qWaitFor([&] { return o.first->isAncestorOf(QApplication::focusWidget()); }));
        typed(o.secondKey, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == o.second; })) << FocusSaid();
        ASSERT_TRUE(QTest::qWaitFor([&] { return o.second->isAncestorOf(QApplication::focusWidget()); }));
        ASSERT_TRUE(o.first->isVisible());

        typed(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !o.second->isVisible(); })) << "the first Esc";
        testsupport::WaitUntil([&] {
            return QApplication::activeWindow() == o.first &&
                   o.first->isAncestorOf(QApplication::focusWidget());
        });
        EXPECT_EQ(QApplication::activeWindow(), o.first) << FocusSaid();
        EXPECT_TRUE(o.first->isAncestorOf(QApplication::focusWidget())) << FocusSaid();
        typed(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !o.first->isVisible(); })) << "the second Esc";
    }
    exit();
}

// Alt+S pressed as the splash goes: the word ledger's own window keeps the keyboard. The start-up's
// steps that bring the main window forward run before the window system has said the ledger is active.
TEST_F(WordLedgerEndToEnd, ALedgerOpenedAsTheSplashGoesKeepsTheKeyboard)
{
    app::CMainFrame& frame = start();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QPointer<QWidget> splash;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<app::CSplashDlg*>(window))
            splash = dialog;
    ASSERT_TRUE(splash) << "the splash went during the start";
    auto* words = frame.findChild<QWidget*>(QStringLiteral("StrDlg"));
    ASSERT_TRUE(words);

    struct KeyAsItHides : QObject
    {
        app::CMainFrame* frame = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Hide && frame) {
                QTest::keyClick(frame, Qt::Key_S, Qt::AltModifier);
                frame = nullptr;
            }
            return QObject::eventFilter(watched, event);
        }
    } keyAsItHides;
    keyAsItHides.frame = &frame;
    splash->installEventFilter(&keyAsItHides);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash; }, 10000));
    EXPECT_FALSE(keyAsItHides.frame) << "Alt+S pressed";
    QTest::qWait(800); // the time of the start-up's second step, half a second after the splash
    EXPECT_EQ(QApplication::activeWindow(), words) << FocusSaid();
    exit();
}

// Alt+T and Alt+S open the ledgers' windows whole on the screen: their places stored on a larger
// screen reached past this one's lower right corner, and a window without a place of its own opens over
// the main window, also where the main window reaches past the screen's edge.
TEST_F(WordLedgerEndToEnd, TheLedgerWindowsOpenWholeOnTheScreen)
{
    start();
    exit();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto storedBeyondTheEdge = [&](platform::Profile& profile) {
        for (const auto& [keys, size] : {std::pair(ledgers::kUnitLedgerKeys, QSize(180, 150)),
                                         std::pair(ledgers::kWordLedgerKeys, QSize(264, 300))}) {
            platform::WindowPlacement placed;
            placed.rcNormalPosition_left = screen.right() - size.width() + 40;
            placed.rcNormalPosition_top = screen.bottom() - size.height() + 16;
            placed.rcNormalPosition_right = placed.rcNormalPosition_left + size.width();
            placed.rcNormalPosition_bottom = placed.rcNormalPosition_top + size.height();
            ASSERT_TRUE(ledgers::WriteLedgerWindowState(profile, keys, placed, false, true));
        }
    };
    const auto nothingStored = [](platform::Profile& profile) {
        for (const char* key : {"TaniDlgWPlacement_length", "StrDlgWPlacement_length"})
            profile.WriteProfileInt("SYSTEMDATA", key, 0);
    };
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "a place stored on a larger screen" : "no place stored");
        app::CMainFrame& frame = start(stored ? std::function<void(platform::Profile&)>(storedBeyondTheEdge)
                                              : std::function<void(platform::Profile&)>(nothingStored));
        frame.move(screen.left() + 200, screen.bottom() - 250);
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_T, Qt::AltModifier);
        QTest::keyClick(&frame, Qt::Key_S, Qt::AltModifier);
        QWidget* words = frame.findChild<QWidget*>(QStringLiteral("StrDlg"));
        testsupport::WaitUntil([&] {
            return frame.unitLedger() && frame.unitLedger()->IsTopLevelShown() && words &&
                   words->isVisible() && screen.contains(frame.unitLedger()->topLevel()->frameGeometry()) &&
                   screen.contains(words->frameGeometry());
        });
        ASSERT_TRUE(frame.unitLedger() && frame.unitLedger()->IsTopLevelShown());
        ASSERT_TRUE(words && words->isVisible());
        for (QWidget* window : {static_cast<QWidget*>(frame.unitLedger()->topLevel()), words}) {
            SCOPED_TRACE(window->objectName().toStdString());
            EXPECT_TRUE(screen.contains(window->frameGeometry()))
                << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
                << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        }
        exit();
    }
}

// The ledgers' windows as a new user first opens them (Alt+T, Alt+S on a fresh profile, the main window
// in the screen's corner): real windows of their own (a tool window with its title bar and close
// button, no frameless box), whole on the screen and clear of the main window's menu bar, the keyboard
// in them; Esc closes each as its close button does. A place stored over the menu bar (a window the
// user left there) opens below it. Floated, the panes are framed windows clear of the bar as well.
TEST_F(WordLedgerEndToEnd, TheLedgerWindowsOpenFramedClearOfTheMenuBarAndEscClosesThem)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto checkWindow = [&](app::CMainFrame& frame, QWidget* window) {
        const QRect bar(frame.menuBar()->mapToGlobal(QPoint(0, 0)), frame.menuBar()->size());
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->windowType(), Qt::Tool);
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_FALSE(flags & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)) << flags.toInt();
        EXPECT_TRUE((flags & Qt::WindowTitleHint) && (flags & Qt::WindowCloseButtonHint)) << flags.toInt();
        ASSERT_TRUE(window->windowHandle());
        EXPECT_EQ(window->windowHandle()->type(), Qt::Tool);
        EXPECT_FALSE(window->windowHandle()->flags() & Qt::FramelessWindowHint);
        const QRect placed = window->frameGeometry();
        EXPECT_TRUE(screen.contains(placed))
            << ::testing::PrintToString(placed) << " on " << ::testing::PrintToString(screen);
        EXPECT_FALSE(placed.intersects(bar))
            << ::testing::PrintToString(placed) << " over the menu bar " << ::testing::PrintToString(bar);
    };
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "a place stored over the menu bar" : "a fresh profile");
        app::CMainFrame& frame = start([&](platform::Profile& profile) {
            if (!stored)
                return;
            for (const auto& [keys, size] : {std::pair(ledgers::kUnitLedgerKeys, QSize(180, 150)),
                                             std::pair(ledgers::kWordLedgerKeys, QSize(264, 300))}) {
                platform::WindowPlacement placed; // where the main window's menu bar is, at the corner
                placed.rcNormalPosition_left = screen.left() + 20;
                placed.rcNormalPosition_top = screen.top() + 10;
                placed.rcNormalPosition_right = placed.rcNormalPosition_left + size.width();
                placed.rcNormalPosition_bottom = placed.rcNormalPosition_top + size.height();
                ASSERT_TRUE(ledgers::WriteLedgerWindowState(profile, keys, placed, false, true));
            }
        });
        frame.move(screen.topLeft());
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        ASSERT_TRUE(frame.unitLedger());
        QWidget* units = frame.unitLedger()->topLevel();
        QWidget* words = frame.findChild<QWidget*>(QStringLiteral("StrDlg"));
        ASSERT_TRUE(units && words);
        for (const auto& [key, window] : {std::pair(Qt::Key_T, units), std::pair(Qt::Key_S, words)}) {
            SCOPED_TRACE(window->objectName().toStdString());
            ASSERT_FALSE(window->isVisible());
            frame.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &frame, key,
                            Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
            testsupport::WaitUntil([&] { return QApplication::activeWindow() == window; });
            EXPECT_EQ(QApplication::activeWindow(), window) << FocusSaid();
            checkWindow(frame, window);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                            Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); })) << "Esc";
        }
        // The panes floated with their float buttons, as a user does.
        for (QDockWidget* pane : {frame.unitPane(), frame.wordPane()}) {
            SCOPED_TRACE(pane->objectName().toStdString());
            pane->show();
            pane->raise();
            auto* floatButton =
                pane->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton"));
            ASSERT_TRUE(floatButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return floatButton->isVisible(); }));
            floatButton->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return pane->isFloating() && pane->isVisible(); }));
            checkWindow(frame, pane);
            EXPECT_TRUE(pane->features() & QDockWidget::DockWidgetClosable);
            pane->setFloating(false);
        }
        exit();
    }
}

// Ledgers the user may read but not write (TaniE1.mdb and StrE1.mdb 0444): the next start shows them
// without a word, with every entry of their files; edit mode says that the file cannot be written and
// stays off, so nothing is typed that would be lost; and 終了 ends without asking about changes,
// leaving the files as they were.
TEST_F(WordLedgerEndToEnd, LedgersTheUserMayOnlyReadAreShownAndSayWhyTheyCannotBeEdited)
{
    testsupport::UnprivilegedRun run; // root may write any file
    if (run.asRoot())
        return run.runChild();
    start(); // the first start makes the ledgers
    exit();
    const std::filesystem::path units = ledgers::UnitLedgerPath(m_dir.file("data"));
    const std::vector<std::string> unitTexts = Column(units, R"(SELECT Str FROM TaniDt ORDER BY "Order")");
    const std::vector<std::string> words = Column(ledgerFile(), R"(SELECT Str FROM "1" ORDER BY "Order")");
    ASSERT_FALSE(unitTexts.empty());
    ASSERT_FALSE(words.empty());
    const auto bytes = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string unitsBefore = bytes(units);
    const std::string wordsBefore = bytes(ledgerFile());
    for (const std::filesystem::path& file : {units, ledgerFile()})
        std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);

    app::CMainFrame& frame = start(); // a box at the start fails the test
    ASSERT_TRUE(frame.unitLedger());
    ledgers::CTaniDlg* top = frame.unitLedger()->topLevel();
    QTest::keyClick(&frame, Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return top->isVisible(); }));
    EXPECT_EQ(top->list()->model()->rowCount(), static_cast<int>(unitTexts.size()) + 1)
        << "the units and the end";
    EXPECT_EQ(frame.unitLedger()->paneLedger()->list()->model()->rowCount(),
              static_cast<int>(unitTexts.size()) + 1);
    std::size_t shown = m_prompter.shown().size();
    m_prompter.answer(framework::IDOK);
    testsupport::ChooseInNextPopup(QStringLiteral("編集モード(&E)"));
    QTest::keyClick(top->codeField(), Qt::Key_Menu);
    ASSERT_EQ(m_prompter.shown().size(), shown + 1);
    EXPECT_EQ(m_prompter.shown().back().text,
              platform::Format("単位台帳用のﾌｧｲﾙ[%s]に書き込めません。\n単位台帳は編集できません。",
                               units.c_str()));
    EXPECT_FALSE(top->controller().isEditing());

    auto* ledger = dynamic_cast<ledgers::CStrDlg*>(frame.findChild<QWidget*>(QStringLiteral("StrDlg")));
    ASSERT_TRUE(ledger);
    // Alt+S in the unit ledger's window, whose key opens the word ledger.
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    QTest::keyClick(top->codeField(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->isVisible(); }));
    EXPECT_EQ(ledger->groupSelector()->currentText(), QStringLiteral("共通"));
    ASSERT_EQ(ledger->list()->model()->rowCount(), static_cast<int>(words.size()) + 1)
        << "the words and the end";
    EXPECT_EQ(ledger->list()->model()->index(0, 0).data().toString().toStdString(), words.front());
    shown = m_prompter.shown().size();
    m_prompter.answer(framework::IDOK);
    testsupport::ChooseInNextPopup(QStringLiteral("編集モード開始(&E)"));
    QWidget* viewport = ledger->list()->viewport();
    const QPoint at = ledger->list()->visualRect(ledger->list()->model()->index(0, 0)).center();
    QContextMenuEvent right(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &right);
    ASSERT_EQ(m_prompter.shown().size(), shown + 1);
    EXPECT_EQ(m_prompter.shown().back().text,
              platform::Format("単語台帳用のﾌｧｲﾙ[%s]に書き込めません。\n単語台帳は編集できません。",
                               ledgerFile().c_str()));
    EXPECT_FALSE(ledger->controller().isEditing());

    shown = m_prompter.shown().size();
    exit(); // ends, with no question about the ledgers
    EXPECT_EQ(m_prompter.shown().size(), shown);
    EXPECT_EQ(bytes(units), unitsBefore);
    EXPECT_EQ(bytes(ledgerFile()), wordsBefore);
}

// A ledger file that may no longer be written while its window edits (made read-only meanwhile): 終了
// asks about the changes as usual, はい says that they could not be stored because the file cannot be
// written, and the program ends all the same; the file is as it was.
TEST_F(WordLedgerEndToEnd, AtTheCloseEditsALedgerFileCannotTakeAreToldAndTheProgramEnds)
{
    testsupport::UnprivilegedRun run; // root may write any file
    if (run.asRoot())
        return run.runChild();
    for (const bool words : {false, true}) {
        SCOPED_TRACE(words ? "words" : "units");
        app::CMainFrame& frame = start();
        std::filesystem::path file;
        std::string question;
        std::string refused;
        if (words) {
            ASSERT_TRUE(typeWordInEditMode(frame, QStringLiteral("仮囲い")));
            file = ledgerFile();
            question = "単語台帳のﾃﾞｰﾀを保存しますか";
            refused = "単語台帳用のﾌｧｲﾙ[%s]に書き込めないため、変更を保存できませんでした。";
        } else {
            ASSERT_TRUE(frame.unitLedger());
            ledgers::CTaniDlg* top = frame.unitLedger()->topLevel();
            QTest::keyClick(&frame, Qt::Key_T, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return top->isVisible(); }));
            testsupport::ChooseInNextPopup(QStringLiteral("編集モード(&E)"));
            QTest::keyClick(top->codeField(), Qt::Key_Menu);
            ASSERT_TRUE(top->controller().isEditing());
            testsupport::ChooseInNextPopup(QStringLiteral("行削除(&S)"));
            QTest::keyClick(top->codeField(), Qt::Key_Menu);
            file = ledgers::UnitLedgerPath(m_dir.file("data"));
            question = "単位台帳の変更を保存しますか？";
            refused = "単位台帳用のﾌｧｲﾙ[%s]に書き込めないため、変更を保存できませんでした。";
        }
        const auto bytes = [&] {
            std::ifstream in(file, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        const std::string before = bytes();
        std::filesystem::permissions(file,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
        const std::size_t shownBefore = m_prompter.shown().size();
        m_prompter.answer({framework::IDYES, framework::IDOK}); // the save question; the box
        exit();
        const auto& shown = m_prompter.shown();
        ASSERT_EQ(shown.size(), shownBefore + 2);
        EXPECT_EQ(shown[shownBefore].text, question);
        EXPECT_EQ(shown[shownBefore + 1].text, platform::Format(refused.c_str(), file.c_str()));
        EXPECT_EQ(bytes(), before);
        std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
}

} // namespace
