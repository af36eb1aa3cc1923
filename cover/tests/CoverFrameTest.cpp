// The cover frame: its toolbar follows "CWindToolBar" in every cover window; an estimate's cover
// window keeps its placement only when the program closes and takes it back while the windows of the
// last exit are reopened; a master opens on the layout page, is written back on close unless the tree
// said otherwise; a renamed cover is found under its new name; a drag brings a window forward after
// the delay; the PDF printer standing in for none is a printer, a system with no default printer is told.
#include "cover/HyosiView.h"
#include "cover/model/CoverLayoutRepository.h"
#include "cover/tests/CoverWindowFixture.h"
#include "data/EstUpdateData.h"
#include "data/KosyuWinDt.h"
#include "framework/MessageEvent.h"
#include "services/WindowMap.h"
#include "settings/SystemSettings.h"
#include "testsupport/PopupMenus.h"

#include <QMimeData>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>

namespace {

using covertest::CoverWindowFixture;

class CoverFrameTest : public CoverWindowFixture
{
protected:
    std::optional<QRect> storedPlacement(const std::string& cover)
    {
        CKosyuWinDt set(m_ts.records);
        set.SetDefaultDBName(m_path);
        set.Open();
        platform::WindowPlacement placement;
        double ratio = 0;
        if (!set.LoadPlacement(0, &placement, &ratio, cover))
            return std::nullopt;
        return QRect(QPoint(placement.rcNormalPosition_left, placement.rcNormalPosition_top),
                     QPoint(placement.rcNormalPosition_right - 1, placement.rcNormalPosition_bottom - 1));
    }
    bool toolBarBit() const { return (m_ts.settings.Globals().CWindToolBar & 0x20) != 0; }
};

TEST_F(CoverFrameTest, TheToolBarMenuShowsAndHidesTheToolBarOfEveryCoverWindow)
{
    makeCover("表紙A");
    makeCover("表紙B");
    cover::CHyosiFrame* a = openWindow(m_path, "表紙A", 0);
    cover::CHyosiFrame* b = openWindow(m_path, "表紙B", 0);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(toolBarBit());
    EXPECT_TRUE(a->toolBar()->isVisible());
    EXPECT_TRUE(b->toolBar()->isVisible());
    for (const bool shownAfter : {false, true}) {
        std::unique_ptr<QMenu> menu(a->BuildContextMenu(a));
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("ツールバー(&T)"));
        EXPECT_EQ(menu->actions()[0]->isChecked(), !shownAfter);
        testsupport::ChooseInNextPopup(QStringLiteral("ツールバー(&T)"));
        a->ShowContextMenu(a->mapToGlobal(QPoint(20, 20)));
        settle();
        EXPECT_EQ(toolBarBit(), shownAfter);
        EXPECT_EQ(a->toolBar()->isVisible(), shownAfter);
        EXPECT_EQ(b->toolBar()->isVisible(), shownAfter) << "every cover window follows";
    }
    // The choice is a settings value: it is saved with them and read at the next start.
    m_ts.settings.Modify(
        [](settings::SysSetData&, settings::ProgramWideSettings& g) { g.CWindToolBar &= ~0x20; });
    m_ts.templates.CloseAllDocuments();
    settle();
    cover::CHyosiFrame* c = openWindow(m_path, "表紙A", 0);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->toolBar()->isVisible());
}

TEST_F(CoverFrameTest, ThePlacementIsStoredWhenTheProgramClosesAndComesBackWithTheWindows)
{
    makeCover("表紙A");
    cover::CHyosiFrame* frame = openWindow(m_path, "表紙A", 0);
    ASSERT_TRUE(frame);
    frame->setGeometry(30, 40, 640, 420);
    frame->close(); // by the user, during work
    settle();
    EXPECT_EQ(storedPlacement("表紙A"), std::nullopt);

    frame = openWindow(m_path, "表紙A", 0);
    ASSERT_TRUE(frame);
    frame->setGeometry(30, 40, 640, 420);
    m_shuttingDown = true;
    m_ts.templates.CloseAllDocuments();
    settle();
    EXPECT_EQ(storedPlacement("表紙A"), QRect(30, 40, 640, 420));
    m_shuttingDown = false;

    // The next start reopens the window where it was; a window opened later takes its own place.
    m_restoring = true;
    frame = openWindow(m_path, "表紙A", 0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->geometry(), QRect(30, 40, 640, 420));
    m_restoring = false;
}

TEST_F(CoverFrameTest, AMasterOpensOnTheLayoutPageAndIsWrittenBackOnCloseUnlessTheTreeSaysNo)
{
    cover::CHyosiFrame* frame = openWindow(m_formDb, covertest::kMasterRow, 1);
    ASSERT_TRUE(frame);
    cover::CHyosiDoc* doc = frame->hyosiDoc();
    EXPECT_EQ(doc->GetTitle(), "表紙ﾏｽﾀｰ[見積書表紙_B5_横]");
    EXPECT_EQ(doc->masterName(), "見積書表紙");
    EXPECT_FALSE(frame->showsInputView());
    EXPECT_EQ(frame->inputView(), nullptr);
    EXPECT_EQ(frame->GetActiveView(), frame->view());
    // The layout's paper is the program's current printer's from now on.
    ASSERT_TRUE(m_ts.printers.currentPrinter());
    EXPECT_EQ(m_ts.printers.currentPrinter()->paperSize, estdata::kPaperJisB5);
    EXPECT_EQ(m_ts.printers.currentPrinter()->orientation, 2);
    EXPECT_EQ(m_ts.printers.currentPrinter()->device, estdata::FixedPrinterCatalog::kPrinterName);
    // Change notices reach only a list form of an estimate's cover.
    EstUpdateData notice;
    notice.m_filePath = m_formDb;
    notice.m_flags = EstUpdateData::TotalsChanged | EstUpdateData::KeepCursor;
    EXPECT_EQ(framework::sendMessage(frame, services::WindowMap::kUpdateMessage, 0, 0, EstUpdateData(notice)),
              0);

    const std::size_t items = doc->layout().items.size();
    ASSERT_GT(items, 2u);
    doc->layout().items.pop_back();
    frame->close();
    settle();
    cover::CoverLayoutRepository repository(m_ts.records, m_ts.prompter, m_formDb);
    EXPECT_EQ(repository.LoadStoredLayout(m_formDb, covertest::kMasterRow).items.size(), items - 1);

    // The tree deletes a cover: its window goes without writing.
    frame = openWindow(m_formDb, covertest::kMasterRow, 1);
    ASSERT_TRUE(frame);
    frame->hyosiDoc()->layout().items.pop_back();
    services::CoverWindow* window = m_ts.windowMap.coverWindow(m_formDb, covertest::kMasterRow);
    ASSERT_EQ(window, frame);
    window->setSaveOnClose(false);
    frame->close();
    settle();
    EXPECT_EQ(repository.LoadStoredLayout(m_formDb, covertest::kMasterRow).items.size(), items - 1);
}

TEST_F(CoverFrameTest, TheWindowOfACoverTheTreeDeletedGoesWithoutWritingAnything)
{
    const long tableId = makeCover("表紙A");
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    testsupport::CommitInto(view->editor(), QStringLiteral("山田"));
    // The tree deletes the cover's rows, then closes its window without saving.
    {
        auto db = platform::db::Database::open(m_path);
        db->execute("DELETE FROM HyosiData WHERE TableID = ?1", {static_cast<std::int64_t>(tableId)});
        db->execute("DELETE FROM HyosiTable WHERE TableID = ?1", {static_cast<std::int64_t>(tableId)});
    }
    services::CoverWindow* window = m_ts.windowMap.coverWindow(m_path, "表紙A");
    ASSERT_NE(window, nullptr);
    window->setSaveOnClose(false);
    QPointer<cover::CHyosiFrame> frame = frameOf(view);
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
    auto db = platform::db::Database::open(m_path);
    EXPECT_EQ(db->queryValue("SELECT COUNT(*) FROM HyosiData WHERE TableID = ?1",
                             {static_cast<std::int64_t>(tableId)})
                  ->asInt64(),
              0);
}

TEST_F(CoverFrameTest, ARenamedCoverIsFoundAndTitledUnderItsNewName)
{
    makeCover("表紙A");
    cover::CHyosiFrame* frame = openWindow(m_path, "表紙A", 0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->hyosiDoc()->GetTitle(), " 表紙[表紙A]");
    services::CoverWindow* window = m_ts.windowMap.coverWindow(m_path, "表紙A");
    ASSERT_EQ(window, frame);
    window->renameCover("見積表紙");
    EXPECT_EQ(m_ts.windowMap.coverWindow(m_path, "表紙A"), nullptr);
    EXPECT_EQ(m_ts.windowMap.coverWindow(m_path, "見積表紙"), frame);
    EXPECT_EQ(frame->hyosiDoc()->coverName(), "見積表紙");
    EXPECT_EQ(frame->hyosiDoc()->GetTitle(), " 表紙[見積表紙]");
}

TEST_F(CoverFrameTest, ADragBringsAWindowBehindForwardAfterTheDelayAndNothingIsDropped)
{
    makeCover("表紙A");
    makeCover("表紙B");
    cover::CHyosiFrame* a = openWindow(m_path, "表紙A", 0);
    cover::CHyosiFrame* b = openWindow(m_path, "表紙B", 0);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(m_area->activeSubWindow(), b);
    QMimeData data;
    data.setText(QStringLiteral("工事"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(a, &enter);
    EXPECT_FALSE(enter.isAccepted());
    ASSERT_EQ(m_ts.files.delayedActivations.size(), 1u);
    EXPECT_EQ(m_ts.files.delayedActivations[0], a);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(a, &drop);
    EXPECT_FALSE(drop.isAccepted());
    // The active window asks for nothing.
    QDragEnterEvent again(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &again);
    EXPECT_EQ(m_ts.files.delayedActivations.size(), 1u);
}

// The toolbar button of a command, clicked as a user does.
void ClickToolButton(cover::CHyosiFrame* frame, int id)
{
    for (QAction* action : frame->toolBar()->actions())
        if (action->data().toInt() == id) {
            QWidget* button = frame->toolBar()->widgetForAction(action);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no toolbar button " << id;
}

bool ToolButtonEnabled(cover::CHyosiFrame* frame, int id)
{
    for (QAction* action : frame->toolBar()->actions())
        if (action->data().toInt() == id)
            return action->isEnabled();
    return false;
}

// The PDF printer that stands in on a system without printers is a printer for the cover too: the
// page opens without the note and 入力形式切替 swaps between the page and the list form. Only a system
// whose printers are none of them the default has no printer: the list form alone, told unless chosen.
TEST_F(CoverFrameTest, ThePdfPrinterStandingInGivesThePageOnlyNoDefaultPrinterLeavesTheListForm)
{
    makeCover("表紙A");
    activateMain();
    m_ts.router.setActiveFrameSource([this] { return m_workspace.activeFrame(); });
    struct Case
    {
        const char* what;
        bool installed;
        bool notDefault;
        int inputMode;
        bool told;
        bool listForm;
        bool canSwap;
    };
    const Case cases[] = {
        {"the system's printer, the page chosen", true, false, 0, false, false, true},
        {"the PDF printer standing in, the page chosen", false, false, 0, false, false, true},
        {"the PDF printer standing in, the list chosen", false, false, 1, false, true, true},
        {"no default printer, the list chosen", true, true, 1, false, true, false},
        {"no default printer, the page chosen", true, true, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ts.printerCatalog.m_installed = c.installed;
        m_ts.printerCatalog.m_notDefault = c.notDefault;
        m_ts.printers.SelectPrinter(std::nullopt);
        m_tree->settings.HyosiInpMode = c.inputMode;
        const std::size_t before = m_ts.prompter.shown().size();
        if (c.told)
            m_ts.prompter.answer(framework::IDOK);
        cover::CHyosiFrame* frame = openWindow(m_path, "表紙A", 0);
        ASSERT_TRUE(frame);
        ASSERT_EQ(m_ts.prompter.shown().size(), before + (c.told ? 1 : 0));
        if (c.told) {
            EXPECT_EQ(m_ts.prompter.shown().back().text, cover::CHyosiFrame::kNoPrinterText);
        }
        EXPECT_EQ(frame->showsInputView(), c.listForm);
        EXPECT_EQ(ToolButtonEnabled(frame, cover::CHyosiFrame::ID_INPUT_FORM), c.canSwap);
        if (c.canSwap) {
            ClickToolButton(frame, cover::CHyosiFrame::ID_INPUT_FORM);
            EXPECT_EQ(frame->showsInputView(), !c.listForm);
            EXPECT_EQ(frame->layoutView()->isVisible(), c.listForm);
        }
        m_ts.templates.CloseAllDocuments();
        settle();
    }
}

} // namespace
