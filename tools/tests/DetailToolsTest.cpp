// The rate tools from a detail window, opened the way the tree opens it: the quantity rate over the
// shown lines changes the file and is one undo step; the rate commands are refused where the view
// cannot change its file; the formula calculator from its command and by itself on the figure cells.
#include "data/CopyBuffer.h"
#include "data/EstUndoBuf.h"
#include "detail/DetailDocument.h"
#include "detail/DetailTemplates.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "detail/tests/DetailWindowFixture.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/MdiWorkspace.h"
#include "platform/db/Database.h"
#include "settings/SysSetData.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TestServices.h"
#include "testsupport/Waiting.h"
#include "tools/KakeCalcDlg.h"
#include "tools/LineCalcDlg.h"
#include "tools/ListFindDlg.h"
#include "tools/ToolCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kEstimate = R"(
W A
  L x q=2 p=100 p2=80
  L y q=0 p=5 p2=4
L w q=3 p=5
)";

class DetailToolsTest : public DetailWindowFixture
{
protected:
    DetailToolsTest() : DetailWindowFixture(kEstimate, "estimate.qvl")
    {
        m_treeFrame->setView(new framework::View);
        m_ts.windowMap.AddWindowEntry(m_path, services::WindowKey::Tree(), m_treeFrame);
        m_ts.editBuffers.attach(m_undo, m_copyBuffer);
    }
    ~DetailToolsTest() override
    {
        m_ts.templates.CloseAllDocuments();
        delete m_treeFrame;
        m_ts.editBuffers.detach(m_undo);
    }

    std::string quantity(const std::string& name)
    {
        auto db = platform::db::Database::open(m_path);
        return db->queryValue("SELECT Suryo1 FROM EstItem WHERE ListID = ?1", {m_est.id(name)})->toText();
    }

    framework::ChildFrame* m_treeFrame = new framework::ChildFrame;
    CEstUndoBuf m_undo{m_ts.records, nullptr};
    estdata::CopyBuffer m_copyBuffer{m_ts.records, m_ts.folder.file("work")};
};

TEST_F(DetailToolsTest, QuantityRateOverTheShownLinesIsOneUndoStep)
{
    CEstView* view = open("A");
    ASSERT_TRUE(view);
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<tools::CKakeCalcDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        driven = true;
        EXPECT_EQ(dialog->kind(), tools::RateKind::Quantity);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("数量掛率-A"));
        dialog->findChild<QComboBox*>("source")->setCurrentIndex(0);
        dialog->findChild<QComboBox*>("target")->setCurrentIndex(0);
        auto* rate = dialog->findChild<QLineEdit*>("rate");
        rate->selectAll();
        QTest::keyClicks(rate, "50");
        m_ts.prompter.answer(framework::IDOK);
        QTest::mouseClick(dialog->findChild<QPushButton*>("run"), Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    view->onCommand(tools::ToolCommands::ID_SU_KAKE);
    ASSERT_TRUE(driven);
    EXPECT_EQ(quantity("x"), "30000"); // 3 in ten-thousandths
    EXPECT_EQ(quantity("y"), "0");     // a zero quantity is left alone
    int kind = 0, step = 0;
    ASSERT_TRUE(m_undo.GetLastUndoStep(m_path, std::to_string(m_est.id("A")), &kind, &step));
    EXPECT_EQ(kind, 21);
}

TEST_F(DetailToolsTest, TheCalculatorAnswersIntoTheQuantityCellAndTheFileTakesIt)
{
    CEstView* view = open("A");
    ASSERT_TRUE(view);
    view->gridArea()->viewport()->grab();
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target =
            view->editor()->isVisible() ? static_cast<QWidget*>(view->editor()) : view->gridArea();
        QTest::keyClick(target, k, modifiers);
        // What the key posted has run: a calculator it opens (once the key is over) with it.
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
    };
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColQuantity);
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<tools::CLineCalcDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        driven = true;
        auto* formula = dialog->findChild<QLineEdit*>("formula");
        EXPECT_EQ(formula->text(), QStringLiteral("2")); // the cell's text
        formula->selectAll();
        QTest::keyClicks(formula, "(1+2)*1.5");
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    view->onCommand(tools::ToolCommands::ID_LINE_CALC);
    ASSERT_TRUE(driven);
    EXPECT_EQ(view->editor()->GetText(), "4.50"); // the column's two decimals
    key(Qt::Key_Tab);
    EXPECT_EQ(quantity("x"), "45000");
}

// "*計算式電卓設定" of the settings sheet ("TaniDlgSet" bits 4 quantity, 8 unit price, 0x10 amount):
// the calculator opens by itself when the user's key moves the cursor onto a cell whose bit is set,
// and its answer goes into the cell and the file; cells without their bit, and the view's own
// moves, open nothing.
TEST_F(DetailToolsTest, TheCalculatorOpensByItselfOnTheFigureCellsWhoseBitIsSet)
{
    CEstView* view = open("A");
    ASSERT_TRUE(view);
    view->gridArea()->viewport()->grab();
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target =
            view->editor()->isVisible() ? static_cast<QWidget*>(view->editor()) : view->gridArea();
        QTest::keyClick(target, k, modifiers);
        // What the key posted has run: a calculator it opens (once the key is over) with it.
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
    };
    const auto column = [&] { return view->columns().idAt(view->cursor().col); };
    // Every calculator that opens: the column it opened on; answered with the formula, or closed.
    std::vector<int> openedOn;
    std::string formula;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<tools::CLineCalcDlg*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        openedOn.push_back(column());
        if (formula.empty()) {
            dialog->findChild<QPushButton*>("close")->click();
            return;
        }
        auto* field = dialog->findChild<QLineEdit*>("formula");
        EXPECT_EQ(field->text(), QStringLiteral("2")); // the cell's text
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdString(formula));
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    watch.start(10);
    // Whatever the move posted has run: a calculator that opens on the cell has opened and been answered
    // (the answer comes while it runs its own loop), one that opens nowhere cannot come any more.
    const auto pause = [] { ASSERT_TRUE(testsupport::DeliverPostedEvents()); };

    // The quantity bit, and the unit ledger's bit, which is not the calculator's.
    m_ts.settings.Modify(
        [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.TaniDlgSet = 4 | 1; });
    formula = "(1+2)*1.5";
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Tab);
    pause();
    EXPECT_TRUE(openedOn.empty());
    key(Qt::Key_Tab);
    pause();
    ASSERT_EQ(column(), detail::kColQuantity);
    ASSERT_EQ(openedOn, std::vector<int>{detail::kColQuantity});
    EXPECT_EQ(view->editor()->GetText(), "4.50"); // the column's two decimals
    key(Qt::Key_Tab);
    pause();
    EXPECT_EQ(quantity("x"), "45000");
    EXPECT_EQ(openedOn.size(), 1u);

    // The unit-price bit alone: passing the quantity opens nothing, the unit price opens it.
    m_ts.settings.Modify([](settings::SysSetData& s, settings::ProgramWideSettings&) { s.TaniDlgSet = 8; });
    formula.clear();
    openedOn.clear();
    key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 12 && column() != detail::kColUnitPrice; ++i) {
        key(Qt::Key_Tab);
        pause();
    }
    ASSERT_EQ(column(), detail::kColUnitPrice);
    EXPECT_EQ(openedOn, std::vector<int>{detail::kColUnitPrice});

    // The view's own move onto a quantity cell (as after a find) opens nothing.
    m_ts.settings.Modify(
        [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.TaniDlgSet = 4 | 8 | 0x10; });
    openedOn.clear();
    view->MoveCursor(view->FindColumn(detail::kColQuantity), 1, 0, false);
    pause();
    EXPECT_TRUE(openedOn.empty());
    EXPECT_EQ(quantity("x"), "45000");
}

TEST_F(DetailToolsTest, FindMovesTheCursorAndF3GoesOnWithoutWrapping)
{
    CEstView* view = open("A");
    ASSERT_TRUE(view);
    tools::ToolCommands::FindState() = {};
    const auto enabled = [&](int id) {
        framework::CommandUi ui(id);
        view->onUpdateCommand(ui);
        return ui.enabled().value_or(false);
    };
    EXPECT_FALSE(enabled(tools::ToolCommands::ID_FIND_STR_NEXT));
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<tools::CListFindDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        driven = true;
        QTest::keyClicks(dialog->findChild<QLineEdit*>("text"), "Y");
        QTest::mouseClick(dialog->findChild<QPushButton*>("find"), Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    view->onCommand(tools::ToolCommands::ID_FIND_STR);
    ASSERT_TRUE(driven);
    EXPECT_EQ(view->cursor().line, 1);
    EXPECT_TRUE(enabled(tools::ToolCommands::ID_FIND_STR_NEXT));

    // F3 searches at once, downward from the found line: nothing more, the cursor stays.
    m_ts.prompter.answer(framework::IDOK);
    view->onCommand(tools::ToolCommands::ID_FIND_STR_NEXT);
    ASSERT_FALSE(m_ts.prompter.shown().empty());
    EXPECT_EQ(m_ts.prompter.shown().back().text, "文字列[Y]は見つかりませんでした。");
    EXPECT_EQ(view->cursor().line, 1);
    tools::ToolCommands::FindState().text = "x";
    view->onCommand(tools::ToolCommands::ID_FIND_STR_PREV);
    EXPECT_EQ(view->cursor().line, 0);
}

} // namespace
