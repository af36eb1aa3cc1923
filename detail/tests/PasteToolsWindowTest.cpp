// The paste tools through the detail windows: the extended paste from the line menu, the paste count
// from a text dropped on the cell editor and from its command, each checked in the file; spreadsheet
// rows pasted by the user's column mapping, and copied or dragged lines carrying the user's copy
// columns; a drag held at the right edge scrolls the columns; Shift+F10 in the cell editor opens the
// view's menu.
#include "data/CopyBuffer.h"
#include "data/EstDoc.h"
#include "data/EstUndoBuf.h"
#include "detail/DetailDocument.h"
#include "detail/DetailTemplates.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/DetailCommandRules.h"
#include "detail/model/EstColumnData.h"
#include "detail/tests/DetailWindowFixture.h"
#include "framework/DocTemplate.h"
#include "framework/MdiWorkspace.h"
#include "framework/core/CommandUi.h"
#include "platform/db/Database.h"
#include "services/EditBuffers.h"
#include "settings/SysSetData.h"
#include "settings/SystemSettings.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestServices.h"
#include "testsupport/Waiting.h"
#include "tools/CopySetDlg.h"
#include "tools/DropCntSetDlg.h"
#include "tools/LinePasteExDlg.h"
#include "tools/PastSetDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDragEnterEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives detail views over one small estimate with mouse, key and drag events and, for the pastes,
// reads the resulting rows back from the estimate file. A menu or modal dialog can hold the call
// that opens it, so a test arms the answer first, with chooseInNextPopup or answerDialog, then
// makes the click or drag that leads there and lets settle run before it checks. The lines of A
// come to 10, 40, 90 and 160, so A holds 300, B 100 and the whole estimate 400; the expected
// amounts rest on these sums.
constexpr const char* kEstimate = R"(
W A
  L a1 q=1 p=10
  L a2 q=2 p=20
  L a3 q=3 p=30
  L a4 q=4 p=40
W B
  L b1 q=1 p=100
)";

// Adds reads from the file and armed dialog answers to the editing fixture. GoogleTest builds the
// fixture anew for each test, so no test sees the lines another one pasted.
class PasteToolsWindowTest : public DetailEditFixture
{
protected:
    PasteToolsWindowTest() : DetailEditFixture(kEstimate, "estimate.qvl") { activateMain(); }

    // A column of a list's lines in order.
    std::vector<std::string> column(const std::string& node, const char* name)
    {
        // A new connection for each call, so the result is what has reached the file, not what a
        // view still holds in memory.
        auto db = platform::db::Database::open(m_path);
        // A column name cannot be bound as a parameter, so it is joined into the SQL and must be a
        // literal from the test; the list's id is bound. Sorting by Order1 gives the line order
        // the expected texts are written in.
        auto statement =
            db->prepare(std::string("SELECT ") + name + " FROM EstItem WHERE UpperID = ?1 ORDER BY Order1");
        statement.bind(0, platform::db::Value(static_cast<std::int64_t>(m_est.id(node))));
        std::vector<std::string> out;
        // NULL and an empty text both come out as an empty string, so a check against an empty
        // text accepts either.
        while (statement.step())
            out.push_back(statement.isNull(0) ? std::string() : statement.columnText(0));
        return out;
    }
    // The stored amount of a list in whole units. The file keeps it times 10000: the 100 of B is
    // stored as 1000000, and the integer division brings it back, dropping a fraction.
    std::int64_t amount(const std::string& node)
    {
        return platform::db::Database::open(m_path)
                   ->queryValue("SELECT Kingaku1 FROM EstItem WHERE ListID = ?1",
                                {platform::db::Value(static_cast<std::int64_t>(m_est.id(node)))})
                   ->toInt64() /
               10000;
    }

    // Acts on the next modal dialog of the type once it is open (it opens inside a later call).
    template <class Dialog> void answerDialog(std::function<void(Dialog*)> act)
    {
        // The function runs later, from inside the dialog, so what it captures by reference must
        // live until that dialog has closed.
        m_dialogs.then<Dialog>(std::move(act));
    }

    // Declared in the derived class, so it is destroyed before the base fixture's members.
    testsupport::ModalDialogs m_dialogs;
};

using Texts = std::vector<std::string>;

// Copies a1 and a2 from A, closes all documents, and pastes them into B with the quantities
// cleared; then undoes the paste and cancels a second one.
TEST_F(PasteToolsWindowTest, LinesCopiedAndPastedWithTheExtendedOptionsFromTheLineMenu)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColClick, 0));
    QTest::mouseClick(grid(view), Qt::LeftButton, Qt::ShiftModifier, at(view, detail::kColClick, 1));
    chooseInNextPopup(QStringLiteral("行コピー(&Y)"));
    QTest::mouseClick(grid(view), Qt::RightButton, {}, at(view, detail::kColClick, 0));
    settle();
    // The source document is closed before the paste, so the copied lines must outlive the view
    // they came from.
    m_ts.templates.CloseAllDocuments();
    settle();

    view = open("B");
    ASSERT_NE(view, nullptr);
    answerDialog<tools::CLinePasteExDlg>([](tools::CLinePasteExDlg* dialog) {
        EXPECT_FALSE(dialog->box(tools::kPasteExInner)->isEnabled()); // copied lines, no work types
        // Insert mode puts the lines before the clicked one, which is why b1 ends up last instead
        // of being overwritten.
        dialog->insertButton()->click();
        dialog->box(tools::kPasteExClearQuantity)->click();
        dialog->findChild<QPushButton*>("ok")->click();
    });
    chooseInNextPopup(QStringLiteral("[行]拡張貼り付け(&E)..."));
    QTest::mouseClick(grid(view), Qt::RightButton, {}, at(view, detail::kColClick, 0));
    settle();
    EXPECT_EQ(column("B", "Name1"), (Texts{"a1", "a2", "b1"}));
    // Quantities are stored times 10000 as well: b1's 1 reads 10000, the two pasted lines read 0.
    EXPECT_EQ(column("B", "Suryo1"), (Texts{"0", "0", "10000"}));
    // Lines without a quantity add nothing, so B stays at 100 and the total at 300 + 100 = 400.
    EXPECT_EQ(amount("B"), 100);
    EXPECT_EQ(amount("_Top"), 400);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    EXPECT_TRUE(m_ts.prompter.shown().empty());

    // One undo step takes back both pasted lines.
    undoLast(view);
    EXPECT_EQ(column("B", "Name1"), (Texts{"b1"}));

    // Cancelled: nothing pasted.
    answerDialog<tools::CLinePasteExDlg>(
        [](tools::CLinePasteExDlg* dialog) { dialog->findChild<QPushButton*>("cancel")->click(); });
    chooseInNextPopup(QStringLiteral("[行]拡張貼り付け(&E)..."));
    QTest::mouseClick(grid(view), Qt::RightButton, {}, at(view, detail::kColClick, 0));
    settle();
    EXPECT_EQ(column("B", "Name1"), (Texts{"b1"}));
}

// 行貼り付け設定 as the main window runs it: 名称 from column B, 数量(上) from A, 単位(上) from C, the
// unit centred; 摘要, 単価(下) and 金額(下) take nothing. Spreadsheet rows pasted from the line menu
// then fill those fields and no other.
TEST_F(PasteToolsWindowTest, SpreadsheetRowsPasteIntoTheColumnsTheUserMapped)
{
    // Armed before RunPastSetDialog, which returns only once the dialog has been closed.
    answerDialog<tools::CPastSetDlg>([](tools::CPastSetDlg* dialog) {
        const auto field = [dialog](int row) {
            dialog->fields()->setCurrentItem(dialog->fields()->topLevelItem(row));
        };
        // Selects the field first and the spreadsheet column second, since the assign button works
        // on the two current items. Columns count from 1 here, so B is 2 and sits at item 1.
        const auto assign = [&](int row, int column) {
            field(row);
            dialog->columns()->setCurrentItem(dialog->columns()->topLevelItem(column - 1));
            dialog->findChild<QPushButton*>("assign")->click();
        };
        // A cleared field takes nothing from the pasted rows, even where the row has a cell for
        // it.
        const auto clear = [&](int row) {
            field(row);
            dialog->findChild<QPushButton*>("clear")->click();
        };
        assign(1, 2); // 名称 <- B
        clear(4);     // 摘要
        assign(7, 1); // 数量(上) <- A
        assign(9, 3); // 単位(上) <- C
        clear(12);    // 単価(下)
        clear(14);    // 金額(下)
        dialog->findChild<QCheckBox*>("centre")->click();
        dialog->findChild<QPushButton*>("ok")->click();
    });
    // The mapping must have been accepted before the paste below can show it, so the test stops
    // here otherwise.
    ASSERT_EQ(tools::RunPastSetDialog(m_ts.services(), &m_main), QDialog::Accepted);

    CEstView* view = open("B");
    ASSERT_NE(view, nullptr);
    // Cells A to D of two rows: a quantity, a name, a unit, and 999 in a column that no field is
    // mapped to. The line break after the second row must not make a third line.
    QApplication::clipboard()->setText(QStringLiteral("2\t鉄筋\tkg\t999\r\n5\t型枠\tm2\t999\r\n"));
    chooseInNextPopup(QStringLiteral("行貼り付け(&V)"));
    QTest::mouseClick(grid(view), Qt::RightButton, {}, at(view, detail::kColClick, 0));
    settle();
    EXPECT_EQ(column("B", "Name1"), (Texts{"鉄筋", "型枠", "b1"}));
    EXPECT_EQ(column("B", "Type1"), (Texts{"", "", ""}));
    // The 2 and 5 of column A, stored times 10000.
    EXPECT_EQ(column("B", "Suryo1"), (Texts{"20000", "50000", "10000"}));
    // Centring pads the two-character units with two spaces on each side; b1 keeps its empty unit.
    EXPECT_EQ(column("B", "Tani1"), (Texts{"  kg  ", "  m2  ", ""}));
    EXPECT_EQ(column("B", "Tanka2"), (Texts{"0", "0", "0"}));
    // The pasted rows bring quantities but no prices, so their amounts are 0 and B keeps its 100.
    EXPECT_EQ(amount("B"), 100);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

// 行コピー設定 as the main window runs it: only 金額(上) and 名称(上), in that order. Lines copied from
// the line menu and lines dragged out of the view carry those cells.
TEST_F(PasteToolsWindowTest, CopiedAndDraggedLinesCarryTheCellsOfTheCopySettings)
{
    answerDialog<tools::CCopySetDlg>([](tools::CCopySetDlg* dialog) {
        QListWidget* setting = dialog->setting();
        // Deleting row 0 again and again moves the next item up to it; the loop stops with one
        // item left, the end marker.
        while (setting->count() > 1) { // every item but the end marker
            setting->setCurrentRow(0);
            dialog->findChild<QPushButton*>("delete")->click();
        }
        for (const QString& caption : {QStringLiteral("金額(上)"), QStringLiteral("名称(上)")}) {
            const QList<QListWidgetItem*> found = dialog->available()->findItems(caption, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            dialog->available()->setCurrentItem(found.front());
            // The current row is set anew for each caption, because each insertion pushes the end
            // marker down. Inserting before it both times keeps the order amount, then name.
            setting->setCurrentRow(setting->count() - 1); // before the end marker
            dialog->findChild<QPushButton*>("insert")->click();
        }
        dialog->findChild<QPushButton*>("ok")->click();
    });
    ASSERT_EQ(tools::RunCopySetDialog(m_ts.services(), &m_main), QDialog::Accepted);

    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    // The lines a2 and a3: 2 × 20 = 40 and 3 × 30 = 90, amount before name, a tab between cells
    // and a line break after each line, the last included.
    const QString expected = QStringLiteral("40\ta2\r\n90\ta3\r\n");
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColClick, 1));
    QTest::mouseClick(grid(view), Qt::LeftButton, Qt::ShiftModifier, at(view, detail::kColClick, 2));
    chooseInNextPopup(QStringLiteral("行コピー(&Y)"));
    QTest::mouseClick(grid(view), Qt::RightButton, {}, at(view, detail::kColClick, 1));
    settle();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);

    QString dragged;
    // Stands in for the system's drag loop, which would wait for a real pointer. It keeps the text
    // offered and reports that no target took it.
    view->setDragRunner([&](QMimeData* data, Qt::DropActions) {
        dragged = data->text();
        return Qt::IgnoreAction;
    });
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColClick, 1));
    QTest::mouseClick(grid(view), Qt::LeftButton, Qt::ShiftModifier, at(view, detail::kColClick, 2));
    view->StartLineDrag(1);
    settle();
    EXPECT_EQ(dragged, expected);
    // The ignored drag leaves the source lines in place.
    EXPECT_EQ(column("A", "Name1"), (Texts{"a1", "a2", "a3", "a4"}));
}

// Drags a3 and a4 from A onto the first line of B, choosing the extended paste from the drop menu,
// with both views open at the same time.
TEST_F(PasteToolsWindowTest, ARightButtonDropPastesWithTheExtendedOptions)
{
    CEstView* from = open("A");
    CEstView* to = open("B");
    ASSERT_TRUE(from && to);
    from->setDragRunner([&](QMimeData* data, Qt::DropActions) {
        const QPoint p = at(to, detail::kColName, 0);
        return host(to).DropLines(data, p, grid(to)->mapToGlobal(p), Qt::NoModifier);
    });
    QTest::mouseClick(grid(from), Qt::LeftButton, {}, at(from, detail::kColClick, 2));
    QTest::mouseClick(grid(from), Qt::LeftButton, Qt::ShiftModifier, at(from, detail::kColClick, 3));
    // Dialog answer and menu choice are both armed before the drag starts; the menu comes first at
    // run time and its entry leads to the dialog.
    answerDialog<tools::CLinePasteExDlg>([](tools::CLinePasteExDlg* dialog) {
        EXPECT_FALSE(dialog->box(tools::kPasteExSkipLower)->isEnabled()); // a dropped line range
        dialog->insertButton()->click();
        dialog->box(tools::kPasteExClearEstimatePrice)->click();
        dialog->findChild<QPushButton*>("ok")->click();
    });
    chooseInNextPopup(QStringLiteral("この行へ貼り付け (拡張)(&E)"));
    EXPECT_EQ(from->StartLineDrag(2), 1);
    settle();
    EXPECT_EQ(column("B", "Name1"), (Texts{"a3", "a4", "b1"}));
    // The cleared price reads 0 in the pasted lines, while b1 keeps 100, stored as 1000000. Their
    // amounts are therefore 0 and B stays at 100.
    EXPECT_EQ(column("B", "Tanka1"), (Texts{"0", "0", "1000000"}));
    // The drop copies: a3 and a4 are still in A.
    EXPECT_EQ(column("A", "Name1"), (Texts{"a1", "a2", "a3", "a4"}));
    EXPECT_EQ(amount("B"), 100);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

// Covers both ways to the paste count: a right-button drop on the cell editor, and the command
// with the clipboard's text. The second also makes lines past the end of the list.
TEST_F(PasteToolsWindowTest, ATextDroppedOnTheEditorIsPastedThreeTimesAndTheCommandMakesNewLines)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    // The click on a2's unit cell opens the editor there; the drop goes to the editor, so it must
    // be visible first.
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColUnit, 1));
    ASSERT_TRUE(view->editor()->isVisible());

    answerDialog<tools::CDropCntSetDlg>([](tools::CDropCntSetDlg* dialog) {
        EXPECT_EQ(dialog->textField()->text(), QStringLiteral("式"));
        dialog->countField()->setValue(3);
        dialog->findChild<QPushButton*>("ok")->click();
    });
    chooseInNextPopup(QStringLiteral("貼り付け[回数指定](&R)"));
    QMimeData mime;
    mime.setText(QStringLiteral("式"));
    // The drop is built by hand as a drag enter followed by a drop, both with the right button,
    // and sent directly to the editor.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view->editor(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view->editor(), &drop);
    settle(); // the posted text reaches the view, which asks the count and pastes
    EXPECT_EQ(column("A", "Tani1"), (Texts{"", "式", "式", "式"}));
    EXPECT_EQ(view->cursor().line, 1);
    EXPECT_EQ(view->editor()->GetText(), "式");
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    // All three cells go back in a single undo step.
    undoLast(view);
    EXPECT_EQ(column("A", "Tani1"), (Texts{"", "", "", ""}));

    // The command with the clipboard's text, on the empty line after the last: new lines are made for
    // this run, the standard keeps its value.
    QApplication::clipboard()->setText(QStringLiteral("追加"));
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 4));
    ASSERT_EQ(view->cursor().line, 4);
    framework::CommandUi ui(detail::cmd::RepeatPaste);
    ASSERT_TRUE(view->onUpdateCommand(ui));
    // An update handler that sets no enabled state counts as disabled here, so the command must
    // enable itself explicitly.
    EXPECT_TRUE(ui.enabled().value_or(false));
    answerDialog<tools::CDropCntSetDlg>([](tools::CDropCntSetDlg* dialog) {
        EXPECT_TRUE(dialog->newLinesBox()->isChecked());
        dialog->countField()->setValue(2);
        dialog->findChild<QPushButton*>("ok")->click();
    });
    view->onCommand(detail::cmd::RepeatPaste);
    settle();
    // A count of 2 from the empty line makes two new lines, 4 + 2 = 6.
    EXPECT_EQ(column("A", "Name1"), (Texts{"a1", "a2", "a3", "a4", "追加", "追加"}));
    EXPECT_EQ(view->lineCount(), 6);
    EXPECT_EQ(m_ts.settings.Globals().RDropParaSet_NewLine, 0);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Cancelled: nothing changes.
    answerDialog<tools::CDropCntSetDlg>(
        [](tools::CDropCntSetDlg* dialog) { dialog->findChild<QPushButton*>("cancel")->click(); });
    view->onCommand(detail::cmd::RepeatPaste);
    settle();
    EXPECT_EQ(column("A", "Name1").size(), 6u);
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

// Sends one enter and one move event and then nothing more, so further scrolling has to come from
// the view's own timer.
TEST_F(PasteToolsWindowTest, ADragHeldAtTheRightEdgeScrollsTheColumnsUntilItLeaves)
{
    // A short interval for the sideways auto-scroll, so that the wait below ends soon.
    m_ts.settings.Modify(
        [](settings::SysSetData&, settings::ProgramWideSettings& g) { g.AutoScrollTimer_x = 20; });
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    // The window is made narrow so that columns lie beyond the right edge; with all of them in
    // sight the scroll position could not rise above 0.
    for (QMdiSubWindow* sub : m_area->subWindowList())
        sub->resize(420, 400);
    settle();
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 0));
    ASSERT_EQ(view->geometry().hPos(), 0);
    const int startColumn = view->cursor().col;

    QMimeData mime;
    mime.setText(QStringLiteral("x"));
    // Two pixels inside the right edge and three row heights down.
    const QPoint edge(grid(view)->width() - 2, view->geometry().rowHeight() * 3);
    QDragEnterEvent enter(edge, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid(view), &enter);
    QDragMoveEvent move(edge, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid(view), &move);
    // Waits for both effects, the cursor's column and the scroll position; the two checks after it
    // report which one failed to come.
    testsupport::WaitUntil([&] { return view->cursor().col > startColumn && view->geometry().hPos() > 0; });
    EXPECT_GT(view->cursor().col, startColumn);
    EXPECT_GT(view->geometry().hPos(), 0);

    QDragLeaveEvent leave;
    QApplication::sendEvent(grid(view), &leave);
    const int column = view->cursor().col;
    // The auto-scroll's steps would go on meanwhile after the drag left; they must not.
    QTest::qWait(100);
    EXPECT_EQ(view->cursor().col, column);
}

// The key goes to the editor while it has the focus, yet the menu that opens must be the view's,
// told apart by its entries.
TEST_F(PasteToolsWindowTest, ShiftF10InTheCellEditorOpensTheViewsMenu)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 0));
    view->editor()->setFocus();
    // Focus arrives through the event loop, so it is waited for, at most five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->editor()->hasFocus(); }, 5000));
    QStringList entries;
    // Set before the key press: a menu that runs its own event loop holds keyClick until it
    // closes, and this timer then fires inside that loop, reads the entries and closes the menu.
    QTimer::singleShot(0, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            entries << a->text();
        menu->close();
    });
    QTest::keyClick(view->editor(), Qt::Key_F10, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(view->contextPopup(), 0); // at the grid's top-left corner: the click column's menu
    EXPECT_TRUE(entries.contains(QStringLiteral("行挿入(&I)")));
    EXPECT_FALSE(entries.contains(QStringLiteral("すべて選択(&A)"))); // not the editor's own menu
}

} // namespace
