// The master ledger pane "原本台帳" end to end through the program's own windows: Alt+G with no last
// master shows the empty pane, 原本選択 opens a master in it; a work type of the master shows its lines
// in the pane and the main window's find searches them; three lines dragged into the estimate's detail
// window change its lines and totals (the view, the tree, the stored work copy) in one undo step, and
// the master file stays as it was; the pane comes back with the same master and work type after an
// exit that keeps the window state, and a hidden pane leaves nothing to bring back. A master in the
// pane is not the estimate of this instance (an estimate opens beside it), and another master chosen
// closes the one shown with its lines.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/dialogs/AppEndDlg.h"
#include "app/tests/AppTestEnvironment.h"
#include "data/FixedPrinterCatalog.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "files/EstFileDlg.h"
#include "files/model/SessionState.h"
#include "framework/ChildFrame.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/SysSetPropSheet.h"
#include "master/MstViewPane.h"
#include "platform/db/Database.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TempDir.h"
#include "testsupport/Waiting.h"
#include "tools/ListFindDlg.h"
#include "tools/ToolCommands.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

namespace {

namespace fs = std::filesystem;

constexpr const char* kEstimate = R"(
W 仮設工事
  L 養生 q=3 p=500 p2=300
W 解体工事
  L 撤去 q=2 p=100 p2=50
)";

// A master has no quantities: its lines with a typed amount keep it when they are pasted.
constexpr const char* kMaster = R"(
W 躯体工事
  L 型枠 p=3000 p2=2500
  L 運搬費 a=20000 a2=15000
  L 鉄筋 p=1200 p2=1000
  L 養生材 a=8000 a2=6000
  L 雑材 a=3000 a2=2000
W 内装工事
  L 石膏ボード p=900 p2=700
)";

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MasterLedgerEndToEnd : public ::testing::Test
{
protected:
    MasterLedgerEndToEnd() : m_prompter([](const std::string& what) { ADD_FAILURE() << what; })
    {
        m_estimate = m_dir.file("本社 改修.QV1").string();
        m_est = testsupport::BuildEstimate(m_estimate, kEstimate);
        fs::create_directories(m_dir.file("原本"));
        m_master = m_dir.file("原本/標準 躯体.QM2").string();
        m_mst = testsupport::BuildEstimate(m_master, kMaster);
        m_masterBytes = bytesOf(m_master);
    }
    ~MasterLedgerEndToEnd() override { EndTestApp(m_app.get()); }

    // A start on the test's folders with the real exit dialog; the first one leaves the settings
    // sheet with Cancel and sets "StartPrevState" 0 (restore without asking) for the next.
    app::CMainFrame& start(std::vector<std::string> args = {})
    {
        app::CQvxm4WApp::Environment env = AppTestEnvironment(m_dir, m_prompter, m_printers);
        env.paths.programFolder = testsupport::BuildProgramFolder();
        env.confirmExit = {};
        env.startInstance = [this](const std::string& argument) {
            m_started.push_back(argument);
            return true;
        };
        m_app = std::make_unique<app::CQvxm4WApp>(std::move(env));
        if (m_first)
            m_prompter.answer(framework::IDOK);
        EXPECT_TRUE(m_app->InitInstance(args));
        app::CMainFrame* frame = m_app->GetMainFrame();
        EXPECT_TRUE(frame);
        EXPECT_TRUE(ShowFirstStartFrame(frame, 1600, 900));
        if (m_first) {
            m_app->settings().Modify(
                [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Option.StartPrevState = 0; });
            m_first = false;
        }
        EXPECT_TRUE(testsupport::DeliverPostedEvents()); // the notices the settings' change posted
        return *frame;
    }

    void exitThroughDialog(bool keep)
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<app::CAppEndDlg>([keep](app::CAppEndDlg* dlg) {
            if (keep != dlg->saveStateBox()->isChecked())
                QTest::keyClick(dlg->saveStateBox(), Qt::Key_Space);
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        EXPECT_TRUE(m_app->GetMainFrame()->close());
        QApplication::processEvents();
        m_app->ExitInstance();
        m_app.reset();
    }

    master::CMstViewPane& pane() const { return m_app->GetMainFrame()->masterLedgerPane(); }
    CEstTreeView* ledgerTree() const { return dynamic_cast<CEstTreeView*>(pane().treeView()); }
    CEstView* ledgerLines() const { return dynamic_cast<CEstView*>(pane().detailView()); }
    CEstTreeView* estimateTree() const
    {
        return dynamic_cast<CEstTreeView*>(m_app->GetMainFrame()->activeTreeView());
    }
    CEstView* estimateWindow(long listId) const
    {
        CEstTreeView* tree = estimateTree();
        const services::CWindowMap* entry =
            tree ? m_app->windowMap().FindWindowEntry(tree->estDoc()->workPath(),
                                                      services::WindowKey::Detail(listId))
                 : nullptr;
        return entry && entry->frame ? dynamic_cast<CEstView*>(entry->frame->view()) : nullptr;
    }
    QToolButton* paneButton(int id) const
    {
        QToolBar* bar =
            pane().linesToolBar()->isVisibleTo(&pane()) ? pane().linesToolBar() : pane().treeToolBar();
        return qobject_cast<QToolButton*>(bar->widgetForAction(pane().actions().action(id)));
    }

    // A point in the grid: the given column of a line's upper row.
    static QPoint at(CEstView* view, int columnId, long line)
    {
        const int column = view->FindColumn(columnId);
        view->EnsureCellVisible(column, line);
        const detail::GridRect band = view->geometry().lineRect(line);
        return {view->geometry().columnX(column) + 3, band.top + 3};
    }
    static QWidget* grid(CEstView* view) { return view->gridArea()->viewport(); }

    // A figure of the estimate's work copy: Kingaku1 of a line, in yen.
    std::int64_t stored(const std::string& workPath, long listId) const
    {
        return platform::db::Database::open(workPath)
                   ->queryValue("SELECT Kingaku1 FROM EstItem WHERE ListID = ?1",
                                {platform::db::Value(static_cast<std::int64_t>(listId))})
                   ->toInt64() /
               10000;
    }
    std::vector<std::string> names(const std::string& workPath, long upperId) const
    {
        auto db = platform::db::Database::open(workPath);
        auto statement = db->prepare("SELECT Name1 FROM EstItem WHERE UpperID = ?1 ORDER BY Order1");
        statement.bind(0, platform::db::Value(static_cast<std::int64_t>(upperId)));
        std::vector<std::string> out;
        while (statement.step())
            out.push_back(statement.isNull(0) ? std::string() : statement.columnText(0));
        return out;
    }

    // The action of a main-window menu entry, updated as when its menu opens.
    QAction* menuEntry(const QString& menuTitle, int id) const
    {
        app::CMainFrame* frame = m_app->GetMainFrame();
        for (QAction* top : frame->menuBar()->actions())
            if (top->text() == menuTitle && top->menu()) {
                QMetaObject::invokeMethod(top->menu(), "aboutToShow");
                return frame->actions().action(id);
            }
        ADD_FAILURE() << "no menu " << menuTitle.toStdString();
        return nullptr;
    }

    fs::path stateFile() const { return files::SessionFilePath(m_dir.file("data") / "TEMP" / "user"); }

    testsupport::TempDir m_dir;
    framework::ScriptedPrompter m_prompter;
    estdata::FixedPrinterCatalog m_printers;
    std::unique_ptr<app::CQvxm4WApp> m_app;
    bool m_first = true;
    std::vector<std::string> m_started; // the arguments of the instances started
    std::string m_estimate;
    std::string m_master;
    std::string m_masterBytes;
    testsupport::BuiltEstimate m_est;
    testsupport::BuiltEstimate m_mst;
};

TEST_F(MasterLedgerEndToEnd, AMasterIsChosenSearchedAndDraggedFromAndComesBackAfterARestart)
{
    app::CMainFrame& frame = start({m_estimate});
    CEstTreeView* tree = estimateTree();
    ASSERT_TRUE(tree);
    const std::string work = tree->estDoc()->workPath();
    // The user docks the ledger on the right, beside the estimate.
    frame.addDockWidget(Qt::RightDockWidgetArea, frame.masterPane());
    frame.resizeDocks({frame.masterPane(), &frame.treePane()}, {700, 700}, Qt::Horizontal);
    frame.masterPane()->hide();

    // (1) Alt+G with no last master: the pane comes up empty and takes the focus.
    QTest::keyClick(&frame, Qt::Key_G, Qt::AltModifier);
    Settle([&] { return frame.masterPane()->isVisible(); });
    ASSERT_TRUE(frame.masterPane()->isVisible());
    EXPECT_EQ(pane().mode(), master::CMstViewPane::NothingShown);
    EXPECT_TRUE(pane().emptyText()->isVisible());
    EXPECT_EQ(pane().emptyText()->text(), QStringLiteral("原本が選択されていません"));

    // 原本選択 in the pane's toolbar: the master dialog, the master chosen; its tree shows in the pane.
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<CEstFileDlg>([this](CEstFileDlg* dialog) {
            dialog->setDirectory(QString::fromStdString(fs::path(m_master).parent_path().string()));
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(edit);
            edit->setText(QString::fromStdString(fs::path(m_master).filename().string()));
            static_cast<QDialog*>(dialog)->accept();
        });
        QToolButton* choose = paneButton(app::ID_OPEN_MASTER);
        ASSERT_TRUE(choose);
        QTest::mouseClick(choose, Qt::LeftButton);
    }
    Settle([&] { return ledgerTree() != nullptr; });
    ASSERT_TRUE(ledgerTree());
    EXPECT_EQ(pane().mode(), master::CMstViewPane::TreeShown);
    EXPECT_TRUE(ledgerTree()->isVisible());
    EXPECT_EQ(ledgerTree()->estDoc()->shownPath(), m_master);
    EXPECT_EQ(pane().caption()->text(), QStringLiteral("[]:テスト見積")); // the master's code and name
    EXPECT_EQ(m_app->settings().Globals().EstMstDefName.str(), m_master);
    EXPECT_EQ(estimateTree(), tree); // the estimate this instance works on is still the estimate

    // (2) Enter on 躯体工事: its lines in the pane, then the main window's find on them.
    const long frame1 = m_mst.id("躯体工事");
    EnterOnWorkType(ledgerTree(), frame1);
    Settle([&] { return ledgerLines() != nullptr && pane().mode() == master::CMstViewPane::DetailShown; });
    CEstView* lines = ledgerLines();
    ASSERT_TRUE(lines);
    EXPECT_TRUE(lines->isVisible());
    EXPECT_FALSE(ledgerTree()->isVisible());
    EXPECT_EQ(lines->lineCount(), 5);
    lines->setFocus();
    Settle([&] { return lines->isAncestorOf(QApplication::focusWidget()) || lines->hasFocus(); });
    {
        // The find remembers its text for the program's life: an earlier test, or an earlier run of
        // this one, may have left one.
        tools::ToolCommands::FindState() = {};
        testsupport::ModalDialogs dialogs;
        dialogs.then<tools::CListFindDlg>([](tools::CListFindDlg* dialog) {
            dialog->findChild<QLineEdit*>("text")->insert(
                QStringLiteral("鉄筋")); // as an input method commits
            QTest::mouseClick(dialog->findChild<QPushButton*>("find"), Qt::LeftButton);
            if (dialog->isVisible())
                dialog->reject();
        });
        QAction* find = menuEntry(QStringLiteral("編集(&E)"), app::ID_FIND_STR);
        ASSERT_TRUE(find && find->isEnabled());
        find->trigger();
    }
    EXPECT_EQ(lines->cursor().line, 2);
    // Enter and Tab typed on the pane's toolbar act in the lines as typed there: each moves the cursor
    // one cell on along the line.
    const detail::CursorPosData before = lines->cursor();
    QTest::keyClick(pane().linesToolBar(), Qt::Key_Return);
    EXPECT_EQ(lines->cursor().line, before.line);
    EXPECT_EQ(lines->cursor().col, before.col + 1);
    QTest::keyClick(pane().linesToolBar(), Qt::Key_Tab);
    EXPECT_EQ(lines->cursor().col, before.col + 2);

    // (3) 運搬費, 鉄筋 and 養生材 selected and dragged onto 養生 in 仮設工事's window.
    const long temporary = m_est.id("仮設工事");
    EnterOnWorkType(tree, temporary);
    Settle([&] { return estimateWindow(temporary) != nullptr; });
    CEstView* target = estimateWindow(temporary);
    ASSERT_TRUE(target);
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the updates the opening posted (the cursor check)
    const std::int64_t topBefore = stored(work, m_est.topId);
    const std::int64_t typeBefore = stored(work, temporary);
    const std::vector<std::string> namesBefore = names(work, temporary);
    QTest::mouseClick(grid(lines), Qt::LeftButton, {}, at(lines, detail::kColClick, 1));
    QTest::mouseClick(grid(lines), Qt::LeftButton, Qt::ShiftModifier, at(lines, detail::kColClick, 3));
    ASSERT_EQ(lines->selectionMode(), 2);
    lines->setDragRunner([&](QMimeData* data, Qt::DropActions allowed) {
        EXPECT_EQ(allowed, Qt::DropActions(Qt::CopyAction)) << "a master is only copied";
        const QPoint p = at(target, detail::kColName, 0);
        detail::GridHost& host = *target;
        return host.DropLines(data, p, grid(target)->mapToGlobal(p), Qt::NoModifier);
    });
    EXPECT_EQ(lines->StartLineDrag(1), 1);
    const std::vector<std::string> dropped = {"運搬費", "鉄筋", "養生材", "養生"};
    Settle([&] { return names(work, temporary) == dropped && target->lineCount() == 4; });
    EXPECT_EQ(names(work, temporary), dropped);
    EXPECT_EQ(target->lineCount(), 4);
    EXPECT_EQ(stored(work, temporary), typeBefore + 28000);
    EXPECT_EQ(stored(work, m_est.topId), topBefore + 28000);
    const tree::TreeNode* node = tree->model().FindTreeMap(temporary);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->amount1.units() / 10000, typeBefore + 28000);
    EXPECT_ESTIMATE_CONSISTENT(work, settings::SysSetData{}.Est);
    EXPECT_EQ(bytesOf(m_master), m_masterBytes);

    // One undo, from the Edit menu with the estimate's window in use, restores them.
    target->setFocus();
    Settle([&] { return target->isAncestorOf(QApplication::focusWidget()) || target->hasFocus(); });
    QAction* undo = menuEntry(QStringLiteral("編集(&E)"), app::ID_LINE_UNDO);
    ASSERT_TRUE(undo && undo->isEnabled());
    undo->trigger();
    Settle([&] { return names(work, temporary) == namesBefore; });
    EXPECT_EQ(names(work, temporary), namesBefore);
    EXPECT_EQ(stored(work, temporary), typeBefore);
    EXPECT_EQ(stored(work, m_est.topId), topBefore);
    EXPECT_ESTIMATE_CONSISTENT(work, settings::SysSetData{}.Est);

    // (4) Exit keeping the window state: the ledger's work type is kept (row 3), and the next start
    // shows the same master and work type in the pane.
    // The estimate is saved first (a changed estimate asks its own question instead of the exit dialog).
    QAction* save = menuEntry(QStringLiteral("ファイル(&F)"), app::ID_FILE_SAVE);
    ASSERT_TRUE(save && save->isEnabled());
    save->trigger();
    pane().AttachView(lines); // the lines in front, as the user left them
    exitThroughDialog(true);
    EXPECT_EQ(bytesOf(m_master), m_masterBytes);
    bool ledgerRow = false;
    for (const files::SessionRow& row : files::ReadSessionRows(stateFile()))
        if (row.wndType == files::kSessionLedgerDetail) {
            ledgerRow = true;
            EXPECT_EQ(row.path, m_master);
            EXPECT_EQ(row.upperId, frame1);
        }
    EXPECT_TRUE(ledgerRow);

    app::CMainFrame& again = start();
    Settle([&] { return ledgerLines() != nullptr && pane().mode() == master::CMstViewPane::DetailShown; });
    ASSERT_TRUE(ledgerTree());
    EXPECT_EQ(ledgerTree()->estDoc()->shownPath(), m_master);
    ASSERT_TRUE(ledgerLines());
    EXPECT_EQ(pane().mode(), master::CMstViewPane::DetailShown);
    EXPECT_EQ(ledgerLines()->shownListId(), frame1);
    EXPECT_TRUE(again.masterPane()->isVisible());

    // Back to the tree by the pane's button: the master alone is kept (row 2) and comes back as a tree.
    QToolButton* toTree = paneButton(app::ID_PANE_SHOW_TREE);
    ASSERT_TRUE(toTree);
    QTest::mouseClick(toTree, Qt::LeftButton);
    EXPECT_EQ(pane().mode(), master::CMstViewPane::TreeShown);
    exitThroughDialog(true);
    bool masterRow = false;
    for (const files::SessionRow& row : files::ReadSessionRows(stateFile())) {
        EXPECT_NE(row.wndType, files::kSessionLedgerDetail);
        if (row.wndType == files::kSessionLedgerMaster) {
            masterRow = true;
            EXPECT_EQ(row.path, m_master);
        }
    }
    EXPECT_TRUE(masterRow);
    app::CMainFrame& treeAgain = start();
    Settle([&] { return ledgerTree() != nullptr; });
    ASSERT_TRUE(ledgerTree());
    EXPECT_EQ(pane().mode(), master::CMstViewPane::TreeShown);
    EXPECT_EQ(ledgerTree()->estDoc()->shownPath(), m_master);

    // Hidden at the next exit: no ledger row, and the start after it shows no master.
    treeAgain.masterPane()->hide();
    exitThroughDialog(true);
    for (const files::SessionRow& row : files::ReadSessionRows(stateFile()))
        EXPECT_NE(row.wndType, files::kSessionLedgerDetail) << row.path;
    for (const files::SessionRow& row : files::ReadSessionRows(stateFile()))
        EXPECT_NE(row.wndType, files::kSessionLedgerMaster) << row.path;
    start();
    EXPECT_FALSE(ledgerTree());
    EXPECT_EQ(bytesOf(m_master), m_masterBytes);
}

// A master shown in the pane is not the estimate this instance works on: an estimate opened next
// opens here, beside it, and not in another instance; Save has nothing to save before it.
TEST_F(MasterLedgerEndToEnd, AnEstimateOpensHereBesideTheLedgersMaster)
{
    app::CMainFrame& frame = start();
    EXPECT_TRUE(frame.OpenMasterInLedger(m_master));
    ASSERT_TRUE(ledgerTree());
    EXPECT_FALSE(frame.activeTreeView());
    QAction* save = menuEntry(QStringLiteral("ファイル(&F)"), app::ID_FILE_SAVE);
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(frame.OpenMasterInLedger(m_master)); // the pane keeps the master it shows

    frame.OpenDroppedFiles({m_estimate});
    Settle([&] { return estimateTree() != nullptr; });
    ASSERT_TRUE(estimateTree());
    EXPECT_EQ(estimateTree()->estDoc()->shownPath(), m_estimate);
    EXPECT_TRUE(m_started.empty());
    EXPECT_EQ(ledgerTree()->estDoc()->shownPath(), m_master);

    // Another master chosen in the pane: the one shown closes with its lines, the other takes its place.
    EnterOnWorkType(ledgerTree(), m_mst.id("内装工事"));
    Settle([&] { return ledgerLines() != nullptr; });
    ASSERT_TRUE(ledgerLines());
    const std::string firstWork = ledgerTree()->estDoc()->workPath();
    EXPECT_EQ(m_app->windowMap().WindowsOfFile(firstWork).size(), 2u); // its tree and its lines
    const std::string other = m_dir.file("原本/別.QM2").string();
    testsupport::BuildEstimate(other, kMaster);
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<CEstFileDlg>([&other](CEstFileDlg* dialog) {
            dialog->setDirectory(QString::fromStdString(fs::path(other).parent_path().string()));
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(edit);
            edit->setText(QString::fromStdString(fs::path(other).filename().string()));
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_TRUE(pane().router().execute(app::ID_OPEN_MASTER));
    }
    Settle([&] { return ledgerTree() != nullptr && ledgerTree()->estDoc()->shownPath() == other; });
    ASSERT_TRUE(ledgerTree());
    EXPECT_EQ(ledgerTree()->estDoc()->shownPath(), other);
    EXPECT_EQ(pane().mode(), master::CMstViewPane::TreeShown);
    EXPECT_FALSE(ledgerLines());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_app->windowMap().WindowsOfFile(firstWork).empty());
    EXPECT_EQ(bytesOf(m_master), m_masterBytes);
}

// The pane's caption names the master ("[<code>]:<name>") over its tree and over its top list, and the
// work type over a list below it.
TEST_F(MasterLedgerEndToEnd, TheCaptionNamesTheMasterOverItsTopList)
{
    platform::db::Database::open(m_master)->execute("UPDATE EstData SET Code = 'M-01'");
    app::CMainFrame& frame = start();
    EXPECT_TRUE(frame.OpenMasterInLedger(m_master));
    ASSERT_TRUE(ledgerTree());
    EXPECT_EQ(pane().caption()->text(), QStringLiteral("[M-01]:テスト見積"));

    const long frame1 = m_mst.id("躯体工事");
    EnterOnWorkType(ledgerTree(), frame1);
    Settle([&] { return ledgerLines() != nullptr && ledgerLines()->shownListId() == frame1; });
    ASSERT_TRUE(ledgerLines());
    EXPECT_TRUE(pane().caption()->text().startsWith(QStringLiteral(" 躯体工事")))
        << pane().caption()->text().toStdString();

    // 上の階層 from the pane's toolbar: the master's top list.
    EXPECT_TRUE(pane().router().execute(app::IDM_UPPERWINDOW));
    Settle([&] { return ledgerLines() && ledgerLines()->shownListId() == m_mst.topId; });
    ASSERT_EQ(ledgerLines()->shownListId(), m_mst.topId);
    EXPECT_EQ(pane().caption()->text(), QStringLiteral("[M-01]:テスト見積"));
}

} // namespace
