// The split detail window, driven with the mouse: the split box above the grid dragged down opens a
// second pane of the list at the grid's place, with the grid's column headers; the pane scrolls on
// its own; a press in the pane makes it the grid (the cursor goes to the cell pressed, the other
// pane shows where the grid was); the split goes into the file with the window's placement and
// comes back with it; dragged shut, the window is one grid again.
#include "data/KosyuWinDt.h"
#include "detail/EditCtrl.h"
#include "detail/EstFrame.h"
#include "detail/EstSplitPane.h"
#include "detail/model/EstColumnData.h"
#include "detail/tests/DetailWindowFixture.h"
#include "platform/db/Database.h"
#include "testsupport/Images.h"

#include <QFont>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <string>

namespace {

std::string longList()
{
    std::string text = "W 仮設工事\n";
    for (int i = 1; i <= 60; ++i)
        text += "  L 行" + std::to_string(i) + " q=1 p=" + std::to_string(100 + i) + "\n";
    return text;
}

class SplitWindowTest : public DetailWindowFixture
{
protected:
    SplitWindowTest() : DetailWindowFixture(kList.c_str(), "split.QV1") {}

    // Drags the split box (the handle between the panes) by dy pixels.
    static void dragSplitBox(CEstView* view, int dy)
    {
        QSplitterHandle* box = view->splitter()->handle(1);
        ASSERT_TRUE(box);
        // One move: a handle that moves under the pointer takes the next point from where it is.
        const QPoint from = box->rect().center();
        QTest::mousePress(box, Qt::LeftButton, {}, from);
        QTest::mouseMove(box, from + QPoint(0, dy));
        QTest::mouseRelease(box, Qt::LeftButton, {}, from + QPoint(0, dy));
        settle();
    }
    // The point of a cell in the second pane: its first row holds the headers, as the grid's does.
    static QPoint inPane(CEstView* view, int columnId, long line)
    {
        const detail::GridGeometry& geo = view->geometry();
        const long top = view->splitPane()->topLine();
        return {geo.columnX(view->FindColumn(columnId)) + 3,
                geo.rowHeight() + static_cast<int>(line - top) * geo.lineHeight() + 3};
    }
    // The first row of a pane (the grid's viewport or the second pane) as the screen shows it: cut
    // from the window's image on the screen, what the user sees, not from the widget rendered alone.
    static QImage captionsShownIn(CEstView* view, QWidget* pane)
    {
        QWidget* window = view->window();
        const int width = std::min(view->splitPane()->width() - view->splitPane()->scrollBar()->width(),
                                   view->gridArea()->viewport()->width());
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
        return shown.copy(
            QRect(pane->mapTo(window, QPoint(0, 0)), QSize(width, view->geometry().rowHeight())));
    }
    // Both panes show the grid's column captions in their first row.
    static void expectCaptionsInBothPanes(CEstView* view)
    {
        const QImage grid = captionsShownIn(view, view->gridArea()->viewport());
        QImage blank(grid.size(), grid.format());
        blank.fill(view->palette().window().color());
        EXPECT_TRUE(testsupport::DifferentImages(grid, blank)) << "the grid shows its captions";
        EXPECT_TRUE(testsupport::SameImage(captionsShownIn(view, view->splitPane()), grid));
    }
    long storedRatio()
    {
        auto db = platform::db::Database::open(m_path);
        auto row = db->prepare("SELECT WindDt1 FROM KoSyuWinDt WHERE KosyuID = ?1");
        row.bind(0, platform::db::Value(static_cast<std::int64_t>(m_est.id("仮設工事"))));
        return row.step() ? row.columnInt64(0) : -1;
    }

    static inline const std::string kList = longList();
};

TEST_F(SplitWindowTest, TheSplitBoxOpensASecondPaneThatBecomesTheGridWhenPressedAndIsStored)
{
    bool restoring = false;
    m_ts.templates.add(std::make_unique<framework::DocTemplate>(
        "EstDetailRestored", detail::DetailTemplateParts(m_ts.services(), false, [&] { return restoring; }),
        m_ts.prompter, &m_workspace));
    const auto openWith = [&](const char* name) -> CEstView* {
        m_ts.detailRequests.push({m_path, m_est.id("仮設工事"), false, true});
        auto* document =
            dynamic_cast<detail::DetailDocument*>(m_ts.templates.find(name)->OpenDocumentFile(""));
        settle();
        return document ? document->view() : nullptr;
    };
    CEstView* view = openWith(detail::kDetailTemplateName);
    ASSERT_TRUE(view);
    // The window's font is the program's own (its settings'), not the application's default.
    QFont own = view->frame()->font();
    own.setPointSize(own.pointSize() + 2);
    own.setItalic(true);
    view->frame()->setFont(own);
    view->frame()->setGeometry(10, 10, 900, 640);
    settle();
    ASSERT_FALSE(view->isSplit());
    EXPECT_EQ(view->SplitRatio(), 0);
    EXPECT_EQ(view->splitter()->indexOf(view->splitPane()), 0) << "the split box above the grid";

    // Dragged down: the second pane shows the list from the grid's place, under the same headers.
    const int height = view->splitter()->height();
    dragSplitBox(view, height / 2);
    ASSERT_TRUE(view->isSplit());
    EXPECT_GT(view->SplitRatio(), 0.3);
    EXPECT_LT(view->SplitRatio(), 0.7);
    EXPECT_EQ(view->splitPane()->topLine(), view->geometry().vPos());
    expectCaptionsInBothPanes(view);
    // Scrolled sideways, the pane's captions go with the grid's.
    QScrollBar* sideways = view->gridArea()->horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    settle();
    ASSERT_GT(view->geometry().hPos(), 0);
    expectCaptionsInBothPanes(view);
    sideways->setValue(0);
    settle();

    // The pane scrolls on its own.
    view->splitPane()->scrollBar()->setValue(40);
    settle();
    EXPECT_EQ(view->splitPane()->topLine(), 40);
    EXPECT_EQ(view->geometry().vPos(), 0);

    // A press on 行43's name in the pane: the pane is the grid now, the cursor on that cell, and the
    // other pane shows where the grid was.
    QTest::mouseClick(view->splitPane(), Qt::LeftButton, {}, inPane(view, detail::kColName, 42));
    settle();
    EXPECT_EQ(view->splitter()->indexOf(view->gridArea()), 0);
    EXPECT_EQ(view->geometry().vPos(), 40);
    EXPECT_EQ(view->cursor().line, 42);
    EXPECT_EQ(view->columns().idAt(view->cursor().col), detail::kColName);
    EXPECT_TRUE(view->editor()->isVisible());
    EXPECT_EQ(view->editor()->GetText(), "行43");
    EXPECT_EQ(view->splitPane()->topLine(), 0);
    expectCaptionsInBothPanes(view);

    // The split goes with the window's placement into the file and comes back with it.
    const double ratio = view->SplitRatio();
    ASSERT_TRUE(view->frame()->StorePlacement(m_path));
    EXPECT_EQ(storedRatio(), static_cast<long>(std::lround(ratio * 100)));
    m_ts.templates.CloseAllDocuments();
    settle();
    restoring = true;
    view = openWith("EstDetailRestored");
    restoring = false;
    ASSERT_TRUE(view);
    settle();
    EXPECT_TRUE(view->isSplit());
    EXPECT_NEAR(view->SplitRatio(), ratio, 0.02);

    // Dragged shut: one grid again, and so it is stored.
    dragSplitBox(view, -view->splitter()->height());
    EXPECT_FALSE(view->isSplit());
    EXPECT_EQ(view->splitter()->indexOf(view->splitPane()), 0);
    ASSERT_TRUE(view->frame()->StorePlacement(m_path));
    EXPECT_EQ(storedRatio(), 0);
}

// The split belongs to a window of its own: a view moved into the tree pane shows one grid.
TEST_F(SplitWindowTest, AViewInTheTreePaneIsNotSplit)
{
    CEstView* view = open("仮設工事");
    ASSERT_TRUE(view);
    view->SetSplitRatio(0.5);
    settle();
    ASSERT_TRUE(view->isSplit());
    view->setInPane(true);
    settle();
    EXPECT_FALSE(view->isSplit());
    EXPECT_FALSE(view->splitPane()->isVisible());
    view->setInPane(false);
    settle();
    EXPECT_TRUE(view->splitPane()->isVisibleTo(view));
    EXPECT_FALSE(view->isSplit());
}

} // namespace
