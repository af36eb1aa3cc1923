// The settings sheet end to end: the first start's request opens the system settings over the main
// window; the amount decimals and the ribbon are chosen with keys and clicks and confirmed; the
// profile holds them and the main window shows the ribbon at once. The open estimate's own settings
// sheet then changes its amount decimals, and the file's amounts are recalculated with them. A rule
// of the automatic rounding is typed into its page and reaches the profile as plain digits. The print
// offsets typed on a desktop without printers are kept with the stand-in PDF printer.
#include "app/CommandIds.h"
#include "app/EstRibbonBar.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/tests/AppTestEnvironment.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/FixedPrinterCatalog.h"
#include "data/PrtParamSet.h"
#include "framework/CommandActions.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/AutoRoundPage.h"
#include "ledgers/CrtColorDlg.h"
#include "ledgers/MyPropertyPage1.h"
#include "ledgers/MyPropertyPage5.h"
#include "ledgers/MyPropertyPage6.h"
#include "ledgers/SysSetPropSheet.h"
#include "platform/db/Database.h"
#include "platform/text/Format.h"
#include "settings/SystemSettings.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "widgets/edit/EditCtrl.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void clickTab(QTabBar* tabs, int index)
{
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

void typeValue(QSpinBox* spin, const char* text)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QString::fromUtf8(text));
    QTest::keyClick(spin, Qt::Key_Tab);
}

void clickOk(QDialog* dialog)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(box);
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

platform::Currency amountOf(estdata::RecordsetHost& host, const std::string& work, long listId)
{
    CEstItemSet set(host);
    set.SetDefaultDBName(work);
    set.Open();
    EXPECT_TRUE(set.FindFirst("[ListID]=" + std::to_string(listId)));
    CEstItemData line;
    line.LoadFromSet(&set);
    set.Close();
    return line.m_Kingaku1;
}

TEST(SettingsEndToEnd, FirstStartSettingsThenTheEstimatesOwn)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("倉庫.QV1").string();
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(file, R"(
W 土工事
  L 掘削 q=1.5 p=333 p2=200
)");

    app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
    auto app = std::make_unique<app::CQvxm4WApp>(std::move(env));
    prompter.answer(framework::IDOK); // "システム設定を行ってください。"
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    frame->resize(900, 600);
    // The first start's request opens the system settings over the main window.
    testsupport::WaitUntil([&] {
        const auto* open = ledgers::FindOpenSheet(*frame);
        return open && open->isVisible();
    });
    EXPECT_FALSE(frame->IsRibbonMode());

    // The request opened the system settings over the main window.
    auto* sheet = ledgers::FindOpenSheet(*frame);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("システム基本設定"));
    typeValue(sheet->basicPage()->amountDecimals(), "2");
    clickTab(sheet->tabBar(), 5);
    ASSERT_EQ(sheet->tabBar()->currentIndex(), 5);
    QRadioButton* ribbon = sheet->operationPage()->ribbon();
    QTest::mouseClick(ribbon, Qt::LeftButton, {}, QPoint(6, ribbon->height() / 2)); // on its indicator
    ASSERT_TRUE(ribbon->isChecked());
    clickOk(sheet);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ledgers::FindOpenSheet(*frame); })) << "the sheet is gone";

    EXPECT_EQ(app->profile().GetProfileInt("SYSTEMDATA", "SysEst_kingaku_mketa", -1), 2);
    EXPECT_EQ(app->profile().GetProfileInt("SYSTEMDATA", "ToolBar_On", -1), 0);
    EXPECT_TRUE(frame->IsRibbonMode());
    ASSERT_TRUE(frame->ribbonBar());
    EXPECT_TRUE(frame->ribbonBar()->isVisible());
    EXPECT_TRUE(frame->toolBars().empty());

    // The open estimate keeps its own digits until its own settings change them.
    auto* view = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(view);
    const std::string work = view->estDoc()->workPath();
    const long line = built.id("掘削");
    EXPECT_EQ(amountOf(*app, work, line), platform::Currency::fromWhole(500));

    testsupport::ModalDialogs dialogs;
    dialogs.then<ledgers::CSysSetPropSheet>([](ledgers::CSysSetPropSheet* own) {
        EXPECT_TRUE(own->windowTitle().startsWith(QStringLiteral("見積書別設定(")))
            << own->windowTitle().toStdString();
        typeValue(own->basicPage()->amountDecimals(), "2");
        clickOk(own);
    });
    QAction* command = frame->actions().action(app::IDM_ESTTREESYSTEMSET);
    ASSERT_TRUE(command);
    frame->actions().updateAll();
    ASSERT_TRUE(command->isEnabled());
    command->trigger(); // the sheet opens over the main window, which the command does not wait for
    testsupport::WaitUntil([&] { return dialogs.done() && !ledgers::FindOpenSheet(*frame); });
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(view->estDoc()->settings().Kingaku.MKeta, 2);
    EXPECT_EQ(amountOf(*app, work, line), platform::Currency::fromUnits(4995000)) << "1.5 x 333 = 499.50";

    // And back: the menu bar with its six toolbars, commands still bound.
    frame->SetRibbonMode(false);
    testsupport::WaitUntil([&] { return !frame->ribbonBar(); });
    EXPECT_FALSE(frame->ribbonBar());
    EXPECT_EQ(frame->menuBar()->actions().size(), 8);
    EXPECT_EQ(frame->toolBars().size(), 6u);
    frame->actions().updateAll();
    EXPECT_TRUE(command->isEnabled());

    prompter.answer(framework::IDNO); // the changed estimate's question
    EXPECT_TRUE(frame->close());
    QApplication::processEvents();
    app->ExitInstance();
}

// The unit-price page through the system settings command: the range is typed with keys, shown with
// separators when left, a point is refused, and OK writes the plain digits into the profile.
TEST(SettingsEndToEnd, AnAutomaticRoundingRuleTypedIntoItsPageReachesTheProfile)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
    auto app = std::make_unique<app::CQvxm4WApp>(std::move(env));
    prompter.answer(framework::IDOK); // "システム設定を行ってください。"
    ASSERT_TRUE(app->InitInstance({}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    auto* sheet = ledgers::FindOpenSheet(*frame);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->isVisible());
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));

    clickTab(sheet->tabBar(), 1);
    ASSERT_EQ(sheet->tabBar()->currentIndex(), 1);
    ledgers::AutoRoundPage* page = sheet->unitPricePage();
    QTest::mouseClick(page->start(0), Qt::LeftButton);
    QTest::keyClicks(page->start(0), QStringLiteral("1500000"));
    QTest::keyClick(page->start(0), Qt::Key_Tab);
    EXPECT_EQ(page->start(0)->text(), QStringLiteral("1,500,000"));
    QTest::mouseClick(page->end(0), Qt::LeftButton);
    QTest::keyClicks(page->end(0), QStringLiteral("2500000.5"));
    QTest::keyClick(page->end(0), Qt::Key_Tab);
    EXPECT_EQ(page->end(0)->text(), QStringLiteral("25,000,005"));
    clickOk(sheet);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ledgers::FindOpenSheet(*frame); })) << "the sheet is gone";
    EXPECT_EQ(app->profile().GetProfileString("SYSTEMDATA", "SysEst_t_ATRound_st_st0", "?"), "1500000");
    EXPECT_EQ(app->profile().GetProfileString("SYSTEMDATA", "SysEst_t_ATRound_st_ed0", "?"), "25000005");
    EXPECT_TRUE(frame->close());
    QApplication::processEvents();
    app->ExitInstance();
}

// A profile the user may read but not write (its file 0400): the program starts with its settings,
// and 終了 says that the settings file cannot be written, naming it, rather than blaming another
// program; Cancel ends the program.
TEST(SettingsEndToEnd, ASettingsFileTheUserMayNotWriteIsNamedWhenTheSettingsCannotBeSaved)
{
    testsupport::UnprivilegedRun run; // root may write any file
    if (run.asRoot())
        return run.runChild();
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const auto start = [&] {
        return std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(dir, prompter, printers));
    };
    {
        auto first = start();
        prompter.answer(framework::IDOK); // "システム設定を行ってください。"
        ASSERT_TRUE(first->InitInstance({}));
        ASSERT_TRUE(ShowFirstStartFrame(first->GetMainFrame(), 1000, 700));
        first->settings().Modify(
            [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Option.MruMax = 7; });
        first->settings().RaiseChangeFlag();
        EndTestApp(first.get());
    }
    const std::filesystem::path file = dir.file("config") / "registry-hkcu.db";
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);

    auto app = start();
    ASSERT_TRUE(app->InitInstance({}));
    EXPECT_EQ(app->settings().Sys().Option.MruMax, 7) << "the settings are read";
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    frame->show();
    const std::size_t shown = prompter.shown().size();
    prompter.answer(framework::IDCANCEL);
    EXPECT_TRUE(frame->close());
    ASSERT_EQ(prompter.shown().size(), shown + 1);
    EXPECT_EQ(prompter.shown().back().text,
              platform::Format(settings::SystemSettings::kSettingsFileRefusedText, file.c_str()));
    EXPECT_EQ(prompter.shown().back().text.find("他のプログラム"), std::string::npos);
    QApplication::processEvents();
    app->ExitInstance();
}

// The screen colours of 見積階層ｳｲﾝﾄﾞｳ chosen in the settings' colour dialog paint the open estimate's
// tree at once, and again after a restart.
TEST(SettingsEndToEnd, TheEstimateTreesScreenColoursReachTheTreeAtOnceAndAfterARestart)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("倉庫.QV1").string();
    testsupport::BuildEstimate(file, "W 土工事\n  L 掘削 q=1.5 p=333 p2=200\n");
    const QColor chosen(255, 240, 200);
    const auto treeBackground = [](app::CMainFrame* frame) {
        auto* view = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
        EXPECT_TRUE(view);
        if (!view)
            return QColor();
        QWidget* viewport = view->treeCtrl()->viewport();
        return viewport->grab().toImage().pixelColor(2, viewport->height() - 2);
    };
    {
        app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
        auto app = std::make_unique<app::CQvxm4WApp>(std::move(env));
        prompter.answer(framework::IDOK); // "システム設定を行ってください。"
        ASSERT_TRUE(app->InitInstance({file}));
        app::CMainFrame* frame = app->GetMainFrame();
        frame->resize(900, 600);
        testsupport::WaitUntil([&] { return frame->activeTreeView() && ledgers::FindOpenSheet(*frame); });
        EXPECT_EQ(treeBackground(frame), QColor(Qt::white));

        // The first start's sheet: its operation page's colour button, the group and its background.
        auto* sheet = ledgers::FindOpenSheet(*frame);
        ASSERT_TRUE(sheet);
        clickTab(sheet->tabBar(), 5);
        QPushButton* colours = nullptr;
        for (QPushButton* button : sheet->operationPage()->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("*画面色設定(&C)"))
                colours = button;
        ASSERT_TRUE(colours);
        testsupport::ModalDialogs dialogs;
        dialogs.then<ledgers::CCrtColorDlg>([&](ledgers::CCrtColorDlg* dialog) {
            dialog->groups()->setCurrentItem(
                dialog->groups()->findItems(QStringLiteral("見積階層ｳｲﾝﾄﾞｳ"), Qt::MatchExactly).front());
            dialog->items()->setCurrentItem(
                dialog->items()->findItems(QStringLiteral("ﾊﾞｯｸ"), Qt::MatchExactly).front());
            QTimer::singleShot(0, [&] {
                auto* picker = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                ASSERT_TRUE(picker);
                picker->setCurrentColor(chosen);
                picker->accept();
            });
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("色選択"))
                    QTest::mouseClick(button, Qt::LeftButton);
            clickOk(dialog);
        });
        QTest::mouseClick(colours, Qt::LeftButton);
        testsupport::WaitUntil([&] { return dialogs.done() && treeBackground(frame) == chosen; });
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(treeBackground(frame), chosen) << "at once";
        sheet->reject();
        testsupport::WaitUntil([&] { return !ledgers::FindOpenSheet(*frame); });
        EXPECT_TRUE(frame->close());
        QApplication::processEvents();
        app->ExitInstance();
    }
    // The next start paints the tree in the chosen colour from the first.
    app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
    auto app = std::make_unique<app::CQvxm4WApp>(std::move(env));
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    frame->resize(900, 600);
    testsupport::WaitUntil([&] { return frame->activeTreeView() != nullptr; });
    EXPECT_EQ(treeBackground(frame), chosen) << "after a restart";
    EXPECT_TRUE(frame->close());
    QApplication::processEvents();
    app->ExitInstance();
}

// システム設定 > 印刷設定 on a desktop without any printer: the offsets typed there are stored in
// Printer.mdb's standard printer row, with the stand-in PDF printer, and the sheet shows them again.
TEST(SettingsEndToEnd, PrintOffsetsTypedWithoutAPrinterAreKeptWithTheStandInPrinter)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    printers.m_installed = false;
    app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
    auto app = std::make_unique<app::CQvxm4WApp>(std::move(env));
    prompter.answer(
        {framework::IDOK, framework::IDOK}); // no default printer; "システム設定を行ってください。"
    ASSERT_TRUE(app->InitInstance({}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    auto* sheet = ledgers::FindOpenSheet(*frame);
    ASSERT_TRUE(sheet);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));

    clickTab(sheet->tabBar(), 4);
    ASSERT_EQ(sheet->tabBar()->currentIndex(), 4);
    ledgers::CMyPropertyPage5* page = sheet->printPage();
    EXPECT_EQ(page->printerName()->text(), QString::fromUtf8(estdata::kPdfPrinterName));
    // The paper shown is the one every print and preview uses: the stand-in takes the form's, B5
    // landscape on a new profile, and follows the form chosen on the page.
    EXPECT_EQ(page->formSize()->currentText(), QStringLiteral("B5"));
    EXPECT_EQ(page->orientation()->currentText(), QStringLiteral("横"));
    EXPECT_EQ(page->paperName()->text(), QStringLiteral("B5"));
    EXPECT_EQ(page->paperOrientation()->text(), QStringLiteral("横"));
    ChooseForm(page, Qt::Key_Up, Qt::Key_Up); // A4 縦
    ASSERT_EQ(page->formSize()->currentText(), QStringLiteral("A4"));
    ASSERT_EQ(page->orientation()->currentText(), QStringLiteral("縦"));
    EXPECT_EQ(page->paperName()->text(), QStringLiteral("A4"));
    EXPECT_EQ(page->paperOrientation()->text(), QStringLiteral("縦"));
    ChooseForm(page, Qt::Key_Down, Qt::Key_Down); // B5 横 again
    EXPECT_EQ(page->paperName()->text(), QStringLiteral("B5"));
    EXPECT_EQ(page->paperOrientation()->text(), QStringLiteral("横"));
    typeValue(page->offsetX(), "15");
    typeValue(page->offsetY(), "-8");
    const std::size_t said = prompter.shown().size();
    clickOk(sheet);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ledgers::FindOpenSheet(*frame); })) << "the sheet is gone";
    EXPECT_EQ(prompter.shown().size(), said) << "the stand-in is a printer: no note on leaving the page";

    const auto row = [&] {
        auto db = platform::db::Database::open(dir.file("data") / "Printer.mdb");
        return db
            ->queryValue("SELECT OffsetX || ',' || OffsetY || ',' || (length(DEVNAMES) > 0) FROM PrintData "
                         "WHERE Name = '標準ﾌﾟﾘﾝﾀｰ'")
            ->toText();
    };
    EXPECT_EQ(row(), "15,-8,1");

    // ツール > システム設定 again: the offsets are there; Cancel changes nothing.
    bool shown = false;
    testsupport::ModalDialogs dialogs;
    dialogs.then<ledgers::CSysSetPropSheet>([&](ledgers::CSysSetPropSheet* again) {
        shown = true;
        clickTab(again->tabBar(), 4);
        EXPECT_EQ(again->printPage()->offsetX()->value(), 15);
        EXPECT_EQ(again->printPage()->offsetY()->value(), -8);
        again->reject();
    });
    QAction* command = frame->actions().action(app::IDM_SYSTEMSET);
    ASSERT_TRUE(command);
    frame->actions().updateAll();
    ASSERT_TRUE(command->isEnabled());
    command->trigger(); // the sheet opens over the main window, which the command does not wait for
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.done(); }));
    EXPECT_TRUE(shown);
    EXPECT_EQ(row(), "15,-8,1");
    EXPECT_TRUE(frame->close());
    QApplication::processEvents();
    app->ExitInstance();
}

// 見積書別設定 > 印刷設定 on a desktop without any printer: the offsets typed there go into the file's
// print row with the stand-in printer, where the next open of the file reads them.
TEST(SettingsEndToEnd, PrintOffsetsOfTheEstimatesOwnSettingsReachTheFile)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    printers.m_installed = false;
    const std::string file = dir.file("倉庫.QV1").string();
    testsupport::BuildEstimate(file, "W 土工事\n  L 掘削 q=1.5 p=333 p2=200\n");
    app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
    auto app = std::make_unique<app::CQvxm4WApp>(std::move(env));
    prompter.answer(
        {framework::IDOK, framework::IDOK}); // no default printer; "システム設定を行ってください。"
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(ShowFirstStartFrame(frame, 900, 600));
    auto* view = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(view);
    const std::string work = view->estDoc()->workPath();

    testsupport::ModalDialogs dialogs;
    dialogs.then<ledgers::CSysSetPropSheet>([](ledgers::CSysSetPropSheet* own) {
        clickTab(own->tabBar(), 4);
        typeValue(own->printPage()->offsetX(), "20");
        typeValue(own->printPage()->offsetY(), "-5");
        clickOk(own);
    });
    QAction* command = frame->actions().action(app::IDM_ESTTREESYSTEMSET);
    ASSERT_TRUE(command);
    frame->actions().updateAll();
    ASSERT_TRUE(command->isEnabled());
    command->trigger(); // the sheet opens over the main window, which the command does not wait for
    testsupport::WaitUntil([&] { return dialogs.done() && !ledgers::FindOpenSheet(*frame); });
    EXPECT_TRUE(dialogs.done());

    settings::PrtParamData stored;
    ASSERT_EQ(CPrtParamSet(*app).LoadParam(work, "見積書", &stored), 1);
    EXPECT_EQ(stored.PrintOffsetX, 20);
    EXPECT_EQ(stored.PrintOffsetY, -5);
    EXPECT_EQ(view->estDoc()->settings().PrintParam.PrintOffsetX, 20);

    prompter.answer(framework::IDNO); // the changed estimate's question
    EXPECT_TRUE(frame->close());
    QApplication::processEvents();
    app->ExitInstance();
}

} // namespace
