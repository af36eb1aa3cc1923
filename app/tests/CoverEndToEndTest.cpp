// Covers end to end through the program's own windows: the developer's cover master command makes a
// master and opens it in a cover window (and brings that window forward the next time); a cover made
// in the estimate tree through the master dialog is printed from its own window, one page on a
// PDF-mode printer, with its parameters stored under its name and the estimate's left as they were.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/CoverAppFixture.h"
#include "app/tests/LaterStart.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiPrintDlg.h"
#include "cover/HyosiSelectDlg.h"
#include "data/FixedPrinterCatalog.h"
#include "data/PrtParamSet.h"
#include "framework/ChildFrame.h"
#include "framework/CommandActions.h"
#include "framework/MdiWorkspace.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/db/Database.h"
#include "print/EstimateWindow.h"
#include "print/PrintChkDlg.h"
#include "print/PrintCommands.h"
#include "print/PrintDevices.h"
#include "print/model/FormDatabase.h"
#include "services/WindowMap.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfFiles.h"
#include "testsupport/TempDir.h"
#include "testsupport/Typing.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "widgets/DialogControls.h"
#include "widgets/HyosiNewNameDlg.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::PdfPages;

using namespace covere2e;

constexpr int ID_HYOSINEWMAKE = 32851;

// A name entered through the input method, then OK.
void EnterName(CHyosiNewNameDlg* dialog, const QString& name)
{
    testsupport::FocusField(dialog->nameField());
    dialog->nameField()->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(name);
    QApplication::sendEvent(dialog->nameField(), &commit);
    QMetaObject::invokeMethod(dialog->okButton(), "click", Qt::QueuedConnection);
}

class CoverEndToEndTest : public CoverAppTest
{
protected:
    app::CMainFrame& start(const std::vector<std::string>& args)
    {
        return CoverAppTest::start(args, {1100, 760});
    }
};

TEST_F(CoverEndToEndTest, TheCoverMasterCommandMakesAMasterAndOpensItInACoverWindow)
{
    app::CMainFrame& frame = start({"-EDIT"});
    const std::filesystem::path formDb = m_dir.file("data") / print::kFormDatabaseName;

    // "新規作成" in the master dialog: the new master is made and opened.
    m_dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* dlg) {
        EXPECT_EQ(dlg->windowTitle().toStdString(), "表紙マスター選択");
        ClickLater(dlg, cover::CHyosiSelectDlg::IDC_NEW);
    });
    m_dialogs.then<CHyosiNewNameDlg>(
        [](CHyosiNewNameDlg* d) { EnterName(d, QStringLiteral("社名入り表紙_B5_横")); });
    ASSERT_TRUE(m_app->router().execute(app::ID_EDIT_COVER_MASTER));
    waitForDialogs();
    EXPECT_EQ(platform::db::Database::open(formDb)
                  ->queryValue("SELECT COUNT(*) FROM HyosiTable WHERE HyosiName = '社名入り表紙_B5_横'")
                  ->toInt64(),
              1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return CoverWindow(m_app->windowMap(), "社名入り表紙_B5_横"); }, 10000));
    const services::CWindowMap* made = CoverWindow(m_app->windowMap(), "社名入り表紙_B5_横");
    EXPECT_EQ(std::filesystem::path(made->path), formDb);
    QPointer<framework::ChildFrame> window = made->frame;
    const int windows = m_app->windowMap().count();

    // Chosen again, the open window comes forward: no second window.
    m_dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* dlg) {
        ChooseLine(dlg, QStringLiteral("社名入り表紙_B5_横"));
        ClickLater(dlg, 1);
    });
    ASSERT_TRUE(m_app->router().execute(app::ID_EDIT_COVER_MASTER));
    waitForDialogs();
    EXPECT_EQ(m_app->windowMap().count(), windows);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.workspace().activeFrame() == window.data(); }, 5000));
}

TEST_F(CoverEndToEndTest, ACoverMadeInTheTreePrintsFromItsWindowAndLeavesTheEstimatesParameters)
{
    const std::string file = m_dir.file("本社 改修.QV1").string();
    testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=1 p=120000\n");
    platform::db::Database::open(file)->execute(
        "UPDATE EstData SET Set_FormSize = 13, Set_FormOrient = 2, DefFormGrpName = '標準ﾌｫｰﾑ'");
    start({file});
    auto* tree = dynamic_cast<CEstTreeView*>(m_app->GetMainFrame()->activeTreeView());
    ASSERT_TRUE(tree);
    std::filesystem::create_directories(m_dir.file("printed"));
    print::PdfPrintDevices devices(m_dir.file("printed"));
    tree->printCommands().setDevices(&devices);
    settings::PrtParamData& estimateBlock = tree->printWindow().settings().PrintParam;
    estimateBlock.PrintOffsetX = 15;
    const settings::PrtParamData before = estimateBlock;
    const std::string work = tree->printWindow().workPath();

    // The tree's new cover: the master, then the cover's name.
    m_dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* dlg) {
        EXPECT_EQ(dlg->windowTitle().toStdString(), "表紙新規作成");
        ChooseLine(dlg, QStringLiteral("見積書表紙"));
        ClickLater(dlg, 1);
    });
    m_dialogs.then<CHyosiNewNameDlg>([](CHyosiNewNameDlg* d) { EnterName(d, QStringLiteral("本社表紙")); });
    ASSERT_TRUE(tree->onCommand(ID_HYOSINEWMAKE));
    waitForDialogs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CoverWindow(m_app->windowMap(), "本社表紙"); }, 10000));
    framework::ChildFrame* coverFrame = CoverWindow(m_app->windowMap(), "本社表紙")->frame;
    bringForward(coverFrame);

    // The cover window's print: its dialog, the check before printing, one page.
    m_dialogs.then<cover::CHyosiPrintDlg>([](cover::CHyosiPrintDlg* dlg) {
        dialogs::findControl<QSpinBox>(dlg, cover::CHyosiPrintDlg::IDC_OFFSET_X)->setValue(77);
        ClickLater(dlg, cover::CHyosiPrintDlg::IDC_PRINT);
    });
    m_dialogs.then<print::CPrintChkDlg>(
        [](print::CPrintChkDlg* check) { ClickLater(check, print::CPrintChkDlg::IDC_OK); });
    // From the window's toolbar, as the user clicks 印刷.
    auto* cover = dynamic_cast<cover::CHyosiFrame*>(coverFrame);
    ASSERT_NE(cover, nullptr);
    QWidget* printButton = nullptr;
    for (QAction* a : cover->toolBar()->actions())
        if (a->data().toInt() == cover::CHyosiFrame::ID_COVER_PRINT)
            printButton = cover->toolBar()->widgetForAction(a);
    ASSERT_NE(printButton, nullptr);
    m_app->GetMainFrame()->actions().updateAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return printButton->isEnabled(); }, 5000));
    QTest::mouseClick(printButton, Qt::LeftButton);
    waitForDialogs();
    ASSERT_FALSE(devices.lastFile().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(devices.lastFile()); }, 10000));
    EXPECT_EQ(PdfPages(devices.lastFile()), 1);

    settings::PrtParamData stored;
    CPrtParamSet set(*m_app);
    ASSERT_EQ(set.LoadParam(work, "表紙_本社表紙", &stored), 1);
    EXPECT_EQ(stored.PrintOffsetX, 77);
    EXPECT_EQ(stored.PrtOrigin, 2);
    EXPECT_EQ(estimateBlock.PrintOffsetX, before.PrintOffsetX) << "the estimate keeps its own offsets";
    EXPECT_EQ(estimateBlock.PrtOrigin, before.PrtOrigin);
    EXPECT_FALSE(tree->printCommands().busy());
    m_prompter.answer(framework::IDNO); // the new cover is not saved at the end
}

} // namespace
