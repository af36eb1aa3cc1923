// The detail window end to end, opened the way the tree opens it (a request in the queue, then a new
// document of the "EstDetail" template) and driven with keys: a typed quantity reaches the line, the
// totals bar and the stored file; a typed amount is asked about and stored once, whatever happens to
// the window while its question is open; a figure that overflows is refused with its message and
// leaves the file as it was; a line turned into a work type opens its own window; what refuses to open;
// the totals bar's menu and its help.
#include "data/CopyBuffer.h"
#include "data/EstItemSet.h"
#include "data/EstUndoBuf.h"
#include "detail/DetailDocument.h"
#include "detail/DetailTemplates.h"
#include "detail/EditCtrl.h"
#include "detail/EstFrame.h"
#include "detail/EstGridArea.h"
#include "detail/EstTotalsBar.h"
#include "detail/EstView.h"
#include "detail/model/DetailCommandRules.h"
#include "detail/model/EstColumnData.h"
#include "detail/tests/DetailWindowFixture.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/MdiWorkspace.h"
#include "platform/db/Database.h"
#include "services/EditBuffers.h"
#include "services/EngineRoles.h"
#include "services/EstimateWindow.h"
#include "settings/SysSetData.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/TestServices.h"
#include "testsupport/Typing.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The estimate's tree window as far as the detail windows see it: registered as the tree window, receiving
// the change notices the window map sends it.
class StandInTreeFrame : public framework::ChildFrame
{
public:
    std::intptr_t onMessage(framework::Message& message) override
    {
        if (const EstUpdateData* notice = message.payload.get<EstUpdateData>())
            notices.push_back(*notice);
        return 0;
    }
    std::vector<EstUpdateData> notices;
};

// The tree window's view in the role the detail windows reach it in: records what they ask of it.
// The first open of a work type fails until the tree was built again (a work type made a moment ago).
class StandInEstimateView : public framework::View, public services::EstimateWindow
{
public:
    struct Print
    {
        long listId;
        framework::View* from;
        int command;
        bool preview;
    };
    bool openWorkTypeWindow(long listId, framework::WindowOpen mode) override
    {
        opened.emplace_back(listId, mode);
        return rebuilt > 0;
    }
    bool rebuildTree() override
    {
        ++rebuilt;
        return true;
    }
    bool printBusy() const override { return busy; }
    void printWorkType(long listId, framework::View* from, int command, bool preview) override
    {
        printed.push_back({listId, from, command, preview});
    }
    std::vector<std::pair<long, framework::WindowOpen>> opened;
    int rebuilt = 0;
    bool busy = false;
    std::vector<Print> printed;
};

constexpr const char* kEstimate = R"(
W A
  L x q=2 p=100 p2=80
  L big q=1 p=1000000000
L w q=3 p=5
)";

class DetailWindowTest : public DetailWindowFixture
{
protected:
    DetailWindowTest() : DetailWindowFixture(kEstimate, "estimate.QV1")
    {
        m_treeFrame->setView(new framework::View);
        m_ts.windowMap.AddWindowEntry(m_path, services::WindowKey::Tree(), m_treeFrame);
    }
    ~DetailWindowTest() override
    {
        m_ts.templates.CloseAllDocuments();
        delete m_treeFrame;
    }

    // Keys go to whatever has the focus in the view: the editor on a data cell.
    static void key(CEstView* view, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target =
            view->editor()->isVisible() ? static_cast<QWidget*>(view->editor()) : view->gridArea();
        QTest::keyClick(target, k, modifiers);
        settle();
    }

    int cursorId(CEstView* view) const { return view->columns().idAt(view->cursor().col); }

    // Every figure of the file's lines and tree rows, to tell whether anything changed.
    std::string fileFigures()
    {
        auto db = platform::db::Database::open(m_path);
        std::string out;
        for (const char* sql :
             {"SELECT ListID, Suryo1, Suryo2, Tanka1, Tanka2, Kingaku1, Kingaku2, LineFlag3, "
              "Order1 FROM EstItem ORDER BY ListID",
              "SELECT KosyuID, Kingaku1, Kingaku2 FROM TreeData ORDER BY KosyuID"}) {
            auto statement = db->prepare(sql);
            while (statement.step()) {
                for (int c = 0; c < statement.columnCount(); ++c)
                    out += (statement.isNull(c) ? std::string("-") : statement.columnText(c)) + ",";
                out += "\n";
            }
        }
        return out;
    }

    CEstItemData stored(const std::string& name)
    {
        CEstItemSet set(m_ts.records);
        set.SetDefaultDBName(m_path);
        set.m_strFilter = "[ListID] = " + std::to_string(m_est.id(name));
        set.Open();
        CEstItemData line;
        line.LoadFromSet(&set);
        return line;
    }

    StandInTreeFrame* m_treeFrame = new StandInTreeFrame;
    StandInTreeFrame* m_tree = m_treeFrame;
};

TEST_F(DetailWindowTest, ATypedQuantityReachesTheLineTheTotalsAndTheFile)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->frame(), nullptr);
    EXPECT_NE(m_ts.windowMap.FindWindowEntry(m_path, services::WindowKey::Detail(m_est.id("A"))), nullptr);
    EXPECT_EQ(view->GetLevel(), 1);
    EstTotalsBar* totals = view->frame()->totalsBar();
    EXPECT_EQ(totals->text(EstTotalsBar::EstimateSubtotal), "1,000,000,200");
    EXPECT_EQ(totals->text(EstTotalsBar::EstimateAmount), "1,000,000,215");
    EXPECT_EQ(totals->text(EstTotalsBar::CostSubtotal), "160");
    EXPECT_EQ(totals->text(EstTotalsBar::Profit), "1,000,000,040");
    view->gridArea()->viewport()->grab(); // paints the first screen

    key(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(cursorId(view), detail::kColName);
    EXPECT_EQ(view->cursor().line, 0);
    key(view, Qt::Key_Tab);
    key(view, Qt::Key_Tab);
    ASSERT_EQ(cursorId(view), detail::kColQuantity);
    EXPECT_EQ(view->editor()->GetText(), "2");
    testsupport::TypeInto(view->editor(), "3");
    key(view, Qt::Key_Tab);
    EXPECT_EQ(cursorId(view), detail::kColUnit);

    EXPECT_EQ(stored("x").m_Suryo1, platform::Currency::fromWhole(3));
    EXPECT_EQ(stored("x").m_Kingaku1, platform::Currency::fromWhole(300));
    EXPECT_EQ(stored("x").m_Kingaku2, platform::Currency::fromWhole(240));
    EXPECT_EQ(stored("A").m_Tanka1, platform::Currency::fromWhole(1000000300));
    EXPECT_EQ(totals->text(EstTotalsBar::EstimateSubtotal), "1,000,000,300");
    EXPECT_EQ(totals->text(EstTotalsBar::EstimateAmount), "1,000,000,315");
    EXPECT_EQ(totals->text(EstTotalsBar::CostSubtotal), "240");
    // The tree window heard of the new totals of A and of the estimate.
    ASSERT_EQ(m_tree->notices.size(), 1u);
    EXPECT_EQ(m_tree->notices[0].m_nodeIds[1], m_est.id("A"));
    EXPECT_EQ(m_tree->notices[0].m_estimateTotals[1], platform::Currency::fromWhole(1000000300));
    EXPECT_EQ(m_tree->notices[0].m_estimateTotals[0], platform::Currency::fromWhole(1000000315));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    EXPECT_TRUE(m_ts.modifiedFlags.isModified(m_path));
    EXPECT_TRUE(m_ts.prompter.shown().empty());
    view->gridArea()->viewport()->grab();
}

TEST_F(DetailWindowTest, AnAmountIsAskedAboutAndStoredOnceWhileTheWindowChangesUnderItsQuestion)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    view->MoveCursor(view->FindColumn(detail::kColAmount), 0, 0, true); // x: quantity 2
    testsupport::TypeInto(view->editor(), "1000");

    // While "単価を算出しますか？" is open the window is made smaller (its grid checks the cursor
    // cell again); after a while the question is answered いいえ. Every question is recorded.
    std::vector<QWidget*> questions;
    int ticks = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (std::find(questions.begin(), questions.end(), dialog) == questions.end()) {
            questions.push_back(dialog);
            if (questions.size() == 1)
                view->GetParentFrame()->resize(view->GetParentFrame()->size() - QSize(40, 40));
            else
                dialog->reject();
            return;
        }
        if (++ticks == 10)
            dialog->reject(); // いいえ: the amount as typed
    });
    watch.start(10);
    key(view, Qt::Key_Tab);
    watch.stop();

    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(stored("x").m_Kingaku1, platform::Currency::fromWhole(1000));
    EXPECT_EQ(stored("x").m_Tanka1, platform::Currency::fromWhole(0));
    EXPECT_EQ(cursorId(view), detail::kColRemarks);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(DetailWindowTest, AnOverflowingFigureIsRefusedAndTheFileStaysAsItWas)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    const std::string before = fileFigures();
    key(view, Qt::Key_Home, Qt::ControlModifier);
    key(view, Qt::Key_Down); // the lower row
    key(view, Qt::Key_Down); // the next line: big
    ASSERT_EQ(view->cursor().line, 1);
    key(view, Qt::Key_Tab);
    key(view, Qt::Key_Tab);
    ASSERT_EQ(cursorId(view), detail::kColQuantity);
    ASSERT_EQ(view->cursor().sub, 0);
    testsupport::TypeInto(view->editor(), "99999");
    EXPECT_EQ(view->editor()->GetText(), "99999");
    m_ts.prompter.answer(framework::IDOK);
    key(view, Qt::Key_Tab);

    ASSERT_EQ(m_ts.prompter.shown().size(), 1u);
    EXPECT_EQ(m_ts.prompter.shown()[0].text, "金額がｵｰﾊﾞｰﾌﾛｰしました。");
    EXPECT_EQ(fileFigures(), before);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    EXPECT_EQ(view->frame()->totalsBar()->text(EstTotalsBar::EstimateSubtotal), "1,000,000,200");
    EXPECT_TRUE(m_tree->notices.empty());
    // Back in the cell, the stored quantity shows again.
    key(view, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(cursorId(view), detail::kColQuantity);
    EXPECT_EQ(view->editor()->GetText(), "1");
}

TEST_F(DetailWindowTest, ALineTurnedIntoAWorkTypeOpensItsOwnWindow)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    key(view, Qt::Key_Home, Qt::ControlModifier);
    m_ts.prompter.answer(framework::IDYES); // "xの細目入力を新規作成します。…"
    key(view, Qt::Key_Return, Qt::ControlModifier);
    settle();
    ASSERT_EQ(m_ts.prompter.shown().size(), 1u);
    EXPECT_EQ(m_ts.prompter.shown()[0].caption, "細目入力画面作成の確認");
    EXPECT_EQ(stored("x").m_LowerCode, "Yes");
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    const services::CWindowMap* lower =
        m_ts.windowMap.FindWindowEntry(m_path, services::WindowKey::Detail(m_est.id("x")));
    ASSERT_NE(lower, nullptr);
    auto* lowerView = dynamic_cast<CEstView*>(lower->frame->view());
    ASSERT_NE(lowerView, nullptr);
    EXPECT_EQ(lowerView->GetLevel(), 2);
    EXPECT_EQ(lowerView->lineCount(), 0);
    EXPECT_EQ(m_ts.templates.documents().size(), 2u);

    // Shift+Backspace goes up to the window that is already open.
    key(lowerView, Qt::Key_Backspace, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(m_ts.templates.documents().size(), 2u);
    EXPECT_EQ(m_workspace.activeView(), view);
}

TEST_F(DetailWindowTest, WithoutARequestOrItsKeyTableNoWindowOpens)
{
    framework::DocTemplate* detailTemplate = m_ts.templates.find(detail::kDetailTemplateName);
    EXPECT_EQ(detailTemplate->OpenDocumentFile(""), nullptr);
    EXPECT_EQ(m_ts.windowMap.count(), 1); // the tree's

    m_ts.paths.programFolder = m_ts.folder.file("no-program-folder");
    m_ts.prompter.answer(framework::IDOK);
    EXPECT_EQ(open("A"), nullptr);
    ASSERT_EQ(m_ts.prompter.shown().size(), 1u);
    EXPECT_EQ(m_ts.prompter.shown()[0].caption, "Fileｴﾗｰ");
    EXPECT_NE(m_ts.prompter.shown()[0].text.find("ESTKEYDT21.VXK]\nファイル未定義"), std::string::npos);
    EXPECT_EQ(m_ts.records.fatal.size(), 1u); // the program ends
    EXPECT_EQ(m_ts.windowMap.count(), 1);
}

// What another window's engine (the tree's) asks of an open detail window: the totals of its level
// again, and its lines read again.
TEST_F(DetailWindowTest, TheEngineRolesOfOtherWindowsRefreshTheTotalsAndTheLines)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->lineCount(), 2);
    EstTotalsBar* totals = view->frame()->totalsBar();
    services::EngineRoles roles(m_ts.services());
    auto db = platform::db::Database::open(m_path);
    db->execute("UPDATE EstItem SET Kingaku1 = ?1 WHERE Code = '_Top'",
                {platform::db::Value(std::int64_t{1234} * 10000)});
    roles.refreshFileAmounts(m_path);
    EXPECT_EQ(totals->text(EstTotalsBar::EstimateAmount), "1,234");

    db->execute("DELETE FROM EstItem WHERE ListID = ?1", {platform::db::Value(m_est.id("big"))});
    roles.updateNodeViews(m_path, m_est.id("A"));
    EXPECT_EQ(view->lineCount(), 1);
    view->gridArea()->viewport()->grab(); // the shorter list paints
}

TEST_F(DetailWindowTest, TheTreeIsReachedInItsEstimateWindowRole)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    const auto enabled = [view](int id) {
        framework::CommandUi ui(id);
        view->onUpdateCommand(ui);
        return ui.enabled().value_or(false);
    };
    // A tree window whose view does not take the role has nothing to print the work type with.
    EXPECT_FALSE(enabled(CEstView::ID_EST_FILE_PRINT_PREVIEW_K));

    auto* role = new StandInEstimateView;
    framework::ChildFrame treeFrame;
    treeFrame.setView(role);
    m_ts.windowMap.RemoveWindowEntry(m_path, services::WindowKey::Tree());
    m_ts.windowMap.AddWindowEntry(m_path, services::WindowKey::Tree(), &treeFrame);
    EXPECT_EQ(m_ts.windowMap.estimateWindow(m_path), role);

    // The work type's print and preview run in the tree's print path, coming back to this window.
    EXPECT_TRUE(enabled(CEstView::ID_EST_FILE_PRINT_K));
    ASSERT_TRUE(view->onCommand(CEstView::ID_EST_FILE_PRINT_PREVIEW_K));
    ASSERT_TRUE(view->onCommand(CEstView::ID_EST_FILE_PRINT_K));
    ASSERT_EQ(role->printed.size(), 2u);
    for (const StandInEstimateView::Print& p : role->printed) {
        EXPECT_EQ(p.listId, m_est.id("A"));
        EXPECT_EQ(p.from, view);
        EXPECT_EQ(p.command, CEstView::ID_EST_FILE_PRINT_K);
    }
    EXPECT_TRUE(role->printed[0].preview);
    EXPECT_FALSE(role->printed[1].preview);
    role->busy = true;
    EXPECT_FALSE(enabled(CEstView::ID_EST_FILE_PRINT_K));
    EXPECT_FALSE(enabled(CEstView::ID_EST_FILE_PRINT_PREVIEW_K));

    // Shift+Backspace opens the upper work type as the tree opens it, building the tree again when
    // the tree does not know it yet; the detail window opens nothing itself.
    key(view, Qt::Key_Backspace, Qt::ShiftModifier);
    const long upper = stored("A").m_UpperID;
    const std::vector<std::pair<long, framework::WindowOpen>> expected{
        {upper, framework::WindowOpen::AsSetting}, {upper, framework::WindowOpen::AsSetting}};
    EXPECT_EQ(role->opened, expected);
    EXPECT_EQ(role->rebuilt, 1);
    EXPECT_EQ(m_ts.templates.documents().size(), 1u);

    m_ts.windowMap.RemoveWindowEntry(m_path, services::WindowKey::Tree());
}

} // namespace

namespace {

std::vector<long> orderOf(const std::string& path, long node)
{
    auto db = platform::db::Database::open(path);
    auto statement =
        db->prepare("SELECT ListID FROM EstItem WHERE UpperID=" + std::to_string(node) + " ORDER BY Order1");
    std::vector<long> ids;
    while (statement.step())
        ids.push_back(static_cast<long>(statement.columnInt64(0)));
    return ids;
}

} // namespace

TEST_F(DetailWindowTest, LinesSelectedWithTheKeysAreMovedInsertedAndDeleted)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    const long a = m_est.id("A");
    const long x = m_est.id("x");
    const long big = m_est.id("big");
    key(view, Qt::Key_Home, Qt::ControlModifier);

    // Move x below big: 行移動 of the line menu (the menu key, M) starts the move, the cursor goes to the
    // empty line, Enter drops.
    testsupport::TypeInMenus([&] { key(view, Qt::Key_Menu); }, {Qt::Key_M});
    EXPECT_TRUE(view->isMoving());
    framework::CommandUi deleteUi(detail::cmd::LineDelete);
    view->onUpdateCommand(deleteUi);
    EXPECT_FALSE(deleteUi.enabled().value_or(true)); // nothing else while lines move
    key(view, Qt::Key_Down);
    key(view, Qt::Key_Down);
    key(view, Qt::Key_Down);
    key(view, Qt::Key_Down);
    EXPECT_EQ(view->cursor().line, 2);
    key(view, Qt::Key_Return);
    EXPECT_FALSE(view->isMoving());
    EXPECT_EQ(orderOf(m_path, a), (std::vector<long>{big, x}));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Two lines selected with Shift+Down: insert puts two empty lines before them.
    key(view, Qt::Key_Home, Qt::ControlModifier);
    key(view, Qt::Key_Down, Qt::ShiftModifier);
    key(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view->selectionMode(), 2);
    view->onCommand(detail::cmd::LineInsert);
    EXPECT_EQ(orderOf(m_path, a).size(), 4u);
    EXPECT_EQ(view->lineCount(), 4);
    EXPECT_EQ(view->selectionMode(), 0);

    // All four selected and deleted: the work type's subtotal and the estimate's total follow.
    view->onCommand(detail::cmd::SelectAll);
    view->onCommand(detail::cmd::LineDelete);
    EXPECT_TRUE(orderOf(m_path, a).empty());
    EXPECT_EQ(stored("A").m_Tanka1, platform::Currency::fromWhole(0));
    EXPECT_EQ(stored("_Top").m_Kingaku1, platform::Currency::fromWhole(15));
    EXPECT_EQ(view->frame()->totalsBar()->text(EstTotalsBar::EstimateAmount), "15");
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

TEST_F(DetailWindowTest, CutLinesArePastedInAnotherListAndSpreadsheetTextIsPasted)
{
    CEstUndoBuf undo(m_ts.records, nullptr);
    estdata::CopyBuffer buffer(m_ts.records, m_ts.folder.path() / "work");
    m_ts.editBuffers.attach(undo, buffer);
    const long a = m_est.id("A");
    const long top = m_est.id("_Top");
    const long x = m_est.id("x");
    const long big = m_est.id("big");
    const long w = m_est.id("w");
    {
        CEstView* view = open("A");
        ASSERT_NE(view, nullptr);
        key(view, Qt::Key_Home, Qt::ControlModifier);
        key(view, Qt::Key_Down, Qt::ShiftModifier);
        key(view, Qt::Key_Down, Qt::ShiftModifier);
        view->onCommand(detail::cmd::LineCut);
        EXPECT_TRUE(orderOf(m_path, a).empty());
        EXPECT_EQ(stored("_Top").m_Kingaku1, platform::Currency::fromWhole(15));
        framework::CommandUi pasteUi(detail::cmd::LinePaste);
        view->onUpdateCommand(pasteUi);
        EXPECT_TRUE(pasteUi.enabled().value_or(false));
    }
    m_ts.templates.CloseAllDocuments();
    settle();

    CEstView* view = open("_Top");
    ASSERT_NE(view, nullptr);
    key(view, Qt::Key_Home, Qt::ControlModifier);
    key(view, Qt::Key_Down, Qt::ControlModifier); // the line after A (w)
    ASSERT_EQ(view->cursor().line, 1);
    view->onCommand(detail::cmd::LinePaste);
    const std::vector<long> lines = orderOf(m_path, top);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], a);
    EXPECT_EQ(lines[3], w);
    EXPECT_NE(lines[1], x); // new lines read from the frozen copy
    EXPECT_NE(lines[2], big);
    EXPECT_EQ(stored("_Top").m_Kingaku1, platform::Currency::fromWhole(1000000215));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Three spreadsheet rows with LF line ends, pasted before the first line.
    QApplication::clipboard()->setText(
        QString::fromUtf8("鉄筋\t\t2\tt\t100\n型枠\t\t3\tm2\t50\n養生\t\t1\t式\t10\n"));
    key(view, Qt::Key_Home, Qt::ControlModifier);
    view->onCommand(detail::cmd::LinePaste);
    EXPECT_EQ(orderOf(m_path, top).size(), 7u);
    EXPECT_EQ(view->lineCount(), 7);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    EXPECT_TRUE(m_ts.prompter.shown().empty());
    m_ts.templates.CloseAllDocuments();
    m_ts.editBuffers.detach(undo);
}

TEST_F(DetailWindowTest, AnAnnotationMarkOnTheCursorLineLeavesTheTotals)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    key(view, Qt::Key_Home, Qt::ControlModifier);
    framework::CommandUi ui(detail::cmd::FreeLine);
    view->onUpdateCommand(ui);
    EXPECT_TRUE(ui.enabled().value_or(false));
    view->onCommand(detail::cmd::FreeLine);
    EXPECT_EQ(stored("x").m_LineFlag1, 1);
    EXPECT_EQ(stored("A").m_Tanka1, platform::Currency::fromWhole(1000000000));
    EXPECT_EQ(view->frame()->totalsBar()->text(EstTotalsBar::EstimateSubtotal), "1,000,000,000");
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

// A discount line takes off, whatever its figure was: marking a line whose typed amount is already
// negative keeps it so (it used to turn it positive and raise the total), and typing or pasting 500 or
// -500 on a discount line stores -500, also over a discount line an older file holds positive. Clearing
// the mark counts the line positive again.
class DetailMasterTest : public DetailWindowFixture
{
protected:
    DetailMasterTest() : DetailWindowFixture("W 仮設\n  L 足場 q=1 p=100\n  L 養生\n", "master.QM2") {}
};

// A click into the blank code cell the editor stands on, then typing: the code is what the line stores
// (the click used to put the caret after the blanks, where every key was refused with only a beep).
TEST_F(DetailMasterTest, ACodeTypedAfterAClickIntoItsBlankCellIsStored)
{
    CEstView* view = open("仮設");
    ASSERT_NE(view, nullptr);
    const long line = m_est.order1.at(m_est.id("養生"));
    view->MoveCursor(view->FindColumn(detail::kColCode), line, 0, true);
    CEstEditCtrl* editor = view->editor();
    ASSERT_TRUE(editor->isVisible());
    testsupport::FocusField(editor);
    ASSERT_EQ(editor->GetInputType(), EditInputType::Mask);
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 4, editor->height() / 2));
    const int beeps = editor->Model().BeepCount();
    QTest::keyClicks(editor, "x01");
    EXPECT_EQ(editor->Model().BeepCount(), beeps);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    const auto code = platform::db::Database::open(m_path)->queryValue(
        "SELECT Code FROM EstItem WHERE ListID = ?1",
        {platform::db::Value(static_cast<std::int64_t>(m_est.id("養生")))});
    ASSERT_TRUE(code);
    EXPECT_EQ(code->toText().substr(0, 3), "X01");
}

class DetailDiscountTest : public DetailWindowFixture
{
protected:
    DetailDiscountTest()
        : DetailWindowFixture(R"(
W D
  L base q=1 p=100000
  L off q=0 a=-44798
  L cut q=2 p=300
  L older q=0 a=1000 m=6
)",
                              "discount.QV1")
    {
    }
};

TEST_F(DetailDiscountTest, ADiscountLineNeverCountsAsAPositiveAmount)
{
    CEstView* view = open("D");
    ASSERT_NE(view, nullptr);
    const auto figure = [&](const std::string& name, const char* field) {
        return platform::db::Database::open(m_path)
            ->queryValue(std::string("SELECT ") + field + " / 10000 FROM EstItem WHERE ListID = ?1",
                         {platform::db::Value(static_cast<std::int64_t>(m_est.id(name)))})
            ->toInt64();
    };
    const auto mark = [&](const std::string& name, const QString& entry) {
        testsupport::ChooseInNextPopup(entry);
        QTest::mouseClick(grid(view), Qt::RightButton, {},
                          at(view, detail::kColFlag, m_est.order1.at(m_est.id(name))));
        settle();
    };
    const auto type = [&](const std::string& name, int columnId, const QString& text) {
        view->MoveCursor(view->FindColumn(columnId), m_est.order1.at(m_est.id(name)), 0, true);
        testsupport::TypeInto(view->editor(), text);
        QTest::keyClick(view->editor(), Qt::Key_Tab);
        settle();
    };
    ASSERT_EQ(figure("D", "Tanka1"), 100000 - 44798 + 600 + 1000); // "older": a discount held positive

    mark("off", QStringLiteral("値引行設定(&D)"));
    EXPECT_EQ(figure("off", "LineFlag1 * 10000"), 6);
    EXPECT_EQ(figure("off", "Kingaku1"), -44798);
    mark("cut", QStringLiteral("値引行設定(&D)"));
    EXPECT_EQ(figure("cut", "Tanka1"), -300);
    EXPECT_EQ(figure("cut", "Kingaku1"), -600);
    EXPECT_EQ(figure("D", "Tanka1"), 100000 - 44798 - 600 + 1000);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Typed: the figure takes off, with or without its sign.
    for (const QString& typed : {QStringLiteral("500"), QStringLiteral("-500")}) {
        type("cut", detail::kColUnitPrice, typed);
        EXPECT_EQ(figure("cut", "Tanka1"), -500) << typed.toStdString();
    }
    type("older", detail::kColAmount, QStringLiteral("1000"));
    EXPECT_EQ(figure("older", "Kingaku1"), -1000);
    type("off", detail::kColAmount, QStringLiteral("44798"));
    EXPECT_EQ(figure("off", "Kingaku1"), -44798);
    // Pasted into the cell.
    QApplication::clipboard()->setText(QStringLiteral("700"));
    view->MoveCursor(view->FindColumn(detail::kColUnitPrice), m_est.order1.at(m_est.id("cut")), 0, true);
    testsupport::FocusField(view->editor());
    view->editor()->selectAll();
    QTest::keyClick(view->editor(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(view->editor(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(figure("cut", "Tanka1"), -700);
    EXPECT_EQ(figure("D", "Tanka1"), 100000 - 44798 - 1400 - 1000);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // The mark cleared: the line counts its figure as an ordinary line, positive.
    mark("off", QStringLiteral("特殊設定の取消(&C)"));
    EXPECT_EQ(figure("off", "LineFlag1 * 10000"), 0);
    EXPECT_EQ(figure("off", "Kingaku1"), 44798);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    QApplication::clipboard()->clear();
}

// A right-click on the totals bar opens the frame's menu, whose help shows the window's topic next to
// the point of the click.
TEST_F(DetailWindowTest, ARightClickOnTheTotalsBarOffersTheWindowsHelp)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    EstTotalsBar* bar = view->frame()->totalsBar();
    ASSERT_TRUE(bar->isVisible());
    const QPoint at(12, bar->height() / 2);
    QStringList entries;
    QTimer::singleShot(0, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            entries << a->text();
        ASSERT_FALSE(menu->actions().isEmpty());
        ASSERT_TRUE(menu->actions().front()->isEnabled());
        menu->setActiveAction(menu->actions().front());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &click);
    settle();
    EXPECT_EQ(entries, QStringList{QStringLiteral("ヘルプ(&H)")});
    const std::vector<testsupport::FakeFileServices::HelpRequest>& asked = m_ts.files.helpRequests;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].topic, 362);
    EXPECT_EQ(QPoint(asked[0].x, asked[0].y), bar->mapToGlobal(at));
}

// A detail window's size and place go into the file under its work type (as the exit that keeps the
// window state stores them); a window of that work type shown while the windows of the last exit are
// reopened takes them, one shown at any other time keeps the default place.
TEST_F(DetailWindowTest, AStoredPlacementIsTakenOnlyByAWindowReopenedWithTheWindowState)
{
    bool restoring = false;
    m_ts.templates.add(std::make_unique<framework::DocTemplate>(
        "EstDetailRestored", detail::DetailTemplateParts(m_ts.services(), false, [&] { return restoring; }),
        m_ts.prompter, &m_workspace));
    const auto openWith = [&](const char* templateName) -> CEstFrame* {
        m_ts.detailRequests.push({m_path, m_est.id("A"), false, true});
        framework::Document* document = m_ts.templates.find(templateName)->OpenDocumentFile("");
        settle();
        auto* detailDocument = dynamic_cast<detail::DetailDocument*>(document);
        return detailDocument && detailDocument->view() ? detailDocument->view()->frame() : nullptr;
    };

    CEstFrame* frame = openWith(detail::kDetailTemplateName);
    ASSERT_TRUE(frame);
    const QRect kept(30, 20, 420, 300);
    frame->setGeometry(kept);
    ASSERT_TRUE(frame->StorePlacement(m_path));
    {
        auto db = platform::db::Database::open(m_path);
        auto row = db->prepare("SELECT w_showCmd, w_rcNormalPosition_left, w_rcNormalPosition_top, "
                               "w_rcNormalPosition_right, w_rcNormalPosition_bottom, WindDt1 FROM KoSyuWinDt "
                               "WHERE KosyuID = ?1");
        row.bind(0, platform::db::Value(static_cast<std::int64_t>(m_est.id("A"))));
        ASSERT_TRUE(row.step());
        EXPECT_EQ(row.columnInt64(0), 1);
        EXPECT_EQ(
            QRect(QPoint(static_cast<int>(row.columnInt64(1)), static_cast<int>(row.columnInt64(2))),
                  QPoint(static_cast<int>(row.columnInt64(3)) - 1, static_cast<int>(row.columnInt64(4)) - 1)),
            kept);
        EXPECT_EQ(row.columnInt64(5), 0);
    }
    m_ts.templates.CloseAllDocuments();
    settle();

    // Shown at any other time: the default place.
    frame = openWith("EstDetailRestored");
    ASSERT_TRUE(frame);
    EXPECT_NE(frame->geometry(), kept);
    m_ts.templates.CloseAllDocuments();
    settle();

    // Shown while the windows come back: where it was.
    restoring = true;
    frame = openWith("EstDetailRestored");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->geometry(), kept);
    restoring = false;

    // A window that is not shown in the MDI area (a pane's) stores nothing.
    frame->setNeverShown(true);
    EXPECT_FALSE(frame->StorePlacement(m_path));
}
