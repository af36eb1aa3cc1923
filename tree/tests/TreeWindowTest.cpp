// The estimate window made by a template on window services with fakes: the tree it shows, the
// expand state, opening the detail window of a work type through the request queue, a detail
// document that fails, the close question and the file's other windows.
#include "data/CopyBuffer.h"
#include "data/CopyReference.h"
#include "data/EditRunner.h"
#include "data/EstItemSet.h"
#include "data/EstUndoBuf.h"
#include "data/ModifiedFlags.h"
#include "detail/DetailTemplates.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/DetailCommandRules.h"
#include "detail/model/EstColumnData.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "platform/db/Database.h"
#include "settings/ColorTable.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/Mouse.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TestServices.h"
#include "testsupport/Typing.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeFrame.h"
#include "tree/EstTreeView.h"
#include "tree/NewKoushuNameDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr const char* kEstimate = R"(
W 仮設工事
  W 足場
    L 枠組 q=10 p=1200 p2=1000
  L 養生 q=1 p=500 p2=300
W 解体工事 m=6
  L 撤去 q=2 p=100 p2=50
)";

// A detail document that cannot open (its file is gone, say).
struct FailingDoc : framework::Document
{
    bool OnNewDocument() override { return false; }
};

class TreeWindowTest : public ::testing::Test
{
protected:
    TreeWindowTest()
        : m_tree(std::make_unique<framework::DocTemplate>("EstTree", treeParts(), m_services.prompter))
    {
        testsupport::BuildEstimate(m_user, kEstimate);
        testsupport::BuildEstimate(m_work, kEstimate);
        m_services.paths.programFolder = testsupport::BuildProgramFolder();
        framework::DocTemplate::Parts detail = detail::DetailTemplateParts(m_services.services(), false);
        detail.document = [this, real = detail.document]() -> std::unique_ptr<framework::Document> {
            if (m_failDetail)
                return std::make_unique<FailingDoc>();
            return real();
        };
        m_services.templates.add(
            std::make_unique<framework::DocTemplate>("EstDetail", std::move(detail), m_services.prompter));
    }
    ~TreeWindowTest() override
    {
        m_services.templates.CloseAllDocuments();
        m_tree->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    framework::DocTemplate::Parts treeParts()
    {
        framework::DocTemplate::Parts p;
        p.document = [this] { return std::make_unique<CEstTreeDoc>(m_services.services()); };
        p.view = [this]() -> framework::View* { return new CEstTreeView(m_services.services()); };
        p.frame = [this]() -> framework::ChildFrame* { return new CEstTreeFrame(&m_services.records); };
        return p;
    }

    CEstTreeView* open()
    {
        framework::OpenContext context;
        context.shownPath = m_user;
        auto* doc = dynamic_cast<CEstTreeDoc*>(m_tree->OpenDocumentFile(m_work, context, true));
        if (!doc || doc->views().empty())
            return nullptr;
        auto* view = dynamic_cast<CEstTreeView*>(doc->views().front());
        if (view)
            view->GetParentFrame()->resize(600, 400);
        return view;
    }

    // Lets the tree's timers and posted messages run until done() holds (at most 5 s on a busy machine).
    static void settle(const std::function<bool()>& done) { testsupport::WaitUntil(done); }

    static QString text(CEstTreeView* view, const tree::TreeNode* node, int column)
    {
        return view->model().indexOf(node, column).data().toString();
    }

    void doubleClick(CEstTreeView* view, const tree::TreeNode* node)
    {
        CEstTreeCtrl* ctrl = view->treeCtrl();
        const QModelIndex index = view->model().indexOf(node);
        ctrl->scrollTo(index);
        const QRect rect = ctrl->visualRect(index);
        ASSERT_TRUE(rect.isValid());
        testsupport::DoubleClick(ctrl->viewport(), rect.center());
    }

    testsupport::TestServices m_services;
    const std::string m_user = m_services.folder.file("見積 A.QV1").string();
    const std::string m_work = m_services.folder.file("5f_1_0_見積 A.QV1").string();
    std::unique_ptr<framework::DocTemplate> m_tree;
    bool m_failDetail = false;
    estdata::CopyBuffer m_copyBuffer{m_services.records, m_services.folder.file("work")};
};

TEST_F(TreeWindowTest, TheTreeShowsTheTotalsAndExpandingDoesNotMarkTheFileModified)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    tree::EstTreeModel& model = view->model();
    const tree::TreeNode* top = model.topWorkType();
    ASSERT_TRUE(top);
    // 仮設工事 = 12,000 + 500; 解体工事 is a discount of 200; the top adds both.
    EXPECT_EQ(text(view, top, 0), "[] テスト見積");
    EXPECT_EQ(text(view, top, 1), "¥12,300");
    EXPECT_EQ(text(view, top, 2), "¥10,200");
    const tree::TreeNode* demolition = model.FindTreeMap(top->children[1]->id);
    EXPECT_EQ(text(view, demolition, 1), "¥-200");
    EXPECT_EQ(view->GetDocument()->GetTitle(), " []:テスト見積");
    EXPECT_TRUE(m_services.windowMap.FindWindowEntry(m_work, services::WindowKey::Tree()));

    CEstTreeDoc* doc = view->estDoc();
    EXPECT_FALSE(doc->IsFileModified());
    view->treeCtrl()->expand(model.indexOf(top));
    view->treeCtrl()->expand(model.indexOf(top->children[0].get()));
    EXPECT_FALSE(doc->IsFileModified());
    auto db = platform::db::Database::open(m_work);
    EXPECT_EQ(db->queryValue("SELECT Flags & 1 FROM TreeData WHERE KosyuID = ?1", {top->children[0]->id})
                  ->toInt64(),
              1);
    // Closing asks nothing: only the expand state changed.
    EXPECT_TRUE(view->GetParentFrame()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_services.prompter.shown().empty());
}

// The tree is painted in the screen colours of its kind as it opens, and again when the colours change
// (the colour settings tell every tree window with update hint 9).
TEST_F(TreeWindowTest, TheTreeTakesTheScreenColoursOfItsKind)
{
    const char* groups[] = {"見積階層ｳｲﾝﾄﾞｳ", "原本階層ｳｲﾝﾄﾞｳ", "原本台帳工種階層ｳｲﾝﾄﾞｳ"};
    // Each group colours of its own, as a user picks them (no default marker).
    for (int i = 0; i < 3; ++i) {
        m_services.colors.SetColor(groups[i], "ﾊﾞｯｸ", settings::ColorTable::Rgb(200, 100 + i, 10));
        m_services.colors.SetColor(groups[i], "文字", settings::ColorTable::Rgb(1, 2 + i, 3));
        m_services.colors.SetColor(groups[i], "ﾊﾞｯｸ(選択時)", settings::ColorTable::Rgb(20, 30 + i, 40));
        m_services.colors.SetColor(groups[i], "文字(選択時)", settings::ColorTable::Rgb(250, 240 + i, 230));
    }
    struct Case
    {
        const char* what;
        const char* file;
        bool inPane;
        bool forEdit;
        int group;
    };
    const Case cases[] = {
        {"an estimate in its own window", "見積.QV1", false, true, 0},
        {"an estimate in the tree pane", "見積.QV1", true, true, 0},
        {"a master in its own window", "原本.QM2", false, true, 1},
        {"a master for reference in the master-ledger pane", "原本.QM2", true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = m_services.folder.file(c.file).string();
        testsupport::BuildEstimate(path, kEstimate);
        framework::OpenContext context;
        context.shownPath = path;
        context.direct = true;
        context.inPane = c.inPane;
        context.forEdit = c.forEdit;
        context.normal = c.forEdit;
        context.kind = c.group == 0 ? framework::FileKind::Estimate : framework::FileKind::Master;
        auto* doc = dynamic_cast<CEstTreeDoc*>(m_tree->OpenDocumentFile(path, context, true));
        ASSERT_TRUE(doc);
        auto* view = dynamic_cast<CEstTreeView*>(doc->views().front());
        ASSERT_TRUE(view);
        const QPalette palette = view->treeCtrl()->palette();
        EXPECT_EQ(palette.color(QPalette::Base), QColor(200, 100 + c.group, 10));
        EXPECT_EQ(palette.color(QPalette::Text), QColor(1, 2 + c.group, 3));
        EXPECT_EQ(palette.color(QPalette::Highlight), QColor(20, 30 + c.group, 40));
        EXPECT_EQ(palette.color(QPalette::HighlightedText), QColor(250, 240 + c.group, 230));

        // A colour changed in the settings reaches the open tree.
        m_services.colors.SetColor(groups[c.group], "ﾊﾞｯｸ", settings::ColorTable::Rgb(0, 64, 0));
        doc->UpdateAllViews(nullptr, 9, nullptr);
        EXPECT_EQ(view->treeCtrl()->palette().color(QPalette::Base), QColor(0, 64, 0));
        EXPECT_EQ(view->treeCtrl()->viewport()->grab().toImage().pixelColor(
                      2, view->treeCtrl()->viewport()->height() - 2),
                  QColor(0, 64, 0));
        m_services.colors.SetColor(groups[c.group], "ﾊﾞｯｸ",
                                   settings::ColorTable::Rgb(200, 100 + c.group, 10));
        doc->ClearFileModified();
        m_tree->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TreeWindowTest, TheToolBarMenuShowsAndHidesTheToolBarOfEveryEstimateWindow)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    m_services.settings.Modify(
        [](settings::SysSetData&, settings::ProgramWideSettings& g) { g.CWindToolBar |= 0x1; });
    view->applyToolBarSetting();
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        ASSERT_EQ(!view->toolBar()->isHidden(), shown);
        std::unique_ptr<QMenu> menu(view->BuildToolBarMenu(nullptr));
        ASSERT_EQ(menu->actions().size(), 2); // with the window's help
        QAction* toggle = menu->actions().front();
        EXPECT_EQ(toggle->text(), "ツールバー(&T)");
        EXPECT_EQ(toggle->isChecked(), shown);
        toggle->trigger();
        // The choice is the program's: the bar follows it and the setting keeps it for the next start.
        EXPECT_EQ(!view->toolBar()->isHidden(), !shown);
        EXPECT_EQ((m_services.settings.Globals().CWindToolBar & 0x1) != 0, !shown);
    }
}

// A right-click on the toolbar opens the window's menu, whose help shows the window's topic next to
// the point of the click.
TEST_F(TreeWindowTest, TheToolBarMenuOffersTheWindowsHelp)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    m_services.settings.Modify(
        [](settings::SysSetData&, settings::ProgramWideSettings& g) { g.CWindToolBar |= 0x1; });
    view->applyToolBarSetting();
    QToolBar* bar = view->toolBar();
    ASSERT_FALSE(bar->isHidden());
    QStringList entries;
    QTimer::singleShot(0, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            entries << a->text();
        ASSERT_EQ(menu->actions().size(), 2);
        QAction* help = menu->actions().back();
        ASSERT_TRUE(help->isEnabled());
        menu->setActiveAction(help);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at(bar->width() - 4, bar->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &click); // the menu runs and closes within this call
    EXPECT_EQ(entries, (QStringList{QStringLiteral("ツールバー(&T)"), QStringLiteral("ヘルプ(&H)")}));
    const std::vector<testsupport::FakeFileServices::HelpRequest>& asked = m_services.files.helpRequests;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].topic, 603);
    EXPECT_EQ(QPoint(asked[0].x, asked[0].y), bar->mapToGlobal(at));
    EXPECT_FALSE(bar->isHidden()); // the help changed nothing
}

// The window's bar shows its buttons as the tree's update handlers have them where the caret is: as the
// caret moves from the top work type down into the branch and out to the summary, 下の階層, 上の階層,
// 細目表示 and 工種の削除 follow it at once (a bar that kept what it showed when it appeared offered greyed
// buttons for commands the tree runs there).
TEST_F(TreeWindowTest, TheToolBarsButtonsFollowTheCaret)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    m_services.settings.Modify(
        [](settings::SysSetData&, settings::ProgramWideSettings& g) { g.CWindToolBar |= 0x1; });
    view->applyToolBarSetting();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->toolBar()->isVisible(); }));
    const auto runs = [&](int id) {
        framework::CommandUi ui(id);
        return view->onUpdateCommand(ui) && ui.enabled() ? *ui.enabled() : view->hasCommandHandler(id);
    };
    CEstTreeCtrl* ctrl = view->treeCtrl();
    ctrl->expandAll();
    ctrl->setFocus();
    QTest::keyClick(ctrl, Qt::Key_Home);
    std::set<std::pair<int, bool>> seen;
    for (int step = 0; step < 6; ++step) {
        const std::string at = ctrl->caretNode() ? ctrl->caretNode()->text : "no caret";
        for (QAction* button : view->toolBar()->actions()) {
            const int id = button->data().toInt();
            if (button->isSeparator() || id == 33212)
                continue; // 新規作成 opens its menu
            EXPECT_EQ(button->isEnabled(), runs(id)) << button->text().toStdString() << " at " << at;
            seen.emplace(id, button->isEnabled());
        }
        QTest::keyClick(ctrl, Qt::Key_Down);
    }
    // The walk met both states of the level buttons.
    for (const int id : {153, 156})
        EXPECT_TRUE(seen.count({id, true}) && seen.count({id, false})) << id;
}

TEST_F(TreeWindowTest, AFileWhoseCompanySettingIsGoneIsSwitchedToTheStandardOneAndTold)
{
    platform::db::Database::open(m_work)->execute("UPDATE EstData SET Set_CorpName = '消えた社名'");
    m_services.prompter.answer(framework::IDOK);
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    // The reading progress came and went; the warning waits for the event loop.
    const std::vector<std::pair<bool, std::string>> progress{{true, "見積書を読込中です。"}, {false, ""}};
    EXPECT_EQ(m_services.files.statusProgress, progress);
    EXPECT_TRUE(m_services.prompter.shown().empty());
    settle([&] { return !m_services.prompter.shown().empty(); });
    ASSERT_EQ(m_services.prompter.shown().size(), 1u);
    EXPECT_EQ(m_services.prompter.shown()[0].text,
              "社名設定[消えた社名]が見つかりませんでした。[標準社名(削除不可)] に設定を変更しました。");
    EXPECT_EQ(m_services.prompter.shown()[0].caption, "テスト見積");
    EXPECT_EQ(view->estDoc()->settings().CorpName, "標準社名(削除不可)");
    EXPECT_EQ(platform::db::Database::open(m_work)->queryValue("SELECT Set_CorpName FROM EstData")->toText(),
              "標準社名(削除不可)");
}

TEST_F(TreeWindowTest, ADoubleClickOpensTheWorkTypesLinesOnceAndASecondOneActivatesThem)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    const tree::TreeNode* scaffold = view->model().topWorkType()->children[0].get();
    doubleClick(view, scaffold);
    // Nothing opens inside the click: the request waits for the tree's timer.
    EXPECT_FALSE(m_services.windowMap.FindWindowEntry(m_work, services::WindowKey::Detail(scaffold->id)));
    EXPECT_FALSE(m_services.detailRequests.empty());
    settle([&] { return m_services.detailRequests.empty(); });
    EXPECT_TRUE(m_services.detailRequests.empty());
    const services::CWindowMap* entry =
        m_services.windowMap.FindWindowEntry(m_work, services::WindowKey::Detail(scaffold->id));
    ASSERT_TRUE(entry);
    auto* lines = dynamic_cast<CEstView*>(entry->frame->view());
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->shownListId(), scaffold->id);
    EXPECT_EQ(lines->lineCount(), 2); // 足場 and 養生

    // The window is open: the second double-click queues nothing and brings it forward.
    doubleClick(view, scaffold);
    EXPECT_TRUE(m_services.detailRequests.empty());
    // The tree's request timer (10 ms) gets the moment to run: it must open no second window.
    QTest::qWait(60);
    EXPECT_EQ(m_services.templates.find("EstDetail")->documents().size(), 1u);
}

// The first fault: a detail document that fails to open must not leave its request behind, or every
// later open (and the restore) waits on it for ever.
TEST_F(TreeWindowTest, AFailedDetailOpenLeavesNoRequestAndTheNextOpenWorks)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    const tree::TreeNode* scaffold = view->model().topWorkType()->children[0].get();
    m_failDetail = true;
    EXPECT_TRUE(view->OpenDetailWindow(scaffold->id, framework::WindowOpen::NewWindow));
    settle([&] { return m_services.detailRequests.empty(); });
    EXPECT_TRUE(m_services.detailRequests.empty());
    EXPECT_FALSE(m_services.windowMap.FindWindowEntry(m_work, services::WindowKey::Detail(scaffold->id)));

    m_failDetail = false;
    EXPECT_TRUE(view->OpenDetailWindow(scaffold->id, framework::WindowOpen::NewWindow));
    settle([&] {
        return m_services.windowMap.FindWindowEntry(m_work, services::WindowKey::Detail(scaffold->id)) !=
               nullptr;
    });
    EXPECT_TRUE(m_services.windowMap.FindWindowEntry(m_work, services::WindowKey::Detail(scaffold->id)));
    EXPECT_FALSE(view->OpenDetailWindow(4242, framework::WindowOpen::NewWindow)); // no such node: nothing
}

TEST_F(TreeWindowTest, ClosingAModifiedEstimateAsksAndClosesItsOtherWindows)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    // The node goes with the tree when the window closes: its id is kept.
    const auto scaffold = services::WindowKey::Detail(view->model().topWorkType()->children[0]->id);
    view->OpenDetailWindow(scaffold.nodeId, framework::WindowOpen::NewWindow);
    settle([&] { return m_services.windowMap.FindWindowEntry(m_work, scaffold) != nullptr; });
    ASSERT_TRUE(m_services.windowMap.FindWindowEntry(m_work, scaffold));
    m_services.modifiedFlags.raise(m_work);

    m_services.prompter.answer(framework::IDCANCEL);
    EXPECT_FALSE(view->GetParentFrame()->close());
    EXPECT_EQ(m_services.prompter.shown().back().text,
              "\"テスト見積\" は変更されています。保存して終了しますか?");
    EXPECT_TRUE(m_services.windowMap.FindWindowEntry(m_work, scaffold));

    m_services.prompter.answer(framework::IDNO);
    EXPECT_TRUE(view->GetParentFrame()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_services.windowMap.FindWindowEntry(m_work, scaffold));
    EXPECT_FALSE(m_services.windowMap.FindWindowEntry(m_work, services::WindowKey::Tree()));
    EXPECT_FALSE(m_services.modifiedFlags.isModified(m_work));
}

// 表示比率変更 of the tree's menu (R) starts the keyboard's divider; the menu opens with a right click and,
// by keys alone, with Shift+F10 on the item the caret is on.
TEST_F(TreeWindowTest, TheKeyboardDividerMovesByTenAndEscapePutsItBack)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    view->GetParentFrame()->show();
    CEstTreeCtrl* ctrl = view->treeCtrl();
    tree::EstTreeModel& model = view->model();
    const QPoint top = ctrl->visualRect(model.indexOf(model.topWorkType())).center();
    const auto fromTheMenu = [&](const std::function<void()>& open) {
        testsupport::TypeInMenus(open, {Qt::Key_R});
        ctrl->setFocus();
    };
    const int before = ctrl->header()->sectionSize(0);
    fromTheMenu([&] { testsupport::RightClick(ctrl->viewport(), top); });
    ASSERT_TRUE(ctrl->inDividerKeyDrag());
    QTest::keyClick(ctrl, Qt::Key_Left);
    QTest::keyClick(ctrl, Qt::Key_Left);
    EXPECT_EQ(ctrl->header()->sectionSize(0), before - 20);
    QTest::keyClick(ctrl, Qt::Key_Escape);
    EXPECT_FALSE(ctrl->inDividerKeyDrag());
    EXPECT_EQ(ctrl->header()->sectionSize(0), before);
    EXPECT_FALSE(view->estDoc()->IsFileModified());

    ctrl->setCurrentIndex(model.indexOf(model.topWorkType()));
    fromTheMenu([&] { QTest::keyClick(ctrl, Qt::Key_F10, Qt::ShiftModifier); });
    ASSERT_TRUE(ctrl->inDividerKeyDrag());
    QTest::keyClick(ctrl, Qt::Key_Right);
    QTest::keyClick(ctrl, Qt::Key_Return);
    EXPECT_EQ(ctrl->header()->sectionSize(0), before + 10);
    EXPECT_NEAR(view->estDoc()->treeWidthPercent(), 100.0 * (before + 10) / ctrl->viewport()->width(), 0.01);
    EXPECT_TRUE(view->estDoc()->IsFileModified()); // the share is saved with the window
}

// 表示比率変更 in a tree window of its own: Esc after moving the divider puts all three columns back as
// they were, not only the names; Enter after the divider was moved over the amounts leaves every amount
// whole (the names give way), and stores the divider as it is shown.
TEST_F(TreeWindowTest, TheKeyboardDividerPutsBothAmountColumnsBackAndNeverLeavesAnAmountCut)
{
    // Amounts of different widths on the two sides: each column needs its own width.
    for (const std::string& file : {m_user, m_work})
        testsupport::BuildEstimate(file, "W 躯体工事\n  L 鉄骨 q=1 p=15300000 p2=300\n");
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    view->GetParentFrame()->show();
    CEstTreeCtrl* ctrl = view->treeCtrl();
    tree::EstTreeModel& model = view->model();
    QHeaderView* header = ctrl->header();
    const auto columns = [&] {
        return std::vector<int>{header->sectionSize(0), header->sectionSize(1), header->sectionSize(2)};
    };
    const auto byKeys = [&](const std::vector<Qt::Key>& keys) {
        const QPoint top = ctrl->visualRect(model.indexOf(model.topWorkType())).center();
        testsupport::TypeInMenus([&] { testsupport::RightClick(ctrl->viewport(), top); }, {Qt::Key_R});
        ctrl->setFocus();
        EXPECT_TRUE(ctrl->inDividerKeyDrag());
        for (const Qt::Key key : keys)
            QTest::keyClick(ctrl, key);
        EXPECT_FALSE(ctrl->inDividerKeyDrag());
    };
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the layout the amounts in view asked for
    ASSERT_NE(ctrl->amountColumnWidth(tree::EstTreeModel::EstimateColumn),
              ctrl->amountColumnWidth(tree::EstTreeModel::CostColumn));
    const std::vector<int> before = columns();

    byKeys({Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Escape});
    EXPECT_EQ(columns(), before);
    EXPECT_FALSE(view->estDoc()->IsFileModified());

    // Right until the names would take every pixel, then Enter.
    std::vector<Qt::Key> keys(ctrl->viewport()->width() / 10 + 1, Qt::Key_Right);
    keys.push_back(Qt::Key_Return);
    byKeys(keys);
    for (const int column : {tree::EstTreeModel::EstimateColumn, tree::EstTreeModel::CostColumn})
        EXPECT_GE(header->sectionSize(column), ctrl->amountColumnWidth(column)) << "column " << column;
    EXPECT_LE(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
              ctrl->viewport()->width());
    EXPECT_GT(header->sectionSize(0), before[0]);
    EXPECT_NEAR(view->estDoc()->treeWidthPercent(),
                100.0 * header->sectionSize(0) / ctrl->viewport()->width(), 0.01);
    EXPECT_TRUE(view->estDoc()->IsFileModified());
    // Laid out again (the figures changed, say): the columns stay as they are.
    const std::vector<int> stored = columns();
    view->RecalcLayout();
    EXPECT_EQ(columns(), stored);
}

TEST_F(TreeWindowTest, MarksFollowCtrlAndAPlainClickClearsThem)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    CEstTreeCtrl* ctrl = view->treeCtrl();
    tree::EstTreeModel& model = view->model();
    const tree::TreeNode* top = model.topWorkType();
    ctrl->expand(model.indexOf(top));
    const tree::TreeNode* a = top->children[0].get();
    const tree::TreeNode* b = top->children[1].get();
    const auto click = [&](const tree::TreeNode* node, Qt::KeyboardModifiers mods) {
        QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, mods,
                          ctrl->visualRect(model.indexOf(node)).center());
    };
    click(a, Qt::ControlModifier);
    click(b, Qt::ControlModifier);
    EXPECT_TRUE(a->marked);
    EXPECT_TRUE(b->marked);
    EXPECT_EQ(model.CountAllMarked(), 3);                 // 仮設工事 with 足場, and 解体工事
    click(model.FindSpecialRoot(2), Qt::ControlModifier); // "概要" takes no mark
    EXPECT_FALSE(model.FindSpecialRoot(2)->marked);
    click(a, Qt::NoModifier);
    EXPECT_EQ(model.CountAllMarked(), 0);
}

TEST_F(TreeWindowTest, TheNameDialogPresetsItsTextRefusesTwoEmptyRowsAndCountsBytes)
{
    {
        CNewKoushuName_Dlg dialog(m_services.prompter, true);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.upperName(), " 工事");
        EXPECT_EQ(dialog.lowerName(), "");
    }
    {
        CNewKoushuName_Dlg dialog(m_services.prompter, false);
        dialog.show();
        dialog.upperEdit()->clear();
        m_services.prompter.answer(framework::IDOK);
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()); // the warning, and the dialog stays
        EXPECT_EQ(m_services.prompter.shown().back().text, "工種名を入力してください");
        EXPECT_EQ(m_services.prompter.shown().back().caption, "工種新規作成");

        // Twelve full-width characters fit; a thirteenth is not taken, and half-width ones count one byte.
        for (const QChar ch : QStringLiteral("一二三四五六七八九十壱弐参")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(dialog.lowerEdit(), &press);
        }
        EXPECT_EQ(dialog.lowerEdit()->text(), QStringLiteral("一二三四五六七八九十壱弐"));
        dialog.upperEdit()->setText(QStringLiteral("ab一二三四五六七八九十壱弐"));
        EXPECT_EQ(dialog.upperEdit()->text(), QStringLiteral("ab一二三四五六七八九十壱"));
    }
}

TEST_F(TreeWindowTest, AFileAskingForARecalculationIsRecalculatedOnceWhenFirstShown)
{
    platform::db::Database::open(m_work)->execute("UPDATE EstData SET Mode = 1");
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->recalcRuns(), 1);
    EXPECT_EQ(view->estDoc()->database()->queryValue("SELECT Mode FROM EstData")->toInt64(), 0);
    EXPECT_TRUE(view->estDoc()->IsFileModified());
    EXPECT_EQ(text(view, view->model().topWorkType(), 1), "¥12,300"); // the same figures, recomputed
    view->RefreshTree();
    EXPECT_EQ(view->recalcRuns(), 1);
    view->estDoc()->ClearFileModified();
}

// A work type's total reaches the tree by two roads: the notice of an edit in its lines, and the
// whole-file recalculation, node by node. A discount work type shows the same figure by both, the one
// a freshly read tree shows.
TEST_F(TreeWindowTest, ADiscountWorkTypeShowsTheSameTotalAfterAnEditAndAfterARecalculation)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    const tree::TreeNode* top = view->model().topWorkType();
    const long demolitionId = top->children[1]->id;
    const auto shown = [&] {
        const tree::TreeNode* node = view->model().FindTreeMap(demolitionId);
        return (text(view, node, 1) + " " + text(view, node, 2)).toStdString();
    };
    ASSERT_EQ(shown(), "¥-200 ¥-100");

    // The edit: 撤去 from 2 to 3 in the lines of 解体工事.
    ASSERT_TRUE(view->OpenDetailWindow(demolitionId, framework::WindowOpen::NewWindow));
    settle([&] {
        return m_services.windowMap.FindWindowEntry(m_work, services::WindowKey::Detail(demolitionId)) !=
               nullptr;
    });
    const services::CWindowMap* entry =
        m_services.windowMap.FindWindowEntry(m_work, services::WindowKey::Detail(demolitionId));
    ASSERT_TRUE(entry);
    auto* lines = dynamic_cast<CEstView*>(entry->frame->view());
    ASSERT_TRUE(lines);
    entry->frame->show();
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target =
            lines->editor()->isVisible() ? static_cast<QWidget*>(lines->editor()) : lines->gridArea();
        QTest::keyClick(target, k, modifiers);
        ASSERT_TRUE(testsupport::DeliverPostedEvents()); // what the key posted (the cursor check)
    };
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(lines->columns().idAt(lines->cursor().col), detail::kColQuantity);
    testsupport::TypeInto(lines->editor(), "3");
    key(Qt::Key_Tab);
    settle([&] { return shown() != "¥-200 ¥-100"; });
    // The node keeps the sums the notice carried, positive; its row shows them as a deduction.
    const auto amounts = [&] {
        const tree::TreeNode* node = view->model().FindTreeMap(demolitionId);
        return std::make_pair(node->amount1, node->amount2);
    };
    const auto sums = std::make_pair(platform::Currency::fromWhole(300), platform::Currency::fromWhole(150));
    EXPECT_EQ(amounts(), sums);
    EXPECT_EQ(shown(), "¥-300 ¥-150");
    const std::string afterEdit = shown();

    // The recalculation, as the recalculation command runs it; the tree is not read again.
    {
        CEstItemSet set(m_services.records);
        set.SetDefaultDBName(m_work);
        set.m_strSort = "[UpperID],[Order1],[Order2]";
        set.Open();
        ASSERT_TRUE(estdata::EditRunner(*view->engine(), set).recalcAll().ok());
    }
    EXPECT_EQ(amounts(), sums);
    EXPECT_EQ(shown(), afterEdit);
    view->RefreshTree();
    EXPECT_EQ(amounts(), sums);
    EXPECT_EQ(shown(), afterEdit);
    view->estDoc()->ClearFileModified();
}

TEST_F(TreeWindowTest, ARecalculationRequestWhoseRecalculationOverflowsIsKeptForTheNextOpen)
{
    {
        auto db = platform::db::Database::open(m_work);
        db->execute("UPDATE EstData SET Mode = 1");
        // 枠組 now asks for 1,000,000 x 99,999,999: an amount longer than an amount may be.
        db->execute("UPDATE EstItem SET Suryo1 = 10000000000, Tanka1 = 999999990000 WHERE Name1 = '枠組'");
    }
    const auto mode = [](const std::string& path) {
        return platform::db::Database::open(path, platform::db::OpenMode::ReadOnly)
            ->queryValue("SELECT Mode FROM EstData")
            ->toInt64();
    };
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        m_services.prompter.answer(framework::IDOK); // the overflow's message
        CEstTreeView* view = open();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->recalcRuns(), 1);
        ASSERT_EQ(m_services.prompter.shown().size(), static_cast<std::size_t>(opening));
        EXPECT_EQ(m_services.prompter.shown().back().text, "金額がｵｰﾊﾞｰﾌﾛｰしました。");
        // The figures are put back, and so is the request.
        EXPECT_EQ(text(view, view->model().topWorkType(), 1), "¥12,300");
        EXPECT_EQ(mode(m_work), 1);
        // Saving writes the request into the user's file, so the next open runs it (and warns) again.
        ASSERT_TRUE(view->estDoc()->OnSaveDocument(m_work));
        EXPECT_EQ(mode(m_user), 1);
        view->estDoc()->ClearFileModified();
        m_tree->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TreeWindowTest, TheWholeEstimateUndoNamesTheStepAndRestoresIt)
{
    CEstUndoBuf undo(m_services.records, nullptr);
    m_services.editBuffers.attach(undo, m_copyBuffer);
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->CanUndo());
    EXPECT_EQ(view->GetUndoText(), "");
    {
        CEstItemSet set(m_services.records);
        set.SetDefaultDBName(m_work);
        set.Open();
        undo.SaveUndoStep(&set, m_work, "_Tree", 20); // 工種の新規作成
    }
    auto db = view->estDoc()->database();
    const long demolition = view->model().topWorkType()->children[1]->id;
    db->execute("UPDATE TreeData SET Name1 = '解体撤去工事' WHERE KosyuID = ?1", {demolition});
    view->RefreshTree();
    EXPECT_EQ(view->model().FindTreeMap(demolition)->text, "解体撤去工事");
    EXPECT_TRUE(view->CanUndo());
    EXPECT_EQ(view->GetUndoText(), "工種の新規作成");

    view->onCommand(CEstTreeView::ID_UNDO_ALL);
    EXPECT_EQ(view->model().FindTreeMap(demolition)->text, "解体工事");
    EXPECT_FALSE(view->CanUndo());
    m_services.editBuffers.detach(undo);
}

TEST_F(TreeWindowTest, AWorkTypeIsMadeInsideFromTheTreeDeletedAndEachUndone)
{
    CEstUndoBuf undo(m_services.records, nullptr);
    m_services.editBuffers.attach(undo, m_copyBuffer);
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    const tree::TreeNode* temporary = view->model().topWorkType()->children[0].get();
    const long temporaryId = temporary->id;
    view->treeCtrl()->selectNode(temporary);
    const std::size_t before = temporary->children.size();
    std::set<long> oldIds;
    for (const auto& child : temporary->children)
        oldIds.insert(child->id);
    const auto figures = [&] {
        return platform::db::Database::open(m_work)
            ->queryValue("SELECT Kingaku1 FROM EstItem WHERE UpperID = 0")
            ->toText();
    };
    const std::string total = figures();

    // "中に作成": the name dialog is filled and confirmed through its own keys.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CNewKoushuName_Dlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->upperEdit()->setText(QStringLiteral("基礎"));
        dialog->lowerEdit()->setText(QStringLiteral("工事"));
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    view->onCommand(33221);
    settle([&] {
        const tree::TreeNode* parent = view->model().FindTreeMap(temporaryId);
        return parent && parent->children.size() == before + 1;
    });
    const tree::TreeNode* parent = view->model().FindTreeMap(temporaryId);
    ASSERT_TRUE(parent);
    ASSERT_EQ(parent->children.size(), before + 1);
    const tree::TreeNode* made = nullptr;
    for (const auto& child : parent->children)
        if (!oldIds.count(child->id))
            made = child.get();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name1, "基礎");
    EXPECT_EQ(made->name2, "工事");
    EXPECT_EQ(figures(), total);
    EXPECT_ESTIMATE_CONSISTENT(m_work, view->estDoc()->settings());
    const long madeId = made->id;

    // "工種の削除" asks first; the work type and its tree row go.
    view->treeCtrl()->selectNode(made);
    m_services.prompter.answer(framework::IDYES);
    view->onCommand(33223);
    settle([&] { return view->model().FindTreeMap(madeId) == nullptr; });
    EXPECT_EQ(view->model().FindTreeMap(madeId), nullptr);
    EXPECT_EQ(m_services.prompter.shown().back().caption, "工種の削除");
    EXPECT_ESTIMATE_CONSISTENT(m_work, view->estDoc()->settings());

    // Undo brings the work type back, and a second undo takes it away again.
    view->onCommand(CEstTreeView::ID_UNDO_ALL);
    EXPECT_NE(view->model().FindTreeMap(madeId), nullptr);
    view->onCommand(CEstTreeView::ID_UNDO_ALL);
    EXPECT_EQ(view->model().FindTreeMap(madeId), nullptr);
    EXPECT_EQ(view->model().FindTreeMap(temporaryId)->children.size(), before);
    EXPECT_ESTIMATE_CONSISTENT(m_work, view->estDoc()->settings());
    m_services.editBuffers.detach(undo);
}

// 行移動 of a work type in the top work type's lines: the tree shows the new order at once, the file's
// tree rows (which the tree and the print's pages read) follow the lines, and the estimate window's
// undo puts both orders back.
TEST_F(TreeWindowTest, AWorkTypeMovedInTheLinesTakesItsNewPlaceInTheTreeAndUndoPutsItBack)
{
    testsupport::BuildEstimate(m_work, R"(
W A
  L a q=1 p=1
W B
  L b q=1 p=2
W C
  L c q=1 p=4
W D
  L d q=1 p=8
W E
  L e q=1 p=16
)");
    CEstUndoBuf undo(m_services.records, nullptr);
    m_services.editBuffers.attach(undo, m_copyBuffer);
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    const long topId = view->model().topWorkType()->id;
    const auto shown = [&] {
        std::string names;
        for (const auto& child : view->model().FindTreeMap(topId)->children)
            names += child->name1;
        return names;
    };
    const auto stored = [&](const char* table, const char* key) {
        auto db = platform::db::Database::open(m_work, platform::db::OpenMode::ReadOnly);
        auto rows = db->prepare(std::string("SELECT e.Name1 FROM ") + table +
                                " t JOIN EstItem e ON e.ListID = t." + key + " WHERE t.UpperID = ?1" +
                                " AND (e.LineFlag3 & 768) = 768 ORDER BY t.Order1, t.Order2, t.ListID");
        rows.bindAll({topId});
        std::string names;
        while (rows.step())
            names += rows.columnText(0);
        rows.reset();
        return names;
    };
    ASSERT_EQ(shown(), "ABCDE");

    ASSERT_TRUE(view->OpenDetailWindow(topId, framework::WindowOpen::NewWindow));
    settle([&] {
        return m_services.windowMap.FindWindowEntry(m_work, services::WindowKey::Detail(topId)) != nullptr;
    });
    const services::CWindowMap* entry =
        m_services.windowMap.FindWindowEntry(m_work, services::WindowKey::Detail(topId));
    ASSERT_TRUE(entry);
    auto* lines = dynamic_cast<CEstView*>(entry->frame->view());
    ASSERT_TRUE(lines);
    entry->frame->show();
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target =
            lines->editor()->isVisible() ? static_cast<QWidget*>(lines->editor()) : lines->gridArea();
        QTest::keyClick(target, k, modifiers);
        ASSERT_TRUE(testsupport::DeliverPostedEvents()); // what the key posted (the cursor check)
    };

    // D (the fourth line) goes before B: the move starts on D, the cursor goes up to B (each line has
    // two rows), Enter drops.
    key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 12 && lines->cursor().line < 3; ++i)
        key(Qt::Key_Down);
    ASSERT_EQ(lines->cursor().line, 3);
    lines->onCommand(detail::cmd::LineMove);
    ASSERT_TRUE(lines->isMoving());
    for (int i = 0; i < 12 && lines->cursor().line > 1; ++i)
        key(Qt::Key_Up);
    ASSERT_EQ(lines->cursor().line, 1);
    key(Qt::Key_Return);
    EXPECT_FALSE(lines->isMoving());
    settle([&] { return shown() == "ADBCE"; });

    EXPECT_EQ(stored("EstItem", "ListID"), "ADBCE");
    EXPECT_EQ(stored("TreeData", "KosyuID"), "ADBCE");
    EXPECT_EQ(shown(), "ADBCE");
    EXPECT_ESTIMATE_CONSISTENT(m_work, view->estDoc()->settings());

    view->onCommand(CEstTreeView::ID_UNDO_ALL);
    settle([&] { return shown() == "ABCDE" && stored("EstItem", "ListID") == "ABCDE"; });
    EXPECT_EQ(stored("EstItem", "ListID"), "ABCDE");
    EXPECT_EQ(stored("TreeData", "KosyuID"), "ABCDE");
    EXPECT_EQ(shown(), "ABCDE");
    EXPECT_ESTIMATE_CONSISTENT(m_work, view->estDoc()->settings());
    m_services.editBuffers.detach(undo);
}

// The delete question names the work type, trimmed, and a work type without a name by "(名称なし)"
// instead of starting with a blank; No keeps it.
TEST_F(TreeWindowTest, TheDeleteQuestionNamesTheWorkTypeEvenWithoutAName)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    const long demolition = view->model().topWorkType()->children[1]->id;
    const struct
    {
        const char* name1;
        const char* name2;
        const char* asked;
    } cases[] = {
        {"解体工事", "", "解体工事"},
        {"", "", "(名称なし)"},
        {"  ", " ", "(名称なし)"},
    };
    auto db = view->estDoc()->database();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        db->execute("UPDATE TreeData SET Name1 = ?1, Name2 = ?2 WHERE KosyuID = ?3",
                    {std::string(c.name1), std::string(c.name2), demolition});
        view->RefreshTree();
        view->treeCtrl()->selectNode(view->model().FindTreeMap(demolition));
        m_services.prompter.answer(framework::IDNO);
        view->onCommand(33223);
        EXPECT_EQ(m_services.prompter.shown().back().text,
                  std::string(c.asked) +
                      " を削除します、\nこの工種内の明細等も全て削除されます\nよろしいですか?");
        EXPECT_EQ(m_services.prompter.shown().back().caption, "工種の削除");
        EXPECT_NE(view->model().FindTreeMap(demolition), nullptr);
    }
    view->estDoc()->ClearFileModified();
}

// The top work type sits on the root level beside "概要": nothing is above it. "上の階層" there used to
// lose the caret, a work type could be made beside it, and "工種の削除" deleted it with every line of
// the estimate. The menu counted its depth one too many, so "中に作成" refused one level too early.
TEST_F(TreeWindowTest, TheTopWorkTypeHasNoUpperLevelToMoveToMakeBesideOrDelete)
{
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(m_work, R"(
W a1
  W a2
    W a3
      W a4
        W a5
          W a6
            W a7
              L deep q=1 p=100 p2=80
)");
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    view->setInPane(true); // the menus are enabled by their own table in a pane
    tree::EstTreeModel& model = view->model();
    CEstTreeCtrl* ctrl = view->treeCtrl();
    const tree::TreeNode* top = model.topWorkType();
    auto db = view->estDoc()->database();
    const auto lines = [&] { return db->queryValue("SELECT COUNT(*) FROM EstItem")->toInt64(); };
    const auto before = lines();

    ctrl->selectNode(top);
    framework::CommandUi up(156);
    ASSERT_TRUE(view->onUpdateCommand(up));
    EXPECT_EQ(up.enabled(), false);
    view->onCommand(156);
    EXPECT_EQ(ctrl->caretNode(), top);

    ctrl->selectNode(top);
    EXPECT_FALSE(view->CreateWorkTypeNamed(0, "上", ""));
    EXPECT_FALSE(view->CreateWorkTypeNamed(1, "下", ""));
    const std::size_t asked = m_services.prompter.shown().size();
    m_services.prompter.answer(framework::IDYES); // in case it asks
    EXPECT_FALSE(view->DeleteWorkType());
    EXPECT_EQ(m_services.prompter.shown().size(), asked); // not even asked
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(model.topWorkType(), top);

    const auto entry = [](QMenu* menu, int id) -> QAction* {
        for (QAction* a : menu->actions()) {
            if (a->data().toInt() == id)
                return a;
            if (a->menu())
                for (QAction* b : a->menu()->actions())
                    if (b->data().toInt() == id)
                        return b;
        }
        return nullptr;
    };
    std::unique_ptr<QMenu> menu(view->BuildContextMenu(const_cast<tree::TreeNode*>(top), view));
    ASSERT_TRUE(menu);
    for (const int id : {33217, 33218}) {
        ASSERT_TRUE(entry(menu.get(), id)) << id;
        EXPECT_FALSE(entry(menu.get(), id)->isEnabled()) << id;
    }
    // a7 is on the eighth level from the top work type: one more level fits inside it.
    const tree::TreeNode* a7 = model.FindTreeMap(built.id("a7"));
    ASSERT_TRUE(a7);
    ctrl->selectNode(a7);
    menu.reset(view->BuildContextMenu(const_cast<tree::TreeNode*>(a7), view));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(entry(menu.get(), 33221));
    EXPECT_TRUE(entry(menu.get(), 33221)->isEnabled());
    view->estDoc()->ClearFileModified();
}

TEST_F(TreeWindowTest, MarkAllInvertTheMenusAndTheCopyOfMarkedBranches)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    view->setInPane(true); // the menus are enabled by their own table in a pane
    tree::EstTreeModel& model = view->model();
    CEstTreeCtrl* ctrl = view->treeCtrl();
    const tree::TreeNode* top = model.topWorkType();
    ctrl->expand(model.indexOf(top));
    tree::TreeNode* temporary = top->children[0].get();
    tree::TreeNode* demolition = top->children[1].get();
    ctrl->selectNode(temporary);

    const auto entry = [](QMenu* menu, int id) -> QAction* {
        for (QAction* a : menu->actions()) {
            if (a->data().toInt() == id)
                return a;
            if (a->menu())
                for (QAction* b : a->menu()->actions())
                    if (b->data().toInt() == id)
                        return b;
        }
        return nullptr;
    };
    // One work type: the work-type menu with everything that applies enabled.
    std::unique_ptr<QMenu> menu(view->BuildContextMenu(temporary, view));
    ASSERT_TRUE(menu);
    EXPECT_EQ(view->menuKind(), 0);
    ASSERT_TRUE(entry(menu.get(), 33221));
    EXPECT_FALSE(entry(menu.get(), 33221)->isEnabled()); // it has a child work type
    EXPECT_TRUE(entry(menu.get(), 33217)->isEnabled());
    EXPECT_TRUE(entry(menu.get(), 33223)->isEnabled());
    EXPECT_EQ(view->BuildContextMenu(nullptr, view), nullptr); // empty space: no menu

    // "全て選択" marks every work type; a right-click then grays create, delete and open.
    view->onCommand(32827);
    EXPECT_EQ(model.CountAllMarked(), 4);
    menu.reset(view->BuildContextMenu(temporary, view));
    for (const int id : {33217, 33218, 33221, 33223, 32815})
        EXPECT_FALSE(entry(menu.get(), id)->isEnabled()) << id;
    // Inverting twice: none, then all again; then one branch stays marked.
    view->onCommand(32828);
    EXPECT_EQ(model.CountAllMarked(), 0);
    model.ApplyMark(demolition, tree::EstTreeModel::Mark);

    // Copy through a right-click on the branch and the menu's "コピー": the marked branch goes to the
    // clipboard as a node list naming it; the marks are cleared.
    QTimer::singleShot(0, [] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(popup);
        for (QAction* a : popup->actions())
            if (a->data().toInt() == 33229) {
                a->trigger();
                break;
            }
        popup->close();
    });
    const QPoint point = ctrl->visualRect(model.indexOf(demolition)).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, point, ctrl->viewport()->mapToGlobal(point));
    QApplication::sendEvent(ctrl->viewport(), &request); // what a right-click on the branch sends
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    const QByteArray bytes = mime->data(QString::fromLatin1(estdata::CopyReference::kEstimateMimeType));
    const auto block = estdata::CopyReference::Parse(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
    ASSERT_TRUE(block);
    ASSERT_TRUE(block->IsNodeList());
    ASSERT_EQ(block->Entries().size(), 1u);
    EXPECT_EQ(block->Entries()[0].m_listId, demolition->id);
    EXPECT_EQ(model.CountAllMarked(), 0);
}

// The help entries of the tree's menus (H, then the item I, its commands C, the menu M) go to the main
// window with the topic of the node's kind: next to the caret, the menu's own at the menu's point.
TEST_F(TreeWindowTest, ContextHelpGoesToTheMainWindowWithTheTopicOfTheLastMenu)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    view->GetParentFrame()->show();
    tree::EstTreeModel& model = view->model();
    CEstTreeCtrl* ctrl = view->treeCtrl();
    const tree::TreeNode* top = model.topWorkType();
    ctrl->expand(model.indexOf(top));
    tree::TreeNode* temporary = top->children[0].get();
    std::vector<testsupport::FakeFileServices::HelpRequest>& asked = m_services.files.helpRequests;
    const auto help = [&](const tree::TreeNode* node, Qt::Key entry) {
        const QPoint at = ctrl->visualRect(model.indexOf(node)).center();
        testsupport::TypeInMenus([&] { testsupport::RightClick(ctrl->viewport(), at); }, {Qt::Key_H, entry});
        return ctrl->viewport()->mapToGlobal(at);
    };

    // A work type's menu: help on the item, then on its commands, next to the caret.
    help(temporary, Qt::Key_I);
    ASSERT_EQ(ctrl->caretNode(), temporary);
    help(temporary, Qt::Key_C);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].topic, 344);
    EXPECT_EQ(asked[1].topic, 597);
    const QRect item = ctrl->visualRect(model.indexOf(temporary));
    EXPECT_EQ(QPoint(asked[0].x, asked[0].y), ctrl->viewport()->mapToGlobal(item.bottomLeft()));

    // The summary's menu: its own topics; help on the menu is the same topic for every kind, at the
    // menu's point.
    tree::TreeNode* summary = model.FindSpecialRoot(2);
    ASSERT_TRUE(summary);
    help(summary, Qt::Key_I);
    const QPoint menuPoint = help(summary, Qt::Key_M);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[2].topic, 346);
    EXPECT_EQ(asked[3].topic, 601);
    EXPECT_EQ(QPoint(asked[3].x, asked[3].y), menuPoint);

    // A cover's node has no help on its commands: its menu's help offers the item and the menu.
    std::unique_ptr<QMenu> menu(view->BuildContextMenu(model.FindSpecialRoot(1), view));
    ASSERT_TRUE(menu);
    const QList<QAction*> entries = menu->actions();
    ASSERT_TRUE(entries.back()->menu());
    EXPECT_EQ(entries.back()->text(), QStringLiteral("ヘルプ(&L)")); // H is 新規表紙作成's
    QStringList texts;
    for (const QAction* entry : entries.back()->menu()->actions())
        texts << entry->text();
    EXPECT_EQ(texts, QStringList({"項目のヘルプ(&I)", "メニューのヘルプ(&M)"}));

    // Without a caret the two item commands show nothing.
    ctrl->setCurrentIndex(QModelIndex());
    ASSERT_EQ(ctrl->caretNode(), nullptr);
    view->onCommand(32849);
    view->onCommand(32913);
    EXPECT_EQ(asked.size(), 4u);
}

// The detail window's help commands go the same way, for the popup its last context menu showed.
TEST_F(TreeWindowTest, TheDetailViewsContextHelpFollowsItsLastContextMenu)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    const tree::TreeNode* scaffold = view->model().topWorkType()->children[0].get();
    ASSERT_TRUE(view->OpenDetailWindow(scaffold->id, framework::WindowOpen::NewWindow));
    settle([&] {
        return m_services.windowMap.FindWindowEntry(m_work, services::WindowKey::Detail(scaffold->id));
    });
    const services::CWindowMap* entry =
        m_services.windowMap.FindWindowEntry(m_work, services::WindowKey::Detail(scaffold->id));
    ASSERT_TRUE(entry);
    auto* lines = dynamic_cast<CEstView*>(entry->frame->view());
    ASSERT_TRUE(lines);
    entry->frame->show();
    std::vector<testsupport::FakeFileServices::HelpRequest>& asked = m_services.files.helpRequests;

    // The context menu from the keyboard, its help entry chosen (H): the view's help.
    testsupport::TypeInMenus([&] { QTest::keyClick(lines->gridArea(), Qt::Key_Menu); }, {Qt::Key_H});
    ASSERT_GE(lines->contextPopup(), 0);
    ASSERT_NE(lines->contextPopup(), 9);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].topic, 328);
    lines->onCommand(32802); // only for the popup of index 9
    EXPECT_EQ(asked.size(), 1u);

    // A cell's menu (a right click on the name of the first line): the cell menu's own topic.
    const detail::GridRect cell = lines->geometry().cellRect(lines->FindColumn(detail::kColName), 0, 0);
    const QPoint at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    testsupport::TypeInMenus([&] { testsupport::RightClick(lines->gridArea()->viewport(), at); },
                             {Qt::Key_H});
    ASSERT_EQ(lines->contextPopup(), 9);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].topic, 334);
}

} // namespace
