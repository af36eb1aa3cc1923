// A master opened for editing, end to end through the program's own windows: ファイル > 開く (原本)
// gives it a tree window of its own in the MDI area while the 工種階層 pane stays empty; a work type
// opened from that tree shows its lines in a detail window of its own, whose split box splits the list;
// the main window's commands on the file reach the master's tree; ファイル > 閉じる closes the master
// with every window of it.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/tests/AppTestEnvironment.h"
#include "data/FixedPrinterCatalog.h"
#include "detail/EstFrame.h"
#include "detail/EstSplitPane.h"
#include "detail/EstView.h"
#include "framework/CommandActions.h"
#include "framework/core/ScriptedPrompter.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TempDir.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeFrame.h"
#include "tree/EstTreeView.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class MasterWindowTest : public ::testing::Test
{
protected:
    MasterWindowTest() : m_prompter([](const std::string& what) { ADD_FAILURE() << what; }) {}
    ~MasterWindowTest() override { EndTestApp(m_app.get()); }

    void start()
    {
        m_app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(m_dir, m_prompter, m_printers));
        m_prompter.answer(framework::IDOK); // the first start's request to check the settings
        ASSERT_TRUE(m_app->InitInstance({}));
        m_frame = m_app->GetMainFrame();
        ASSERT_TRUE(ShowFirstStartFrame(m_frame, 1100, 760));
    }

    void run(int id)
    {
        QAction* action = m_frame->actions().action(id);
        ASSERT_TRUE(action) << id;
        m_frame->actions().updateAll();
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        ASSERT_TRUE(testsupport::DeliverPostedEvents()); // what the command posted
    }

    // ファイル > 開く: the kind 原本 (the second entry), then the file named in the file dialog.
    void openThroughFileOpen(const fs::path& file)
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QDialog>([](QDialog* kind) {
            auto* list = kind->findChild<QListWidget*>();
            ASSERT_TRUE(list);
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        });
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, file); });
        run(app::ID_FILE_OPEN);
        Settle([&] { return dialogs.done(); });
    }

    // The visible MDI children of the main window of the given frame class.
    template <class Frame> std::vector<Frame*> windows() const
    {
        std::vector<Frame*> found;
        for (QMdiSubWindow* sub : m_frame->workspace().area()->subWindowList())
            if (auto* frame = dynamic_cast<Frame*>(sub); frame && frame->isVisible())
                found.push_back(frame);
        return found;
    }

    testsupport::TempDir m_dir;
    framework::ScriptedPrompter m_prompter;
    estdata::FixedPrinterCatalog m_printers;
    std::unique_ptr<app::CQvxm4WApp> m_app;
    app::CMainFrame* m_frame = nullptr;
};

TEST_F(MasterWindowTest, AMasterOpenedWithFileOpenHasATreeWindowOfItsOwnWhoseListsSplit)
{
    const fs::path file = m_dir.file("基本.QM2");
    std::string lines = "W 仮設工事\n";
    for (int i = 1; i <= 40; ++i)
        lines += "  L 行" + std::to_string(i) + " q=1 p=" + std::to_string(100 + i) + "\n";
    testsupport::BuildEstimate(file, lines);
    start();
    ASSERT_FALSE(HasFatalFailure());

    openThroughFileOpen(file);
    Settle([&] { return !windows<CEstTreeFrame>().empty(); });
    // The tree of the master is in a window of its own; the pane shows no file.
    const std::vector<CEstTreeFrame*> trees = windows<CEstTreeFrame>();
    ASSERT_EQ(trees.size(), 1u);
    auto* tree = dynamic_cast<CEstTreeView*>(trees.front()->view());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->parentWidget(), trees.front()) << "the view stays in its window";
    EXPECT_FALSE(m_frame->treePane().treeView());
    EXPECT_EQ(m_frame->treePane().mode(), app::CTreeViewPane::NothingShown);
    EXPECT_EQ(tree->estDoc()->fileKind(), framework::FileKind::Master);
    EXPECT_TRUE(tree->estDoc()->openContext().forEdit);
    EXPECT_EQ(m_frame->activeTreeView(), tree) << "the main window's file commands reach it";

    // Enter on 仮設工事 opens its lines in a detail window of its own.
    tree::EstTreeModel& model = tree->model();
    const tree::TreeNode* top = model.topWorkType();
    ASSERT_TRUE(top && !top->children.empty());
    CEstTreeCtrl* ctrl = tree->treeCtrl();
    ctrl->setFocus();
    ctrl->expand(model.indexOf(top));
    ctrl->setCurrentIndex(model.indexOf(top->children.front().get()));
    QTest::keyClick(ctrl, Qt::Key_Return);
    Settle([&] { return !windows<CEstFrame>().empty(); });
    const std::vector<CEstFrame*> details = windows<CEstFrame>();
    ASSERT_EQ(details.size(), 1u);
    auto* view = dynamic_cast<CEstView*>(details.front()->view());
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->isInPane());
    EXPECT_FALSE(m_frame->treePane().detailView());
    Settle([&] { return view->lineCount() == 40; });
    ASSERT_EQ(view->lineCount(), 40);

    // The split box above the grid, dragged down, splits the list.
    details.front()->resize(800, 560);
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the window's layout has taken the new size
    ASSERT_TRUE(view->splitPane()->isVisible());
    ASSERT_FALSE(view->isSplit());
    QSplitterHandle* box = view->splitter()->handle(1);
    ASSERT_TRUE(box);
    const QPoint from = box->rect().center();
    QTest::mousePress(box, Qt::LeftButton, {}, from);
    QTest::mouseMove(box, from + QPoint(0, 200));
    QTest::mouseRelease(box, Qt::LeftButton, {}, from + QPoint(0, 200));
    Settle([&] { return view->isSplit(); });
    EXPECT_TRUE(view->isSplit());
    EXPECT_GT(view->splitPane()->height(), 150);

    // ファイル > 閉じる closes the master with its windows.
    const QPointer<CEstTreeView> watched(tree);
    run(app::ID_FILE_CLOSE);
    Settle([&] { return !watched && windows<CEstFrame>().empty(); });
    EXPECT_FALSE(watched);
    EXPECT_TRUE(windows<CEstFrame>().empty());
    EXPECT_TRUE(windows<CEstTreeFrame>().empty());
    EXPECT_FALSE(m_frame->activeTreeView());
}

} // namespace
