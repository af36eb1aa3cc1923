// The estimate window end to end: the program opens an estimate made by the test kit through its own
// open path, the tree in the pane shows the totals, a key expands the top work type into the file,
// and a line stored through the engine and the edit runner changes the tree's amounts by the change
// notice alone.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/tests/AppTestEnvironment.h"
#include "cover/HyosiSelectDlg.h"
#include "data/EditRunner.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/FixedPrinterCatalog.h"
#include "detail/EstFrame.h"
#include "detail/EstTotalsBar.h"
#include "detail/EstView.h"
#include "files/model/FileOpener.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/db/Database.h"
#include "settings/SystemSettings.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Mouse.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/TempDir.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "widgets/DialogControls.h"
#include "widgets/HyosiNewNameDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(TreeWindowEndToEnd, TheOpenedEstimateShowsItsTotalsAndFollowsAStoredLine)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("本社 改修.QV1").string();
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(file, R"(
W 仮設工事
  W 足場
    L 枠組 q=10 p=1200 p2=1000
  L 養生 q=1 p=500 p2=300
W 解体工事
  L 撤去 q=2 p=100 p2=50
)");

    app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
    auto app = std::make_unique<app::CQvxm4WApp>(std::move(env));
    prompter.answer(framework::IDOK); // the first start's request to check the settings
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    frame->resize(900, 600);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));

    auto* view = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(view);
    tree::EstTreeModel& model = view->model();
    const tree::TreeNode* top = model.topWorkType();
    ASSERT_TRUE(top);
    const tree::TreeNode* scaffold = model.FindTreeMap(built.id("足場"));
    ASSERT_TRUE(scaffold);
    const auto shown = [&](const tree::TreeNode* node, int column) {
        return model.indexOf(node, column).data().toString().toStdString();
    };
    EXPECT_EQ(shown(top, 1), "¥12,700");
    EXPECT_EQ(shown(top, 2), "¥10,400");
    EXPECT_EQ(shown(scaffold, 1), "¥12,000");
    const std::string work = view->estDoc()->workPath();

    // The keyboard expands the top work type; the file keeps the state, unmodified.
    CEstTreeCtrl* ctrl = view->treeCtrl();
    ctrl->setFocus();
    ctrl->setCurrentIndex(model.indexOf(top));
    QTest::keyClick(ctrl, Qt::Key_Right);
    EXPECT_TRUE(ctrl->isExpanded(model.indexOf(top)));
    EXPECT_EQ(platform::db::Database::open(work)
                  ->queryValue("SELECT Flags & 1 FROM TreeData WHERE KosyuID = ?1", {built.topId})
                  ->toInt64(),
              1);
    EXPECT_FALSE(view->estDoc()->IsFileModified());

    // One line changes through the engine of the file and the edit runner.
    CEstItemSet set(*app);
    set.SetDefaultDBName(work);
    set.m_strSort = "[UpperID],[Order1],[Order2]";
    set.Open();
    ASSERT_TRUE(set.FindFirst("[ListID]=" + std::to_string(built.id("枠組"))));
    CEstItemData line;
    line.LoadFromSet(&set);
    line.m_Suryo1 = platform::Currency::fromWhole(20);
    estdata::EditRunner runner(*view->engine(), set);
    const auto result = runner.run({}, [&](AmountDelta*) {
        AmountDelta delta;
        view->engine()->StoreRow(&set, &line, &delta, CEstLineEngine::Propagate::ToTop);
    });
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(shown(scaffold, 1), "¥12,000"); // nothing is shown inside the command
    testsupport::WaitUntil([&] {
        return shown(scaffold, 1) == "¥24,000" &&
               shown(model.FindTreeMap(built.id("仮設工事")), 1) == "¥24,500" && shown(top, 1) == "¥24,700";
    });
    // The same nodes (no rebuild) show the new figures.
    EXPECT_EQ(model.FindTreeMap(built.id("足場")), scaffold);
    EXPECT_EQ(shown(scaffold, 1), "¥24,000");
    EXPECT_EQ(shown(model.FindTreeMap(built.id("仮設工事")), 1), "¥24,500");
    EXPECT_EQ(shown(top, 1), "¥24,700");
    EXPECT_EQ(shown(top, 2), "¥20,400"); // the cost side takes the quantity too
    set.Close();

    prompter.answer(framework::IDNO); // the changed estimate's question
    EXPECT_TRUE(frame->close());
    QApplication::processEvents();
    app->ExitInstance();
}

} // namespace

namespace {

// Starts the program on dir's fresh folders with its font at fontHeight, shows its main window and
// opens file into the main window's pane: the tree view, or null (the test has failed) where it did not
// open.
CEstTreeView* OpenAtFontHeight(std::unique_ptr<app::CQvxm4WApp>& app, const testsupport::TempDir& dir,
                               framework::ScriptedPrompter& prompter, estdata::FixedPrinterCatalog& printers,
                               const std::string& file, int fontHeight)
{
    app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(dir, prompter, printers));
    prompter.answer(framework::IDOK); // the first start's request to check the settings
    EXPECT_TRUE(app->InitInstance({}));
    app->settings().Modify(
        [&](settings::SysSetData& s, settings::ProgramWideSettings&) { s.AppFont.height = fontHeight; });
    app->OnSettingsChanged();
    app::CMainFrame* frame = app->GetMainFrame();
    if (!frame)
        return nullptr;
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
    EXPECT_EQ(app->openRoad().Open(file, files::FileOpener::UserOpen()), files::OpenOutcome::Opened);
    testsupport::WaitUntil([&] { return frame->activeTreeView() != nullptr; });
    return dynamic_cast<CEstTreeView*>(frame->activeTreeView());
}

// The tree in the main window's pane, at the pane's width as the program first lays it out, shows both
// amount headers whole, also in a larger font than the program's own: the names give way for them.
TEST(TreeWindowEndToEnd, BothAmountHeadersReadWholeInThePaneAtItsFirstWidth)
{
    for (const int fontHeight : {-13, -18}) {
        SCOPED_TRACE(fontHeight);
        testsupport::TempDir dir;
        framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
        estdata::FixedPrinterCatalog printers;
        const std::string file = dir.file("本社 改修.QV1").string();
        testsupport::BuildEstimate(file, "W 仮設工事\n  L 枠組 q=10 p=1200 p2=1000\n");
        std::unique_ptr<app::CQvxm4WApp> app;
        CEstTreeView* view = OpenAtFontHeight(app, dir, prompter, printers, file, fontHeight);
        ASSERT_TRUE(view);
        const QHeaderView* header = view->treeCtrl()->header();
        const int viewport = view->treeCtrl()->viewport()->width();
        int used = 0;
        for (const int column : {tree::EstTreeModel::EstimateColumn, tree::EstTreeModel::CostColumn}) {
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
                << header->model()->headerData(column, Qt::Horizontal).toString().toStdString();
            used += header->sectionSize(column);
        }
        EXPECT_LE(header->sectionSize(tree::EstTreeModel::NameColumn) + used, viewport) << "all in view";
        EXPECT_GT(header->sectionSize(tree::EstTreeModel::NameColumn), 0);
        EndTestApp(app.get());
    }
}

// A large estimate's amounts, every one of them, read whole in the tree of the main window's pane at
// the pane's first width, also in a larger font than the program's own: the pane opens wide enough
// for them beside the start of a name, and the names give way to them first.
TEST(TreeWindowEndToEnd, EveryAmountReadsWholeInThePaneAtItsFirstWidth)
{
    for (const int fontHeight : {-13, -18}) {
        SCOPED_TRACE(fontHeight);
        testsupport::TempDir dir;
        framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
        estdata::FixedPrinterCatalog printers;
        const std::string file = dir.file("本社 新築.QV1").string();
        testsupport::BuildEstimate(file, R"(
W 仮設工事
  W 足場
    L 枠組 q=1000 p=12000 p2=9800
  L 養生 q=100 p=16510 p2=15200
W 躯体工事
  L 鉄骨 q=1 p=15300000 p2=14100000
)");
        std::unique_ptr<app::CQvxm4WApp> app;
        CEstTreeView* view = OpenAtFontHeight(app, dir, prompter, printers, file, fontHeight);
        ASSERT_TRUE(view);
        tree::EstTreeModel& model = view->model();
        EXPECT_EQ(model.indexOf(model.topWorkType(), tree::EstTreeModel::EstimateColumn).data().toString(),
                  QStringLiteral("¥28,951,000"));

        // Every work type in view: "*" on the top work type opens its whole branch.
        CEstTreeCtrl* ctrl = view->treeCtrl();
        ctrl->setFocus();
        ctrl->setCurrentIndex(model.indexOf(model.topWorkType()));
        QTest::keyClick(ctrl, Qt::Key_Asterisk);
        ASSERT_TRUE(ctrl->isExpanded(model.indexOf(model.topWorkType()->children.front().get())));

        // What each amount column needs for its widest text in view, against what it has.
        const QHeaderView* header = ctrl->header();
        const auto needs = [&](int column) {
            return static_cast<QAbstractItemView*>(ctrl)->sizeHintForColumn(column);
        };
        const auto whole = [&] {
            int used = header->sectionSize(tree::EstTreeModel::NameColumn);
            bool fits = used > 0;
            for (const int column : {tree::EstTreeModel::EstimateColumn, tree::EstTreeModel::CostColumn}) {
                fits = fits && header->sectionSize(column) >= needs(column);
                used += header->sectionSize(column);
            }
            return fits && used <= ctrl->viewport()->width();
        };
        testsupport::WaitUntil(whole);
        for (const int column : {tree::EstTreeModel::EstimateColumn, tree::EstTreeModel::CostColumn})
            EXPECT_GE(header->sectionSize(column), needs(column))
                << header->model()->headerData(column, Qt::Horizontal).toString().toStdString() << " of "
                << ctrl->viewport()->width() << " px";
        EXPECT_GT(header->sectionSize(tree::EstTreeModel::NameColumn), 0);
        EXPECT_LE(header->sectionSize(tree::EstTreeModel::NameColumn) +
                      header->sectionSize(tree::EstTreeModel::EstimateColumn) +
                      header->sectionSize(tree::EstTreeModel::CostColumn),
                  ctrl->viewport()->width())
            << "all in view";
        EndTestApp(app.get());
    }
}

// A list opened in the main window's pane (Enter on its work type in the tree), at the pane's width as
// the program first lays it out and in a larger font than the program's own: every caption and figure
// of its totals bar reads whole inside the pane (見積金額, 原価金額, 見積小計 with theirs, ｶｰｿﾙ位置/行数),
// each figure as wide as its text and none over a caption.
TEST(TreeWindowEndToEnd, AListInThePaneShowsItsTotalsWholeAtThePanesFirstWidth)
{
    for (const int fontHeight : {-13, -18}) {
        SCOPED_TRACE(fontHeight);
        testsupport::TempDir dir;
        framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
        estdata::FixedPrinterCatalog printers;
        const std::string file = dir.file("本社 新築.QV1").string();
        testsupport::BuildEstimate(file, R"(
W 仮設工事
  L 枠組 q=1000 p=12000 p2=9800
  L 養生 q=100 p=16510 p2=15200
W 躯体工事
  L 鉄骨 q=1 p=15300000 p2=14100000
)");
        std::unique_ptr<app::CQvxm4WApp> app;
        CEstTreeView* tree = OpenAtFontHeight(app, dir, prompter, printers, file, fontHeight);
        ASSERT_TRUE(tree);
        tree::EstTreeModel& model = tree->model();
        tree->treeCtrl()->setFocus();
        tree->treeCtrl()->setCurrentIndex(model.indexOf(model.topWorkType()->children.front().get()));
        QTest::keyClick(tree->treeCtrl(), Qt::Key_Return);
        app::CTreeViewPane& pane = app->GetMainFrame()->treePane();
        CEstView* view = nullptr;
        testsupport::WaitUntil([&] {
            view = dynamic_cast<CEstView*>(pane.detailView());
            return view && view->isVisible();
        });
        ASSERT_TRUE(view && view->isVisible()) << "仮設工事's list in the pane";
        EstTotalsBar* bar = view->frame()->totalsBar();
        testsupport::WaitUntil([&] { return bar->text(EstTotalsBar::EstimateSubtotal) == "13,651,000"; });
        EXPECT_EQ(bar->text(EstTotalsBar::EstimateAmount), "28,951,000");
        EXPECT_EQ(bar->text(EstTotalsBar::EstimateSubtotal), "13,651,000");
        ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the layout the texts posted

        std::vector<const QLabel*> captions;
        std::vector<const QLabel*> figures;
        for (const QLabel* label : bar->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(bar))
                continue;
            (label->frameShape() == QFrame::NoFrame ? captions : figures).push_back(label);
            EXPECT_EQ(label->visibleRegion(), QRegion(label->rect()))
                << label->text().toStdString() << " cut in a pane " << pane.width() << " px wide";
        }
        ASSERT_EQ(captions.size(), 7u);
        ASSERT_EQ(figures.size(), 7u);
        const auto inBar = [bar](const QWidget* w) { return QRect(w->mapTo(bar, QPoint(0, 0)), w->size()); };
        for (const QLabel* figure : figures) {
            EXPECT_GE(figure->contentsRect().width(), figure->fontMetrics().horizontalAdvance(figure->text()))
                << figure->text().toStdString();
            for (const QLabel* caption : captions)
                EXPECT_FALSE(inBar(caption).intersects(inBar(figure)))
                    << caption->text().toStdString() << " over " << figure->text().toStdString();
        }
        EndTestApp(app.get());
    }
}

// In the main window's pane the tree keeps the width the pane gives its amounts: 表示比率変更 of the
// tree's menu (right click on 仮設工事) is there, greyed.
TEST(TreeWindowEndToEnd, TheDisplayRatioIsGreyedInThePane)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("本社 改修.QV1").string();
    const testsupport::BuiltEstimate built =
        testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=10 p=1200\n");
    auto app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(dir, prompter, printers));
    prompter.answer(framework::IDOK); // the first start's request to check the settings
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(ShowFirstStartFrame(frame, 900, 600));
    auto* view = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(view);
    ASSERT_EQ(frame->treePane().treeView(), view);
    CEstTreeCtrl* ctrl = view->treeCtrl();
    tree::EstTreeModel& model = view->model();
    ctrl->expand(model.indexOf(model.topWorkType()));
    const QModelIndex temporary = model.indexOf(model.FindTreeMap(built.id("仮設工事")));
    ASSERT_TRUE(testsupport::DeliverPostedEvents());

    std::optional<bool> enabled;
    testsupport::WithNextPopup([&](QMenu& menu) {
        for (const QAction* action : menu.actions())
            if (action->text() == QStringLiteral("表示比率変更(&R)"))
                enabled = action->isEnabled();
    });
    testsupport::RightClick(ctrl->viewport(), ctrl->visualRect(temporary).center());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !QApplication::activePopupWidget(); }));
    ASSERT_TRUE(enabled.has_value()) << "no 表示比率変更 in the menu";
    EXPECT_FALSE(*enabled);
    EXPECT_FALSE(ctrl->inDividerKeyDrag());
    EndTestApp(app.get());
}

// A prompter of the test that also runs a look at the windows as each box is asked, as the user sees
// them while the box waits for an answer.
class LookingPrompter : public framework::ScriptedPrompter
{
public:
    using ScriptedPrompter::ScriptedPrompter;
    std::function<void()> look;
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        if (look)
            look();
        return ScriptedPrompter::MessageBox(text, caption, flags);
    }
};

// While the save question of ファイル > 閉じる (Alt+F, C) or ファイル > 終了 (Alt+F, X) waits for an
// answer, the main window's pane shows the estimate as before: its tree, with the pane's bar at the top.
// After キャンセル everything is as before; after はい or いいえ the estimate closes.
TEST(TreeWindowEndToEnd, ThePaneShowsTheEstimateWhileTheSaveQuestionWaits)
{
    testsupport::TempDir dir;
    LookingPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("本社 改修.QV1").string();
    testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=10 p=1200\n");
    auto app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(dir, prompter, printers));
    prompter.answer(framework::IDOK); // the first start's request to check the settings
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(ShowFirstStartFrame(frame, 900, 600));
    app::CTreeViewPane& pane = frame->treePane();
    ASSERT_TRUE(pane.treeView());
    ASSERT_TRUE(testsupport::DeliverPostedEvents());
    const int barTop = pane.toolBar()->geometry().top();

    // What differs in the pane from the estimate shown whole: empty when it is so.
    const auto paneFaults = [&] {
        std::string faults;
        framework::View* tree = pane.treeView();
        if (!tree || pane.mode() != app::CTreeViewPane::TreeShown)
            return std::string("no tree in the pane");
        if (!pane.isAncestorOf(tree) || !tree->isVisible())
            faults += "the tree is not shown in the pane; ";
        if (pane.placeholder()->isVisible())
            faults += "the pane says no estimate is open; ";
        if (pane.toolBar()->geometry().top() != barTop)
            faults += "the bar stands at " + std::to_string(pane.toolBar()->geometry().top()) + " px, not " +
                      std::to_string(barTop) + "; ";
        return faults;
    };
    const std::string question = "\"テスト見積\" は変更されています。保存して終了しますか?";
    struct Step
    {
        Qt::Key letter; // C 閉じる, X 終了
        int answer;
    };
    for (const Step& step : {Step{Qt::Key_C, framework::IDCANCEL}, Step{Qt::Key_X, framework::IDCANCEL},
                             Step{Qt::Key_C, framework::IDNO}}) {
        SCOPED_TRACE(std::string(step.letter == Qt::Key_C ? "閉じる" : "終了") +
                     (step.answer == framework::IDCANCEL ? " キャンセル" : " いいえ"));
        framework::View* tree = pane.treeView();
        ASSERT_TRUE(tree);
        tree->GetDocument()->SetModifiedFlag(true);
        std::optional<std::string> whileAsked;
        prompter.look = [&] {
            ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the layouts as the box's own loop runs them
            whileAsked = paneFaults();
        };
        prompter.answer(step.answer);
        const std::size_t asked = prompter.shown().size();
        // The keys go to the main window itself, not to the menu that had them last.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame; }));
        testsupport::TypeMenuKeys(*frame, Qt::Key_F, {step.letter});
        prompter.look = {};
        ASSERT_EQ(prompter.shown().size(), asked + 1);
        EXPECT_EQ(prompter.shown().back().text, question);
        ASSERT_TRUE(whileAsked.has_value());
        EXPECT_EQ(*whileAsked, "") << "while the question waited";
        if (step.answer == framework::IDCANCEL) {
            ASSERT_TRUE(testsupport::DeliverPostedEvents());
            EXPECT_EQ(pane.treeView(), tree);
            EXPECT_EQ(paneFaults(), "") << "after キャンセル";
            EXPECT_FALSE(frame->IsClosing());
        } else {
            EXPECT_TRUE(testsupport::WaitUntil([&] { return !pane.treeView(); }));
            EXPECT_EQ(pane.mode(), app::CTreeViewPane::NothingShown);
            EXPECT_FALSE(pane.placeholder()->isHidden());
        }
    }
    EndTestApp(app.get());
}

// 再計算 from the main window's menu puts a stale amount of the file right and says it is done.
TEST(TreeWindowEndToEnd, RecalculationPutsAStaleAmountRightAndSaysSo)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("本社 改修.QV1").string();
    testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=10 p=1200\n");
    // A unit price changed behind the program's back: the amounts no longer agree with it.
    platform::db::Database::open(file)->execute("UPDATE EstItem SET Tanka1 = ?1 WHERE Name1 = '足場'",
                                                {platform::db::Value(1300LL * 10000)});
    auto app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(dir, prompter, printers));
    prompter.answer(framework::IDOK); // the first start's request to check the settings
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    frame->show();
    auto* view = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(view);
    const std::string work = view->estDoc()->workPath();

    prompter.answer(framework::IDOK);
    ASSERT_TRUE(app->router().execute(app::ID_TREERECALC));
    EXPECT_EQ(prompter.shown().back().text, "再計算が終了しました。");
    EXPECT_FALSE(app->progress().window());
    EXPECT_EQ(platform::db::Database::open(work)
                  ->queryValue("SELECT Kingaku1 FROM EstItem WHERE Name1 = '足場'")
                  ->toInt64(),
              13000LL * 10000);
    prompter.answer(framework::IDNO); // closed without saving
    EndTestApp(app.get());
}

} // namespace

namespace {

// A new cover through the program's own windows: a double-click on "[表紙]" in the pane's tree, the
// master chosen in the cover master dialog and the name typed into the name dialog; the work copy
// holds the cover with the master's items and its window opens.
TEST(TreeWindowEndToEnd, ANewCoverIsMadeThroughTheMasterDialogAndOpens)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("本社 改修.QV1").string();
    testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=10 p=1200\n");
    auto app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(dir, prompter, printers));
    prompter.answer(framework::IDOK); // the first start's request to check the settings
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    frame->resize(900, 600);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
    auto* view = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(view);
    const std::string work = view->estDoc()->workPath();

    testsupport::ModalDialogs dialogs;
    dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* d) {
        QTreeWidgetItem* master = nullptr;
        for (int i = 0; i < d->list()->topLevelItemCount(); ++i)
            if (d->list()->topLevelItem(i)->text(0) == QStringLiteral("見積書表紙"))
                master = d->list()->topLevelItem(i);
        ASSERT_TRUE(master);
        QTest::mouseClick(d->list()->viewport(), Qt::LeftButton, {},
                          d->list()->visualItemRect(master).center());
        QMetaObject::invokeMethod(dialogs::findControl<QPushButton>(d, 1), "click", Qt::QueuedConnection);
    });
    dialogs.then<CHyosiNewNameDlg>([](CHyosiNewNameDlg* d) {
        d->nameField()->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("本社用"));
        QApplication::sendEvent(d->nameField(), &commit);
        QMetaObject::invokeMethod(d->okButton(), "click", Qt::QueuedConnection);
    });
    CEstTreeCtrl* ctrl = view->treeCtrl();
    const QModelIndex covers = view->model().indexOf(view->model().FindSpecialRoot(1));
    ctrl->scrollTo(covers);
    testsupport::DoubleClick(ctrl->viewport(), ctrl->visualRect(covers).center());
    testsupport::WaitUntil([&] { return app->windowMap().coverWindow(work, "本社用") != nullptr; });
    EXPECT_TRUE(dialogs.done());
    EXPECT_NE(app->windowMap().coverWindow(work, "本社用"), nullptr);

    auto db = platform::db::Database::open(work);
    EXPECT_EQ(db->queryValue("SELECT MstPath || ':' || Type || ':' || FormFlag FROM HyosiTable WHERE "
                             "HyosiName = '本社用'")
                  ->toText(),
              "見積書表紙:0:192");
    EXPECT_GT(db->queryValue("SELECT count(*) FROM HyosiData d JOIN HyosiTable t ON t.TableID = d.TableID "
                             "WHERE t.HyosiName = '本社用'")
                  ->toInt64(),
              0);
    ASSERT_NE(view->model().FindTreeMap(0, "本社用"), nullptr);
    prompter.answer(framework::IDNO); // closed without saving
    EndTestApp(app.get());
}

} // namespace
