// The detail-line window end to end: the program opens an estimate made by the test kit, Enter on a
// work type in the tree opens its lines beside the tree, a quantity typed into the grid and left with
// Tab changes the line, the totals bar and the tree's amounts, an overflowing quantity is refused with
// its message and changes nothing, opening a second work type takes the first one's place in the
// pane (storing what was typed into its cell), and the saved file holds the typed quantities, also
// one typed into a cell that was not left before the estimate was closed.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/tests/AppTestEnvironment.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/FixedPrinterCatalog.h"
#include "detail/EditCtrl.h"
#include "detail/EstFrame.h"
#include "detail/EstGridArea.h"
#include "detail/EstTotalsBar.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "framework/ChildFrame.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/db/Database.h"
#include "settings/SysSetData.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TempDir.h"
#include "testsupport/Typing.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr const char* kEstimate = R"(
W 仮設工事
  W 足場
    L 枠組 q=10 p=1200 p2=1000
    L 大物 q=1 p=1000000000
  L 養生 q=1 p=500 p2=300
W 解体工事
  L 撤去 q=2 p=100 p2=50
)";

// Lets timers and posted messages run until done() holds (at most 5 s on a busy machine).
// A key to whatever takes keys in the grid: the in-place editor on a data cell.
void key(CEstView* view, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = view->editor()->isVisible() ? static_cast<QWidget*>(view->editor()) : view->gridArea();
    QTest::keyClick(target, k, modifiers);
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // what the key posted (the cursor check)
}

// The line's figures as the file holds them.
CEstItemData storedLine(estdata::RecordsetHost& records, const std::string& path, long listId)
{
    CEstItemSet set(records);
    set.SetDefaultDBName(path);
    set.m_strFilter = "[ListID] = " + std::to_string(listId);
    set.Open();
    CEstItemData line;
    line.LoadFromSet(&set);
    return line;
}

TEST(DetailWindowEndToEnd, AQuantityTypedIntoTheGridReachesTheTreeAndTheSavedFile)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("本社 改修.QV1").string();
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(file, kEstimate);

    app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
    env.paths.programFolder = testsupport::BuildProgramFolder();
    auto app = std::make_unique<app::CQvxm4WApp>(std::move(env));
    prompter.answer(framework::IDOK); // the first start's request to check the settings
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(ShowFirstStartFrame(frame, 1400, 800));

    auto* tree = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(tree);
    const std::string work = tree->estDoc()->workPath();
    tree::EstTreeModel& model = tree->model();
    const tree::TreeNode* top = model.topWorkType();
    const tree::TreeNode* scaffold = model.FindTreeMap(built.id("足場"));
    ASSERT_TRUE(top && scaffold);
    const auto shown = [&](long id, int column) {
        return model.indexOf(model.FindTreeMap(id), column).data().toString().toStdString();
    };
    EXPECT_EQ(shown(built.topId, 1), "¥1,000,012,700");

    // Enter on 足場 in the tree: its lines open beside the tree, once the tree's timer has run.
    CEstTreeCtrl* ctrl = tree->treeCtrl();
    ctrl->setFocus();
    ctrl->expand(model.indexOf(top));
    ctrl->expand(model.indexOf(model.FindTreeMap(built.id("仮設工事"))));
    ctrl->setCurrentIndex(model.indexOf(scaffold));
    QTest::keyClick(ctrl, Qt::Key_Return);
    const auto windowOf = [&](const std::string& node) -> CEstView* {
        const services::CWindowMap* entry =
            app->windowMap().FindWindowEntry(work, services::WindowKey::Detail(built.id(node)));
        return entry && entry->frame ? dynamic_cast<CEstView*>(entry->frame->view()) : nullptr;
    };
    Settle([&] { return windowOf("足場") != nullptr; });
    CEstView* view = windowOf("足場");
    ASSERT_TRUE(view);
    EXPECT_EQ(frame->treePane().detailView(), view);
    EXPECT_EQ(view->lineCount(), 2);
    EXPECT_EQ(view->GetLevel(), 2);
    EstTotalsBar* totals = view->frame()->totalsBar();
    EXPECT_EQ(totals->text(EstTotalsBar::EstimateSubtotal), "1,000,012,000");
    EXPECT_EQ(totals->text(EstTotalsBar::EstimateAmount), "1,000,012,700");

    // 枠組's quantity: 10 -> 20, left with Tab.
    key(view, Qt::Key_Home, Qt::ControlModifier);
    key(view, Qt::Key_Tab);
    key(view, Qt::Key_Tab);
    ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColQuantity);
    ASSERT_EQ(view->cursor().line, 0);
    EXPECT_EQ(view->editor()->GetText(), "10");
    testsupport::TypeInto(view->editor(), "20");
    key(view, Qt::Key_Tab);
    EXPECT_EQ(view->columns().idAt(view->cursor().col), detail::kColUnit);

    const CEstItemData frameLine = storedLine(*app, work, built.id("枠組"));
    EXPECT_EQ(frameLine.m_Suryo1, platform::Currency::fromWhole(20));
    EXPECT_EQ(frameLine.m_Kingaku1, platform::Currency::fromWhole(24000));
    EXPECT_EQ(frameLine.m_Kingaku2, platform::Currency::fromWhole(20000));
    EXPECT_EQ(totals->text(EstTotalsBar::EstimateSubtotal), "1,000,024,000");
    EXPECT_EQ(totals->text(EstTotalsBar::EstimateAmount), "1,000,024,700");
    // The tree hears of it through the change notice, once the command has returned.
    Settle([&] { return shown(built.topId, 1) != "¥1,000,012,700"; });
    EXPECT_EQ(shown(built.id("足場"), 1), "¥1,000,024,000");
    EXPECT_EQ(shown(built.id("仮設工事"), 1), "¥1,000,024,500");
    EXPECT_EQ(shown(built.topId, 1), "¥1,000,024,700");
    EXPECT_EQ(shown(built.topId, 2), "¥20,400");
    EXPECT_ESTIMATE_CONSISTENT(work, settings::SysSetData{}.Est);
    EXPECT_TRUE(tree->estDoc()->IsFileModified());

    // 大物 (a billion each) times 99999 overflows the amount: the message, and nothing changes.
    key(view, Qt::Key_Down); // the lower row of 枠組
    key(view, Qt::Key_Down); // 大物
    key(view, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColQuantity);
    ASSERT_EQ(view->cursor().line, 1);
    ASSERT_EQ(view->cursor().sub, 0);
    const auto figures = [&] {
        auto db = platform::db::Database::open(work);
        return db
            ->queryValue("SELECT group_concat(ListID || ':' || ifnull(Suryo1, '-') || ':' || "
                         "ifnull(Kingaku1, '-'), ',') FROM EstItem")
            ->toText();
    };
    const std::string before = figures();
    ASSERT_TRUE(view->editor()->isVisible());
    testsupport::TypeInto(view->editor(), "99999");
    ASSERT_EQ(view->editor()->GetText(), "99999");
    prompter.answer(framework::IDOK);
    key(view, Qt::Key_Tab);
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.shown().back().text, "金額がｵｰﾊﾞｰﾌﾛｰしました。");
    EXPECT_EQ(figures(), before);
    testsupport::WaitUntil([&] {
        return shown(built.topId, 1) == "¥1,000,024,700" &&
               totals->text(EstTotalsBar::EstimateAmount) == "1,000,024,700";
    });
    EXPECT_EQ(shown(built.topId, 1), "¥1,000,024,700");
    EXPECT_EQ(totals->text(EstTotalsBar::EstimateAmount), "1,000,024,700");

    // A unit typed but not yet left is stored when the window goes: another work type opened from
    // the tree takes the pane's place and the first window closes.
    ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColUnit);
    testsupport::TypeInto(view->editor(), {});
    for (const QChar ch : QStringLiteral("式")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(view->editor(), &press);
    }
    frame->treePane().AttachView(tree);
    ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(built.id("解体工事"))));
    QTest::keyClick(ctrl, Qt::Key_Return);
    Settle([&] { return windowOf("解体工事") != nullptr && windowOf("足場") == nullptr; });
    ASSERT_TRUE(windowOf("解体工事"));
    EXPECT_FALSE(windowOf("足場"));
    EXPECT_EQ(frame->treePane().detailView(), windowOf("解体工事"));
    EXPECT_EQ(storedLine(*app, work, built.id("大物")).m_Tani1, "式");

    // A quantity typed into 撤去 but not yet left, then the estimate is closed and saved when asked:
    // the user's file holds both new quantities.
    CEstView* demolition = windowOf("解体工事");
    key(demolition, Qt::Key_Home, Qt::ControlModifier);
    key(demolition, Qt::Key_Tab);
    key(demolition, Qt::Key_Tab);
    ASSERT_EQ(demolition->columns().idAt(demolition->cursor().col), detail::kColQuantity);
    testsupport::TypeInto(demolition->editor(), "5");
    prompter.answer(framework::IDYES); // "保存の確認"
    EXPECT_TRUE(frame->treePane().router().execute(app::ID_FILE_CLOSE));
    Settle([&] { return !windowOf("解体工事"); });
    EXPECT_FALSE(windowOf("解体工事"));
    EXPECT_TRUE(frame->close());
    QApplication::processEvents();
    app->ExitInstance();
    EXPECT_EQ(storedLine(*app, file, built.id("枠組")).m_Suryo1, platform::Currency::fromWhole(20));
    EXPECT_EQ(storedLine(*app, file, built.id("撤去")).m_Kingaku1, platform::Currency::fromWhole(500));
    EXPECT_ESTIMATE_CONSISTENT(file, settings::SysSetData{}.Est);
}

} // namespace
