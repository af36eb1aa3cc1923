// The layout view of a cover: a master designed with the mouse (tools, the tracker snapping to the
// grid, Shift to copy, the band's group, Delete) is written back as it was left; an estimate's cover
// is filled in place, each value written as editing moves on (or the window loses the activation, or
// the file is saved), and the tab order walks the input items; the property dialogs fit the screen.
#include "cover/CoverPrintCommands.h"
#include "cover/DesPropDlg.h"
#include "cover/HyosiDoc.h"
#include "cover/HyosiView.h"
#include "cover/ItemListDlg.h"
#include "cover/model/CoverLayoutRepository.h"
#include "cover/tests/CoverWindowFixture.h"
#include "data/EstUpdateData.h"
#include "framework/MessageEvent.h"
#include "print/PrintDevices.h"
#include "print/model/CoverJob.h"
#include "print/model/PageComposer.h"
#include "print/model/PageRenderer.h"
#include "print/model/RecordingCanvas.h"
#include "services/WindowMap.h"
#include "settings/SystemSettings.h"
#include "widgets/DialogControls.h"
#include "widgets/MSFlexGrid.h"

#include <QDragEnterEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <cstdio>

namespace {

using cover::CDesPropDlgBase;
using cover::HCtrlData;
using cover::LayoutPoint;
using cover::LayoutRect;
using covertest::CoverWindowFixture;

class CoverLayoutViewTest : public CoverWindowFixture
{
protected:
    cover::CHyosiView* openMaster()
    {
        cover::CHyosiFrame* frame = openWindow(m_formDb, covertest::kMasterRow, 1);
        if (!frame)
            return nullptr;
        frame->showMaximized();
        settle();
        return frame->layoutView();
    }

    static const HCtrlData* item(cover::CHyosiView* view, int number) { return view->findItem(number); }

    // The view shows the page point (scrolled there when needed); its viewport position.
    static QPoint at(cover::CHyosiView* view, LayoutPoint p)
    {
        QPoint d = view->toDevice(p);
        if (!view->viewport()->rect().contains(d)) {
            QScrollBar* h = view->area()->horizontalScrollBar();
            QScrollBar* v = view->area()->verticalScrollBar();
            h->setValue(h->value() + d.x() - view->viewport()->width() / 2);
            v->setValue(v->value() + d.y() - view->viewport()->height() / 2);
            settle();
            d = view->toDevice(p);
        }
        return d;
    }

    static void drag(cover::CHyosiView* view, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* port = view->viewport();
        QTest::mousePress(port, Qt::LeftButton, modifiers, from);
        QTest::mouseMove(port, from + (to - from) / 2);
        QTest::mouseMove(port, to);
        QTest::mouseRelease(port, Qt::LeftButton, modifiers, to);
        settle();
    }

    static QPoint centre(cover::CHyosiView* view, const HCtrlData& it)
    {
        return view->toDevice(view->itemRect(it)).center();
    }
};

TEST_F(CoverLayoutViewTest, AMasterIsDesignedWithTheMouseAndWrittenBackAsLeft)
{
    cover::CHyosiView* view = openMaster();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->mode(), cover::CHyosiView::DesignMode);
    EXPECT_TRUE(view->toolsBar()->isVisible());
    ASSERT_NE(view->itemList(), nullptr);
    EXPECT_TRUE(view->itemList()->isVisible());
    std::vector<HCtrlData>& items = view->designLayout().items;
    ASSERT_EQ(items.size(), 30u);
    EXPECT_EQ(view->itemList()->list()->count(), 30);

    // The text tool places a new item where the page is clicked, numbered after the largest number.
    view->setTool(cover::kItemText);
    const QPoint click = at(view, {2016, -11040});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, click);
    settle();
    ASSERT_EQ(items.size(), 31u);
    const HCtrlData* made = item(view, 31);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_Type, cover::kItemText);
    EXPECT_NEAR(made->m_Pos_x, 2016, 3);
    EXPECT_NEAR(made->m_Pos_y, -11040, 3);
    EXPECT_EQ(made->m_Pos_x1 - made->m_Pos_x, 200);
    EXPECT_EQ(view->selectedItemNo(), 31);
    EXPECT_EQ(view->itemList()->list()->count(), 31);

    // Dragged with the select tool, it lands on the grid (144 x 120) and keeps its size.
    view->setTool(cover::kToolSelect);
    const QPoint from = centre(view, *made);
    drag(view, from, from + QPoint(60, 45));
    made = item(view, 31);
    EXPECT_EQ(made->m_Pos_x % 144, 0) << made->m_Pos_x;
    EXPECT_EQ(made->m_Pos_y % 120, 0) << made->m_Pos_y;
    EXPECT_GT(made->m_Pos_x, 2016);
    EXPECT_LT(made->m_Pos_y, -11040);
    EXPECT_EQ(made->m_Pos_x1 - made->m_Pos_x, 200);
    EXPECT_EQ(made->m_Pos_y1 - made->m_Pos_y, -100);
    const LayoutRect placed{made->m_Pos_x, made->m_Pos_y, made->m_Pos_x1, made->m_Pos_y1};

    // Shift copies: the copy takes the drop point, the source stays.
    const QPoint again = centre(view, *made);
    drag(view, again, again + QPoint(80, 0), Qt::ShiftModifier);
    ASSERT_EQ(items.size(), 32u);
    const HCtrlData* copy = item(view, 32);
    ASSERT_NE(copy, nullptr);
    made = item(view, 31);
    EXPECT_EQ((LayoutRect{made->m_Pos_x, made->m_Pos_y, made->m_Pos_x1, made->m_Pos_y1}), placed);
    EXPECT_GT(copy->m_Pos_x, placed.left);
    EXPECT_EQ(copy->m_Pos_y, placed.top);
    EXPECT_EQ(view->selectedItemNo(), 32);

    // Delete takes the selected item away (nothing refers to it any more).
    view->area()->setFocus();
    QTest::keyClick(view->area(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(item(view, 32), nullptr);
    EXPECT_EQ(items.size(), 31u);
    view->setTool(cover::kItemRect);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(view, {4032, -11040}));
    settle();
    ASSERT_NE(item(view, 32), nullptr);
    EXPECT_EQ(item(view, 32)->m_Type, cover::kItemRect);

    // The band catches the two new items; dragging one moves both by the same offset.
    view->setTool(cover::kToolSelect);
    const LayoutRect first{item(view, 31)->m_Pos_x, item(view, 31)->m_Pos_y, 0, 0};
    const LayoutRect second{item(view, 32)->m_Pos_x, item(view, 32)->m_Pos_y, 0, 0};
    drag(view, view->toDevice(LayoutPoint{1500, -10200}), view->toDevice(LayoutPoint{4800, -12000}));
    EXPECT_EQ(view->mouseState(), cover::CHyosiView::GroupSelected);
    std::vector<int> group = view->groupItems();
    std::sort(group.begin(), group.end());
    EXPECT_EQ(group, (std::vector<int>{31, 32}));
    const QPoint member = centre(view, *item(view, 31));
    drag(view, member, member + QPoint(0, 90));
    const int dx = item(view, 31)->m_Pos_x - first.left;
    const int dy = item(view, 31)->m_Pos_y - first.top;
    EXPECT_LT(dy, 0);
    EXPECT_EQ(item(view, 32)->m_Pos_x - second.left, dx);
    EXPECT_EQ(item(view, 32)->m_Pos_y - second.top, dy);
    const HCtrlData kept = *item(view, 31);

    // A click outside the group only drops it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->toDevice(LayoutPoint{9000, -15000}));
    settle();
    EXPECT_EQ(view->mouseState(), cover::CHyosiView::Idle);
    EXPECT_TRUE(view->groupItems().empty());

    // Closed, the master's file holds the layout as it was left.
    QPointer<cover::CHyosiFrame> frame = frameOf(view);
    frame->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
    cover::CoverLayoutRepository repository(m_ts.records, m_ts.prompter, m_formDb);
    const cover::CoverLayout stored = repository.LoadStoredLayout(m_formDb, covertest::kMasterRow);
    ASSERT_EQ(stored.items.size(), 32u);
    const auto found = std::find_if(stored.items.begin(), stored.items.end(),
                                    [](const HCtrlData& i) { return i.m_ItemNo == 31; });
    ASSERT_NE(found, stored.items.end());
    EXPECT_EQ(found->m_Pos_x, kept.m_Pos_x);
    EXPECT_EQ(found->m_Pos_y, kept.m_Pos_y);
    EXPECT_EQ(found->m_Str, "文字");
}

// The item list's "全てのｱｲﾃﾑをｸﾞﾘｯﾄﾞに合わせる" snaps every item in its own position mode: a centred item
// stays centred near its 500 per mille, an item placed on it stays on it with its corners on the grid,
// and an absolute item's numbers go to the grid; the master keeps them when the window closes.
TEST_F(CoverLayoutViewTest, SnappingAllItemsKeepsEachInItsOwnMode)
{
    cover::CoverLayoutRepository repository(m_ts.records, m_ts.prompter, m_formDb);
    cover::CoverLayout master = repository.LoadStoredLayout(m_formDb, covertest::kMasterRow);
    ASSERT_GE(master.items.size(), 3u);
    HCtrlData& centred = master.items[0];
    centred.m_PosMode = 1;
    centred.m_Pos_Base = 1;
    centred.m_Pos_x = 500;
    centred.m_Pos_y = 100;
    centred.m_Pos_x1 = 2000;
    centred.m_Pos_y1 = -300;
    HCtrlData& attached = master.items[1];
    attached.m_PosMode = 2;
    attached.m_Pos_BaseCtrlNo = centred.m_ItemNo;
    attached.m_Pos_x = 130;
    attached.m_Pos_y = -250;
    attached.m_Pos_x1 = 700;
    attached.m_Pos_y1 = -110;
    HCtrlData& loose = master.items[2];
    loose.m_PosMode = 0;
    loose.m_Pos_x = 1001;
    loose.m_Pos_y = -1001;
    loose.m_Pos_x1 = 2005;
    loose.m_Pos_y1 = -1250;
    repository.SaveLayout(m_formDb, master);
    const int centredNo = centred.m_ItemNo, attachedNo = attached.m_ItemNo, looseNo = loose.m_ItemNo;

    cover::CHyosiView* view = openMaster();
    ASSERT_NE(view, nullptr);
    auto* snap = dialogs::findControl<QPushButton>(view->itemList(), cover::CItemListDlg::IDC_SNAP_ALL);
    ASSERT_NE(snap, nullptr);
    QTest::mouseClick(snap, Qt::LeftButton);
    settle();
    const LayoutRect onPage = view->itemRect(*item(view, attachedNo));
    QPointer<cover::CHyosiFrame> frame = frameOf(view);
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));

    const cover::CoverLayout stored = repository.LoadStoredLayout(m_formDb, covertest::kMasterRow);
    const auto find = [&](int number) {
        return *std::find_if(stored.items.begin(), stored.items.end(),
                             [number](const HCtrlData& i) { return i.m_ItemNo == number; });
    };
    const HCtrlData c = find(centredNo);
    EXPECT_EQ(c.m_PosMode, 1);
    EXPECT_NEAR(c.m_Pos_x, 500, 10) << "still centred where it was";
    EXPECT_EQ(c.m_Pos_x1 % 144, 0);
    EXPECT_EQ(c.m_Pos_y1 % 120, 0);
    const HCtrlData a = find(attachedNo);
    EXPECT_EQ(a.m_PosMode, 2);
    EXPECT_EQ(a.m_Pos_BaseCtrlNo, centredNo);
    for (const int x : {onPage.left, onPage.right})
        EXPECT_EQ(x % 144, 0) << x;
    for (const int y : {onPage.top, onPage.bottom})
        EXPECT_EQ(y % 120, 0) << y;
    const HCtrlData l = find(looseNo);
    EXPECT_EQ((LayoutRect{l.m_Pos_x, l.m_Pos_y, l.m_Pos_x1, l.m_Pos_y1}),
              (LayoutRect{1008, -960, 2016, -1200}));
}

TEST_F(CoverLayoutViewTest, AnEstimatesCoverIsFilledInPlaceAndEveryValueIsWrittenAsEditingMovesOn)
{
    m_tree->settings.HyosiInpMode = 0; // the layout, not the list form
    makeCover("表紙A");
    cover::CHyosiFrame* frame = openWindow(m_path, "表紙A", 0);
    ASSERT_NE(frame, nullptr);
    activateMain();
    EXPECT_FALSE(frame->showsInputView());
    cover::CHyosiView* view = frame->layoutView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->mode(), cover::CHyosiView::InputMode);
    EXPECT_FALSE(view->toolsBar()->isVisible());
    ASSERT_TRUE(view->editor()->isVisible()) << "editing starts on the item of order 1";
    EXPECT_EQ(view->findItem(view->editedItemNo())->m_Name, "宛先");

    testsupport::CommitInto(view->editor(), QStringLiteral("山田建設"));
    EXPECT_EQ(stored("表紙A", "宛先"), "");
    QTest::keyClick(view->editor(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(view->findItem(view->editedItemNo())->m_Name, "期限");
    EXPECT_EQ(stored("表紙A", "宛先"), "山田建設") << "written as editing moved on";

    // Shift+Tab goes back, and stays on the first item; Enter on the last wraps to the first.
    QTest::keyClick(view->editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(view->findItem(view->editedItemNo())->m_Name, "宛先");
    QTest::keyClick(view->editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(view->findItem(view->editedItemNo())->m_Name, "宛先");
    QTest::keyClick(view->editor(), Qt::Key_Tab);
    settle();
    testsupport::CommitInto(view->editor(), QStringLiteral("30日"));
    QTest::keyClick(view->editor(), Qt::Key_Return);
    settle();
    EXPECT_EQ(view->findItem(view->editedItemNo())->m_Name, "宛先");
    EXPECT_EQ(stored("表紙A", "期限"), "30日");

    // A click on an input item edits it.
    const HCtrlData* limit = nullptr;
    for (const HCtrlData& it : view->designLayout().items)
        if (it.m_Name == "期限")
            limit = &it;
    ASSERT_NE(limit, nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->toDevice(view->itemRect(*limit)).center());
    settle();
    EXPECT_EQ(view->editedItemNo(), limit->m_ItemNo);

    // The swap to the list form keeps what was typed; the value is in the list.
    testsupport::CommitInto(view->editor(), QStringLiteral("60日"));
    frame->ToggleInputForm();
    settle();
    ASSERT_TRUE(frame->showsInputView());
    EXPECT_EQ(stored("表紙A", "期限"), "60日");
    EXPECT_EQ(frame->inputView()->grid()->item(1, 1)->text(), QStringLiteral("60日"));
    frame->ToggleInputForm();
    settle();
    EXPECT_FALSE(frame->showsInputView());
    EXPECT_EQ(view->findItem(view->editedItemNo())->m_Name, "期限") << "editing resumes where it was";

    // Closed while typing, the value is kept; opened again, the page shows it.
    testsupport::CommitInto(view->editor(), QStringLiteral("90日"));
    QPointer<cover::CHyosiFrame> gone = frame;
    frame->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 5000));
    EXPECT_EQ(stored("表紙A", "期限"), "90日");
    frame = openWindow(m_path, "表紙A", 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->layoutView()->editor()->GetText(), "山田建設");
    const HCtrlData* reopened = nullptr;
    for (const HCtrlData& it : frame->layoutView()->designLayout().items)
        if (it.m_Name == "期限")
            reopened = &it;
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_Str, "90日");
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

TEST_F(CoverLayoutViewTest, ATextDraggedOverTheCoverTakesTheEditorToTheFieldUnderItAndScrollsAtTheEdge)
{
    m_tree->settings.HyosiInpMode = 0;
    m_ts.settings.Modify(
        [](settings::SysSetData&, settings::ProgramWideSettings& g) { g.AutoScrollTimer_y = 20; });
    makeCover("表紙A");
    cover::CHyosiFrame* frame = openWindow(m_path, "表紙A", 0);
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    settle();
    cover::CHyosiView* view = frame->layoutView();
    ASSERT_EQ(view->findItem(view->editedItemNo())->m_Name, "宛先");
    const HCtrlData* limit = nullptr;
    for (const HCtrlData& it : view->designLayout().items)
        if (it.m_Name == "期限")
            limit = &it;
    ASSERT_NE(limit, nullptr);
    QMimeData text;
    text.setText(QStringLiteral("30日"));
    const auto dragTo = [&](QPoint p) {
        QDragMoveEvent move(p, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
    };
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    const LayoutRect r = view->itemRect(*limit);
    dragTo(at(view, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    EXPECT_EQ(view->editedItemNo(), limit->m_ItemNo);

    // Near the bottom edge the page scrolls down while the pointer stays there.
    const int before = view->area()->verticalScrollBar()->value();
    dragTo(QPoint(view->viewport()->width() / 2, view->viewport()->height() - 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->area()->verticalScrollBar()->value() > before; }, 2000));
    QDragLeaveEvent leave;
    QApplication::sendEvent(view->viewport(), &leave);
    const int stopped = view->area()->verticalScrollBar()->value();
    // The scroll's steps would go on meanwhile after the drag left; they must not.
    QTest::qWait(100);
    EXPECT_EQ(view->area()->verticalScrollBar()->value(), stopped);
}

TEST_F(CoverLayoutViewTest, AMasterPrintsItsPageOnTheCurrentPrinter)
{
    cover::CHyosiView* view = openMaster();
    ASSERT_NE(view, nullptr);
    view->setTool(cover::kItemText);
    ASSERT_GE(view->AddItem({1440, -9700}, nullptr), 0); // on the B5 landscape page
    HCtrlData* made = view->findItem(view->selectedItemNo());
    made->m_Str = "設計の確認";
    made->m_Pos_x1 = made->m_Pos_x + 3000;
    made->m_Pos_y1 = made->m_Pos_y - 400;
    std::filesystem::create_directories(m_ts.folder.file("printed"));
    print::PdfPrintDevices devices(m_ts.folder.file("printed"));
    view->setPrintDevices(&devices);
    ASSERT_TRUE(view->onCommand(cover::CoverPrintCommands::ID_EST_FILE_PRINT_K));
    ASSERT_TRUE(std::filesystem::exists(devices.lastFile()));
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QString::fromStdString(devices.lastFile().string()), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("設計の確認"))) << printed.toStdString();
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

// What is typed on the page but not yet left reaches the file when the window loses the activation
// (another window is clicked) and when the file is saved (the save's "commit before save" notice).
TEST_F(CoverLayoutViewTest, AValueTypedOnThePageIsKeptWhenTheWindowLosesActivationOrTheFileIsSaved)
{
    m_tree->settings.HyosiInpMode = 0;
    makeCover("表紙A");
    makeCover("表紙B");
    cover::CHyosiFrame* a = openWindow(m_path, "表紙A", 0);
    cover::CHyosiFrame* b = openWindow(m_path, "表紙B", 0);
    ASSERT_TRUE(a && b);
    activateMain();
    m_area->setActiveSubWindow(a);
    settle();
    cover::CHyosiView* page = a->layoutView();
    ASSERT_EQ(page->findItem(page->editedItemNo())->m_Name, "宛先");
    testsupport::CommitInto(page->editor(), QStringLiteral("山田建設"));
    EXPECT_EQ(stored("表紙A", "宛先"), "");
    m_area->setActiveSubWindow(b); // the user clicks the other window
    settle();
    EXPECT_EQ(stored("表紙A", "宛先"), "山田建設");

    page = b->layoutView();
    ASSERT_EQ(page->findItem(page->editedItemNo())->m_Name, "宛先");
    testsupport::CommitInto(page->editor(), QStringLiteral("鈴木工務店"));
    EstUpdateData beforeSave; // as the save sends it to the file's windows
    beforeSave.m_filePath = m_path;
    beforeSave.m_flags = EstUpdateData::KeepCursor;
    m_ts.windowMap.SendUpdateToWindows(beforeSave, 0);
    EXPECT_EQ(stored("表紙B", "宛先"), "鈴木工務店");
    EXPECT_EQ(page->editor()->GetText(), "鈴木工務店") << "editing goes on where it was";
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

// The property dialogs of the designer are no taller than the screen (their fields scroll, OK / 更新 /
// ｷｬﾝｾﾙ stay on it) and come up beside the page, not over it; where the user moves one, it stays.
TEST_F(CoverLayoutViewTest, ThePropertyDialogsFitTheScreenAndComeUpBesideThePage)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    m_main.setGeometry(screen.left(), screen.top(), screen.width() / 2, screen.height() * 3 / 4);
    cover::CHyosiFrame* frame = openWindow(m_formDb, covertest::kMasterRow, 1);
    ASSERT_NE(frame, nullptr);
    frame->setGeometry(0, 0, screen.width() / 3, screen.height() / 2);
    settle();
    cover::CHyosiView* view = frame->layoutView();
    view->itemList()->hide();
    view->setTool(cover::kToolSelect);
    const auto firstOfKind = [&](int type) -> const HCtrlData* {
        for (const HCtrlData& it : view->designLayout().items)
            if (it.m_Type == type)
                return &it;
        return nullptr;
    };
    const auto pageOnScreen = [&] {
        const print::PageMetrics m = view->pageMetrics();
        const QRect paper = view->toDevice(LayoutRect{0, 0, m.pageWidth, -m.pageHeight})
                                .intersected(view->viewport()->rect());
        return QRect(view->viewport()->mapToGlobal(paper.topLeft()), paper.size());
    };
    const std::pair<int, QWidget*> kinds[] = {{cover::kItemInput, view->inputDialog()},
                                              {cover::kItemText, view->textDialog()},
                                              {cover::kItemLine, view->lineDialog()}};
    for (const auto& [type, dialog] : kinds) {
        SCOPED_TRACE(type);
        const HCtrlData* it = firstOfKind(type);
        ASSERT_NE(it, nullptr);
        // A click on the item (lines and rectangles near their border) selects it and shows its dialog.
        const LayoutRect r = view->itemRect(*it).normalized();
        const QPoint p = type == cover::kItemLine || type == cover::kItemRect
                             ? at(view, {r.left + 30, r.top})
                             : at(view, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
        settle();
        ASSERT_EQ(view->selectedItemNo(), it->m_ItemNo);
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << dialog->frameGeometry().height();
        for (const int id : {1, CDesPropDlgBase::IDC_UPDATE, 2}) {
            auto* button = dialogs::findControl<QPushButton>(dialog, id);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()))) << id;
        }
        EXPECT_FALSE(dialog->frameGeometry().intersects(pageOnScreen()))
            << "screen " << screen.width() << "x" << screen.height() << " dialog "
            << dialog->frameGeometry().x() << "," << dialog->frameGeometry().y() << " "
            << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height() << " page "
            << pageOnScreen().x() << "," << pageOnScreen().y() << " " << pageOnScreen().width() << "x"
            << pageOnScreen().height();
    }

    // Moved by the user, a dialog comes back where it was left.
    QWidget* input = view->inputDialog();
    const QPoint left(screen.right() - input->frameGeometry().width(), screen.top());
    input->move(left);
    const HCtrlData* field = firstOfKind(cover::kItemInput);
    const LayoutRect r = view->itemRect(*field).normalized();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      at(view, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    settle();
    ASSERT_TRUE(input->isVisible());
    EXPECT_EQ(input->frameGeometry().topLeft(), left);
}

TEST_F(CoverLayoutViewTest, TheListFormIsTheFilesChoice)
{
    makeCover("表紙A"); // HyosiInpMode 1
    cover::CHyosiFrame* frame = openWindow(m_path, "表紙A", 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->showsInputView());
    EXPECT_FALSE(frame->layoutView()->isOpened());
    // The swap opens the layout on the same items.
    frame->ToggleInputForm();
    settle();
    EXPECT_FALSE(frame->showsInputView());
    EXPECT_TRUE(frame->layoutView()->isOpened());
    EXPECT_TRUE(frame->layoutView()->editor()->isVisible());
}

// The page of an estimate's cover fills its linked texts, text items and input items alike, again at
// once: when the estimate's amounts change (the change notice), when the print dialogs change the
// discount or tax (their message 0x411), when the file's settings change (the header's date, 0x40C;
// the settings sheet's update of every window) and when the settings tell of an overflow once.
TEST_F(CoverLayoutViewTest, ThePageFillsItsLinkedTextsAgainAsTheEstimateChanges)
{
    m_tree->settings.HyosiInpMode = 0; // the page
    makeCover("表紙A");
    cover::CHyosiFrame* frame = openWindow(m_path, "表紙A", 0);
    ASSERT_NE(frame, nullptr);
    activateMain();
    ASSERT_FALSE(frame->showsInputView());
    const auto text = [&](int link) {
        for (const HCtrlData& it : frame->hyosiDoc()->layout().items)
            if (it.m_Type == cover::kItemText && it.m_LinkItemNo == link)
                return it.m_Str;
        return std::string("<none>");
    };
    ASSERT_EQ(text(18), "￥１００，０００-");

    // The estimate's total changed (the line engine's notice).
    platform::db::Database::open(m_path)->execute("UPDATE EstItem SET Kingaku1 = ?1 WHERE Code = '_Top'",
                                                  {std::int64_t{250000} * 10000});
    EstUpdateData notice;
    notice.m_filePath = m_path;
    notice.m_flags = EstUpdateData::TotalsChanged;
    framework::sendMessage(frame, services::WindowMap::kUpdateMessage, 0, 0, EstUpdateData(notice));
    EXPECT_EQ(text(18), "￥２５０，０００-");

    // The tax chosen in the print dialog.
    m_tree->settings.PrintParam.PrtTax = 1;
    framework::postMessage(frame, services::CoverWindow::kPrintChoicesMessage);
    settle();
    EXPECT_EQ(text(18), "￥２７５，０００-");

    // The header's date (the settings notice), and a tax rate of the settings sheet (its update).
    platform::db::Database::open(m_path)->execute("UPDATE EstData SET Date = '2025-06-15T00:00:00'");
    framework::postMessage(frame, services::CoverWindow::kSettingsChangedMessage);
    settle();
    EXPECT_NE(text(5).find("15日"), std::string::npos) << text(5);
    m_tree->settings.Tax = 8;
    frame->hyosiDoc()->UpdateAllViews(nullptr, cover::CHyosiView::kHintAmounts, nullptr);
    EXPECT_EQ(text(18), "￥２７０，０００-");
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

// The page of an estimate's cover and its paper place every item alike: rectangles of the master in
// each position mode (absolute; on the page frame by each anchor; on an absolute item and on a
// page-relative one; chains on both) stand on paper where the window shows them, on the printer's page
// as it is exactly, and scaled onto another paper of the printer at the same places of its frame.
TEST_F(CoverLayoutViewTest, TheWindowAndThePaperPlaceEveryItemAlikeInAllThreePositionModes)
{
    struct Placed
    {
        int itemNo, mode, base, baseItem;
        LayoutRect stored;
    };
    const Placed placed[] = {
        {101, 0, 0, -1, {1000, -1000, 3000, -2000}}, {102, 1, 0, -1, {500, 200, 2000, -400}},
        {103, 1, 1, -1, {500, 300, 2000, -400}},     {104, 1, 2, -1, {900, 400, 2000, -400}},
        {105, 1, 3, -1, {100, 600, 300, 800}},       {106, 2, 0, 101, {0, -1200, 2000, -400}},
        {107, 2, 0, 103, {0, -500, 1500, -300}},     {108, 2, 0, 107, {200, -400, 1000, -300}},
        {109, 2, 0, 106, {-300, -600, 1000, -300}},
    };
    {
        auto db = platform::db::Database::open(m_formDb);
        const auto table = db->queryValue("SELECT TableID FROM HyosiTable WHERE HyosiName = ?1",
                                          {std::string(covertest::kMasterRow)});
        ASSERT_TRUE(table);
        for (const Placed& p : placed)
            db->execute(
                "INSERT INTO HyosiData (Str, Type, Pos_x, Pos_y, Pos_x1, Pos_y1, \"Order\", Name,"
                " PosMode, Pos_Base, Pos_BaseCtrlNo, ItemNo, LineStyle, LineWidth, Color, TableID,"
                " DelFlag, LinkItemNo, LinkMode) VALUES ('', 3, ?1, ?2, ?3, ?4, -1, '', ?5, ?6, ?7, ?8,"
                " 0, 1, 0, ?9, 0, 0, 0)",
                {p.stored.left, p.stored.top, p.stored.right, p.stored.bottom, p.mode, p.base, p.baseItem,
                 p.itemNo, table->toInt64()});
    }
    m_tree->settings.HyosiInpMode = 0; // the page
    makeCover("表紙A");
    cover::CHyosiFrame* frame = openWindow(m_path, "表紙A", 0);
    ASSERT_NE(frame, nullptr);
    cover::CHyosiView* view = frame->layoutView();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(frame->showsInputView());
    std::vector<LayoutRect> shown;
    for (const Placed& p : placed) {
        const HCtrlData* it = item(view, p.itemNo);
        ASSERT_NE(it, nullptr) << p.itemNo;
        shown.push_back(view->itemRect(*it).normalized());
    }
    const LayoutRect screenFrame = view->pageFrame();

    // The paper: the cover's job as its print makes it, drawn on the printer's page.
    const auto paper = [&](bool fit) {
        m_ts.printers.UpdatePrinterMetrics(); // as the print measures its printer
        print::JobInput job;
        job.estimatePath = m_path;
        job.formDatabasePath = m_formDb;
        job.settings.Est = m_tree->settings;
        print::CoverJobRequest request;
        request.coverName = "表紙A";
        request.params = m_tree->settings.PrintParam;
        request.params.FitToPaper = fit ? 1 : 0;
        request.params.PrintOffsetX = 0;
        request.params.PrintOffsetY = 0;
        print::PageComposer composer(
            m_ts.records,
            print::MakeCoverJob(job, print::CoverSelection(m_ts.records, m_path, "表紙A"), request));
        print::RecordingCanvas canvas;
        print::RenderSink sink(canvas, print::RunMode::Paper(),
                               print::PageMetrics::FromPrinter(m_ts.printers));
        print::RunJob(composer, sink);
        EXPECT_EQ(composer.Error().code, 0) << composer.Error().text;
        std::vector<LayoutRect> rects;
        for (const std::string& line : canvas.lines()) {
            LayoutRect r;
            if (std::sscanf(line.c_str(), "rect %d,%d %d,%d", &r.left, &r.top, &r.right, &r.bottom) == 4)
                rects.push_back(r.normalized());
        }
        return rects;
    };

    // The printer's page as the window shows it: exactly there.
    const std::vector<LayoutRect> same = paper(false);
    ASSERT_EQ(same.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(same[i], shown[i]) << placed[i].itemNo;

    // Fit to paper onto A4 landscape: at the same place of the paper's frame, to the difference
    // between the printer's margins and the form's reference margin (under half a percent).
    std::optional<estdata::PrinterSettings> a4 = m_ts.printers.currentPrinter();
    ASSERT_TRUE(a4);
    a4->paperSize = 9;
    a4->orientation = 2;
    m_ts.printers.SelectPrinter(a4);
    m_ts.printers.UpdatePrinterMetrics();
    const print::PageMetrics m = print::PageMetrics::FromPrinter(m_ts.printers);
    const LayoutRect paperFrame = cover::PageFrame(
        {m.offsetX, m.offsetY, m.pageWidth, m.pageHeight, m.printableWidth, m.printableHeight});
    const std::vector<LayoutRect> scaled = paper(true);
    ASSERT_EQ(scaled.size(), shown.size());
    const auto share = [](int v, int from, int size) { return static_cast<double>(v - from) / size; };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(placed[i].itemNo);
        const LayoutRect& s = shown[i];
        const LayoutRect& p = scaled[i];
        EXPECT_NEAR(share(p.left, paperFrame.left, paperFrame.width()),
                    share(s.left, screenFrame.left, screenFrame.width()), 0.005);
        EXPECT_NEAR(share(p.right, paperFrame.left, paperFrame.width()),
                    share(s.right, screenFrame.left, screenFrame.width()), 0.005);
        EXPECT_NEAR(share(p.top, paperFrame.top, paperFrame.height()),
                    share(s.top, screenFrame.top, screenFrame.height()), 0.005);
        EXPECT_NEAR(share(p.bottom, paperFrame.top, paperFrame.height()),
                    share(s.bottom, screenFrame.top, screenFrame.height()), 0.005);
    }
}

} // namespace
