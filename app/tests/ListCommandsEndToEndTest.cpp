// The commands a list takes from the main window, given as a user gives them, with the list in the tree
// pane as a fresh installation shows it: 工種別設定 of the ツール menu writes the work type's settings,
// which the open list goes by at once (and is off while the estimate prints every line), 確認 of the 計算
// menu recalculates the list, Ctrl+R moves lines and Ctrl+B pastes the clipboard's text into several lines,
// and 下層明細 from a button the user puts on a toolbar makes and opens the lower level of the cursor line.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/ToolbarCustomizeDlg.h"
#include "app/tests/ListAppFixture.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "platform/db/Database.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/Typing.h"
#include "testsupport/Waiting.h"
#include "tools/DropCntSetDlg.h"
#include "tools/KosyuSetDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using platform::db::Database;
using platform::db::Value;

// 仮設工事's list: 足場 (a work type), 養生, 単管.
constexpr const char* kEstimate = R"(
W 仮設工事
  W 足場
    L 枠組 q=10 p=1200 p2=1000
  L 養生 q=3 p=500 p2=300
  L 単管 q=5 p=200 p2=150
W 解体工事
  L 撤去 q=2 p=100 p2=50
)";

class ListCommandsTest : public ListAppTest
{
protected:
    ListCommandsTest() : ListAppTest(kEstimate) {}

    // A list in the pane with the keyboard in its grid: the main window's commands go to it.
    CEstView* listWithKeyboard(const std::string& name)
    {
        CEstView* view = openList(id(name));
        if (!view)
            return nullptr;
        m_frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_frame));
        view->gridArea()->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_app->router().route().front() == view; }));
        return view;
    }
    // Whether a command of the main window is offered now, as its menu entry shows it.
    bool offered(int commandId) const
    {
        m_frame->actions().updateAll();
        return m_frame->actions().action(commandId)->isEnabled();
    }
    // A key typed into the list, the main window active (a dialog may have left it inactive).
    void key(CEstView* view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
        QWidget* keyboard =
            view->editor()->isVisible() ? static_cast<QWidget*>(view->editor()) : view->gridArea();
        keyboard->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyboard->hasFocus(); }));
        QTest::keyClick(keyboard, key, modifiers);
    }
    std::string field(const std::string& column, const std::string& name) const
    {
        return Database::open(m_work)
            ->queryValue("SELECT ifnull(" + column + ", '') FROM EstItem WHERE Name1 = ?1", {Value(name)})
            ->toText();
    }

    testsupport::ModalDialogs m_dialogs;
};

// ツール > 工種別設定 (Alt+O, K) on the list of 仮設工事: an own total string "A" printed in the name
// column, and every line printed; OK writes them into the work type's TreeData row and marks the file
// modified. With the tree in front nothing takes the command.
TEST_F(ListCommandsTest, TheWorkTypeSettingsOfTheToolsMenuAreWrittenForTheListInFront)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* view = listWithKeyboard("仮設工事");
    ASSERT_TRUE(view);
    bool driven = false;
    m_dialogs.then<tools::CKosyuSetDlg>([&](tools::CKosyuSetDlg* dialog) {
        driven = true;
        auto* set = dialog->findChild<QPushButton*>("totalSet");
        EXPECT_FALSE(set->isEnabled()); // the standard is in force
        QTest::mouseClick(dialog->findChild<QRadioButton*>("totalOwn"), Qt::LeftButton);
        EXPECT_TRUE(set->isEnabled());
        QTimer::singleShot(0, [] { // the dialog over this one, from inside its loop
            auto* strings = dynamic_cast<tools::CKosyuStrSetDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(strings);
            EXPECT_EQ(strings->windowTitle(), QStringLiteral("工種個別 合計文字列設定"));
            // The keys go where the user's go: to this dialog once it is the active window itself.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == strings; }));
            // By the dialog's letters: 印刷しない(X) cleared, 合計文字(S) typed, 名称欄に印刷(N).
            auto* notPrinted = strings->findChild<QCheckBox*>("notPrinted");
            QTest::keyClick(strings, Qt::Key_X, Qt::AltModifier); // printed again
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return !notPrinted->isChecked(); })); // a button's key clicks it later
            QTest::keyClick(strings, Qt::Key_S, Qt::AltModifier);
            auto* text = strings->findChild<QLineEdit*>("text");
            EXPECT_TRUE(text->hasFocus());
            text->selectAll();
            QTest::keyClicks(text, "A");
            auto* nameColumn = strings->findChild<QRadioButton*>("nameColumn");
            QTest::keyClick(strings, Qt::Key_N, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return nameColumn->isChecked(); }));
            QTest::mouseClick(strings->findChild<QPushButton*>("ok"), Qt::LeftButton);
        });
        QTest::mouseClick(set, Qt::LeftButton);
        EXPECT_EQ(dialog->findChild<QLabel*>("total0")->text(), QStringLiteral("A"));
        EXPECT_EQ(dialog->findChild<QLabel*>("total2")->text(), QStringLiteral("印刷する"));
        QTest::mouseClick(dialog->findChild<QRadioButton*>("allLines"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    });
    m_tree->estDoc()->ClearFileModified();
    testsupport::TypeMenuKeys(*m_frame, Qt::Key_O, {Qt::Key_K});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dialogs.done() && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(driven);
    const auto expectWritten = [&](const std::string& path) {
        auto db = Database::open(path);
        auto row = db->prepare("SELECT TotalStr, TotalStrFlag, PrintFlag FROM TreeData WHERE KosyuID = ?1");
        row.bindAll({Value(std::int64_t{id("仮設工事")})});
        ASSERT_TRUE(row.step()) << path;
        EXPECT_EQ(row.columnText(0), "A") << path;
        EXPECT_EQ(row.columnInt64(1), 0x10 | 0x4 | 0x1) << path;
        EXPECT_EQ(row.columnInt64(2) & 0xC, 0x8) << path; // all lines
    };
    expectWritten(m_work);
    EXPECT_TRUE(m_tree->estDoc()->IsFileModified());
    // Saved with Ctrl+S in the list, which stores its own display state in the same row as it goes:
    // the settings reach the file.
    // The key acts once the idle update has turned 上書き保存 on, as its button shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->actions().action(app::ID_FILE_SAVE)->isEnabled(); }));
    key(view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_tree->estDoc()->IsFileModified(); }, 10000));
    expectWritten(m_work);
    expectWritten(m_file);

    EXPECT_TRUE(m_frame->treePane().router().execute(app::ID_PANE_SHOW_TREE));
    m_tree->treeCtrl()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_app->router().route().front() == m_tree; }));
    EXPECT_FALSE(offered(app::ID_KOSYUSET));
}

// 工種別設定 changed with the list open: the list goes by the new print setting at once. Marks of the
// work type's own, set automatically, take the line-mark column out (the marks are made, not typed), and
// 全行印刷 takes 不要行削除 off the menu of two selected lines (it deletes only what the needed-lines print
// leaves out).
TEST_F(ListCommandsTest, TheListFollowsTheWorkTypeSettingsAtOnce)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* view = listWithKeyboard("仮設工事");
    ASSERT_TRUE(view);
    // 不要行削除 as the menu of lines 2 and 3 (a click, a Shift+click) offers it, at a right click on a
    // cell.
    const auto deleteUnneededOffered = [&] {
        m_frame->activateWindow(); // as a click on it does, after the dialogs and the menu
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_frame));
        click(view, detail::kColName, 0); // no line selected
        click(view, detail::kColClick, 1);
        const int click = view->FindColumn(detail::kColClick);
        const detail::GridRect band = view->geometry().lineRect(2);
        QTest::mouseClick(view->gridArea()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(view->geometry().columnX(click) + 3, band.top + 4));
        const detail::GridRect name = view->geometry().cellRect(view->FindColumn(detail::kColName), 2, 0);
        std::optional<bool> offered;
        std::string seen;
        testsupport::WithNextPopup([&](QMenu& menu) {
            for (QAction* entry : menu.actions()) {
                seen += " \"" + entry->text().toStdString() + "\"";
                if (entry->text() == QStringLiteral("不要行削除(&N)"))
                    offered = entry->isEnabled();
            }
        });
        testsupport::RightClick(view->gridArea()->viewport(),
                                QPoint((name.left + name.right) / 2, (name.top + name.bottom) / 2));
        EXPECT_TRUE(testsupport::DeliverPostedEvents());
        EXPECT_TRUE(offered.has_value()) << "no 不要行削除 on the menu:" << seen;
        m_frame->activateWindow(); // the test platform gives the activation back to no window
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_frame));
        return offered.value_or(false);
    };
    ASSERT_GE(view->FindColumn(detail::kColNo), 0) << "the estimate's marks are typed: a column for them";
    ASSERT_TRUE(deleteUnneededOffered());
    view->gridArea()->setFocus();

    m_dialogs.then<tools::CKosyuSetDlg>([&](tools::CKosyuSetDlg* dialog) {
        QTest::mouseClick(dialog->findChild<QRadioButton*>("marksOwn"), Qt::LeftButton);
        QTimer::singleShot(0, [] { // the marks' dialog over this one, from inside its loop
            auto* marks = dynamic_cast<tools::CKosyuLineNoDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(marks);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == marks; }));
            auto* automatic = marks->findChild<QCheckBox*>("autoMarks");
            if (!automatic->isChecked())
                QTest::keyClick(marks, Qt::Key_L, Qt::AltModifier); // 記号を自動的に付ける(L)
            EXPECT_TRUE(QTest::qWaitFor([&] { return automatic->isChecked(); }));
            QTest::mouseClick(marks->findChild<QPushButton*>("ok"), Qt::LeftButton);
        });
        QTest::mouseClick(dialog->findChild<QPushButton*>("marksSet"), Qt::LeftButton);
        dialog->activateWindow(); // the test platform gives the activation back to no window
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }));
        auto* allLines = dialog->findChild<QRadioButton*>("allLines");
        QTest::keyClick(dialog, Qt::Key_A, Qt::AltModifier); // 全行印刷(A)
        EXPECT_TRUE(QTest::qWaitFor([&] { return allLines->isChecked(); }));
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    });
    testsupport::TypeMenuKeys(*m_frame, Qt::Key_O, {Qt::Key_K});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dialogs.done() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(view->FindColumn(detail::kColNo), -1) << "the line-mark column is out";
    EXPECT_FALSE(deleteUnneededOffered());
}

// While the estimate prints every line as typed, the work types' print settings count for nothing: the
// entry is off.
TEST_F(ListCommandsTest, TheWorkTypeSettingsAreOffWhileTheEstimatePrintsEveryLine)
{
    Database::open(m_file)->execute("UPDATE EstData SET Set_AllPrint = 1");
    start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(listWithKeyboard("仮設工事"));
    ASSERT_TRUE(offered(app::IDM_ESTTREESYSTEMSET));
    EXPECT_FALSE(offered(app::ID_KOSYUSET));
}

// 計算 > 確認 (Alt+C, K) recalculates the lines of the list in front: an amount left wrong in the file is
// the quantity times the price again, and so is the work type's total.
TEST_F(ListCommandsTest, TheCheckOfTheCalculationMenuRecalculatesTheListInFront)
{
    Database::open(m_file)->execute("UPDATE EstItem SET Kingaku1 = 99990000 WHERE Name1 = '養生'");
    start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(listWithKeyboard("仮設工事"));
    ASSERT_EQ(field("Kingaku1", "養生"), "99990000");
    testsupport::TypeMenuKeys(*m_frame, Qt::Key_C, {Qt::Key_K});
    EXPECT_TRUE(testsupport::WaitUntil([&] { return field("Kingaku1", "養生") == "15000000"; }));
    EXPECT_EQ(field("Kingaku1", "養生"), "15000000"); // 3 x 500
    // 足場 12,000 + 養生 1,500 + 単管 1,000
    EXPECT_EQ(field("Tanka1", "仮設工事"), "145000000");
}

// Ctrl+B pastes the clipboard's text into the cursor's cell and the lines below, as many as asked; Ctrl+R
// starts moving the cursor's line, Ctrl+Up takes it up and Enter drops it there.
TEST_F(ListCommandsTest, CtrlBPastesIntoSeveralLinesAndCtrlRMovesALine)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* view = listWithKeyboard("仮設工事");
    ASSERT_TRUE(view);
    click(view, detail::kColUnit, 1);
    QApplication::clipboard()->setText(QStringLiteral("式"));
    m_dialogs.then<tools::CDropCntSetDlg>([](tools::CDropCntSetDlg* dialog) {
        EXPECT_EQ(dialog->textField()->text(), QStringLiteral("式"));
        dialog->countField()->setValue(2);
        dialog->findChild<QPushButton*>("ok")->click();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return offered(app::ID_EDITCTRL_EXPASTE_MBAR); }));
    key(view, Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dialogs.done() && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return field("Tani1", "単管") == "式"; }));
    EXPECT_EQ(field("Tani1", "養生"), "式");
    EXPECT_EQ(field("Tani1", "単管"), "式");
    EXPECT_EQ(field("Tani1", "足場"), "  式"); // a work type's own, above the cursor

    click(view, detail::kColName, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return offered(app::ID_LINE_MOVE); }));
    key(view, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(view->isMoving());
    for (int step = 0; step < 2; ++step)
        key(view, Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(view->cursor().line, 0);
    key(view, Qt::Key_Return);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !view->isMoving(); }));
    EXPECT_EQ(namesOf(id("仮設工事")), "単管,足場,養生");
}

// Ctrl+R typed in a cell starts moving its line and Esc typed there, where the keyboard stays, ends the
// move: the lines stay as they were and nothing is selected any more. From a name cell and a quantity
// cell alike.
TEST_F(ListCommandsTest, EscTypedInTheCellThatStartedAMoveEndsIt)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* view = listWithKeyboard("仮設工事");
    ASSERT_TRUE(view);
    const auto typed = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* keyboard = QApplication::focusWidget();
        ASSERT_TRUE(keyboard);
        QTest::keyClick(keyboard, key, modifiers);
    };
    for (const int column : {detail::kColName, detail::kColQuantity}) {
        SCOPED_TRACE(column == detail::kColName ? "名称" : "数量");
        click(view, column, 2);
        testsupport::FocusField(view->editor());
        ASSERT_TRUE(QTest::qWaitFor([&] { return offered(app::ID_LINE_MOVE); }));
        typed(Qt::Key_R, Qt::ControlModifier);
        ASSERT_TRUE(view->isMoving());
        typed(Qt::Key_Up, Qt::ControlModifier);
        typed(Qt::Key_Escape);
        EXPECT_FALSE(view->isMoving());
        EXPECT_EQ(view->selectionMode(), 0);
        EXPECT_EQ(namesOf(id("仮設工事")), "足場,養生,単管");
    }
}

// 下層明細 put on 標準 with the toolbars' customisation: on 養生 it asks, makes 養生 a work type with a
// list of its own and opens that list; on a line that has a lower level already it is off.
TEST_F(ListCommandsTest, TheLowerListButtonMakesAndOpensTheLowerLevelOfTheLine)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    m_dialogs.then<app::CToolbarCustomizeDlg>([](app::CToolbarCustomizeDlg* dialog) {
        dialog->selectBar(0);
        dialog->buttonList()->setCurrentRow(-1);
        const QList<QListWidgetItem*> found =
            dialog->commandList()->findItems(QStringLiteral("下層明細"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        dialog->commandList()->setCurrentItem(found.front());
        dialog->addSelected();
        dialog->accept();
    });
    command(app::ID_VIEW_CUSTOMIZE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dialogs.done() && !QApplication::activeModalWidget(); }));
    QToolBar* standard = m_frame->toolBars().front();
    QAction* lower = m_frame->actions().action(app::IDM_NEWLOWERLIST);
    ASSERT_TRUE(standard->actions().contains(lower));

    CEstView* view = listWithKeyboard("仮設工事");
    ASSERT_TRUE(view);
    click(view, detail::kColName, 0); // 足場 has its list already
    EXPECT_FALSE(offered(app::IDM_NEWLOWERLIST));
    click(view, detail::kColName, 1);
    auto* button = qobject_cast<QAbstractButton*>(standard->widgetForAction(lower));
    ASSERT_TRUE(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }));
    m_prompter.answer(framework::IDYES); // 養生の細目入力を新規作成します。
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return windowOf(id("養生")) != nullptr; }));
    EXPECT_EQ(m_frame->treePane().detailView(), windowOf(id("養生")));
    EXPECT_EQ(field("LowerCode", "養生"), "Yes");
    ASSERT_FALSE(m_prompter.shown().empty());
    EXPECT_EQ(m_prompter.shown().back().caption, "細目入力画面作成の確認");
}

} // namespace
