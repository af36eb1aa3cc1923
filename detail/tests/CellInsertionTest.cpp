// The detail window as the field the unit and word ledgers insert into: which cells take a text, the
// text replacing the cell's selection while a ledger pane holds the focus, the editor's undo, and the
// cell's commit storing it into the file as a typed text is stored.
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "detail/tests/DetailWindowFixture.h"
#include "services/InsertionTarget.h"
#include "testsupport/Typing.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr const char* kEstimate = R"(
W A
  L x q=2 p=100 p2=80
  L y q=1 p=50
)";

class CellInsertionTest : public DetailEditFixture
{
protected:
    CellInsertionTest() : DetailEditFixture(kEstimate, "insert.QV1")
    {
        // A ledger shown as a pane of the main window: it takes the focus from the grid's editor.
        auto* dock = new QDockWidget(QStringLiteral("単位台帳"), &m_main);
        m_ledger = new QLineEdit(dock);
        dock->setWidget(m_ledger);
        m_main.addDockWidget(Qt::RightDockWidgetArea, dock);
    }

    static void key(CEstView* view, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target =
            view->editor()->isVisible() ? static_cast<QWidget*>(view->editor()) : view->gridArea();
        QTest::keyClick(target, k, modifiers);
        settle();
    }
    static int cursorId(CEstView* view) { return view->columns().idAt(view->cursor().col); }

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

    QLineEdit* m_ledger = nullptr;
};

TEST_F(CellInsertionTest, AUnitInsertedIntoTheUnitCellIsStoredByTheCellsCommit)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    activateMain();
    services::InsertionTarget& target = *view;

    // Left-aligned text cells take a text, figure cells do not.
    key(view, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(cursorId(view), detail::kColName);
    EXPECT_TRUE(target.canInsert());
    key(view, Qt::Key_Tab);
    ASSERT_EQ(cursorId(view), detail::kColSpec);
    EXPECT_TRUE(target.canInsert());
    key(view, Qt::Key_Tab);
    ASSERT_EQ(cursorId(view), detail::kColQuantity);
    EXPECT_FALSE(target.canInsert());
    EXPECT_FALSE(target.insertText("m2"));
    EXPECT_EQ(view->editor()->GetText(), "2");
    key(view, Qt::Key_Tab);
    ASSERT_EQ(cursorId(view), detail::kColUnit);
    EXPECT_TRUE(target.canInsert());

    // The ledger has the focus when its entry is inserted: six positions, blanks dropped.
    testsupport::FocusField(m_ledger);
    ASSERT_TRUE(target.insertText("m2    "));
    EXPECT_EQ(view->editor()->GetText(), "m2");
    EXPECT_EQ(QApplication::focusWidget(), m_ledger);
    EXPECT_EQ(stored("x").m_Tani1, ""); // stored only when the cell is left
    target.focusEditor();
    EXPECT_EQ(QApplication::focusWidget(), view->editor());

    key(view, Qt::Key_Tab);
    EXPECT_EQ(cursorId(view), detail::kColUnitPrice);
    EXPECT_EQ(stored("x").m_Tani1, "m2");
    EXPECT_TRUE(m_ts.modifiedFlags.isModified(m_path));
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

TEST_F(CellInsertionTest, AWordReplacesTheCellsSelectionAndTheEditorsUndoTakesItBack)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    activateMain();
    key(view, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(cursorId(view), detail::kColName);
    ASSERT_EQ(view->editor()->GetText(), "x");
    // The cell's text is selected; the pane taking the focus leaves it selected.
    testsupport::FocusField(m_ledger);
    services::InsertionTarget& target = *view;
    ASSERT_TRUE(target.insertText("鉄筋"));
    EXPECT_EQ(view->editor()->GetText(), "鉄筋");
    EXPECT_TRUE(view->editor()->Undo());
    EXPECT_EQ(view->editor()->GetText(), "x");
    EXPECT_EQ(stored("x").m_Name1, "x");

    // Nothing is selected after the undo: the text goes in at the caret.
    ASSERT_TRUE(target.insertText("鉄筋"));
    EXPECT_EQ(view->editor()->GetText(), "x鉄筋");
    target.focusEditor();
    key(view, Qt::Key_Down);
    EXPECT_EQ(view->cursor().sub, 1);
    EXPECT_EQ(stored("x").m_Name1, "x鉄筋");
}

TEST_F(CellInsertionTest, AReadOnlyWindowAndSelectedLinesTakeNoText)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    activateMain();
    key(view, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(view->canInsert());
    key(view, Qt::Key_Down, Qt::ShiftModifier); // lines selected: the editor is down
    ASSERT_NE(view->selectionMode(), 0);
    EXPECT_FALSE(view->canInsert());
    EXPECT_FALSE(view->insertText("m2"));
    m_ts.templates.CloseAllDocuments();
    settle();

    // The same work type opened read-only: the editor is write-protected.
    m_ts.detailRequests.push({m_path, m_est.id("A"), false, false});
    auto* document = dynamic_cast<detail::DetailDocument*>(
        m_ts.templates.find(detail::kDetailTemplateName)->OpenDocumentFile(""));
    settle();
    ASSERT_NE(document, nullptr);
    CEstView* readOnly = document->view();
    ASSERT_NE(readOnly, nullptr);
    ASSERT_TRUE(readOnly->IsReadOnly());
    key(readOnly, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(cursorId(readOnly), detail::kColName);
    EXPECT_FALSE(readOnly->canInsert());
    EXPECT_FALSE(readOnly->insertText("m2"));
    EXPECT_EQ(readOnly->editor()->GetText(), "x");
}

} // namespace
