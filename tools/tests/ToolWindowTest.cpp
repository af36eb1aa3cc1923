// The rate tools through the program's own windows: the estimate window's profit-rate command opens
// the dialog; a trial shows the amounts and leaves the file as it was, a run changes the tree's
// totals, and the whole-estimate undo brings the old totals back.
#include "data/CopyBuffer.h"
#include "data/EstUndoBuf.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "platform/db/Database.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/TestServices.h"
#include "tools/KakeCalcDlg.h"
#include "tools/KakeSimDlg.h"
#include "tools/ToolCommands.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeFrame.h"
#include "tree/EstTreeView.h"
#include "tree/TreeToolHost.h"
#include "widgets/MSFlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr const char* kEstimate = R"(
W 仮設工事
  L 足場 q=10 p=1200 p2=1000
  L 養生 q=1 p=500 p2=300
W 解体工事
  L 撤去 q=2 p=100 p2=50
)";

std::vector<std::string> DumpFile(const std::string& path)
{
    std::vector<std::string> rows;
    auto db = platform::db::Database::open(path);
    for (const char* table : {"EstItem", "TreeData", "EstData"}) {
        auto statement = db->prepare(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
        while (statement.step()) {
            std::string row = table;
            for (int c = 0; c < statement.columnCount(); ++c)
                row += "|" + (statement.isNull(c) ? std::string("~") : statement.columnText(c));
            rows.push_back(row);
        }
        statement.reset();
    }
    return rows;
}

class ToolWindowTest : public ::testing::Test
{
protected:
    ToolWindowTest()
    {
        testsupport::BuildEstimate(m_user, kEstimate);
        testsupport::BuildEstimate(m_work, kEstimate);
        framework::DocTemplate::Parts p;
        p.document = [this] { return std::make_unique<CEstTreeDoc>(m_services.services()); };
        p.view = [this]() -> framework::View* {
            auto* view = new CEstTreeView(m_services.services());
            tools::AttachToolCommands(*view, view->attachedCommandMap(),
                                      std::make_unique<TreeToolHost>(*view, m_services.services()));
            return view;
        };
        p.frame = [this]() -> framework::ChildFrame* { return new CEstTreeFrame(&m_services.records); };
        m_tree = std::make_unique<framework::DocTemplate>("EstTree", std::move(p), m_services.prompter);
        m_services.editBuffers.attach(m_undo, m_copyBuffer);
    }
    ~ToolWindowTest() override
    {
        m_tree->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_services.editBuffers.detach(m_undo);
    }

    CEstTreeView* open()
    {
        framework::OpenContext context;
        context.shownPath = m_user;
        auto* doc = dynamic_cast<CEstTreeDoc*>(m_tree->OpenDocumentFile(m_work, context, true));
        if (!doc || doc->views().empty())
            return nullptr;
        return dynamic_cast<CEstTreeView*>(doc->views().front());
    }

    // Runs `command` on the view while `drive` works the modal dialog it opens.
    void withDialog(CEstTreeView* view, int command, const std::function<void(tools::CKakeCalcDlg&)>& drive)
    {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<tools::CKakeCalcDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            driven = true;
            drive(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        view->onCommand(command);
        EXPECT_TRUE(driven);
    }

    static QString text(CEstTreeView* view, const tree::TreeNode* node, int column)
    {
        return view->model().indexOf(node, column).data().toString();
    }

    testsupport::TestServices m_services;
    std::string m_user = m_services.folder.file("user.qv1").string();
    std::string m_work = m_services.folder.file("work.qv1").string();
    std::unique_ptr<framework::DocTemplate> m_tree;
    CEstUndoBuf m_undo{m_services.records, nullptr};
    estdata::CopyBuffer m_copyBuffer{m_services.records, m_services.folder.file("work")};
};

TEST_F(ToolWindowTest, ProfitRateTrialRunAndUndoThroughTheEstimateWindow)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    const tree::TreeNode* top = view->model().topWorkType();
    view->treeCtrl()->setCurrentIndex(view->model().indexOf(top->children[0].get()));
    ASSERT_EQ(text(view, top, 1), "¥12,700");
    const auto before = DumpFile(m_work);
    m_services.modifiedFlags.clear(m_work);

    // A trial: 20 % profit from the cost unit prices (the standard source).
    withDialog(view, tools::ToolCommands::ID_SP_RIEKICALC, [&](tools::CKakeCalcDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("利益率掛率-仮設工事"));
        auto* rate = dialog.findChild<QLineEdit*>("rate");
        rate->setFocus();
        rate->selectAll();
        QTest::keyClicks(rate, "20");
        EXPECT_EQ(rate->text(), QStringLiteral("20"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>("targetName")->text(), QStringLiteral("見積単価"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("trial"), Qt::LeftButton);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("listEstimate")->text(), QStringLiteral("12,875"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>("listCost")->text(), QStringLiteral("10,300"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>("totalEstimate")->text(), QStringLiteral("13,075"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>("totalCost")->text(), QStringLiteral("10,400"));
        EXPECT_EQ(DumpFile(m_work), before);
        EXPECT_FALSE(view->CanUndo());
        EXPECT_FALSE(m_services.modifiedFlags.isModified(m_work)); // the trial left no trace

        // The run, confirmed.
        m_services.prompter.answer(framework::IDOK);
        QTest::mouseClick(dialog.findChild<QPushButton*>("run"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    EXPECT_EQ(text(view, view->model().topWorkType(), 1), "¥13,075"); // the tree was read again
    EXPECT_EQ(text(view, view->model().topWorkType()->children[0].get(), 1), "¥12,875");
    EXPECT_NE(DumpFile(m_work), before);
    EXPECT_TRUE(m_services.modifiedFlags.isModified(m_work));
    ASSERT_TRUE(view->CanUndo());
    EXPECT_EQ(view->GetUndoText(), "利益率掛率計算");

    view->onCommand(CEstTreeView::ID_UNDO_ALL);
    EXPECT_EQ(text(view, view->model().topWorkType(), 1), "¥12,700");
    EXPECT_EQ(DumpFile(m_work), before);
    view->estDoc()->ClearFileModified();
}

// A work type counted twice: the trial shows its list's totals (its line's unit prices), the estimate's
// total counts it twice.
TEST_F(ToolWindowTest, ATrialOnAWorkTypeCountedTwiceShowsItsListsTotals)
{
    testsupport::BuildEstimate(m_work, R"(
W 仮設工事 q=2
  L 足場 q=10 p=1200 p2=1000
  L 養生 q=1 p=500 p2=300
W 解体工事
  L 撤去 q=2 p=100 p2=50
)");
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    const tree::TreeNode* top = view->model().topWorkType();
    view->treeCtrl()->setCurrentIndex(view->model().indexOf(top->children[0].get()));
    ASSERT_EQ(text(view, top, 1), "¥25,200"); // 2 x 12,500 + 200
    withDialog(view, tools::ToolCommands::ID_SP_RIEKICALC, [&](tools::CKakeCalcDlg& dialog) {
        auto* rate = dialog.findChild<QLineEdit*>("rate");
        rate->setFocus();
        rate->selectAll();
        QTest::keyClicks(rate, "20");
        QTest::mouseClick(dialog.findChild<QPushButton*>("trial"), Qt::LeftButton);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("listEstimate")->text(), QStringLiteral("12,875"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>("listCost")->text(), QStringLiteral("10,300"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>("totalEstimate")->text(), QStringLiteral("25,950"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>("totalCost")->text(), QStringLiteral("20,700"));
    });
    view->estDoc()->ClearFileModified();
}

TEST_F(ToolWindowTest, ProfitRateSimulationTrialAndRunOverEveryWorkType)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    view->treeCtrl()->setCurrentIndex(view->model().indexOf(view->model().topWorkType()));
    const auto before = DumpFile(m_work);
    m_services.modifiedFlags.clear(m_work);
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<tools::CKakeSimDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        driven = true;
        CMSFlexGrid* grid = dialog->grid();
        ASSERT_EQ(grid->rowCount(), 3); // the estimate's row and its two work types
        EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("¥12,500"));
        auto* rate = dialog->findChild<QLineEdit*>("rate");
        rate->selectAll();
        QTest::keyClicks(rate, "20");
        QTest::mouseClick(dialog->findChild<QPushButton*>("setAllRows"), Qt::LeftButton);
        EXPECT_EQ(grid->item(2, 6)->text(), QStringLiteral("20"));
        EXPECT_EQ(grid->item(2, 5)->text(), QStringLiteral("原価"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("trial"), Qt::LeftButton);
        // 1000 -> 1250, 300 -> 375, 50 -> 62.5 rounded as a unit price to 63.
        EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("¥13,001"));
        EXPECT_EQ(grid->item(2, 3)->text(), QStringLiteral("¥126"));
        EXPECT_EQ(DumpFile(m_work), before);
        EXPECT_FALSE(m_services.modifiedFlags.isModified(m_work));
        m_services.prompter.answer(framework::IDYES);
        QTest::mouseClick(dialog->findChild<QPushButton*>("run"), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    });
    const auto userFile = DumpFile(m_user);
    view->onCommand(tools::ToolCommands::ID_SIM_RIEKICALC);
    ASSERT_TRUE(driven);
    EXPECT_EQ(text(view, view->model().topWorkType(), 1), "¥13,001");
    // The run goes into the open estimate, not into the user's file: the question says so.
    EXPECT_EQ(m_services.prompter.shown().back().text,
              "現在の掛率設定で計算処理を行い、見積書に反映して終了します。\n"
              "(ファイルはまだ保存されません。保存は[上書き保存]で行います。)\nよろしいですか？");
    EXPECT_EQ(DumpFile(m_user), userFile);
    EXPECT_TRUE(m_services.modifiedFlags.isModified(m_work));
    EXPECT_EQ(view->GetUndoText(), "利益率掛率シミュレート");
    view->onCommand(CEstTreeView::ID_UNDO_ALL);
    EXPECT_EQ(DumpFile(m_work), before);
    view->estDoc()->ClearFileModified();
}

// A work type counted twice in its parent's list: both simulations show, in its current and trial
// columns, what the tree shows for it (its list's totals), and what the rate dialog's trial gives for
// its list; the estimate's row counts it twice, as the tree's top does.
TEST_F(ToolWindowTest, TheSimulationsShowAWorkTypeCountedTwiceAsTheTreeDoes)
{
    testsupport::BuildEstimate(m_work, R"(
W 仮設工事 q=2
  L 足場 q=10 p=1200 p2=1000
  L 養生 q=1 p=500 p2=300
W 解体工事
  L 撤去 q=2 p=100 p2=50
)");
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    const tree::TreeNode* top = view->model().topWorkType();
    const tree::TreeNode* scaffold = top->children[0].get();
    view->treeCtrl()->setCurrentIndex(view->model().indexOf(top));
    ASSERT_EQ(text(view, scaffold, 1), "¥12,500");
    ASSERT_EQ(text(view, scaffold, 2), "¥10,300");
    ASSERT_EQ(text(view, top, 1), "¥25,200");
    struct Case
    {
        int command;
        const char* scaffoldTrial; // 20 % from the cost unit prices
        const char* topTrial;
    };
    // Profit rate: 1000 -> 1250, 300 -> 375 (the rate dialog's 12,875); unit-price rate: 1000 -> 1200,
    // 300 -> 360.
    for (const Case& c : {Case{tools::ToolCommands::ID_SIM_RIEKICALC, "¥12,875", "¥25,950"},
                          Case{tools::ToolCommands::ID_SIM_TANKACALC, "¥12,360", "¥24,920"}}) {
        SCOPED_TRACE(c.command);
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<tools::CKakeSimDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            driven = true;
            CMSFlexGrid* grid = dialog->grid();
            ASSERT_EQ(grid->rowCount(), 3);
            for (int row = 0; row < 3; ++row) {
                const tree::TreeNode* node =
                    row == 0 ? top : top->children[static_cast<std::size_t>(row - 1)].get();
                EXPECT_EQ(grid->item(row, 1)->text(), text(view, node, 1)) << row;
                EXPECT_EQ(grid->item(row, 2)->text(), text(view, node, 2)) << row;
            }
            // 仮設工事 alone at 20 %.
            auto* rate = dialog->findChild<QLineEdit*>("rate");
            rate->selectAll();
            QTest::keyClicks(rate, "20");
            grid->setCurrentCell(1, 0);
            grid->selectRow(1);
            QTest::mouseClick(dialog->findChild<QPushButton*>("setRows"), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>("trial"), Qt::LeftButton);
            EXPECT_EQ(grid->item(1, 3)->text(), QString::fromUtf8(c.scaffoldTrial));
            EXPECT_EQ(grid->item(0, 3)->text(), QString::fromUtf8(c.topTrial));
            // A row without a setting: its trial columns repeat its current ones.
            EXPECT_EQ(grid->item(2, 3)->text(), grid->item(2, 1)->text());
            EXPECT_EQ(grid->item(2, 4)->text(), grid->item(2, 2)->text());
            EXPECT_EQ(grid->item(1, 4)->text(), QStringLiteral("¥10,300"));
            static_cast<QDialog*>(dialog)->reject();
        });
        view->onCommand(c.command);
        EXPECT_TRUE(driven);
    }
    view->estDoc()->ClearFileModified();
}

// The simulation's grid shows several rows however its window was left: the first time at the size
// its layout asks for, centred over the estimate's window (not in the screen's corner), and when the
// stored rectangle is smaller than the window's least size. (It used to open one row high until
// maximised.)
TEST_F(ToolWindowTest, TheSimulationsGridShowsSeveralRowsAtAnyStoredSize)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    view->window()->setGeometry(10, 10, 780, 580); // larger than the dialog, on the 800 x 600 test screen
    view->treeCtrl()->setCurrentIndex(view->model().indexOf(view->model().topWorkType()));
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        if (stored)
            for (const auto& [key, value] :
                 {std::pair{"TCalcSimDlg_left", 100}, std::pair{"TCalcSimDlg_top", 100},
                  std::pair{"TCalcSimDlg_right", 400}, std::pair{"TCalcSimDlg_bottom", 220}})
                m_services.profile.WriteProfileInt("DEFPARA", key, value);
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<tools::CKakeSimDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            driven = true;
            CMSFlexGrid* grid = dialog->grid();
            EXPECT_GE(grid->viewport()->height(), 8 * grid->verticalHeader()->defaultSectionSize());
            if (!stored) { // the first time: centred over the window it was opened from
                const QPoint centre = dialog->parentWidget()->window()->geometry().center();
                EXPECT_LE((dialog->geometry().center() - centre).manhattanLength(), 4)
                    << dialog->geometry().x() << "," << dialog->geometry().y();
            }
            static_cast<QDialog*>(dialog)->reject();
        });
        view->onCommand(tools::ToolCommands::ID_SIM_TANKACALC);
        EXPECT_TRUE(driven);
    }
}

// The simulation grid's menu (a right click on it) chooses every row with すべての行を選択 (A), as Ctrl+A
// does.
TEST_F(ToolWindowTest, TheSimulationsGridMenuChoosesEveryRow)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    view->treeCtrl()->setCurrentIndex(view->model().indexOf(view->model().topWorkType()));
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<tools::CKakeSimDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        driven = true;
        CMSFlexGrid* grid = dialog->grid();
        ASSERT_GE(grid->rowCount(), 3);
        grid->selectRow(1);
        ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 1);
        const QPoint at = grid->visualRect(grid->model()->index(1, 0)).center();
        testsupport::TypeInMenus([&] { testsupport::RightClick(grid->viewport(), at); }, {Qt::Key_A});
        EXPECT_EQ(grid->selectionModel()->selectedRows().size(), grid->rowCount());
        static_cast<QDialog*>(dialog)->reject();
    });
    view->onCommand(tools::ToolCommands::ID_SIM_TANKACALC);
    EXPECT_TRUE(driven);
}

TEST_F(ToolWindowTest, TheTreeWideRecalculationRollsBackOnOverflow)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    auto db = platform::db::Database::open(m_work);
    // A unit price whose amount no longer fits: the recalculation overflows and leaves the file as it was.
    db->execute("UPDATE EstItem SET Tanka1 = ?1 WHERE Name1 = '足場'",
                {platform::db::Value(999999999999LL * 10000)});
    const auto before = DumpFile(m_work);
    m_services.modifiedFlags.clear(m_work);
    m_services.prompter.answer({framework::IDOK, framework::IDOK});
    view->onCommand(tools::ToolCommands::ID_TREERECALC);
    EXPECT_EQ(DumpFile(m_work), before);
    EXPECT_FALSE(m_services.modifiedFlags.isModified(m_work));

    // A stale amount is put right, and the user is told the run is done, with no progress window left.
    db->execute("UPDATE EstItem SET Tanka1 = ?1 WHERE Name1 = '足場'", {platform::db::Value(1300LL * 10000)});
    const std::size_t shown = m_services.prompter.shown().size();
    m_services.prompter.answer(framework::IDOK);
    view->onCommand(tools::ToolCommands::ID_TREERECALC);
    EXPECT_EQ(text(view, view->model().topWorkType(), 1), "¥13,700");
    EXPECT_TRUE(m_services.modifiedFlags.isModified(m_work));
    ASSERT_EQ(m_services.prompter.shown().size(), shown + 1);
    EXPECT_EQ(m_services.prompter.shown().back().text, "再計算が終了しました。");
    EXPECT_EQ(m_services.prompter.shown().back().caption, "再計算");
    EXPECT_FALSE(m_services.progress.window());
    view->estDoc()->ClearFileModified();
}

TEST_F(ToolWindowTest, TheCommandsNeedAWorkTypeAtTheCaret)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    const auto enabled = [&](int id) {
        framework::CommandUi ui(id);
        view->onUpdateCommand(ui);
        return ui.enabled().value_or(false);
    };
    view->treeCtrl()->setCurrentIndex(view->model().indexOf(view->model().FindSpecialRoot(1)));
    EXPECT_FALSE(enabled(tools::ToolCommands::ID_SP_RIEKICALC));
    EXPECT_TRUE(enabled(tools::ToolCommands::ID_TREERECALC));
    view->treeCtrl()->setCurrentIndex(view->model().indexOf(view->model().topWorkType()));
    EXPECT_TRUE(enabled(tools::ToolCommands::ID_SP_MARUME));
}

} // namespace
