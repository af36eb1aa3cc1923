// Where the keyboard is after the steps that take it away for a while: the start-up's boxes, a tool's
// dialogs and boxes, a find, the undo of a new lower level. The program's boxes are real windows here,
// as the user meets them, and the keys typed next go where the window system delivers them (to the
// window that has the keyboard, and there to its focused control): they must act where the user works,
// the tree's caret or the list's cursor moving.
#include "app/CommandIds.h"
#include "app/tests/ListAppFixture.h"
#include "app/tests/ShownBoxPrompter.h"
#include "data/FixedPrinterCatalog.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "detail/model/GridGeometry.h"
#include "ledgers/SysSetPropSheet.h"
#include "platform/registry/Profile.h"
#include "print/EstCsvDlg.h"
#include "print/EstPrintDlg.h"
#include "print/PrintChkDlg.h"
#include "print/PrintCommands.h"
#include "print/PrtPreview.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/Typing.h"
#include "testsupport/Waiting.h"
#include "tools/KakeCalcDlg.h"
#include "tree/EstTreeView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// 仮設工事's list: 足場, 養生, 単管; 内装工事's: 60 lines 内装01 to 内装60, but for the 10th and the 50th,
// both named 足場板.
QString lineName(long n)
{
    return QStringLiteral("内装%1").arg(n, 2, 10, QLatin1Char('0'));
}

std::string estimateText()
{
    std::string text = "W 仮設工事\n"
                       "  L 足場 q=1.25 p=22221 p2=20000\n"
                       "  L 養生 q=2.5 p=570663 p2=500000\n"
                       "  L 単管 q=5 p=200 p2=150\n"
                       "W 解体工事\n"
                       "  L 撤去 q=2 p=100 p2=50\n"
                       "W 内装工事\n";
    for (int n = 1; n <= 60; ++n)
        text += "  L " + (n == 10 || n == 50 ? std::string("足場板") : lineName(n).toStdString()) +
                " q=1 p=100\n";
    return text;
}
const std::string kEstimate = estimateText();

// Which window has the keyboard, and which control in it, for a failure message.
std::string keyboardSaid()
{
    const QWidget* active = QApplication::activeWindow();
    const QWidget* focus = QApplication::focusWidget();
    const auto name = [](const QWidget* w) {
        return w ? std::string(w->metaObject()->className()) + " \"" + w->objectName().toStdString() + "\""
                 : std::string("none");
    };
    return "active window " + name(active) + ", keyboard in " + name(focus);
}

class KeyboardPlaceTest : public ListAppTest
{
protected:
    KeyboardPlaceTest() : ListAppTest(kEstimate.c_str()), m_shown(m_prompter) { m_boxes = &m_shown; }
    // The program ends while the boxes it may show still have their prompter.
    ~KeyboardPlaceTest() override { endProgram(); }

    // A key typed as the window system delivers it: to the window that has the keyboard (once a window
    // has it again after a dialog went), there to its focused control.
    static void typed(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        testsupport::WaitUntil([] { return QGuiApplication::focusWindow() && QApplication::focusWidget(); });
        QWindow* window = QGuiApplication::focusWindow();
        ASSERT_TRUE(window && QApplication::focusWidget())
            << "no control has the keyboard: " << keyboardSaid();
        QTest::keyClick(window, key, modifiers);
        ASSERT_TRUE(testsupport::DeliverPostedEvents()); // what the key posted
    }

    // Down typed where the keyboard is moves the tree's caret one row down.
    void downMovesTheTreeCaret()
    {
        CEstTreeCtrl* ctrl = m_tree->treeCtrl();
        const QModelIndex before = ctrl->currentIndex();
        typed(Qt::Key_Down);
        EXPECT_TRUE(ctrl->currentIndex().isValid() && ctrl->currentIndex() != before)
            << "Down did not move the tree's caret: " << keyboardSaid();
    }
    // Down typed where the keyboard is moves the list's cursor down a row (the lower row of its line, or
    // the next line).
    void downMovesTheListCursor(CEstView* view)
    {
        const long before = view->cursor().line * 2 + view->cursor().sub;
        typed(Qt::Key_Down);
        EXPECT_EQ(view->cursor().line * 2 + view->cursor().sub, before + 1)
            << "Down did not move the list's cursor: " << keyboardSaid();
    }

    // The tree in the pane with its caret on the work type and the keyboard in it, as a click there gives.
    void treeWithKeyboard(const std::string& workType)
    {
        m_frame->treePane().router().execute(app::ID_PANE_SHOW_TREE);
        CEstTreeCtrl* ctrl = m_tree->treeCtrl();
        tree::EstTreeModel& model = m_tree->model();
        ctrl->expand(model.indexOf(model.topWorkType()));
        ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(id(workType))));
        testsupport::FocusField(ctrl);
    }
    // A list line's name cell clicked, the keyboard in its editor.
    static void cellWithKeyboard(CEstView* view, long line)
    {
        click(view, detail::kColName, line);
        testsupport::FocusField(view->editor());
    }

    // A start of the program with the test's estimate on its command line, its boxes answered as they
    // come and nothing else done: the window is left as the start-up leaves it.
    void startAlone()
    {
        app::CQvxm4WApp::Environment env = AppTestEnvironment(m_dir, m_shown, m_printers);
        env.paths.programFolder = testsupport::BuildProgramFolder();
        m_app = std::make_unique<app::CQvxm4WApp>(std::move(env));
        ASSERT_TRUE(m_app->InitInstance({m_file}));
        m_frame = m_app->GetMainFrame();
        ASSERT_TRUE(m_frame);
        m_tree = dynamic_cast<CEstTreeView*>(m_frame->activeTreeView());
        ASSERT_TRUE(m_tree);
    }
    void endProgram()
    {
        if (m_tree)
            m_tree->estDoc()->ClearFileModified();
        EndTestApp(m_app.get());
        m_app.reset();
        m_frame = nullptr;
    }

    ShownBoxPrompter m_shown;
    testsupport::ModalDialogs m_dialogs;
};

// Esc typed into a dialog where its keyboard is, as the user leaves it.
void escape(QDialog* dialog)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == dialog ? focus : static_cast<QWidget*>(dialog),
                    Qt::Key_Escape);
}

// After every tool, its dialogs and its boxes, the keyboard is back in the window the tool ran from:
// Down typed next moves the tree's caret or the list's cursor. Each tool is reached by its menu's
// letters; a run (単価掛率 with 掛率 5, 計算処理 and its question answered OK) and the boxes that end a
// tool (再計算's, 電卓's when no calculator starts) are as the user meets them.
TEST_F(KeyboardPlaceTest, AfterEveryToolTheKeyboardIsBackInTheWindowItRanFrom)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    // A calculator that cannot start: its box says so.
    m_app->profile().WriteProfileString("SYSTEMDATA", "CalcCommand", m_dir.file("no-calculator").string());

    const auto leave = [this] { m_dialogs.then<QDialog>([](QDialog* dialog) { escape(dialog); }); };
    const auto rateRun = [this] {
        m_dialogs.then<tools::CKakeCalcDlg>([this](tools::CKakeCalcDlg* dialog) {
            testsupport::TypeInto(dialog->findChild<QLineEdit*>("rate"), QStringLiteral("5"));
            m_prompter.answer(framework::IDOK); // "掛率計算を実行します。"
            QTest::mouseClick(dialog->findChild<QPushButton*>("run"), Qt::LeftButton);
        });
    };
    struct Tool
    {
        const char* name;
        bool inList; // run from 仮設工事's list in the pane, else from the tree
        Qt::Key menu;
        Qt::Key entry;
        std::function<void()> drive; // the dialogs' and boxes' answers
    };
    const std::vector<Tool> tools = {
        {"単価掛率, 計算処理", false, Qt::Key_C, Qt::Key_T, rateRun},
        {"利益率掛率", false, Qt::Key_C, Qt::Key_R, leave},
        {"丸め処理", false, Qt::Key_C, Qt::Key_M, leave},
        {"単価掛率ｼﾐｭﾚｰﾄ", false, Qt::Key_C, Qt::Key_U, leave},
        {"利益率掛率ｼﾐｭﾚｰﾄ", false, Qt::Key_C, Qt::Key_P, leave},
        {"再計算", false, Qt::Key_C, Qt::Key_C, [this] { m_prompter.answer(framework::IDOK); }},
        {"電卓", false, Qt::Key_C, Qt::Key_A, [this] { m_prompter.answer(framework::IDOK); }},
        {"見積書の設定", false, Qt::Key_O, Qt::Key_E, leave},
        {"行コピー項目の設定", false, Qt::Key_O, Qt::Key_C, leave},
        {"行貼り付け項目の設定", false, Qt::Key_O, Qt::Key_P, leave},
        {"単価掛率, 計算処理", true, Qt::Key_C, Qt::Key_T, rateRun},
        {"数量掛率", true, Qt::Key_C, Qt::Key_Q, leave},
        {"再計算", true, Qt::Key_C, Qt::Key_C, [this] { m_prompter.answer(framework::IDOK); }},
        {"計算式電卓", true, Qt::Key_C, Qt::Key_F, leave},
        {"検索", true, Qt::Key_E, Qt::Key_Q, leave},
        {"工種別設定", true, Qt::Key_O, Qt::Key_K, leave},
        {"行貼り付け項目の設定", true, Qt::Key_O, Qt::Key_P, leave},
    };
    CEstView* list = nullptr;
    for (const Tool& tool : tools) {
        SCOPED_TRACE(std::string(tool.name) + (tool.inList ? " from the list" : " from the tree"));
        if (tool.inList) {
            if (!list)
                list = openList(id("仮設工事"));
            ASSERT_TRUE(list);
            cellWithKeyboard(list, 0);
        } else {
            treeWithKeyboard("仮設工事");
        }
        tool.drive();
        testsupport::TypeMenuKeys(*QApplication::focusWidget(), tool.menu, {tool.entry});
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_dialogs.done() && !QApplication::activeModalWidget(); }));
        EXPECT_EQ(m_prompter.pendingAnswers(), 0u);
        if (tool.inList)
            downMovesTheListCursor(list);
        else
            downMovesTheTreeCaret();
    }
}

// After the File menu's outputs, their dialogs, file dialogs and boxes, the keyboard is back in the tree
// they ran from: Down typed next moves its caret. 印刷プレビュー with its preview closed by Esc, CSV形式で
// 保存 and PDF形式で保存 with their file named and their closing box, 名前を付けて保存, each by its letters.
TEST_F(KeyboardPlaceTest, AfterTheFileMenusOutputsTheKeyboardIsBackInTheTree)
{
    testsupport::UseNewFilesForm(m_file); // the form a new estimate prints on
    start();
    ASSERT_FALSE(HasFatalFailure());
    const auto output = [this](const char* name) {
        return [this, name] {
            m_dialogs.then<print::CEstCsvDlg>(
                [](print::CEstCsvDlg* dlg) { ClickLater(dlg, print::CEstCsvDlg::IDC_OK); });
            m_dialogs.then<QFileDialog>(
                [this, name](QFileDialog* dialog) { testsupport::TypeFileName(dialog, m_dir.file(name)); });
            m_prompter.answer(framework::IDOK); // "…形式保存は正常終了しました"
        };
    };
    struct Output
    {
        const char* name;
        Qt::Key entry; // in the File menu
        std::function<void()> drive;
    };
    const std::vector<Output> outputs = {
        {"印刷プレビュー", Qt::Key_V,
         [this] {
             m_dialogs.then<print::CEstPrintDlg>(
                 [](print::CEstPrintDlg* dlg) { ClickLater(dlg, print::CEstPrintDlg::IDC_PRINT); });
             // The stand-in printer's paper is not the form's: the preview asks first.
             m_dialogs.then<print::CPrintChkDlg>(
                 [](print::CPrintChkDlg* check) { ClickLater(check, print::CPrintChkDlg::IDC_OK); });
         }},
        {"CSV形式で保存", Qt::Key_T, output("本社.csv")},
        {"PDF形式で保存", Qt::Key_D, output("本社.pdf")},
        {"名前を付けて保存", Qt::Key_A,
         [this] {
             m_dialogs.then<QFileDialog>(
                 [this](QFileDialog* dialog) { testsupport::TypeFileName(dialog, m_dir.file("別名.QV1")); });
         }},
    };
    for (const Output& out : outputs) {
        SCOPED_TRACE(out.name);
        treeWithKeyboard("仮設工事");
        out.drive();
        testsupport::TypeMenuKeys(*QApplication::focusWidget(), Qt::Key_F, {out.entry});
        const auto preview = [this] { return m_tree->printCommands().preview(); };
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return m_dialogs.done() && (!QApplication::activeModalWidget() ||
                                        (preview() && QApplication::activeModalWidget() == preview()));
        }));
        if (out.entry == Qt::Key_V) {
            ASSERT_TRUE(preview());
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == preview(); }));
            typed(Qt::Key_Escape); // the preview closes
            ASSERT_TRUE(QTest::qWaitFor([&] { return !preview(); }));
        }
        EXPECT_EQ(m_prompter.pendingAnswers(), 0u);
        downMovesTheTreeCaret();
    }
}

// 検索 (Alt+F3), 次を検索 (F3) and 前を検索 (Shift+F3) typed in a list longer than its window shows: the
// line found is scrolled into view, wholly, with the cursor and its editor on it and the keyboard there
// (Up typed next moves the cursor up a row). A line cut at the bottom edge, a line far below, the next
// hit below and the one before it above.
TEST_F(KeyboardPlaceTest, FindShowsTheLineItFoundWithTheCursorOnIt)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* list = openList(id("内装工事"));
    ASSERT_TRUE(list);
    const detail::GridGeometry& grid = list->geometry();
    // The window's height leaves the last line it shows cut at the bottom edge.
    const auto cut = [&] { return (grid.gridHeight() - grid.rowHeight()) % grid.lineHeight(); };
    if (cut() == 0) {
        const int height = grid.gridHeight();
        m_frame->resize(m_frame->width(), m_frame->height() + grid.rowHeight());
        testsupport::WaitUntil([&] { return grid.gridHeight() != height; });
    }
    ASSERT_NE(cut(), 0);
    cellWithKeyboard(list, 0);
    ASSERT_EQ(grid.vPos(), 0);
    long first = 0;
    long edge = 0;
    grid.visibleLines(&first, &edge, true);
    const int column = list->FindColumn(detail::kColName);
    ASSERT_GT(grid.cellRect(column, edge, 1).bottom, grid.gridHeight()) << "line " << edge << " is not cut";
    ASSERT_LT(edge, 40);

    struct Step
    {
        const char* what;
        int command; // the Edit menu's entry the key runs
        Qt::KeyboardModifiers modifiers;
        QString text; // typed into 検索's dialog; empty: the search runs at once
        long line;    // the line found
    } steps[] = {{"検索, the line cut at the bottom edge", app::ID_FIND_STR, Qt::AltModifier,
                  lineName(edge + 1), edge},
                 {"検索, the last line", app::ID_FIND_STR, Qt::AltModifier, QStringLiteral("内装60"), 59},
                 {"検索 upward from there", app::ID_FIND_STR, Qt::AltModifier, QStringLiteral("足場板"), 49},
                 {"前を検索", app::ID_FIND_STR_PREV, Qt::ShiftModifier, {}, 9},
                 {"次を検索", app::ID_FIND_STR_NEXT, Qt::NoModifier, {}, 49}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.text.isEmpty())
            m_dialogs.then<QDialog>([&](QDialog* dialog) {
                testsupport::CommitInto(dialog->findChild<QLineEdit*>("text"), step.text);
                if (step.line < list->cursor().line)
                    QTest::mouseClick(dialog->findChild<QAbstractButton*>("up"), Qt::LeftButton);
                QTest::keyClick(dialog->findChild<QLineEdit*>("text"), Qt::Key_Return);
            });
        // Once the Edit menu offers the entry (its state follows the list a moment later).
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->actions().action(step.command)->isEnabled(); }));
        typed(Qt::Key_F3, step.modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_dialogs.done() && !QApplication::activeModalWidget(); }));
        testsupport::WaitUntil([&] { return list->cursor().line == step.line; });
        ASSERT_EQ(list->cursor().line, step.line);
        // Both rows of the line between the header row and the bottom edge (the narrow pane may cut the
        // name column at its right edge).
        EXPECT_TRUE(grid.cellRect(column, step.line, 0).top >= grid.rowHeight() &&
                    grid.cellRect(column, step.line, 1).bottom <= grid.gridHeight())
            << "the found line is not shown whole";
        EXPECT_TRUE(list->editor()->isVisible()) << "no editor on the found line";
        const long row = list->cursor().line * 2 + list->cursor().sub;
        typed(Qt::Key_Up);
        EXPECT_EQ(list->cursor().line * 2 + list->cursor().sub, row - 1)
            << "Up did not move the list's cursor: " << keyboardSaid();
        typed(Qt::Key_Down);
    }
}

// 下層明細 typed in a line's cell of a list in the pane (Ctrl+Enter), はい: the pane shows the new lower
// level's list with the keyboard. Ctrl+Z typed there takes the step back, the pane shows the tree again,
// and the tree has the keyboard: Down typed next moves its caret.
TEST_F(KeyboardPlaceTest, AfterTheUndoOfANewLowerLevelTheTreeHasTheKeyboard)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    CEstView* list = openList(id("仮設工事"));
    ASSERT_TRUE(list);
    cellWithKeyboard(list, 1);
    m_prompter.answer(framework::IDYES); // 養生の細目入力を新規作成します。
    typed(Qt::Key_Return, Qt::ControlModifier);
    testsupport::WaitUntil(
        [&] { return windowOf(id("養生")) && m_frame->treePane().detailView() == windowOf(id("養生")); });
    CEstView* lower = windowOf(id("養生"));
    ASSERT_TRUE(lower);
    ASSERT_EQ(m_frame->treePane().detailView(), lower);
    // The window system hands the keyboard back to the list once the question has gone, as a click
    // there would.
    testsupport::FocusField(lower->editor());

    // Once the Edit menu offers the step back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->actions().action(app::ID_LINE_UNDO)->isEnabled(); }));
    typed(Qt::Key_Z, Qt::ControlModifier);
    testsupport::WaitUntil([&] { return m_frame->treePane().mode() == app::CTreeViewPane::TreeShown; });
    ASSERT_EQ(m_frame->treePane().mode(), app::CTreeViewPane::TreeShown);
    EXPECT_EQ(namesOf(id("仮設工事")), "足場,養生,単管");
    downMovesTheTreeCaret();
}

// On a machine without a printer the start-up's note comes at every start; a new user's first start
// also asks for the settings (初期設定) and opens the system settings, left with Esc. Once the last of
// them has gone the tree has the keyboard: Down typed next moves its caret, with no click first. The
// user reads each box for a second, so that the start-up's own steps come while it is open.
TEST_F(KeyboardPlaceTest, AfterTheStartUpBoxesTheTreeHasTheKeyboard)
{
    m_printers.m_installed = false;
    m_shown.setReadingMs(1000);
    {
        SCOPED_TRACE("the first start");
        m_prompter.answer({framework::IDOK, framework::IDOK}); // the printer note, 初期設定
        startAlone();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return ledgers::FindOpenSheet(*m_frame) != nullptr; }));
        ledgers::CSysSetPropSheet* sheet = ledgers::FindOpenSheet(*m_frame);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == sheet; })) << keyboardSaid();
        typed(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ledgers::FindOpenSheet(*m_frame); }));
        downMovesTheTreeCaret();
        ASSERT_EQ(m_prompter.shown().size(), 2u);
        endProgram();
    }
    {
        SCOPED_TRACE("a later start");
        m_prompter.answer(framework::IDOK); // the printer note
        startAlone();
        ASSERT_FALSE(HasFatalFailure());
        downMovesTheTreeCaret();
        ASSERT_EQ(m_prompter.shown().size(), 3u);
    }
}

} // namespace
