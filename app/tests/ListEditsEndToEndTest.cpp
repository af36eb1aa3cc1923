// What the user types into a list, end to end through the program's windows with the list in the tree
// pane as a fresh installation shows it: a list open while the estimate's rounding changes shows,
// totals, recalculates and stores with the new rounding, and a cell clicked into and left without typing
// changes nothing and asks nothing; a work type renamed in its parent's list is renamed in the tree and
// in TreeData; the blank an empty name cell holds never becomes part of a typed name; no key typed into
// a cell is lost while the list changes size; the keys that open and walk the menus keep the selected
// lines that a command of the menus then copies.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/ListAppFixture.h"
#include "data/FixedPrinterCatalog.h"
#include "detail/EditCtrl.h"
#include "detail/EstFrame.h"
#include "detail/EstGridArea.h"
#include "detail/EstTotalsBar.h"
#include "detail/EstView.h"
#include "detail/ItemTankaCalcDlg.h"
#include "detail/model/EstColumnData.h"
#include "framework/ChildFrame.h"
#include "framework/CommandActions.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/MyPropertyPage1.h"
#include "ledgers/SysSetPropSheet.h"
#include "platform/db/Database.h"
#include "platform/text/Format.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TempDir.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::db::Database;
using platform::db::Value;

// 足場 1.25 x 22,221 = 27,776.25 and 養生 2.5 x 570,663 = 1,426,657.5: whole yen rounded they are
// 27,776 and 1,426,658 (1,454,434), to one decimal cut off 27,776.2 and 1,426,657.5 (1,454,433.7).
constexpr const char* kEstimate = R"(
W 仮設工事
  L 足場 q=1.25 p=22221 p2=20000
  L 養生 q=2.5 p=570663 p2=500000
W 解体工事
  L 撤去 q=2 p=100 p2=50
)";

// The unit-price question of the amount column, whenever it comes: counted and answered いいえ.
class PriceQuestions
{
public:
    PriceQuestions()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = dynamic_cast<CItemTankaCalcDlg*>(QApplication::activeModalWidget())) {
                ++asked;
                dialog->reject();
            }
        });
        m_timer.start(10);
    }
    int asked = 0;

private:
    QTimer m_timer;
};

class ListEditsTest : public ListAppTest
{
protected:
    ListEditsTest() : ListAppTest(kEstimate) {}

    // The estimate's own settings: the amount column's decimals and rounding (0 切り捨て, 1 四捨五入).
    void setAmountRounding(int decimals, int rounding)
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<ledgers::CSysSetPropSheet>([&](ledgers::CSysSetPropSheet* sheet) {
            QSpinBox* spin = sheet->basicPage()->amountDecimals();
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(decimals));
            QComboBox* mode = sheet->basicPage()->rounding(2);
            mode->setFocus();
            mode->setCurrentIndex(rounding);
            QTest::mouseClick(sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
        command(app::IDM_ESTTREESYSTEMSET);
        Settle([&] { return dialogs.done() && !QApplication::activeModalWidget(); });
        ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the settings' notices to the open lists
    }

    std::string row(const std::string& name) const
    {
        return Database::open(m_work)
            ->queryValue("SELECT Tanka1 || '|' || Kingaku1 || '|' || LineFlag3 FROM EstItem WHERE Name1 = ?1",
                         {Value(name)})
            ->toText();
    }
    std::int64_t amount(long listId) const
    {
        return Database::open(m_work)
            ->queryValue("SELECT Kingaku1 FROM EstItem WHERE ListID = ?1", {Value(std::int64_t{listId})})
            ->toInt64();
    }
    settings::EstSetData fileSettings() const { return m_tree->estDoc()->settings(); }
};

// Currency units: 10,000 to the yen.
constexpr std::int64_t kYen = 10000;

TEST_F(ListEditsTest, AListOpenDuringARoundingChangeTakesTheNewRoundingAndAClickChangesNothing)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const long list = id("仮設工事");
    CEstView* view = openList(list);
    ASSERT_TRUE(view);
    EstTotalsBar* totals = view->frame()->totalsBar();
    ASSERT_EQ(totals->text(EstTotalsBar::EstimateSubtotal), "1,454,434");
    const std::string scaffold = row("足場");
    ASSERT_EQ(scaffold.substr(0, scaffold.find('|')), "222210000");
    const std::string scaffoldMarks = scaffold.substr(scaffold.rfind('|') + 1);
    const std::string sheet = row("養生");
    const std::string sheetMarks = sheet.substr(sheet.rfind('|') + 1);

    struct Step
    {
        const char* name;
        int decimals;
        int rounding;
        const char* cell;           // the editor on 足場's amount
        const char* subtotal;       // the totals bar
        std::int64_t scaffoldUnits; // 足場's amount in the file
        std::int64_t sheetUnits;    // 養生's
        std::int64_t units;         // 仮設工事's amount in the file
    };
    const Step steps[] = {
        {"one decimal cut off", 1, 0, "27776.2", "1,454,433.7", 277762000, 14266575000, 14544337000},
        {"back to whole yen rounded", 0, 1, "27776", "1,454,434", 277760000, 14266580000, 14544340000},
    };
    PriceQuestions questions;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The cursor on 足場's amount, as after looking at it.
        click(view, detail::kColAmount, 0);
        ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColAmount);
        setAmountRounding(step.decimals, step.rounding);
        ASSERT_EQ(fileSettings().Kingaku.MKeta, step.decimals);
        EXPECT_EQ(questions.asked, 0) << "the settings' OK asked about the amount";
        // The open list shows and totals with the new rounding.
        EXPECT_EQ(view->settings()->Est.Kingaku.MKeta, step.decimals);
        EXPECT_EQ(view->settings()->Est.Kingaku.Marume, step.rounding);
        EXPECT_EQ(view->editor()->GetText(), step.cell);
        EXPECT_EQ(totals->text(EstTotalsBar::EstimateSubtotal), step.subtotal);
        EXPECT_EQ(amount(list), step.units);
        // Into an amount and out again without typing: nothing asked, nothing changed.
        click(view, detail::kColAmount, 1);
        click(view, detail::kColName, 0);
        EXPECT_EQ(questions.asked, 0);
        EXPECT_EQ(row("養生"), "5706630000|" + std::to_string(step.sheetUnits) + "|" + sheetMarks)
            << "the unit price and the line's marks stay";
        EXPECT_EQ(row("足場"), "222210000|" + std::to_string(step.scaffoldUnits) + "|" + scaffoldMarks);
        // 再計算 from the list: the file's rounding, the same figures.
        m_prompter.answer(framework::IDOK); // "再計算が終了しました。"
        command(app::ID_TREERECALC);
        EXPECT_EQ(m_prompter.shown().back().text, "再計算が終了しました。");
        EXPECT_EQ(amount(list), step.units);
        EXPECT_ESTIMATE_CONSISTENT(m_work, fileSettings());
    }

    // A unit price typed into the list is rounded the file's way: 1.25 x 22,223 = 27,778.75.
    setAmountRounding(1, 0);
    click(view, detail::kColUnitPrice, 0);
    QTest::keyClicks(view->editor(), QStringLiteral("22223"));
    click(view, detail::kColName, 1);
    EXPECT_EQ(
        Database::open(m_work)->queryValue("SELECT Kingaku1 FROM EstItem WHERE Name1 = '足場'")->toInt64(),
        277787000);
    EXPECT_EQ(questions.asked, 0);
    EXPECT_ESTIMATE_CONSISTENT(m_work, fileSettings());
}

// A work type renamed in its parent's list: the tree, TreeData and the work type's own list take the
// new name, and keep it when the list is opened again.
TEST_F(ListEditsTest, AWorkTypeRenamedInItsParentsListIsRenamedInTheTreeAndTreeData)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* top = openList(m_built.topId);
    ASSERT_TRUE(top);
    click(top, detail::kColName, 0); // 仮設工事
    ASSERT_EQ(top->editor()->GetText(), "仮設工事");
    top->editor()->selectAll();
    QTest::keyClicks(top->editor(), QStringLiteral("Kasetsu"));
    click(top, detail::kColName, 1);
    const long list = id("仮設工事");
    auto db = Database::open(m_work);
    EXPECT_EQ(
        db->queryValue("SELECT Name1 FROM EstItem WHERE ListID = ?1", {Value(std::int64_t{list})})->toText(),
        "Kasetsu");
    EXPECT_EQ(db->queryValue("SELECT Name1 FROM TreeData WHERE KosyuID = ?1", {Value(std::int64_t{list})})
                  ->toText(),
              "Kasetsu");
    tree::EstTreeModel& model = m_tree->model();
    EXPECT_EQ(model.indexOf(model.FindTreeMap(list)).data().toString().trimmed().toStdString(), "Kasetsu");
    // Built again from the file (as at the next opening), the tree keeps the name.
    m_tree->RefreshTree();
    EXPECT_EQ(model.indexOf(model.FindTreeMap(list)).data().toString().trimmed().toStdString(), "Kasetsu");
}

// An empty name cell clicked into twice (the second click puts the caret into the editor) takes the
// typed name as typed, in an empty line of the list and in the first line of a list reached by 上の階層
// and 下の階層; a name the user clears is stored empty.
TEST_F(ListEditsTest, TheBlankOfAnEmptyNameCellNeverBecomesPartOfATypedName)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const long list = id("仮設工事");
    CEstView* view = openList(list);
    ASSERT_TRUE(view);
    // The empty line after the last.
    click(view, detail::kColName, 2);
    EXPECT_EQ(view->editor()->GetText(), "");
    QTest::mouseClick(view->editor(), Qt::LeftButton, {}, QPoint(view->editor()->width() - 4, 5));
    QTest::keyClicks(view->editor(), QStringLiteral("Post"));
    click(view, detail::kColName, 0);
    EXPECT_EQ(namesOf(list), "足場,養生,Post");

    // 上の階層 and 下の階層 again, then the first empty line of the list typed into with the keys.
    paneCommand(app::IDM_UPPERWINDOW);
    Settle([&] {
        return windowOf(m_built.topId) != nullptr &&
               m_frame->treePane().detailView() == windowOf(m_built.topId);
    });
    click(windowOf(m_built.topId), detail::kColName, 0);
    paneCommand(app::IDM_LOWERWINDOW);
    Settle([&] { return m_frame->treePane().detailView() == windowOf(list); });
    view = windowOf(list);
    ASSERT_TRUE(view);
    click(view, detail::kColName, 3);
    QTest::mouseClick(view->editor(), Qt::LeftButton, {}, QPoint(4, 5));
    QTest::keyClicks(view->editor(), QStringLiteral("Rail"));
    QTest::keyClick(view->editor(), Qt::Key_Tab);
    EXPECT_EQ(namesOf(list), "足場,養生,Post,Rail");

    // A name cleared by the user is stored empty.
    click(view, detail::kColName, 2);
    view->editor()->selectAll();
    QTest::keyClick(view->editor(), Qt::Key_Delete);
    click(view, detail::kColName, 0);
    EXPECT_EQ(namesOf(list), "足場,養生,,Rail");
}

// The list in the pane changes size while the user types a name into one of its empty lines (its name
// column is wider than the pane shows): the window's update after the resize comes before the first key
// or between two keys, and every key is kept, the first one too.
TEST_F(ListEditsTest, EveryKeyTypedIntoACellWhileTheListChangesSizeIsKept)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const long list = id("仮設工事");
    CEstView* view = openList(list);
    ASSERT_TRUE(view);
    struct Case
    {
        const char* name;
        long line;
        const char* beforeUpdate; // typed before the resize's update is delivered
        const char* afterUpdate;
        int height; // the main window's new height
        const char* names;
    };
    const Case cases[] = {
        {"the update before the first key", 2, "", "Post", 860, "足場,養生,Post"},
        {"the update between two keys", 3, "Ra", "il", 900, "足場,養生,Post,Rail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(view, detail::kColName, c.line);
        ASSERT_EQ(QApplication::focusWidget(), view->editor());
        ASSERT_EQ(view->editor()->GetText(), "");
        const int gridHeight = view->gridArea()->viewport()->height();
        m_frame->resize(m_frame->width(), c.height);
        ASSERT_NE(view->gridArea()->viewport()->height(), gridHeight) << "the list took its new size";
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.beforeUpdate));
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.afterUpdate));
        click(view, detail::kColName, 0);
        EXPECT_EQ(namesOf(list), c.names);
    }
}

// Two lines selected with a click and a Shift+click in the click column stay selected, the cursor where
// it was, through the keys that open and walk the menus (Alt alone, Alt+E, the arrows and Esc in 編集;
// the modifier keys alone): 編集 > 行コピー by its keys copies both lines, and 行貼り付け by its keys
// puts both after the list.
TEST_F(ListEditsTest, TheKeysThatOpenAndWalkTheMenusKeepTheSelectedLinesForACopyByKeys)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    const long list = id("仮設工事");
    CEstView* view = openList(list);
    ASSERT_TRUE(view);
    // The offscreen platform leaves the activation with no window or with the closed menu when a menu
    // closes, where a desktop gives it back to the window the menu belongs to.
    const auto menuClosed = [&] {
        if (!QApplication::activePopupWidget() && QApplication::activeWindow() != m_frame) {
            m_frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
        }
    };
    // A key as the keyboard gives it: into the open menu while one is open, else into the focus.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                            : QApplication::focusWidget();
        ASSERT_TRUE(target);
        QTest::keyClick(target, key, modifiers);
        ASSERT_TRUE(testsupport::DeliverPostedEvents()); // what the key posted
        menuClosed();
    };
    // Alt pressed and released alone: the menu bar takes the keys, and Esc gives them back.
    const auto altAlone = [&] {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt, Qt::NoModifier);
        ASSERT_TRUE(qobject_cast<QMenuBar*>(QApplication::focusWidget()));
        press(Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), view->gridArea());
    };
    // 編集 opened with Alt+E (Alt pressed first, as the keyboard does), then its entry by the letter.
    const auto editMenu = [&](Qt::Key letter) {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        ASSERT_TRUE(
            Settle([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
        ASSERT_EQ(qobject_cast<QMenu*>(QApplication::activePopupWidget())->title(),
                  QStringLiteral("編集(&E)"));
        if (letter != Qt::Key_unknown)
            press(letter);
    };
    struct Case
    {
        const char* name;
        std::function<void()> keys; // pressed with the two lines selected
        long pasteLine;             // the empty line after the list
        const char* names;
    };
    const Case cases[] = {
        {"Alt alone, and each modifier alone",
         [&] {
             altAlone();
             press(Qt::Key_Shift, Qt::ShiftModifier);
             press(Qt::Key_Control, Qt::ControlModifier);
         },
         2, "足場,養生,足場,養生"},
        {"Alt+E walked with the arrows and closed with Esc",
         [&] {
             editMenu(Qt::Key_unknown);
             press(Qt::Key_Down);
             press(Qt::Key_Down);
             press(Qt::Key_Right); // 表示
             press(Qt::Key_Left);  // 編集 again
             press(Qt::Key_Escape);
             ASSERT_FALSE(QApplication::activePopupWidget());
             press(Qt::Key_Escape); // the menu bar's keys
             ASSERT_EQ(QApplication::focusWidget(), view->gridArea());
         },
         4, "足場,養生,足場,養生,足場,養生"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(view, detail::kColClick, 0);
        QTest::mouseClick(view->gridArea()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(view->geometry().columnX(view->FindColumn(detail::kColClick)) + 5,
                                 view->geometry().lineRect(1).top + 4));
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
        ASSERT_EQ(view->selectionMode(), 2);
        ASSERT_EQ(view->selectionFirst(), 0);
        ASSERT_EQ(view->selectionLast(), 1);
        const detail::CursorPosData cursor = view->cursor();

        c.keys();
        EXPECT_EQ(view->selectionMode(), 2);
        EXPECT_EQ(view->selectionFirst(), 0);
        EXPECT_EQ(view->selectionLast(), 1);
        EXPECT_EQ(view->cursor().col, cursor.col);
        EXPECT_EQ(view->cursor().line, cursor.line);

        // 編集 > 行コピー by its keys, then 行貼り付け by its keys on the empty line after the list.
        editMenu(Qt::Key_Y);
        EXPECT_FALSE(QApplication::activePopupWidget());
        click(view, detail::kColName, c.pasteLine);
        editMenu(Qt::Key_V);
        Settle([&] { return namesOf(list) == c.names; });
        EXPECT_EQ(namesOf(list), c.names);
    }
}

} // namespace

namespace {

// 行削除 of a range that runs to the list's last line takes the cursor's line away from under it: the
// cursor comes to the empty line below the lines that stay, shown with its editor, and the footer
// "ｶｰｿﾙ位置/行数" names that line (it named the line the cursor had had, far below the list's end and
// out of view).
TEST_F(ListEditsTest, AfterARangeDeleteTheFooterShowsTheLineTheCursorIsOn)
{
    constexpr long kLines = 300;
    std::string description = "W 仮設工事\n";
    for (long i = 1; i <= kLines; ++i)
        description += "  L 足場" + std::to_string(i) + " q=1 p=100\n";
    std::filesystem::remove(m_file);
    m_built = testsupport::BuildEstimate(m_file, description);
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* view = openList(id("仮設工事"));
    ASSERT_TRUE(view);
    EstTotalsBar* footer = view->frame()->totalsBar();
    const auto shown = [&] { return footer->text(EstTotalsBar::Position); };
    EXPECT_EQ(shown(), platform::Format("%5ld/%5ld", 1L, kLines));

    // Lines 2 to the last chosen in the click column (a click, a Shift+click), then 編集 > 行削除.
    click(view, detail::kColClick, 1);
    const int column = view->FindColumn(detail::kColClick);
    view->EnsureCellVisible(column, kLines - 1);
    const detail::GridRect last = view->geometry().lineRect(kLines - 1);
    QTest::mouseClick(view->gridArea()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(view->geometry().columnX(column) + 5, last.top + 4));
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the updates the click posted
    EXPECT_EQ(shown(), platform::Format("%5ld/%5ld", kLines, kLines));
    command(app::ID_SAI_LINE_DEL);
    EXPECT_EQ(Database::open(m_work)
                  ->queryValue("SELECT count(*) FROM EstItem WHERE UpperID = ?1",
                               {Value(std::int64_t{id("仮設工事")})})
                  ->toInt64(),
              1);

    // The cursor on line 2, in view with its editor, and the footer saying so.
    EXPECT_EQ(view->cursor().line, 1);
    EXPECT_EQ(shown(), "    2/    1");
    EXPECT_TRUE(view->editor()->isVisible());
    const detail::GridRect line2 = view->geometry().lineRect(1);
    EXPECT_GE(view->editor()->y(), line2.top);
    EXPECT_LT(view->editor()->y(), line2.bottom);

    // Up goes to the line that stayed, and the footer follows.
    QTest::keyClick(view->editor(), Qt::Key_Up);
    ASSERT_TRUE(testsupport::DeliverPostedEvents());
    EXPECT_EQ(view->cursor().line, 0);
    EXPECT_EQ(shown(), "    1/    1");
}

} // namespace
