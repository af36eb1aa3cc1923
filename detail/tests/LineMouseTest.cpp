// Lines selected, cut, pasted, dragged and dropped with the mouse through the detail windows, and the
// menus of right clicks acting on the clicked line, each step checked in the file: the lists, the work
// types' totals and the invariant checker.
#include "data/CopyBuffer.h"
#include "data/CopyReference.h"
#include "data/EstDoc.h"
#include "data/EstItemSet.h"
#include "data/EstUndoBuf.h"
#include "detail/DetailDocument.h"
#include "detail/DetailTemplates.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/CellText.h"
#include "detail/model/DetailCommandRules.h"
#include "detail/model/EstColumnData.h"
#include "detail/model/LineDrop.h"
#include "detail/tests/DetailWindowFixture.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/MdiWorkspace.h"
#include "platform/db/Database.h"
#include "services/EditBuffers.h"
#include "settings/SysSetData.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

constexpr const char* kEstimate = R"(
W A
  L a1 q=1 p=10 p2=8
  L a2 q=2 p=20 p2=16
  L a3 q=3 p=30 p2=24
  L a4 q=4 p=40 p2=32
W B
  L b1 q=1 p=100 p2=90
)";

class LineMouseTest : public DetailEditFixture
{
protected:
    LineMouseTest() : DetailEditFixture(kEstimate, "estimate.qvl")
    {
        m_ts.settings.Modify(
            [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Option.LineSelectCnt = 60; });
    }

    // The names of a list's lines in order.
    std::vector<std::string> names(const std::string& node)
    {
        auto db = platform::db::Database::open(m_path);
        auto statement = db->prepare("SELECT Name1 FROM EstItem WHERE UpperID = ?1 ORDER BY Order1");
        statement.bind(0, platform::db::Value(static_cast<std::int64_t>(m_est.id(node))));
        std::vector<std::string> out;
        while (statement.step())
            out.push_back(statement.isNull(0) ? std::string() : statement.columnText(0));
        return out;
    }
    // The estimate amount of a work type, in whole yen.
    std::int64_t amount(const std::string& node)
    {
        return platform::db::Database::open(m_path)
                   ->queryValue("SELECT Kingaku1 FROM EstItem WHERE ListID = ?1",
                                {platform::db::Value(static_cast<std::int64_t>(m_est.id(node)))})
                   ->toInt64() /
               10000;
    }

    static std::string fileBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
};

TEST_F(LineMouseTest, ThreeLinesSelectedWithTheMouseAreCutPastedElsewhereAndEachStepUndone)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    const std::int64_t top = amount("_Top");

    // Pressed in the click column of a1 and dragged down to a3.
    QTest::mousePress(grid(view), Qt::LeftButton, {}, at(view, detail::kColClick, 0));
    QTest::mouseMove(grid(view), at(view, detail::kColClick, 1));
    QTest::mouseMove(grid(view), at(view, detail::kColClick, 2));
    QTest::mouseRelease(grid(view), Qt::LeftButton, {}, at(view, detail::kColClick, 2));
    EXPECT_EQ(view->selectionMode(), 2);
    EXPECT_EQ(view->selectionFirst(), 0);
    EXPECT_EQ(view->selectionLast(), 2);

    // The click column's context menu cuts them.
    chooseInNextPopup(QStringLiteral("行切取り(&K)"));
    QTest::mouseClick(grid(view), Qt::RightButton, {}, at(view, detail::kColClick, 1));
    settle();
    EXPECT_EQ(view->contextPopup(), 0);
    EXPECT_EQ(names("A"), (std::vector<std::string>{"a4"}));
    EXPECT_EQ(amount("A"), 160);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    m_ts.templates.CloseAllDocuments();
    settle();

    // Pasted before b1 in B.
    view = open("B");
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 0));
    view->onCommand(detail::cmd::LinePaste);
    EXPECT_EQ(names("B"), (std::vector<std::string>{"a1", "a2", "a3", "b1"}));
    EXPECT_EQ(amount("B"), 240);
    EXPECT_EQ(amount("_Top"), top);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Undo the paste, then the cut: both lists as they were.
    undoLast(view);
    EXPECT_EQ(names("B"), (std::vector<std::string>{"b1"}));
    undoLast(view);
    EXPECT_EQ(names("A"), (std::vector<std::string>{"a1", "a2", "a3", "a4"}));
    EXPECT_EQ(amount("A"), 300);
    EXPECT_EQ(amount("_Top"), top);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

TEST_F(LineMouseTest, ALongPressSelectsTheLineAndInsideTheSelectionStartsItsDrag)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    int drags = 0;
    int button = 0;
    view->setDragRunner([&](QMimeData* data, Qt::DropActions allowed) {
        ++drags;
        button = detail::DragSourceEntry::Parse(
                     data->data(QString::fromLatin1(detail::DragSourceEntry::kMimeType)).toStdString())
                     ->button;
        EXPECT_TRUE(data->hasFormat(QString::fromLatin1(estdata::CopyReference::kEstimateMimeType)));
        EXPECT_TRUE(allowed & Qt::MoveAction);
        return Qt::IgnoreAction;
    });

    // Held on a data cell without moving: the line becomes a selection being dragged.
    QTest::mousePress(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->selectionMode() == 1; }));
    QTest::mouseRelease(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 1));
    EXPECT_EQ(view->selectionMode(), 2);
    EXPECT_EQ(view->selectionFirst(), 1);
    EXPECT_EQ(view->selectionLast(), 1);

    // Held inside the made selection: its drag starts.
    QTest::mousePress(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return drags == 1; }));
    QTest::mouseRelease(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 1));
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(button, 1);

    // A short press does nothing of the kind.
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 3));
    // The long press's moment passes after the short one: no selection and no drag may come of it.
    QTest::qWait(150);
    EXPECT_EQ(view->selectionMode(), 0);
    EXPECT_EQ(drags, 1);
}

TEST_F(LineMouseTest, LinesDraggedToAnotherListAreCopiedOrMovedAndInTheirOwnListMoved)
{
    CEstView* from = open("A");
    CEstView* to = open("B");
    ASSERT_TRUE(from && to);
    Qt::KeyboardModifiers keys = Qt::NoModifier;
    CEstView* target = to;
    long targetLine = 0;
    from->setDragRunner([&](QMimeData* data, Qt::DropActions) {
        const QPoint p = at(target, detail::kColName, targetLine);
        return host(target).DropLines(data, p, p, keys);
    });
    const auto selectLines = [&](long first, long last) {
        QTest::mouseClick(grid(from), Qt::LeftButton, {}, at(from, detail::kColClick, first));
        QTest::mouseClick(grid(from), Qt::LeftButton, Qt::ShiftModifier, at(from, detail::kColClick, last));
        ASSERT_EQ(from->selectionMode(), 2);
    };

    // Copied: the source keeps its lines.
    selectLines(0, 1);
    EXPECT_EQ(from->StartLineDrag(1), 1);
    EXPECT_EQ(names("A"), (std::vector<std::string>{"a1", "a2", "a3", "a4"}));
    EXPECT_EQ(names("B"), (std::vector<std::string>{"a1", "a2", "b1"}));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Moved with Ctrl: pasted there, then deleted here.
    keys = Qt::ControlModifier;
    selectLines(2, 3);
    EXPECT_EQ(from->StartLineDrag(1), 1);
    EXPECT_EQ(names("A"), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(names("B"), (std::vector<std::string>{"a3", "a4", "a1", "a2", "b1"}));
    EXPECT_EQ(amount("A"), 50);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Moved within its own list with Ctrl: a1 after a2; nothing is deleted afterwards.
    target = from;
    targetLine = 2;
    selectLines(0, 0);
    EXPECT_EQ(from->StartLineDrag(1), 0);
    EXPECT_EQ(from->dropOutcome(), 1);
    EXPECT_EQ(names("A"), (std::vector<std::string>{"a2", "a1"}));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

TEST_F(LineMouseTest, ASameFileRightDropLeavesTheCopyBufferOfTheLastCutAsItWas)
{
    CEstView* from = open("A");
    CEstView* to = open("B");
    ASSERT_TRUE(from && to);
    // a4 cut: the clipboard names the copy buffer.
    QTest::mouseClick(grid(from), Qt::LeftButton, {}, at(from, detail::kColName, 3));
    from->onCommand(detail::cmd::LineCut);
    ASSERT_EQ(names("A"), (std::vector<std::string>{"a1", "a2", "a3"}));
    const std::string buffer = fileBytes(m_buffer.BufferPath());
    ASSERT_FALSE(buffer.empty());

    // a1 dragged with the right button onto b1 and "この行へ貼り付け(上書)" chosen.
    from->setDragRunner([&](QMimeData* data, Qt::DropActions) {
        const QPoint p = at(to, detail::kColName, 0);
        chooseInNextPopup(QStringLiteral("この行へ貼り付け(上書)(&P)"));
        return host(to).DropLines(data, p, to->gridArea()->viewport()->mapToGlobal(p), Qt::NoModifier);
    });
    QTest::mouseClick(grid(from), Qt::LeftButton, {}, at(from, detail::kColClick, 0));
    ASSERT_EQ(from->selectionMode(), 2);
    EXPECT_EQ(from->StartLineDrag(2), 1);
    EXPECT_EQ(names("B"), (std::vector<std::string>{"a1"}));
    EXPECT_EQ(fileBytes(m_buffer.BufferPath()), buffer);
    detail::LineDrop drop(*to->estDoc(), m_buffer.BufferPath().parent_path());
    EXPECT_FALSE(std::filesystem::exists(drop.SnapshotPath()));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // The cut lines still paste from the buffer.
    QTest::mouseClick(grid(to), Qt::LeftButton, {}, at(to, detail::kColName, 1));
    to->onCommand(detail::cmd::LinePaste);
    EXPECT_EQ(names("B"), (std::vector<std::string>{"a1", "a4"}));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(LineMouseTest, AWorkTypeDroppedIntoItsOwnListIsRefusedAndNothingChanges)
{
    CEstView* from = open("_Top");
    CEstView* to = open("A");
    ASSERT_TRUE(from && to);
    from->setDragRunner([&](QMimeData* data, Qt::DropActions) {
        const QPoint p = at(to, detail::kColName, 0);
        return host(to).DropLines(data, p, p, Qt::NoModifier);
    });
    m_ts.prompter.answer(framework::IDOK);
    QTest::mouseClick(grid(from), Qt::LeftButton, {}, at(from, detail::kColName, 0)); // the line of A
    EXPECT_EQ(from->StartLineDrag(1), 0);
    EXPECT_EQ(to->dropOutcome(), 2);
    ASSERT_EQ(m_ts.prompter.shown().size(), 1u);
    EXPECT_EQ(m_ts.prompter.shown()[0].text, "ｺﾋﾟｰ元が親項目なので処理できません。");
    EXPECT_EQ(m_ts.prompter.shown()[0].caption, "編集");
    EXPECT_EQ(names("A"), (std::vector<std::string>{"a1", "a2", "a3", "a4"}));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(LineMouseTest, ADropWhoseSourceCannotBeReadChangesNothingAndTheSourceKeepsItsLines)
{
    CEstView* view = open("B");
    ASSERT_NE(view, nullptr);
    const std::string gone = m_ts.folder.file("gone.qvl").string();
    const auto block = estdata::CopyReference::ForRange(gone, 1000, 1001, 999).Serialize();
    QMimeData data;
    data.setData(
        QString::fromLatin1(estdata::CopyReference::kEstimateMimeType),
        QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
    m_ts.prompter.answer(framework::IDOK);
    const QPoint p = at(view, detail::kColName, 0);
    EXPECT_EQ(host(view).DropLines(&data, p, p, Qt::ControlModifier), Qt::IgnoreAction);
    EXPECT_EQ(view->dropOutcome(), 2);
    EXPECT_EQ(names("B"), (std::vector<std::string>{"b1"}));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(LineMouseTest, TheCellTipIsTheHelpTextOutsideTheSelectionAndTheDragHintInsideIt)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    const QPoint quantityCost = at(view, detail::kColQuantity, 1) + QPoint(0, view->geometry().rowHeight());
    EXPECT_EQ(host(view).CellTipAt(quantityCost), detail::CellHelpText(detail::kColQuantity, 1));
    EXPECT_NE(host(view).CellTipAt(quantityCost), detail::CellHelpText(detail::kColQuantity, 0));
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColClick, 1));
    EXPECT_EQ(host(view)
                  .CellTipAt(at(view, detail::kColClick, 1))
                  .rfind("この欄を左ボタンでドラッグドロップできます", 0),
              0u);
    EXPECT_EQ(host(view).CellTipAt(quantityCost).rfind("この欄でを左ボタンを長押しすると", 0), 0u);
    m_ts.settings.Modify(
        [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Option.ShowToolTip = 0; });
    EXPECT_EQ(host(view).CellTipAt(quantityCost), "");
}

// 行移動 shows before which line the lines would go: a marker above the moving line at first, then on
// the cursor's line as the keys move it and under the pointer as the mouse moves (before the line
// below over a line's lower row); Enter drops them where the marker stands.
TEST_F(LineMouseTest, TheLineMoveShowsWhereTheLinesWouldGo)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    activateMain();
    const auto focused = [&] {
        return view->editor()->isVisible() ? static_cast<QWidget*>(view->editor()) : grid(view);
    };
    // The black dots of the marker painted across the top edge of a line, counted in the name column
    // (where nothing else is black there).
    const auto markerDots = [&](long line) {
        const detail::GridRect band = view->geometry().lineRect(line);
        const int column = view->FindColumn(detail::kColName);
        const int left = view->geometry().columnX(column) + 3;
        const QImage image =
            grid(view)
                ->grab(QRect(left, band.top - 2, view->geometry().columnWidths()[column] - 6, 5))
                .toImage();
        int dots = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dots += image.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
        return dots;
    };
    EXPECT_EQ(view->dropMarkerLine(), -1);
    EXPECT_EQ(markerDots(1), 0);

    chooseInNextPopup(QStringLiteral("行移動(&M)"));
    QTest::mouseClick(grid(view), Qt::RightButton, {}, at(view, detail::kColClick, 1)); // a2
    settle();
    ASSERT_TRUE(view->isMoving());
    EXPECT_EQ(view->dropMarkerLine(), 1);
    EXPECT_GT(markerDots(1), 0) << "the marker is painted above a2";

    QTest::keyClick(focused(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(focused(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(view->cursor().line, 3);
    EXPECT_EQ(view->dropMarkerLine(), 3);
    EXPECT_GT(markerDots(3), 0);
    EXPECT_EQ(markerDots(1), 0) << "gone from its first place";

    QTest::mouseMove(grid(view), at(view, detail::kColName, 0));
    EXPECT_EQ(view->dropMarkerLine(), 0);
    EXPECT_EQ(view->cursor().line, 0);
    const QPoint lowerRowOfA3 = at(view, detail::kColName, 2) + QPoint(0, view->geometry().rowHeight());
    QTest::mouseMove(grid(view), lowerRowOfA3);
    EXPECT_EQ(view->dropMarkerLine(), 3);

    QTest::keyClick(focused(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(view->isMoving());
    EXPECT_EQ(view->dropMarkerLine(), -1);
    EXPECT_EQ(names("A"), (std::vector<std::string>{"a1", "a3", "a2", "a4"}));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Escape ends a move and its marker.
    chooseInNextPopup(QStringLiteral("行移動(&M)"));
    QTest::mouseClick(grid(view), Qt::RightButton, {}, at(view, detail::kColClick, 0));
    settle();
    ASSERT_TRUE(view->isMoving());
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_FALSE(view->isMoving());
    EXPECT_EQ(view->dropMarkerLine(), -1);
    EXPECT_EQ(names("A"), (std::vector<std::string>{"a1", "a3", "a2", "a4"}));
}

// A right click outside the made selection makes the clicked line the one its menu acts on, in the
// click and flag columns (the line alone selected) and on a cell (the cursor goes there).
struct RightClickCase
{
    const char* name;
    int column;                     // column id right-clicked on a3
    const char* entry;              // chosen in its menu
    std::vector<std::string> names; // A's lines afterwards
    std::vector<int> marks;         // their LineFlag1
};

void PrintTo(const RightClickCase& c, std::ostream* out)
{
    *out << c.name;
}

class RightClickMenuTest : public LineMouseTest, public ::testing::WithParamInterface<RightClickCase>
{
protected:
    std::vector<int> marks(const std::string& node)
    {
        auto db = platform::db::Database::open(m_path);
        auto statement = db->prepare("SELECT LineFlag1 FROM EstItem WHERE UpperID = ?1 ORDER BY Order1");
        statement.bind(0, platform::db::Value(static_cast<std::int64_t>(m_est.id(node))));
        std::vector<int> out;
        while (statement.step())
            out.push_back(static_cast<int>(statement.columnInt64(0)));
        return out;
    }
};

TEST_P(RightClickMenuTest, TheMenuActsOnTheClickedLineNotOnAnEarlierSelection)
{
    const RightClickCase& c = GetParam();
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    // a1 selected by a right click in its flag column, the menu left without a choice.
    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    });
    QTest::mouseClick(grid(view), Qt::RightButton, {}, at(view, detail::kColFlag, 0));
    ASSERT_EQ(view->selectionMode(), 2);
    ASSERT_EQ(view->selectionFirst(), 0);

    chooseInNextPopup(QString::fromUtf8(c.entry));
    QTest::mouseClick(grid(view), Qt::RightButton, {}, at(view, c.column, 2));
    settle();
    EXPECT_EQ(view->cursor().line, 2);
    EXPECT_EQ(names("A"), c.names);
    EXPECT_EQ(marks("A"), c.marks);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, RightClickMenuTest,
    ::testing::Values(
        RightClickCase{"Flag", detail::kColFlag, "注釈行設定(&F)", {"a1", "a2", "a3", "a4"}, {0, 0, 1, 0}},
        RightClickCase{"Click", detail::kColClick, "行削除(&D)", {"a1", "a2", "a4"}, {0, 0, 0}},
        RightClickCase{"Name", detail::kColName, "行削除(&D)", {"a1", "a2", "a4"}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<RightClickCase>& info) { return std::string(info.param.name); });

} // namespace
