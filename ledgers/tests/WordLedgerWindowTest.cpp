// The word ledger's windows over a ledger file made from the shipped seed: the list's in-place editor
// (its keys, Esc on a new row, the word still open when edit mode ends), drops, the double-click, two
// instances over one model, and the groups dialog's OK, cancel and Esc.
#include "data/SeedFiles.h"
#include "ledgers/StrDlg.h"
#include "ledgers/StrMstGrpDlg.h"
#include "ledgers/WordLedgerWindows.h"
#include "ledgers/model/LedgerFiles.h"
#include "ledgers/model/LedgerTransfer.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/TestServices.h"
#include "testsupport/Waiting.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QDropEvent>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

using namespace ledgers;

std::vector<std::string> Words(const std::filesystem::path& path, const std::string& table)
{
    auto db = platform::db::Database::open(path);
    platform::db::Statement s = db->prepare("SELECT Str FROM \"" + table + "\" ORDER BY \"Order\"");
    std::vector<std::string> words;
    while (s.step())
        words.push_back(s.columnText(0));
    s.reset();
    return words;
}

std::vector<std::string> GroupNames(const std::filesystem::path& path)
{
    auto db = platform::db::Database::open(path);
    platform::db::Statement s = db->prepare("SELECT GrpName FROM GRPDATA ORDER BY \"Order\"");
    std::vector<std::string> names;
    while (s.step())
        names.push_back(s.columnText(0));
    s.reset();
    return names;
}

// Types text as an input method commits it (QTest types ASCII only).
void Type(QWidget* widget, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

class WordLedgerWindowTest : public ::testing::Test
{
protected:
    WordLedgerWindowTest()
    {
        std::filesystem::create_directories(t.paths.dataFolder);
        estdata::CreateFromSeed(path(), kWordLedgerDatabaseSeed);
        model = std::make_unique<WordLedgerModel>(path(), t.prompter);
        model->LoadGroups();
    }
    std::filesystem::path path() const { return WordLedgerPath(t.paths.dataFolder); }
    std::unique_ptr<CStrDlg> window(LedgerInstance instance = LedgerInstance::Pane,
                                    WordLedgerHooks hooks = {})
    {
        auto w = std::make_unique<CStrDlg>(*model, instance, t.services(), std::move(hooks));
        w->resize(300, 300);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    QLineEdit* editor(CStrDlg& w) { return w.list()->openEditor(); }

    testsupport::TestServices t;
    std::unique_ptr<WordLedgerModel> model;
};

TEST_F(WordLedgerWindowTest, EditorKeysMoveFromRowToRowAndTheOpenWordIsStoredWhenEditModeEnds)
{
    auto w = window();
    ASSERT_EQ(w->groupSelector()->currentText().toStdString(), "共通");
    w->RunCommand(CStrDlg::ID_EDIT_MODE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor(*w) != nullptr; })); // it opens once the command is over
    ASSERT_TRUE(editor(*w));
    EXPECT_EQ(w->list()->focusRow(), 0);
    // Up on row 0 stays with the editor; Down ends the edit and opens the next row.
    QTest::keyClick(editor(*w), Qt::Key_Up);
    EXPECT_EQ(w->list()->focusRow(), 0);
    QTest::keyClick(editor(*w), Qt::Key_Down);
    testsupport::WaitUntil([&] { return w->list()->focusRow() == 1 && editor(*w); });
    EXPECT_EQ(w->list()->focusRow(), 1);
    ASSERT_TRUE(editor(*w));
    // A text over 50 bytes is cut; the word is still open in the editor when edit mode ends.
    editor(*w)->selectAll();
    Type(editor(*w), QString(30, QChar(u'あ')));
    EXPECT_EQ(editor(*w)->text(), QString(25, QChar(u'あ')));
    t.prompter.answer(framework::IDYES); // "単語台帳のﾃﾞｰﾀを保存しますか"
    w->RunCommand(CStrDlg::ID_EDIT_MODE);
    EXPECT_FALSE(w->controller().isEditing());
    EXPECT_EQ(Words(path(), "1").at(1), std::string(QString(25, QChar(u'あ')).toStdString()));
}

TEST_F(WordLedgerWindowTest, EscOnAnInsertedRowRemovesItAndKeepsAnExistingOne)
{
    auto w = window();
    w->RunCommand(CStrDlg::ID_EDIT_MODE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor(*w) != nullptr; })); // it opens once the command is over
    const int words = model->wordCount();
    QTest::keyClick(editor(*w), Qt::Key_Escape);
    EXPECT_EQ(model->wordCount(), words);
    w->RunCommand(CStrDlg::ID_INSERT_ROW);
    testsupport::WaitUntil([&] { return model->wordCount() == words + 1 && editor(*w); });
    EXPECT_EQ(model->wordCount(), words + 1);
    w->list()->commitOpenEditor();
    // A row made for editing at once (as the groups dialog's new group): Esc takes it away.
    model->InsertRowAndEdit(0, "x");
    w->list()->editRow(0);
    ASSERT_TRUE(editor(*w));
    QTest::keyClick(editor(*w), Qt::Key_Escape);
    EXPECT_EQ(model->wordCount(), words + 1);
    EXPECT_EQ(model->row(0).text, "");
    t.prompter.answer(framework::IDNO);
    w->RunCommand(CStrDlg::ID_EDIT_MODE);
    EXPECT_EQ(model->wordCount(), words); // No dropped the edits
}

TEST_F(WordLedgerWindowTest, DropsInsertBeforeTheRowAndAreRefusedAboveTheFirst)
{
    auto w = window();
    w->RunCommand(CStrDlg::ID_EDIT_MODE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor(*w) != nullptr; })); // it opens once the command is over
    w->list()->commitOpenEditor();
    QWidget* port = w->list()->viewport();
    const QRect second = w->list()->visualRect(w->list()->model()->index(1, 0));
    QMimeData text;
    text.setText("足場\r\n\r\n養生");
    const auto drop = [&](QPoint at) {
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
        if (!move.isAccepted())
            return false;
        EXPECT_GE(w->list()->insertionLineRow(), 0);
        QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(drop(QPoint(5, -1)));
    EXPECT_TRUE(drop(second.center()));
    EXPECT_EQ(model->row(1).text, "足場");
    EXPECT_EQ(model->row(2).text, "養生");
    EXPECT_EQ(model->row(1).id, kNewRowId);
    // View mode takes no drops.
    t.prompter.answer(framework::IDNO);
    w->RunCommand(CStrDlg::ID_EDIT_MODE);
    EXPECT_FALSE(drop(second.center()));
}

TEST_F(WordLedgerWindowTest, DoubleClickCopiesOrInsertsByTheOption)
{
    std::vector<std::string> inserted;
    WordLedgerHooks hooks;
    hooks.insertText = [&](const std::string& text, bool doInsert) {
        if (doInsert)
            inserted.push_back(text);
        return true;
    };
    auto w = window(LedgerInstance::Pane, hooks);
    QWidget* port = w->list()->viewport();
    const QPoint third = w->list()->visualRect(w->list()->model()->index(2, 0)).center();
    QTest::mouseDClick(port, Qt::LeftButton, {}, third);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "諸経費");
    EXPECT_TRUE(w->list()->showsCopyCursor());
    // The ledger's own copy cursor, for a second.
    EXPECT_EQ(port->cursor().shape(), Qt::BitmapCursor);
    QTRY_COMPARE_WITH_TIMEOUT(port->cursor().shape(), Qt::ArrowCursor, 3000);
    EXPECT_FALSE(w->list()->showsCopyCursor());
    EXPECT_TRUE(inserted.empty());
    t.settings.Modify([](settings::SysSetData& s, settings::ProgramWideSettings&) { s.StrDlgSet = 2; });
    QTest::mouseDClick(port, Qt::LeftButton, {}, third);
    EXPECT_EQ(inserted, std::vector<std::string>{"諸経費"});
}

TEST_F(WordLedgerWindowTest, TheOtherInstanceRefusesEditModeAndShowsTheStoredChange)
{
    auto top = window(LedgerInstance::TopLevel);
    auto pane = window(LedgerInstance::Pane);
    top->RunCommand(CStrDlg::ID_EDIT_MODE);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return editor(*top) != nullptr; })); // it opens once the command is over
    pane->RunCommand(CStrDlg::ID_EDIT_MODE);
    EXPECT_FALSE(pane->controller().isEditing());
    top->RunCommand(CStrDlg::ID_DELETE_ROW);
    t.prompter.answer(framework::IDYES);
    top->RunCommand(CStrDlg::ID_EDIT_MODE);
    EXPECT_EQ(pane->list()->model()->index(0, 0).data().toString().toStdString(), "別途");
    EXPECT_EQ(Words(path(), "1").front(), "別途");
}

TEST_F(WordLedgerWindowTest, GroupsDialogAddsOnOkAndItsCancelsAskOrNot)
{
    auto w = window();
    w->RunCommand(CStrDlg::ID_EDIT_MODE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor(*w) != nullptr; })); // it opens once the command is over
    testsupport::ModalDialogs dialogs;
    // Add a group, name it, OK: the ledger gets it.
    dialogs.then<CStrMstGrpDlg>([](CStrMstGrpDlg* dlg) {
        // The user clicks in the dialog once it is in front: an editor opened before the dialog took the
        // activation would close again when it does.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        QTest::mouseClick(dlg->addButton(), Qt::LeftButton);
        // The new row's editor opens once the click is over.
        ASSERT_TRUE(QTest::qWaitFor([dlg] { return dlg->list()->openEditor() != nullptr; }));
        QLineEdit* editor = dlg->list()->openEditor();
        editor->selectAll();
        Type(editor, QStringLiteral("足場工事"));
        QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
    });
    w->RunCommand(CStrDlg::ID_EDIT_GROUPS);
    EXPECT_EQ(GroupNames(path()),
              (std::vector<std::string>{"足場工事", "共通", "仮設工事", "内装工事", "外構工事"}));
    // Delete a group, then the visible cancel: it asks; OK there closes without writing.
    dialogs.then<CStrMstGrpDlg>([this](CStrMstGrpDlg* dlg) {
        t.prompter.answer({framework::IDYES, framework::IDOK});
        QTest::mouseClick(dlg->deleteButton(), Qt::LeftButton);
        EXPECT_EQ(dlg->groupRows().rows().size(), 4u);
        QTest::mouseClick(dlg->cancelButton(), Qt::LeftButton);
    });
    w->RunCommand(CStrDlg::ID_EDIT_GROUPS);
    EXPECT_EQ(GroupNames(path()).size(), 5u);
    // Move mode: the button reads "移動ｷｬﾝｾﾙ", Esc ends it, a second Esc closes without asking.
    dialogs.then<CStrMstGrpDlg>([](CStrMstGrpDlg* dlg) {
        QTest::mouseClick(dlg->moveButton(), Qt::LeftButton);
        EXPECT_TRUE(dlg->isMoving());
        EXPECT_EQ(dlg->moveButton()->text(), QStringLiteral("移動ｷｬﾝｾﾙ(&M)"));
        EXPECT_EQ(dlg->messageLine()->text(), QStringLiteral("移動先を指定して下さい"));
        EXPECT_FALSE(dlg->deleteButton()->isEnabled());
        dlg->list()->setFocusRow(3);
        QTest::keyClick(dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg->isMoving());
        dlg->groupRows().removeRow(0);
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    w->RunCommand(CStrDlg::ID_EDIT_GROUPS);
    EXPECT_EQ(GroupNames(path()).size(), 5u);
    t.prompter.answer(framework::IDNO);
    w->RunCommand(CStrDlg::ID_EDIT_MODE);
}

// A group with a negative GrpID (a damaged or hand-edited file): kept through the groups dialog's OK
// it stays one group, and deleted there it goes with its table, as any group does. The dialog is
// opened from the window's menu.
TEST_F(WordLedgerWindowTest, AGroupWithANegativeIdIsKeptOnceAndDeletedWithItsTable)
{
    const std::string table = GroupTableName(-5);
    {
        auto db = platform::db::Database::open(path());
        db->execute(R"(INSERT INTO GRPDATA (GrpID, GrpName, Focus, "Order") VALUES (-5, '手書き', 0, 9))");
        db->execute("CREATE TABLE \"" + table + R"(" (Str TEXT, "Order" INTEGER, Focus INTEGER))");
        db->execute("INSERT INTO \"" + table + R"(" VALUES ('手書きの語', 0, 0))");
    }
    model->LoadGroups();
    auto w = window();
    w->RunCommand(CStrDlg::ID_EDIT_MODE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor(*w) != nullptr; })); // it opens once the command is over
    const auto editGroups = [&](std::function<void(CStrMstGrpDlg*)> act) {
        testsupport::ModalDialogs dialogs;
        dialogs.then<CStrMstGrpDlg>(std::move(act));
        testsupport::ChooseInNextPopup(QStringLiteral("グループの編集(&G)"));
        const QPoint at = w->list()->visualRect(w->list()->model()->index(0, 0)).center();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(w->list()->viewport(), &menu);
    };
    const std::vector<std::string> before = GroupNames(path());
    ASSERT_EQ(before.back(), "手書き");
    // Renamed and OK: still one group of that id.
    editGroups([](CStrMstGrpDlg* dlg) {
        dlg->groupRows().setData(dlg->groupRows().index(4, 0), QStringLiteral("手書き帳"));
        QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
    });
    std::vector<std::string> renamed = before;
    renamed.back() = "手書き帳";
    EXPECT_EQ(GroupNames(path()), renamed);
    EXPECT_EQ(Words(path(), table), std::vector<std::string>{"手書きの語"});
    // Deleted and OK: the row and the table go.
    editGroups([this](CStrMstGrpDlg* dlg) {
        dlg->list()->setFocusRow(4);
        t.prompter.answer(framework::IDYES); // "｢手書き帳｣を削除してよいですか？"
        QTest::mouseClick(dlg->deleteButton(), Qt::LeftButton);
        QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
    });
    EXPECT_EQ(GroupNames(path()), std::vector<std::string>(before.begin(), before.end() - 1));
    EXPECT_FALSE(platform::db::Database::open(path())->tableExists(table));
    t.prompter.answer(framework::IDNO);
    w->RunCommand(CStrDlg::ID_EDIT_MODE);
}

// A group whose GrpID is -1 is a group like any other: its words show, a group added beside it is
// added (not taken for it), and deleting it while adding another drops it with its table. The
// dialog is opened from the window's menu.
TEST_F(WordLedgerWindowTest, AGroupWithIdMinusOneIsNeverTakenForANewGroup)
{
    const std::string table = GroupTableName(-1);
    {
        auto db = platform::db::Database::open(path());
        db->execute(R"(INSERT INTO GRPDATA (GrpID, GrpName, Focus, "Order") VALUES (-1, '手書き', 0, 9))");
        db->execute("CREATE TABLE \"" + table + R"(" (Str TEXT, "Order" INTEGER, Focus INTEGER))");
        db->execute("INSERT INTO \"" + table + R"(" VALUES ('手書きの語', 0, 0))");
    }
    model->LoadGroups();
    auto w = window();
    const std::vector<std::string> before = GroupNames(path());
    ASSERT_EQ(before.back(), "手書き");
    const auto shownWords = [&] {
        std::vector<std::string> shown;
        for (int row = 0; row + 1 < w->list()->model()->rowCount(); ++row)
            shown.push_back(w->list()->model()->index(row, 0).data().toString().toStdString());
        return shown;
    };
    w->groupSelector()->setFocus();
    QTest::keyClick(w->groupSelector(), Qt::Key_End); // the last group: 手書き
    testsupport::WaitUntil([&] {
        return w->groupSelector()->currentText() == QStringLiteral("手書き") &&
               shownWords() == std::vector<std::string>{"手書きの語"};
    });
    ASSERT_EQ(w->groupSelector()->currentText(), QStringLiteral("手書き"));
    EXPECT_EQ(shownWords(), std::vector<std::string>{"手書きの語"});
    w->RunCommand(CStrDlg::ID_EDIT_MODE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor(*w) != nullptr; })); // it opens once the command is over
    const auto editGroups = [&](std::function<void(CStrMstGrpDlg*)> act) {
        testsupport::ModalDialogs dialogs;
        dialogs.then<CStrMstGrpDlg>(std::move(act));
        testsupport::ChooseInNextPopup(QStringLiteral("グループの編集(&G)"));
        const QPoint at = w->list()->visualRect(w->list()->model()->index(0, 0)).center();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(w->list()->viewport(), &menu);
    };
    const auto addGroup = [](CStrMstGrpDlg* dlg, int before, const QString& name) {
        dlg->list()->setFocusRow(before);
        QTest::mouseClick(dlg->addButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->list()->openEditor() != nullptr; }, 5000));
        QLineEdit* editor = dlg->list()->openEditor();
        editor->selectAll();
        Type(editor, name); // OK takes the name still open in the editor
    };
    const auto ids = [&] {
        auto db = platform::db::Database::open(path());
        platform::db::Statement s = db->prepare(R"(SELECT GrpID, GrpName FROM GRPDATA ORDER BY "Order")");
        std::vector<std::vector<std::string>> rows;
        while (s.step())
            rows.push_back({s.columnText(0), s.columnText(1)});
        s.reset();
        return rows;
    };
    // Kept, and a group added after it: both are there, each with its own table.
    editGroups([&](CStrMstGrpDlg* dlg) {
        addGroup(dlg, 5, QStringLiteral("追加一"));
        QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
    });
    std::vector<std::vector<std::string>> rows = ids();
    ASSERT_EQ(rows.size(), before.size() + 1);
    EXPECT_EQ(rows[4], (std::vector<std::string>{"-1", "手書き"}));
    EXPECT_EQ(rows[5][1], "追加一");
    EXPECT_GT(std::stoll(rows[5][0]), 0);
    EXPECT_EQ(Words(path(), table), std::vector<std::string>{"手書きの語"});
    EXPECT_TRUE(Words(path(), GroupTableName(std::stoll(rows[5][0]))).empty());
    // Deleted while another is added: it goes with its table; the new group is a group of its own.
    editGroups([&](CStrMstGrpDlg* dlg) {
        dlg->list()->setFocusRow(4);
        t.prompter.answer(framework::IDYES); // "｢手書き｣を削除してよいですか？"
        QTest::mouseClick(dlg->deleteButton(), Qt::LeftButton);
        addGroup(dlg, 0, QStringLiteral("追加二"));
        QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
    });
    rows = ids();
    ASSERT_EQ(rows.size(), before.size() + 1);
    EXPECT_EQ(rows[0][1], "追加二");
    EXPECT_GT(std::stoll(rows[0][0]), 0);
    for (const auto& row : rows)
        EXPECT_NE(row[0], "-1") << row[1];
    EXPECT_FALSE(platform::db::Database::open(path())->tableExists(table));
    t.prompter.answer(framework::IDNO);
    w->RunCommand(CStrDlg::ID_EDIT_MODE);
}

// A drag held at the list's bottom row scrolls it at the pace of the setting "AutoScrollTimer_y".
TEST_F(WordLedgerWindowTest, TheAutoScrollOfADragFollowsItsSetting)
{
    t.settings.Modify(
        [](settings::SysSetData&, settings::ProgramWideSettings& g) { g.AutoScrollTimer_y = 35; });
    std::vector<std::string> words;
    for (int i = 0; i < 40; ++i)
        words.push_back("語" + std::to_string(i));
    WordStore(path()).SaveWords(1, words, 0);
    model->LoadGroups();
    auto w = window();
    w->resize(300, 150);
    w->RunCommand(CStrDlg::ID_EDIT_MODE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor(*w) != nullptr; })); // it opens once the command is over
    CStrDlgList* list = w->list();
    QMimeData text;
    text.setText(QStringLiteral("足場"));
    const QPoint bottom(20, list->viewport()->height() - 2);
    QDragEnterEvent enter(bottom, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    EXPECT_TRUE(list->autoScrolling());
    EXPECT_EQ(list->autoScrollInterval(), 35);
    QDragLeaveEvent leave;
    QApplication::sendEvent(list->viewport(), &leave);
    EXPECT_FALSE(list->autoScrolling());
}

// The tooltip showing after the pointer rested on widget ("" when none shows). A tooltip once shown
// stays a moment after it was hidden: the cases that show none come first.
QString ShownToolTip(QWidget* widget)
{
    const QPoint at = widget->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(WordLedgerWindowTest, ToolTipsShowOnlyWhileTheSettingSaysSoAndTheButtonHasItsPicture)
{
    auto w = window();
    QToolTip::hideText(); // a tooltip of an earlier test goes a moment later
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    const QString groupTip = QStringLiteral("グループ分けした文字列のグループ名を表示します\nグループ名を選択"
                                            "すると、そのグループの文字列一覧が表示されます");
    const QString buttonTip = QStringLiteral(
        "単語台帳の表示方法を切り替えます。\n押し込まれているときには常に表示します\n常に表示状態とは､ユーザ"
        "ーが単語台帳を"
        "閉じるまで表示されたままになります。\n常に表示でない場合は自動的に単語台帳は非表示になります");
    const QString listTip =
        QStringLiteral("単語一覧を表示します\n単語を選択して[Enter]キーを押すとその単語が入力されます\n"
                       "マウスの左ボタンダブルクリックでも入力できます");
    const std::pair<QWidget*, QString> tips[] = {
        {w.get(), QString::fromUtf8(CStrDlg::kToolTip)},
        {w->groupSelector(), groupTip},
        {w->alwaysShowButton(), buttonTip},
        {w->list()->viewport(), listTip},
    };
    for (const int on : {0, 1}) {
        SCOPED_TRACE(on);
        t.settings.Modify(
            [on](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Option.ShowToolTip = on; });
        for (const auto& [widget, text] : tips)
            EXPECT_EQ(ShownToolTip(widget), on ? text : QString()) << widget->objectName().toStdString();
    }
    QToolTip::hideText();

    // The always-show button shows a picture, not a stand-in letter.
    EXPECT_TRUE(w->alwaysShowButton()->text().isEmpty());
    EXPECT_FALSE(w->alwaysShowButton()->icon().isNull());
}

TEST_F(WordLedgerWindowTest, FloatingPaneHidesWhenTheFocusGoesFromItsListToTheMainWindow)
{
    QMainWindow main;
    main.resize(600, 400);
    auto* estimate = new QLineEdit(&main); // the field being typed in the main window
    main.setCentralWidget(estimate);
    auto* dock = new QDockWidget(QString::fromUtf8(CStrDlg::kCaption), &main);
    main.addDockWidget(Qt::LeftDockWidgetArea, dock);
    WordLedgerWindows windows(t.services(), &main, dock, {});
    ASSERT_TRUE(windows.Create());
    main.show();
    dock->setFloating(true);
    dock->show();
    CStrDlg& ledger = *windows.paneLedger();
    EXPECT_TRUE(ledger.list()->isVisible()); // floating hid the pane a moment: its content comes back
    const auto focusListThenMainWindow = [&] {
        dock->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dock));
        ledger.list()->setFocus();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    };

    // Always-show on: the pane stays (the moment after which it would hide passes; it must not).
    ASSERT_TRUE(ledger.controller().alwaysShow());
    focusListThenMainWindow();
    QTest::qWait(3 * kHidePaneMs);
    EXPECT_TRUE(dock->isVisible());

    // Off: it hides.
    ledger.RunCommand(CStrDlg::ID_ALWAYS_SHOW);
    ASSERT_FALSE(ledger.controller().alwaysShow());
    focusListThenMainWindow();
    testsupport::WaitUntil([&] { return !dock->isVisible(); });
    EXPECT_FALSE(dock->isVisible());
    dock->show();
    EXPECT_TRUE(ledger.list()->isVisible());

    // Docked, it stays whatever always-show says.
    dock->setFloating(false);
    dock->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
    ledger.list()->setFocus();
    main.activateWindow();
    // The moment after which a floating pane would hide passes: a docked one must not.
    QTest::qWait(3 * kHidePaneMs);
    EXPECT_TRUE(dock->isVisible());
}

TEST_F(WordLedgerWindowTest, TheTopLevelWindowTakesTheLedgerKeysAndCtrlF6)
{
    std::vector<std::string> ran;
    WordLedgerHooks hooks;
    hooks.activateMasterLedger = [&] { ran.push_back("master"); };
    hooks.activateUnitLedger = [&] { ran.push_back("unit"); };
    hooks.focusEstimate = [&] { ran.push_back("estimate"); };
    auto w = window(LedgerInstance::TopLevel, hooks);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->list()->setFocus();
    QTest::keyClick(w->list(), Qt::Key_G, Qt::AltModifier);
    QTest::keyClick(w->list(), Qt::Key_T, Qt::AltModifier);
    QTest::keyClick(w->list(), Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(ran, (std::vector<std::string>{"master", "unit", "estimate"}));
}

TEST(GroupListModelTest, MoveAndTheEndMarker)
{
    GroupListModel rows({{1, "a"}, {2, "b"}, {3, "c"}});
    EXPECT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.index(3).data().toString(), QStringLiteral("以上.."));
    EXPECT_FALSE(rows.flags(rows.index(3)) & Qt::ItemIsEditable);
    rows.insertRowAndEdit(1, CStrMstGrpDlg::kNewGroupName);
    rows.cancelRowEdit(1);
    EXPECT_EQ(rows.rowCount(), 4);
    rows.insertRowAndEdit(3, "d");
    rows.setData(rows.index(3), QStringLiteral("d"));
    EXPECT_EQ(rows.groups(), (std::vector<WordGroup>{{1, "a"}, {2, "b"}, {3, "c"}, {kNewGroup, "d"}}));
}

} // namespace
