// The cover windows as the field the unit and word ledgers insert into: the list form's editor and the
// page's editor take a text in place of their selection while a ledger pane holds the focus, and the
// value reaches the cover's row as a typed one does; read-only items and files, and a master being
// designed, take none.
#include "cover/HyosiView.h"
#include "cover/tests/CoverWindowFixture.h"
#include "services/InsertionTarget.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QPointer>

namespace {

using covertest::CoverWindowFixture;

class CoverInsertionTest : public CoverWindowFixture
{
protected:
    CoverInsertionTest()
    {
        // A ledger shown as a pane of the main window: it takes the focus from the cover's editor.
        auto* dock = new QDockWidget(QStringLiteral("文字列台帳"), &m_main);
        m_ledger = new QLineEdit(dock);
        dock->setWidget(m_ledger);
        m_main.addDockWidget(Qt::RightDockWidgetArea, dock);
    }

    QLineEdit* m_ledger = nullptr;
};

TEST_F(CoverInsertionTest, AWordInsertedIntoTheListFormReachesTheCoversRowWhenTheRowIsLeft)
{
    makeCover("表紙A");
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    ASSERT_EQ(view->currentRow(), 1);
    services::InsertionTarget& target = *view;
    EXPECT_TRUE(target.canInsert());

    testsupport::CommitInto(view->editor(), QStringLiteral("御中"));
    key(view, Qt::Key_Home); // the caret before what was typed, nothing selected
    testsupport::FocusField(m_ledger);
    ASSERT_TRUE(target.insertText("山田建設  "));
    EXPECT_EQ(view->editor()->GetText(), "山田建設御中");
    EXPECT_EQ(QApplication::focusWidget(), m_ledger);
    target.focusEditor();
    EXPECT_EQ(QApplication::focusWidget(), view->editor());
    EXPECT_TRUE(view->editor()->Undo());
    EXPECT_EQ(view->editor()->GetText(), "御中");
    EXPECT_TRUE(view->editor()->Undo()); // the own undo swaps
    EXPECT_EQ(view->editor()->GetText(), "山田建設御中");

    key(view, Qt::Key_Down);
    EXPECT_EQ(view->currentRow(), 2);
    EXPECT_EQ(stored("表紙A", "宛先"), "山田建設御中");
    EXPECT_TRUE(m_ts.modifiedFlags.isModified(m_path));

    // Closed right after an insertion, the window writes the value as it does a typed one.
    ASSERT_TRUE(target.insertText("30日"));
    QPointer<cover::CHyosiFrame> frame = frameOf(view);
    frame->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
    EXPECT_EQ(stored("表紙A", "期限"), "30日");
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

TEST_F(CoverInsertionTest, ReadOnlyItemsAndFilesTakeNoText)
{
    makeCover("表紙A");
    {
        auto db = platform::db::Database::open(m_path);
        db->execute("UPDATE HyosiData SET InputType = 256 WHERE Name = '期限'");
    }
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    EXPECT_TRUE(view->canInsert());
    key(view, Qt::Key_Down);
    ASSERT_EQ(view->currentRow(), 2);
    EXPECT_FALSE(view->canInsert());
    EXPECT_FALSE(view->insertText("30日"));
    EXPECT_EQ(view->editor()->GetText(), "");
    m_ts.templates.CloseAllDocuments();
    settle();

    m_tree->settings.ReadOnly = 1;
    view = open("表紙A");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->canInsert());
    EXPECT_FALSE(view->insertText("山田建設"));
    EXPECT_EQ(stored("表紙A", "宛先"), "");
}

TEST_F(CoverInsertionTest, ThePagesEditorTakesATextButAMasterBeingDesignedDoesNot)
{
    m_tree->settings.HyosiInpMode = 0; // the page, not the list form
    makeCover("表紙A");
    cover::CHyosiFrame* frame = openWindow(m_path, "表紙A", 0);
    ASSERT_NE(frame, nullptr);
    activateMain();
    cover::CHyosiView* view = frame->layoutView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(frame->GetActiveView(), view);
    ASSERT_TRUE(view->editor()->isVisible());
    ASSERT_EQ(view->findItem(view->editedItemNo())->m_Name, "宛先");
    services::InsertionTarget& target = *view;
    EXPECT_TRUE(target.canInsert());

    testsupport::FocusField(m_ledger);
    ASSERT_TRUE(target.insertText("山田建設"));
    EXPECT_EQ(view->editor()->GetText(), "山田建設");
    target.focusEditor();
    QTest::keyClick(view->editor(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(view->findItem(view->editedItemNo())->m_Name, "期限");
    EXPECT_EQ(stored("表紙A", "宛先"), "山田建設");
    m_ts.templates.CloseAllDocuments();
    settle();

    // A master in design mode has no editor over an item.
    cover::CHyosiFrame* master = openWindow(m_formDb, covertest::kMasterRow, 1);
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(master->layoutView()->mode(), cover::CHyosiView::DesignMode);
    EXPECT_FALSE(master->layoutView()->canInsert());
    EXPECT_FALSE(master->layoutView()->insertText("山田建設"));
}

} // namespace
