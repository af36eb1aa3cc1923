// What the user types into a list, end to end through the program's windows with the list in the tree
// pane as a fresh installation shows it: a list open while the estimate's rounding changes shows,
// totals, recalculates and stores with the new rounding, and a cell clicked into and left without typing
// changes nothing and asks nothing; a work type renamed in its parent's list is renamed in the tree and
// in TreeData; the blank an empty name cell holds never becomes part of a typed name; no key typed into
// a cell is lost while the list changes size; the keys that open and walk the menus keep the selected
// lines that a command of the menus then copies; the editor shows its cell's figure after every run of the
// menus that changes it (a simulation's and an undo's included), and a figure typed before a run is stored
// first; the formula calculator says why it refuses a division by 0; the lists show the captions of the
// estimate's caption set.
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
#include "detail/EstViewHeader.h"
#include "detail/ItemTankaCalcDlg.h"
#include "detail/model/EstColumnData.h"
#include "framework/ChildFrame.h"
#include "framework/CommandActions.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/MyPropertyPage1.h"
#include "ledgers/SysSetPropSheet.h"
#include "platform/db/Database.h"
#include "platform/text/Format.h"
#include "print/FKoumokuEditDlg.h"
#include "print/KounokuSaveDlg.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TempDir.h"
#include "testsupport/Typing.h"
#include "testsupport/Waiting.h"
#include "tools/KakeCalcDlg.h"
#include "tools/KakeSimDlg.h"
#include "tools/LineCalcDlg.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "widgets/DialogControls.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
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

    // 計算 > a rate or rounding tool: its dialog filled as the user fills it, then 計算処理 and its
    // question answered OK.
    void rateRun(int commandId, const std::function<void(tools::CKakeCalcDlg*)>& fill)
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<tools::CKakeCalcDlg>([&](tools::CKakeCalcDlg* dialog) {
            fill(dialog);
            m_prompter.answer(framework::IDOK); // "…を実行します。"
            QTest::mouseClick(dialog->findChild<QPushButton*>("run"), Qt::LeftButton);
        });
        command(commandId);
        Settle([&] { return dialogs.done() && !QApplication::activeModalWidget(); });
    }
    // An entry of a rate dialog's list chosen, and the rate typed.
    static void choose(tools::CKakeCalcDlg* dialog, const char* list, int index)
    {
        auto* box = dialog->findChild<QComboBox*>(list);
        ASSERT_TRUE(box) << list;
        box->setFocus();
        box->setCurrentIndex(index);
    }
    static void typeRate(tools::CKakeCalcDlg* dialog, const char* rate)
    {
        auto* field = dialog->findChild<QLineEdit*>("rate");
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(rate));
    }
    // A simulation's rate typed, set on every row (全行設定) and run (計算後終了, its question answered).
    void runSimulationAt(tools::CKakeSimDlg* dialog, const char* rate)
    {
        auto* field = dialog->findChild<QLineEdit*>("rate");
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(rate));
        QTest::mouseClick(dialog->findChild<QPushButton*>("setAllRows"), Qt::LeftButton);
        m_prompter.answer(framework::IDYES); // "現在の掛率設定で計算処理を行い、…"
        QTest::mouseClick(dialog->findChild<QPushButton*>("run"), Qt::LeftButton);
    }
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

namespace {

// The editor stands on 足場's cost amount (the lower 金額 cell) while commands of the menus change the
// lines under it: after each it shows the figure the grid and the file now hold, never the one it
// loaded before the command (which leaving the cell would not store, but which the user reads).
TEST_F(ListEditsTest, TheEditorShowsTheFigureOfItsCellAfterEveryCommandThatChangesIt)
{
    std::filesystem::remove(m_file);
    m_built = testsupport::BuildEstimate(m_file, R"(
W 仮設工事
  L 足場 q=1.25 p=22221 p2=20013
  L 養生 q=2.5 p=570663 p2=500000
)");
    // 足場's cost amount as an older program left it, short of 1.25 x 20,013 = 25,016.25: 再計算 puts
    // it right.
    Database::open(m_file)->execute("UPDATE EstItem SET Kingaku2 = 250000000 WHERE Name1 = '足場'");
    start();
    ASSERT_FALSE(HasFatalFailure());
    // The pane wide enough for the whole line: the editor stands on its cell also after the list is read
    // again (an undo), which places it only on a cell wholly in view.
    m_frame->resizeDocks({&m_frame->treePane()}, {1100}, Qt::Horizontal);
    Settle([&] { return m_frame->treePane().width() == 1100; });
    CEstView* view = openList(id("仮設工事"));
    ASSERT_TRUE(view);
    const auto fileFigure = [&] {
        const std::int64_t units = Database::open(m_work)
                                       ->queryValue("SELECT Kingaku2 FROM EstItem WHERE Name1 = '足場'")
                                       ->toInt64();
        EXPECT_EQ(units % kYen, 0) << "whole yen";
        return std::to_string(units / kYen);
    };
    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"再計算",
         [&] {
             m_prompter.answer(framework::IDOK); // "再計算が終了しました。"
             command(app::ID_TREERECALC);
         }},
        {"単価掛率, 原価単価 to 原価単価 at 10 %",
         [&] {
             rateRun(app::ID_SP_TANKACALC, [&](tools::CKakeCalcDlg* dialog) {
                 choose(dialog, "source", 1);
                 choose(dialog, "target", 1);
                 typeRate(dialog, "10");
             });
         }},
        {"丸め処理 of the cost side, the third digit cut off",
         [&] {
             rateRun(app::ID_SP_MARUME, [&](tools::CKakeCalcDlg* dialog) {
                 choose(dialog, "target", 1);
                 auto* digit = dialog->findChild<QRadioButton*>("roundDigit");
                 ASSERT_TRUE(digit);
                 QTest::mouseClick(digit, Qt::LeftButton, {}, QPoint(6, digit->height() / 2));
                 choose(dialog, "keta", 2);
                 choose(dialog, "syori", 0);
             });
         }},
        {"数量掛率 at 50 %",
         [&] {
             rateRun(app::ID_SU_KAKE, [&](tools::CKakeCalcDlg* dialog) {
                 choose(dialog, "source", 0);
                 choose(dialog, "target", 0);
                 typeRate(dialog, "50");
             });
         }},
        {"単価掛率シミュレート, 原価単価 to 原価単価 at 20 % on every row, 計算後終了",
         [&] {
             testsupport::ModalDialogs dialogs;
             dialogs.then<tools::CKakeSimDlg>([&](tools::CKakeSimDlg* dialog) {
                 for (const char* list : {"source", "target"}) {
                     auto* box = dialog->findChild<QComboBox*>(list);
                     ASSERT_TRUE(box) << list;
                     box->setFocus();
                     box->setCurrentIndex(1); // 原価単価
                 }
                 runSimulationAt(dialog, "20");
             });
             command(app::ID_SIM_TANKACALC);
             Settle([&] { return dialogs.done() && !QApplication::activeModalWidget(); });
         }},
        {"元に戻す", [&] { command(app::ID_LINE_UNDO); }},
    };
    click(view, detail::kColAmount, 0, 1);
    ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColAmount);
    ASSERT_EQ(view->cursor().sub, 1);
    ASSERT_EQ(view->editor()->GetText(), "25000");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = fileFigure();
        c.run();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(fileFigure(), before) << "the command changed the cell";
        ASSERT_EQ(view->cursor().line, 0);
        ASSERT_EQ(view->cursor().sub, 1);
        ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColAmount);
        Settle([&] { return view->editor()->GetText() == fileFigure(); });
        EXPECT_EQ(view->editor()->GetText(), fileFigure());
        EXPECT_TRUE(view->editor()->isVisible());
    }
}

} // namespace

namespace {

// A cost unit price typed into 足場's cell and not yet stored when 計算 > 単価掛率 runs: it is stored
// first and the run works on it (30,000 + 10 %), and the editor shows the run's figure; leaving the cell
// afterwards changes nothing.
TEST_F(ListEditsTest, AFigureTypedBeforeARateRunIsStoredFirstAndTheRunWorksOnIt)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* view = openList(id("仮設工事"));
    ASSERT_TRUE(view);
    const auto costPrice = [&] {
        return Database::open(m_work)
            ->queryValue("SELECT Tanka2 FROM EstItem WHERE Name1 = '足場'")
            ->toInt64();
    };
    click(view, detail::kColUnitPrice, 0, 1);
    ASSERT_EQ(view->cursor().sub, 1);
    ASSERT_EQ(view->editor()->GetText(), "20000");
    QTest::keyClicks(view->editor(), QStringLiteral("30000"));
    ASSERT_EQ(costPrice(), 20000 * kYen) << "typed, not yet stored";
    rateRun(app::ID_SP_TANKACALC, [&](tools::CKakeCalcDlg* dialog) {
        choose(dialog, "source", 1); // 原価単価
        choose(dialog, "target", 1); // 原価単価
        typeRate(dialog, "10");
    });
    EXPECT_EQ(costPrice(), 33000 * kYen);
    Settle([&] { return view->editor()->GetText() == "33000"; });
    EXPECT_EQ(view->editor()->GetText(), "33000");
    click(view, detail::kColName, 0);
    EXPECT_EQ(costPrice(), 33000 * kYen);
}

// A figure typed into a cell and not yet stored when a run of the 計算 menu starts (by its keys, the
// editor holding the keyboard) is stored first, and the run works on it: 利益率掛率ｼﾐｭﾚｰﾄ at 20 % makes
// 足場's estimate price of the typed cost price (30,000 / 0.8), 再計算 makes its amount of the typed
// quantity (2 x 37,500).
TEST_F(ListEditsTest, AFigureTypedBeforeASimulationOrARecalculationIsStoredFirst)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* view = openList(id("仮設工事"));
    ASSERT_TRUE(view);
    const auto field = [&](const char* column) {
        return Database::open(m_work)
            ->queryValue(std::string("SELECT ") + column + " FROM EstItem WHERE Name1 = '足場'")
            ->toInt64();
    };
    struct Case
    {
        const char* name;
        int column;
        int sub;
        const char* typed;
        Qt::Key letter; // in the 計算 menu
        std::function<void(testsupport::ModalDialogs&)> drive;
        const char* stored; // the typed figure's column in the file
        const char* result; // the run's figure
        std::int64_t units;
    };
    const Case cases[] = {
        {"利益率掛率ｼﾐｭﾚｰﾄ", detail::kColUnitPrice, 1, "30000", Qt::Key_P,
         [&](testsupport::ModalDialogs& dialogs) {
             dialogs.then<tools::CKakeSimDlg>(
                 [&](tools::CKakeSimDlg* dialog) { runSimulationAt(dialog, "20"); });
         },
         "Tanka2", "Tanka1", 37500 * kYen},
        {"再計算", detail::kColQuantity, 0, "2", Qt::Key_C,
         [&](testsupport::ModalDialogs&) {
             m_prompter.answer(framework::IDOK); // "再計算が終了しました。"
         },
         "Suryo1", "Kingaku1", 75000 * kYen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(view, c.column, 0, c.sub);
        ASSERT_EQ(view->columns().idAt(view->cursor().col), c.column);
        const std::int64_t before = field(c.stored);
        testsupport::FocusField(view->editor());
        view->editor()->selectAll();
        QTest::keyClicks(view->editor(), QString::fromUtf8(c.typed));
        ASSERT_EQ(field(c.stored), before) << "typed, not yet stored";
        testsupport::ModalDialogs dialogs;
        c.drive(dialogs);
        testsupport::TypeMenuKeys(*m_frame, Qt::Key_C, {c.letter});
        Settle([&] { return dialogs.done() && !QApplication::activeModalWidget(); });
        EXPECT_EQ(field(c.stored), std::stoll(c.typed) * kYen);
        EXPECT_EQ(field(c.result), c.units);
    }
}

// 計算 > 計算式電卓 on 足場's quantity: "6/0*3" with Enter is refused and the dialog says why under the
// formula; corrected, the formula's answer goes into the cell and, once the cell is left, the file.
TEST_F(ListEditsTest, TheCalculatorSaysWhyItRefusesADivisionByZero)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* view = openList(id("仮設工事"));
    ASSERT_TRUE(view);
    click(view, detail::kColQuantity, 0);
    ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColQuantity);
    const std::string cell = view->editor()->GetText();
    struct Seen
    {
        bool open = false;
        QString message;
        std::string cell;
    };
    Seen refused;
    Seen corrected;
    testsupport::ModalDialogs dialogs;
    dialogs.then<tools::CLineCalcDlg>([&](tools::CLineCalcDlg* dialog) {
        auto* formula = dialog->findChild<QLineEdit*>("formula");
        auto* message = dialog->findChild<QLabel*>("message");
        ASSERT_TRUE(formula && message);
        EXPECT_EQ(message->text(), QString()) << "nothing to say before 答えを書込む";
        formula->setFocus();
        formula->selectAll();
        QTest::keyClicks(formula, QStringLiteral("6/0*3"));
        QTest::keyClick(formula, Qt::Key_Return);
        refused = {dialog->isVisible(), message->text(), view->editor()->GetText()};
        // The user corrects the formula: the reason goes with the first key.
        QTest::keyClick(formula, Qt::Key_Backspace);
        QTest::keyClick(formula, Qt::Key_Backspace);
        QTest::keyClick(formula, Qt::Key_Backspace);
        corrected.message = message->text();
        QTest::keyClicks(formula, QStringLiteral("2*3"));
        QTest::keyClick(formula, Qt::Key_Return);
        corrected.open = dialog->isVisible();
        corrected.cell = view->editor()->GetText();
    });
    command(app::ID_LINE_CALC);
    Settle([&] { return dialogs.done() && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(refused.open) << "refused: the dialog stays";
    EXPECT_EQ(refused.message, QString::fromUtf8(tools::CLineCalcDlg::kZeroDivisorText));
    EXPECT_EQ(refused.cell, cell) << "nothing written";
    EXPECT_EQ(corrected.message, QString());
    EXPECT_FALSE(corrected.open);
    EXPECT_EQ(corrected.cell.substr(0, 2), "9.") << corrected.cell;
    click(view, detail::kColName, 0);
    EXPECT_EQ(
        Database::open(m_work)->queryValue("SELECT Suryo1 FROM EstItem WHERE Name1 = '足場'")->toInt64(),
        9 * kYen);
}

// ツール > 見積書の設定 > 基本設定 > 項目名設定: 単価 and 備考 renamed, saved as the set SETX, OK, OK. The
// list open meanwhile reads the set's captions at once, a list opened afterwards too, and the file names
// the set; saved and opened again, the estimate's lists read them still. The columns without a caption
// of the set keep theirs.
TEST_F(ListEditsTest, TheListsShowTheCaptionsOfTheEstimatesCaptionSet)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* open = openList(id("仮設工事"));
    ASSERT_TRUE(open);
    const auto caption = [](CEstView* view, int columnId) {
        const int index = view->FindColumn(columnId);
        return index < 0 ? std::string("<no column>")
                         : view->scrollingHeader()->items()[static_cast<std::size_t>(index)].caption;
    };
    const std::string name = caption(open, detail::kColName);
    const std::string calcClass = caption(open, detail::kColCalcClass);
    ASSERT_NE(caption(open, detail::kColUnitPrice), "UPRICE");
    // The shown captions of a list, those the set changes and two it leaves.
    const auto shown = [&](CEstView* view) {
        return std::vector<std::string>{caption(view, detail::kColUnitPrice),
                                        caption(view, detail::kColRemarks), caption(view, detail::kColName),
                                        caption(view, detail::kColCalcClass)};
    };
    const std::vector<std::string> expected{"UPRICE", "NOTE", name, calcClass};

    const auto clickLater = [](QAbstractButton* button) {
        ASSERT_TRUE(button);
        QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
    };
    testsupport::ModalDialogs dialogs;
    dialogs.then<ledgers::CSysSetPropSheet>([&](ledgers::CSysSetPropSheet* sheet) {
        clickLater(sheet->basicPage()->captionSetButton()); // *項目名設定
    });
    dialogs.then<print::CFKoumokuEditDlg>([&](print::CFKoumokuEditDlg* editor) {
        const auto type = [&](int field, const char* text) {
            QLineEdit* edit = editor->captionField(field);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromUtf8(text));
        };
        type(5, "UPRICE"); // 単価
        type(7, "NOTE");   // 備考
        clickLater(dialogs::findControl<QPushButton>(editor, print::CFKoumokuEditDlg::IDC_SAVE));
    });
    dialogs.then<print::CKounokuSaveDlg>([&](print::CKounokuSaveDlg* save) {
        save->nameField()->setFocus();
        save->nameField()->selectAll();
        QTest::keyClicks(save->nameField(), QStringLiteral("SETX"));
        clickLater(dialogs::findControl<QPushButton>(save, 1));
    });
    dialogs.then<print::CFKoumokuEditDlg>(
        [&](print::CFKoumokuEditDlg* editor) { clickLater(dialogs::findControl<QPushButton>(editor, 1)); });
    dialogs.then<ledgers::CSysSetPropSheet>([&](ledgers::CSysSetPropSheet* sheet) {
        clickLater(sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    command(app::IDM_ESTTREESYSTEMSET);
    Settle([&] { return dialogs.done() && !QApplication::activeModalWidget(); });
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the settings' notices to the open lists
    EXPECT_EQ(Database::open(m_work)->queryValue("SELECT KoumokuSetName FROM EstData")->toText(), "SETX");
    EXPECT_EQ(shown(open), expected) << "the open list";
    CEstView* later = openList(id("解体工事"));
    ASSERT_TRUE(later);
    EXPECT_EQ(shown(later), expected) << "a list opened afterwards";

    // Saved, the program ended and started again on the file: its lists read the set's captions.
    command(app::ID_FILE_SAVE);
    EndTestApp(m_app.get());
    m_app.reset();
    m_tree = nullptr;
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* reopened = openList(id("仮設工事"));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(shown(reopened), expected) << "a list of the estimate opened again";
}

} // namespace
