// The cover designer end to end, through the program's own windows: a master chosen with the
// developer's cover master command is laid out with the mouse (a text and an input field placed with
// the tools and dragged), the input field is linked to the estimate's name and given the first tab
// place in its property dialog; closed and opened again, everything is where it was dropped. A cover
// made from that master in the estimate tree opens on the page, is filled in place, keeps its value
// when closed, and prints it.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/CoverAppFixture.h"
#include "app/tests/LaterStart.h"
#include "cover/DesPropDlg.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiPrintDlg.h"
#include "cover/HyosiSelectDlg.h"
#include "cover/HyosiView.h"
#include "cover/model/CoverLayoutRepository.h"
#include "data/FixedPrinterCatalog.h"
#include "files/model/OpenRoad.h"
#include "framework/ChildFrame.h"
#include "framework/MdiWorkspace.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "print/EstimateWindow.h"
#include "print/PrintChkDlg.h"
#include "print/PrintCommands.h"
#include "print/PrintDevices.h"
#include "print/model/FormDatabase.h"
#include "services/WindowMap.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TempDir.h"
#include "testsupport/Typing.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "widgets/DialogControls.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace covere2e;

constexpr const char* kMasterRow = "見積書表紙_B5_横";

void Drag(cover::CHyosiView* view, QPoint from, QPoint to)
{
    QWidget* port = view->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QTest::mouseMove(port, from + (to - from) / 2);
    QTest::mouseMove(port, to);
    QTest::mouseRelease(port, Qt::LeftButton, {}, to);
}

// The window maximised, and laid out at that size (the layouts' requests it posted have run).
void Maximize(cover::CHyosiFrame* frame)
{
    frame->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([frame] { return frame->isMaximized(); }, 5000));
    ASSERT_TRUE(testsupport::DeliverPostedEvents());
}

// The view scrolled down to the value, and the updates the scroll posted run.
void ScrollTo(cover::CHyosiView* view, int value)
{
    view->area()->verticalScrollBar()->setValue(value);
    ASSERT_TRUE(testsupport::DeliverPostedEvents());
}

class CoverDesignerEndToEnd : public CoverAppTest
{
protected:
    // The developer's command opens the master in the designer.
    cover::CHyosiView* openMaster()
    {
        m_dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* dlg) {
            ChooseLine(dlg, QString::fromUtf8(kMasterRow));
            ClickLater(dlg, 1);
        });
        EXPECT_TRUE(m_app->router().execute(app::ID_EDIT_COVER_MASTER));
        waitForDialogs();
        cover::CHyosiFrame* frame = coverWindow(kMasterRow);
        if (!frame)
            return nullptr;
        Maximize(frame);
        return frame->layoutView();
    }
};

TEST_F(CoverDesignerEndToEnd, AMasterLaidOutWithTheMouseMakesACoverFilledOnThePage)
{
    const std::string file = m_dir.file("山田邸.QV1").string();
    testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=1 p=120000\n");
    platform::db::Database::open(file)->execute("UPDATE EstData SET Set_HyosiInpMode = 0");
    start({"-EDIT"});
    const std::filesystem::path formDb = m_dir.file("data") / print::kFormDatabaseName;

    // 1. The master in the designer.
    cover::CHyosiView* view = openMaster();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->mode(), cover::CHyosiView::DesignMode);
    std::vector<cover::HCtrlData>& items = view->designLayout().items;
    const std::size_t before = items.size();
    ScrollTo(view, view->toDevice(cover::LayoutPoint{0, -10800}).y() +
                       view->area()->verticalScrollBar()->value() - 40);

    // 2. A text and an input field placed with the tools.
    view->onCommand(cover::CHyosiView::ID_TOOL_TEXT);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->toDevice(cover::LayoutPoint{1440, -11040}));
    testsupport::WaitUntil([&] { return items.size() == before + 1; });
    ASSERT_EQ(items.size(), before + 1);
    view->onCommand(cover::CHyosiView::ID_TOOL_INPUT);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->toDevice(cover::LayoutPoint{4320, -11040}));
    testsupport::WaitUntil([&] { return items.size() == before + 2; });
    ASSERT_EQ(items.size(), before + 2);
    const int textNo = items[before].m_ItemNo;
    const int inputNo = items[before + 1].m_ItemNo;
    EXPECT_EQ(items[before + 1].m_Type, cover::kItemInput);

    // Dragged with the select tool: both land on the grid.
    view->onCommand(cover::CHyosiView::ID_TOOL_SELECT);
    for (const int number : {textNo, inputNo}) {
        const QPoint from = view->toDevice(view->itemRect(*view->findItem(number))).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, from); // selected first
        testsupport::WaitUntil([&] { return view->selectedItemNo() == number; });
        ASSERT_EQ(view->selectedItemNo(), number);
        Drag(view, from, from + QPoint(50, 70));
    }
    const cover::HCtrlData text = *view->findItem(textNo);
    EXPECT_EQ(text.m_Pos_x % 144, 0);
    EXPECT_EQ(text.m_Pos_y % 120, 0);
    EXPECT_LT(text.m_Pos_y, -11040);

    // The input field's properties: a name, the third tab place (after the master's 宛先 and 期限),
    // linked to the estimate's name when the cover is made.
    cover::CDesInputDlg* dialog = view->inputDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    ASSERT_EQ(dialog->itemNo(), inputNo);
    dialogs::findControl<QLineEdit>(dialog, cover::CDesInputDlg::IDC_NAME)->setText(QStringLiteral("工事名"));
    dialogs::findControl<QSpinBox>(dialog, cover::CDesInputDlg::IDC_ORDER)->setValue(3);
    dialogs::findControl<QSpinBox>(dialog, cover::CDesInputDlg::IDC_STR_LENGTH)->setValue(40);
    auto* link = dialogs::findControl<QComboBox>(dialog, cover::CDesInputDlg::IDC_LINK_ITEM);
    link->setCurrentIndex(link->findData(4));
    auto* linkMode = dialogs::findControl<QComboBox>(dialog, cover::CDesInputDlg::IDC_LINK_MODE);
    linkMode->setCurrentIndex(1); // 新規作成時
    QTest::mouseClick(dialogs::findControl<QPushButton>(dialog, 1), Qt::LeftButton);
    testsupport::WaitUntil([&] {
        const cover::HCtrlData* item = view->findItem(inputNo);
        return item && item->m_Name == "工事名" && item->m_Order == 3 && item->m_LinkItemNo == 4;
    });
    const cover::HCtrlData input = *view->findItem(inputNo);
    EXPECT_EQ(input.m_Name, "工事名");
    EXPECT_EQ(input.m_Order, 3);
    EXPECT_EQ(input.m_LinkItemNo, 4);

    // Closed and opened again: the items are where they were dropped.
    QPointer<framework::ChildFrame> frame = view->GetParentFrame();
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
    view = openMaster();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->findItem(textNo), nullptr);
    EXPECT_EQ(view->findItem(textNo)->m_Pos_x, text.m_Pos_x);
    EXPECT_EQ(view->findItem(textNo)->m_Pos_y, text.m_Pos_y);
    EXPECT_EQ(view->findItem(inputNo)->m_Pos_x, input.m_Pos_x);
    EXPECT_EQ(view->findItem(inputNo)->m_Name, "工事名");
    frame = view->GetParentFrame();
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));

    // 3. A cover made from that master in the tree opens on the page, the linked name in its field.
    ASSERT_EQ(m_app->openRoad().Open(file, files::FileOpener::UserOpen()), files::OpenOutcome::Opened);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree() != nullptr; }, 10000));
    const std::string work = tree()->estDoc()->workPath();
    cover::CHyosiFrame* coverFrame = makeCover(QStringLiteral("工事表紙"));
    ASSERT_NE(coverFrame, nullptr);
    EXPECT_FALSE(coverFrame->showsInputView());
    view = coverFrame->layoutView();
    ASSERT_EQ(view->mode(), cover::CHyosiView::InputMode);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->editor()->isVisible(); }, 5000));
    EXPECT_EQ(view->findItem(view->editedItemNo())->m_Name, "宛先") << "editing starts at tab place 1";
    m_app->GetMainFrame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainFrame()));
    // A click on the new field edits it.
    Maximize(coverFrame);
    const cover::HCtrlData* field = nullptr;
    for (const cover::HCtrlData& it : view->designLayout().items)
        if (it.m_Name == "工事名")
            field = &it;
    ASSERT_NE(field, nullptr);
    QScrollBar* vbar = view->area()->verticalScrollBar();
    ScrollTo(view, vbar->value() + view->toDevice(view->itemRect(*field)).center().y() - 100);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->toDevice(view->itemRect(*field)).center());
    testsupport::WaitUntil([&] {
        const cover::HCtrlData* edited = view->findItem(view->editedItemNo());
        return edited && edited->m_Name == "工事名";
    });
    ASSERT_EQ(view->findItem(view->editedItemNo())->m_Name, "工事名");
    EXPECT_FALSE(view->editor()->GetText().empty()) << "linked to the estimate's name when made";

    // Typed in place, moved on, closed and opened again: the value is kept.
    testsupport::FocusField(view->editor());
    QTest::keyClick(view->editor(), Qt::Key_A, Qt::ControlModifier);
    testsupport::CommitInto(view->editor(), QStringLiteral("山田様邸新築工事"));
    QTest::keyClick(view->editor(), Qt::Key_Tab);
    testsupport::WaitUntil([&] {
        const cover::HCtrlData* edited = view->findItem(view->editedItemNo());
        return edited && edited->m_Name == "宛先";
    });
    EXPECT_EQ(view->findItem(view->editedItemNo())->m_Name, "宛先") << "the tab order wraps";
    frame = coverFrame;
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
    {
        auto db = platform::db::Database::open(work);
        auto st = db->prepare("SELECT d.Str FROM HyosiData d JOIN HyosiTable t ON d.TableID = t.TableID "
                              "WHERE t.HyosiName = '工事表紙' AND d.Name = '工事名' AND d.Type = 1");
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.columnText(0), "山田様邸新築工事");
    }
    enterOnCoverNode("工事表紙");
    coverFrame = coverWindow("工事表紙");
    ASSERT_NE(coverFrame, nullptr);
    view = coverFrame->layoutView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->editor()->isVisible(); }, 5000));
    bool shown = false;
    for (const cover::HCtrlData& it : view->designLayout().items)
        shown = shown || (it.m_Name == "工事名" && it.m_Str == "山田様邸新築工事");
    EXPECT_TRUE(shown);

    // Printed from the page's window, the value is on the paper.
    std::filesystem::create_directories(m_dir.file("printed"));
    print::PdfPrintDevices devices(m_dir.file("printed"));
    tree()->printCommands().setDevices(&devices);
    bringForward(coverFrame);
    m_dialogs.then<cover::CHyosiPrintDlg>(
        [](cover::CHyosiPrintDlg* dlg) { ClickLater(dlg, cover::CHyosiPrintDlg::IDC_PRINT); });
    m_dialogs.then<print::CPrintChkDlg>(
        [](print::CPrintChkDlg* check) { ClickLater(check, print::CPrintChkDlg::IDC_OK); });
    testsupport::FocusField(view->editor());
    QTest::keyClick(view->editor(), Qt::Key_P, Qt::ControlModifier); // the cover window's print
    waitForDialogs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(devices.lastFile()); }, 20000));
    EXPECT_TRUE(PdfText(devices.lastFile()).contains(QStringLiteral("山田様邸新築工事")));
    m_prompter.answer(framework::IDNO); // the estimate is not saved at the end
}

} // namespace
