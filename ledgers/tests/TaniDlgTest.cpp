// The unit ledger's windows over one ledger file: what the windows add to their controllers. The
// double-click inserts or copies by the option, Enter inserts, a typed code selects, Ctrl+C copies the
// selected unit while the window is active, a drop in edit mode lands before the entry under the
// pointer, the pane asks before it hides in edit mode and offers always-show only while it floats, and
// an edit made in one window is what the other shows and what a new start reads.
#include "data/SeedFiles.h"
#include "framework/core/Prompter.h"
#include "ledgers/TaniPane.h"
#include "ledgers/model/LedgerFiles.h"
#include "ledgers/model/LedgerTransfer.h"
#include "ledgers/model/UnitStore.h"
#include "platform/db/Database.h"
#include "testsupport/TestServices.h"
#include "testsupport/Waiting.h"
#include "widgets/edit/EstEditCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QHelpEvent>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

using ledgers::CTaniDlg;
using ledgers::UnitEntry;

class TaniDlgTest : public ::testing::Test
{
protected:
    TaniDlgTest()
    {
        std::filesystem::create_directories(ts.paths.dataFolder);
        path = ledgers::UnitLedgerPath(ts.paths.dataFolder);
        estdata::CreateFromSeed(path, ledgers::kUnitLedgerDatabaseSeed);
        ledgers::UnitStore(path).SaveUnits({{"1  ", "式"}, {"2  ", "m"}, {"3  ", "m2"}, {"10 ", "kg"}});
        main.resize(600, 400);
        dock = new QDockWidget(QStringLiteral("単位台帳"), &main);
        main.addDockWidget(Qt::LeftDockWidgetArea, dock);
        windows = std::make_unique<ledgers::UnitLedgerWindows>(ts.services(), &main, dock);
        EXPECT_TRUE(windows->Create());
        windows->setInsertion(
            [this](const std::string& text, bool doInsert) {
                if (doInsert && target)
                    inserted.push_back(text);
                return target;
            },
            [this] { ++estimateFocused; });
        main.show();
    }
    ~TaniDlgTest() override
    {
        windows.reset();
        QApplication::clipboard()->clear();
    }

    CTaniDlg& top() { return *windows->topLevel(); }
    CTaniDlg& paneLedger() { return *windows->paneLedger(); }
    void doubleClick(CTaniDlg& dlg, int row)
    {
        QListView* list = dlg.list();
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    std::vector<UnitEntry> stored() const { return ledgers::UnitStore(path).LoadUnits(); }

    testsupport::TestServices ts;
    std::filesystem::path path;
    QMainWindow main;
    QDockWidget* dock = nullptr;
    std::unique_ptr<ledgers::UnitLedgerWindows> windows;
    bool target = true;
    std::vector<std::string> inserted;
    int estimateFocused = 0;
};

TEST_F(TaniDlgTest, DoubleClickInsertsOrCopiesByTheOption)
{
    struct Case
    {
        int taniDlgSet;
        bool target;
        std::vector<std::string> inserted;
        std::string clipboard;
    };
    const Case cases[] = {
        {0, true, {}, "m2"},   // copy: the unit on the clipboard, nothing inserted
        {2, true, {"m2"}, ""}, // insert into the field being typed
        {3, false, {}, ""},    // insert, but no target: nothing (a beep)
        {1, true, {}, "m2"},   // bit 1 alone is the pane's auto-show: a double-click copies
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taniDlgSet);
        ts.settings.Modify(
            [&](settings::SysSetData& s, settings::ProgramWideSettings&) { s.TaniDlgSet = c.taniDlgSet; });
        QApplication::clipboard()->clear();
        inserted.clear();
        target = c.target;
        doubleClick(paneLedger(), 2);
        EXPECT_EQ(inserted, c.inserted);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.clipboard);
        if (!c.clipboard.empty()) {
            const QMimeData* data = QApplication::clipboard()->mimeData();
            ASSERT_TRUE(data);
            const std::optional<UnitEntry> entry = ledgers::UnitFromMimeData(*data);
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->code, "3  "); // the private format keeps the code
        }
    }
}

TEST_F(TaniDlgTest, ToolTipsFollowTheSettingAndTheButtonAndCursorAreTheLedgersOwn)
{
    CTaniDlg& dlg = paneLedger();
    QToolTip::hideText(); // a tooltip of an earlier test goes a moment later
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    const auto shown = [](QWidget* widget) {
        const QPoint at = widget->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QString codeTip =
        QStringLiteral("コードを表示します\nコードを入力するとそのコードの単位が選択されます");
    for (const int on : {0, 1}) { // none shown first: a tooltip once shown stays a moment
        SCOPED_TRACE(on);
        ts.settings.Modify(
            [on](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Option.ShowToolTip = on; });
        EXPECT_EQ(shown(dlg.codeField()), on ? codeTip : QString());
        EXPECT_EQ(shown(&dlg), on ? QString::fromUtf8(CTaniDlg::kToolTip) : QString());
    }
    QToolTip::hideText();

    EXPECT_TRUE(dlg.alwaysShowButton()->text().isEmpty());
    EXPECT_FALSE(dlg.alwaysShowButton()->icon().isNull());
    doubleClick(dlg, 2); // copies (TaniDlgSet 0): the copy cursor for a second
    EXPECT_EQ(dlg.list()->viewport()->cursor().shape(), Qt::BitmapCursor);
    testsupport::WaitUntil([&] { return dlg.list()->viewport()->cursor().shape() == Qt::ArrowCursor; });
    EXPECT_EQ(dlg.list()->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(TaniDlgTest, TypedCodeSelectsAndEnterInsertsItsUnit)
{
    CEstEditCtrl* code = paneLedger().codeField();
    code->setFocus();
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("10"));
    EXPECT_EQ(paneLedger().list()->currentIndex().row(), 3);
    EXPECT_EQ(paneLedger().unitField()->GetText().substr(0, 2), "kg");
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(inserted, std::vector<std::string>{"kg"});
    EXPECT_EQ(estimateFocused, 1);

    // With no field to insert into, Enter inserts nothing and leaves the focus.
    target = false;
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(inserted.size(), 1u);
    EXPECT_EQ(estimateFocused, 1);
}

TEST_F(TaniDlgTest, CtrlCCopiesTheSelectedUnitOfTheActiveWindow)
{
    windows->Activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top()));
    top().list()->setCurrentIndex(top().list()->model()->index(1, 0));
    top().list()->setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(top().list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "m");
}

TEST_F(TaniDlgTest, TheTopLevelWindowTakesTheMainWindowsLedgerKeys)
{
    std::vector<std::string> ran;
    windows->setWindowKeys([&] { ran.push_back("master"); }, [&] { ran.push_back("word"); },
                           [&] { ran.push_back("estimate"); });
    windows->Activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top()));
    QTest::keyClick(top().codeField(), Qt::Key_S, Qt::AltModifier);
    QTest::keyClick(top().codeField(), Qt::Key_G, Qt::AltModifier);
    QTest::keyClick(top().codeField(), Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(ran, (std::vector<std::string>{"word", "master", "estimate"}));
}

TEST_F(TaniDlgTest, AltReleasedAloneInAFieldGoesToTheMainWindow)
{
    std::vector<QWidget*> from;
    windows->setAltRelease([&](QWidget* field) { from.push_back(field); });
    windows->Activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top()));
    QWidget* code = top().codeField();
    QWidget* unit = top().unitField();
    QTest::keyPress(code, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(code, Qt::Key_Alt);
    // Alt with another key in between is that key's, not the bar's.
    QTest::keyPress(unit, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(unit, Qt::Key_Left, Qt::AltModifier);
    QTest::keyRelease(unit, Qt::Key_Alt);
    QTest::keyPress(unit, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(unit, Qt::Key_Alt);
    EXPECT_EQ(from, (std::vector<QWidget*>{code, unit}));
}

TEST_F(TaniDlgTest, DropInEditModeLandsBeforeTheEntryUnderThePointer)
{
    CTaniDlg& dlg = paneLedger();
    QListView* list = dlg.list();
    const auto dropOn = [&](int row) {
        std::unique_ptr<QMimeData> data = ledgers::UnitMimeData({"7  ", "ｾｯﾄ"});
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        // Qt delivers a drop only to the widget that took the drag's entry.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::ControlModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(list->viewport(), &drop);
        return drop.isAccepted();
    };
    EXPECT_FALSE(dropOn(1)); // view mode takes no drops
    EXPECT_EQ(windows->model()->entryCount(), 4);

    dlg.RunCommand(CTaniDlg::ID_TANI_EDIT_MODE);
    ASSERT_TRUE(dlg.controller().isEditing());
    EXPECT_TRUE(dropOn(1));
    ASSERT_EQ(windows->model()->entryCount(), 5);
    EXPECT_EQ(windows->model()->entry(1), (UnitEntry{"7  ", "ｾｯﾄ"}));
    EXPECT_EQ(list->currentIndex().row(), 1);

    // The top-level window shows the edit at once, and cannot edit while the pane does.
    EXPECT_EQ(top().list()->model()->rowCount(), 6);
    QMenu menu;
    top().FillMenu(menu);
    for (QAction* a : menu.actions()) {
        if (a->data().toInt() == CTaniDlg::ID_TANI_EDIT_MODE) {
            EXPECT_FALSE(a->isEnabled());
        }
    }

    ts.prompter.answer(framework::IDYES);
    dlg.RunCommand(CTaniDlg::ID_TANI_EDIT_MODE);
    EXPECT_FALSE(dlg.controller().isEditing());
    ASSERT_EQ(stored().size(), 5u);
    EXPECT_EQ(stored()[1].unit, "ｾｯﾄ");
}

TEST_F(TaniDlgTest, HidingThePaneInEditModeAsksFirst)
{
    CTaniDlg& dlg = paneLedger();
    dlg.RunCommand(CTaniDlg::ID_TANI_EDIT_MODE);
    dlg.RunCommand(CTaniDlg::ID_TANI_DELETE);
    ASSERT_EQ(windows->model()->entryCount(), 3);
    ts.prompter.answer(framework::IDNO);
    dock->hide();
    testsupport::WaitUntil([&] { return ts.prompter.pendingAnswers() == 0u; });
    EXPECT_EQ(ts.prompter.pendingAnswers(), 0u);
    EXPECT_FALSE(dlg.controller().isEditing());
    EXPECT_EQ(windows->model()->entryCount(), 4); // No: the stored list again
    EXPECT_EQ(stored().size(), 4u);
}

TEST_F(TaniDlgTest, AlwaysShowIsOfferedOnlyWhileThePaneFloats)
{
    const auto alwaysShowEnabled = [&] {
        QMenu* menu = windows->pane()->menu();
        emit menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (a->data().toInt() == CTaniDlg::ID_TANI_ALWAYS_SHOW)
                return a->isEnabled();
        ADD_FAILURE() << "no always-show item";
        return false;
    };
    EXPECT_FALSE(alwaysShowEnabled());
    EXPECT_FALSE(paneLedger().alwaysShowButton()->isVisibleTo(windows->pane()));
    dock->setFloating(true);
    testsupport::WaitUntil([&] { return paneLedger().alwaysShowButton()->isVisibleTo(windows->pane()); });
    EXPECT_TRUE(alwaysShowEnabled());
    EXPECT_TRUE(paneLedger().alwaysShowButton()->isVisibleTo(windows->pane()));
    dock->setFloating(false);
    testsupport::WaitUntil([&] { return !paneLedger().alwaysShowButton()->isVisibleTo(windows->pane()); });
    EXPECT_FALSE(alwaysShowEnabled());
}

TEST_F(TaniDlgTest, OnlyTheTopLevelWindowWritesItsPlacement)
{
    // The pane's instance keeps its place in the dock layout: it writes no window state.
    EXPECT_TRUE(paneLedger().SaveLedgerState());
    EXPECT_EQ(ledgers::ReadLedgerWindowState(ts.profile, ledgers::kUnitLedgerKeys).placement.length, 0);

    windows->Activate();
    top().setGeometry(40, 50, 220, 160);
    testsupport::WaitUntil([&] { return top().width() == 220; });
    EXPECT_TRUE(windows->SaveLedgerState());
    const ledgers::LedgerWindowState state =
        ledgers::ReadLedgerWindowState(ts.profile, ledgers::kUnitLedgerKeys);
    EXPECT_EQ(state.placement.rcNormalPosition_right - state.placement.rcNormalPosition_left, 220);
    EXPECT_EQ(state.placement.showCmd, 5); // open: shown at the next start (always-show is on)
    EXPECT_TRUE(ledgers::ShowLedgerAtStart(state));

    top().close(); // the close button hides the window as closed
    EXPECT_FALSE(top().isVisible());
    EXPECT_FALSE(
        ledgers::ShowLedgerAtStart(ledgers::ReadLedgerWindowState(ts.profile, ledgers::kUnitLedgerKeys)));
}

} // namespace

namespace {

// The ledger's menu opens from both fields as from the list (a right click at the pointer, the menu key
// below the selected entry), not the fields' own edit menu; no two of its entries share an access key.
TEST_F(TaniDlgTest, TheFieldsOpenTheLedgersMenuWhoseAccessKeysDiffer)
{
    CTaniDlg& dlg = paneLedger();
    QApplication::processEvents();
    std::vector<QStringList> menus;
    std::vector<QPoint> points;
    dlg.setMenuChooser([&](QMenu& menu, const QPoint& at) {
        QStringList texts;
        for (QAction* a : menu.actions())
            if (!a->isSeparator())
                texts << a->text();
        menus.push_back(texts);
        points.push_back(at);
        return 0;
    });
    // Any other popup (the fields' own edit menu) is noted and closed.
    QStringList otherMenus;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            otherMenus << popup->actions().value(0)->text();
            popup->close();
        }
    });
    guard.start(50);
    const QPoint inCode(4, 4);
    QContextMenuEvent right(QContextMenuEvent::Mouse, inCode, dlg.codeField()->mapToGlobal(inCode));
    QApplication::sendEvent(dlg.codeField(), &right);
    QTest::keyClick(dlg.unitField(), Qt::Key_Menu);
    QTest::keyClick(dlg.codeField(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(otherMenus.isEmpty()) << otherMenus.join(',').toStdString();
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_EQ(points[0], dlg.codeField()->mapToGlobal(inCode));
    QListView* list = dlg.list();
    const QPoint below = list->viewport()->mapToGlobal(list->visualRect(list->currentIndex()).bottomLeft());
    EXPECT_EQ(points[1], below);
    EXPECT_EQ(points[2], below);
    for (const QStringList& texts : menus) {
        EXPECT_TRUE(texts.contains(QStringLiteral("行削除(&S)")));
        EXPECT_TRUE(texts.contains(QStringLiteral("行挿入(&N)")));
        QStringList keys;
        for (const QString& text : texts) {
            const qsizetype amp = text.indexOf('&');
            if (amp >= 0 && amp + 1 < text.size()) {
                const QString key = text.mid(amp + 1, 1).toUpper();
                EXPECT_FALSE(keys.contains(key)) << text.toStdString();
                keys << key;
            }
        }
    }
}

// In edit mode, 行挿入 from the list's menu adds a unit numbered after the highest code, and a click
// into the empty unit field takes what is typed there: the new unit is stored and found by its code.
TEST_F(TaniDlgTest, AUnitInsertedInEditModeIsNumberedAndTakesTheUnitTypedAfterAClick)
{
    CTaniDlg& dlg = paneLedger();
    QApplication::processEvents();
    int choice = 0;
    dlg.setMenuChooser([&](QMenu&, const QPoint&) { return choice; });
    const auto fromMenu = [&](int id) {
        choice = id;
        QTest::keyClick(dlg.list(), Qt::Key_Menu);
        QApplication::processEvents();
    };
    fromMenu(CTaniDlg::ID_TANI_EDIT_MODE);
    ASSERT_TRUE(dlg.controller().isEditing());
    dlg.list()->setCurrentIndex(dlg.list()->model()->index(1, 0));
    fromMenu(CTaniDlg::ID_TANI_INSERT_ROW);
    EXPECT_EQ(dlg.codeField()->GetText(), "11 "); // after "10 "
    CEstEditCtrl* unit = dlg.unitField();
    ASSERT_EQ(unit->GetText(), "      ");
    QTest::mouseClick(unit, Qt::LeftButton, {}, QPoint(unit->width() - 3, unit->height() / 2));
    QTest::keyClicks(unit, "ton");
    EXPECT_EQ(unit->GetText(), "ton   ");
    EXPECT_FALSE(unit->IsShowingRefusal());
    ts.prompter.answer(framework::IDYES); // store the changes
    fromMenu(CTaniDlg::ID_TANI_EDIT_MODE);
    ASSERT_FALSE(dlg.controller().isEditing());
    const std::vector<UnitEntry> units = stored();
    ASSERT_EQ(units.size(), 5u);
    EXPECT_EQ(units[1], (UnitEntry{"11 ", "ton   "}));
    // Picked by its number like every other unit.
    dlg.codeField()->setFocus();
    dlg.codeField()->selectAll();
    QTest::keyClicks(dlg.codeField(), "11");
    EXPECT_EQ(dlg.controller().currentRow(), 1);
    EXPECT_EQ(dlg.controller().unitField(), "ton   ");
}

// In edit mode, End in the unit field puts the caret after the unit, where typing goes on (it used to
// stand after the field's blank padding, where the mask refused every character), and Home before it.
TEST_F(TaniDlgTest, EndAndHomeInTheUnitFieldGoWhereTypingIsTaken)
{
    CTaniDlg& dlg = paneLedger();
    QApplication::processEvents();
    int choice = CTaniDlg::ID_TANI_EDIT_MODE;
    dlg.setMenuChooser([&](QMenu&, const QPoint&) { return choice; });
    QTest::keyClick(dlg.list(), Qt::Key_Menu);
    ASSERT_TRUE(dlg.controller().isEditing());
    dlg.list()->setCurrentIndex(dlg.list()->model()->index(3, 0));
    CEstEditCtrl* unit = dlg.unitField();
    ASSERT_EQ(unit->GetText(), "kg    ");
    QTest::mouseClick(unit, Qt::LeftButton, {}, QPoint(3, unit->height() / 2));
    ASSERT_TRUE(unit->hasFocus());
    QTest::keyClick(unit, Qt::Key_End);
    EXPECT_EQ(unit->Model().Caret(), 2);
    QTest::keyClicks(unit, "z");
    EXPECT_EQ(unit->GetText(), "kgz   ");
    EXPECT_FALSE(unit->IsShowingRefusal());
    QTest::keyClick(unit, Qt::Key_Home);
    EXPECT_EQ(unit->Model().Caret(), 0);
    ts.prompter.answer(framework::IDYES); // store the changes
    QTest::keyClick(dlg.list(), Qt::Key_Menu);
    ASSERT_FALSE(dlg.controller().isEditing());
    const std::vector<UnitEntry> units = stored();
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[3], (UnitEntry{"10 ", "kgz   "}));
}

TEST_F(TaniDlgTest, AFailedStoreAtTheEndKeepsEditModeAndTheEdits)
{
    CTaniDlg& dlg = paneLedger();
    dlg.RunCommand(CTaniDlg::ID_TANI_EDIT_MODE);
    dlg.RunCommand(CTaniDlg::ID_TANI_DELETE);
    platform::db::Database::open(path)->executeScript(
        "CREATE TRIGGER fail BEFORE INSERT ON TaniDt BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    ts.prompter.answer({framework::IDYES, framework::IDOK}); // store; the error box
    EXPECT_FALSE(windows->SaveLedgerState());                // the main window's close stops here
    EXPECT_TRUE(dlg.controller().isEditing());
    EXPECT_EQ(windows->model()->entryCount(), 3);
    EXPECT_EQ(stored().size(), 4u);
}

} // namespace
