// Printing end to end through the program's own windows: an estimate opened in the tree, the print
// dialog from the tree's print command, the preview with the counted pages, printing from the
// preview on a PDF-mode printer, the parameters the dialog stored in the file, and the PDF printer of a
// desktop without printers, which takes the form's paper; the preview asks first when the printer's
// paper is not the form's. Every form group the settings sheet offers prints, previews and saves as
// PDF on every form size it allows. The file dialogs of the PDF printer and of the CSV output open
// whole on the screen over their window.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/QtPrinterCatalog.h"
#include "app/Qvxm4WApp.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/LaterStart.h"
#include "data/FixedPrinterCatalog.h"
#include "data/PrintParamProfile.h"
#include "data/PrtParamSet.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "framework/ChildFrame.h"
#include "framework/CommandActions.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/MyPropertyPage5.h"
#include "ledgers/SysSetPropSheet.h"
#include "platform/db/Database.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "print/EstCsvDlg.h"
#include "print/EstPrintDlg.h"
#include "print/PdfPrintFile.h"
#include "print/PrintChkDlg.h"
#include "print/PrintCommands.h"
#include "print/PrintDevices.h"
#include "print/PrtPreview.h"
#include "services/WindowMap.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfFiles.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"
#include "testsupport/UnwritableFolder.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "widgets/DialogControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace {

using testsupport::PdfPagePoints;
using testsupport::PdfPages;
using testsupport::PdfPageSize;

constexpr int ID_EST_FILE_PRINT = 32847;
constexpr int ID_EST_FILE_PRINT_PREVIEW = 32848;

// Runs action on the next modal dialog of type T to open (polled from the event loop that runs it).
template <typename T> void WhenModal(std::function<void(T*)> action)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

// Runs action on a modal dialog of type T should one open while owner is open (the watch goes with
// owner, so a question that never comes leaves nothing behind).
template <typename T> void WhileOpen(QWidget* owner, std::function<void(T*)> action)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            action(dialog);
        }
    });
    timer->start();
}

void Click(QWidget* dialog, int id)
{
    auto* button = dialogs::findControl<QPushButton>(dialog, id);
    ASSERT_NE(button, nullptr) << "control " << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks 印刷 in the print dialog, and OK in the question about the printer's paper that comes first
// while "印刷前のチェックを表示" is on.
void PrintConfirmed(print::CEstPrintDlg* dlg)
{
    WhileOpen<print::CPrintChkDlg>(
        dlg, [](print::CPrintChkDlg* check) { Click(check, print::CPrintChkDlg::IDC_OK); });
    Click(dlg, print::CEstPrintDlg::IDC_PRINT);
}

bool WaitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Chooses the entry of that text in a list as the user does with the keyboard: the list focused, Home,
// then Down until it shows the entry.
void ChooseByKeys(QComboBox* list, const QString& text)
{
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < list->count() && list->currentText() != text; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentText(), text);
}

// 見積書別設定 > 印刷設定 of the active estimate: edit changes the page, OK. False when the sheet did not
// come and go.
bool EditEstimatesPrintPage(app::CMainFrame* frame, std::function<void(ledgers::CMyPropertyPage5*)> edit)
{
    testsupport::ModalDialogs dialogs;
    dialogs.then<ledgers::CSysSetPropSheet>([edit](ledgers::CSysSetPropSheet* sheet) {
        QTabBar* tabs = sheet->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
        edit(sheet->printPage());
        QTest::mouseClick(sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    });
    QAction* command = frame->actions().action(app::IDM_ESTTREESYSTEMSET);
    frame->actions().updateAll();
    if (!command || !command->isEnabled())
        return false;
    command->trigger();
    return WaitFor([&] { return dialogs.done() && !QApplication::activeModalWidget(); });
}

// The program started on file on a fresh user's first start (or a later one), its main window shown
// and active.
std::unique_ptr<app::CQvxm4WApp> StartOn(const testsupport::TempDir& dir, framework::Prompter& prompter,
                                         estdata::PrinterCatalog& printers, const std::string& file)
{
    auto app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(dir, prompter, printers));
    EXPECT_TRUE(app->InitInstance({file}));
    EXPECT_TRUE(app->GetMainFrame() && ShowFirstStartFrame(app->GetMainFrame(), 1000, 700));
    return app;
}

std::string Lines(const std::string& prefix, int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "  L " + prefix + std::to_string(i) + " q=1 p=" + std::to_string(100 + i) + "\n";
    return text;
}

TEST(PrintEndToEnd, ThePreviewShowsTheCountedPagesAndPrintsThemFromThePreview)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("本社 改修.QV1").string();
    testsupport::BuildEstimate(file, "W 仮設工事\n" + Lines("足場", 40) + "W 解体工事\n" + Lines("撤去", 25));
    // The form settings a file made by the program has: B5 landscape on the standard group.
    testsupport::UseNewFilesForm(file);

    app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
    auto app = std::make_unique<app::CQvxm4WApp>(std::move(env));
    prompter.answer(framework::IDOK); // the first start's request to check the settings
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    frame->resize(1000, 700);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
    auto* view = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(view);
    print::PrintCommands& commands = view->printCommands();
    std::filesystem::create_directories(dir.file("printed"));
    print::PdfPrintDevices devices(dir.file("printed"));
    commands.setDevices(&devices);
    const std::string work = view->estDoc()->workPath();
    const auto storedParams = [&]() -> std::optional<settings::PrtParamData> {
        settings::PrtParamData block;
        CPrtParamSet set(*app);
        if (!set.LoadParam(work, "見積書", &block))
            return std::nullopt;
        return block;
    };
    const std::optional<settings::PrtParamData> before = storedParams();
    const auto profileParams = [&] {
        settings::PrtParamData block;
        estdata::ReadPrintParams(app->profile(), &block, "見積");
        return block;
    };
    const settings::PrtParamData profileBefore = profileParams();

    // Cancel stores nothing: neither the file nor the profile changes.
    WhenModal<print::CEstPrintDlg>([](print::CEstPrintDlg* dlg) {
        dialogs::findControl<QSpinBox>(dlg, 1248)->setValue(3);
        Click(dlg, print::CEstPrintDlg::IDC_CANCEL);
    });
    ASSERT_TRUE(app->router().execute(ID_EST_FILE_PRINT));
    EXPECT_EQ(storedParams(), before);
    EXPECT_EQ(profileParams(), profileBefore);
    EXPECT_FALSE(commands.preview());

    // The print dialog from the tree's print command chooses the preview, with two copies. The printer
    // is A4 portrait, the form B5 landscape: the preview asks first, as print does.
    bool asked = false;
    WhenModal<print::CEstPrintDlg>([&asked](print::CEstPrintDlg* dlg) {
        dialogs::findControl<QSpinBox>(dlg, 1248)->setValue(2);
        WhileOpen<print::CPrintChkDlg>(dlg, [&asked](print::CPrintChkDlg* check) {
            asked = true;
            Click(check, print::CPrintChkDlg::IDC_OK);
        });
        Click(dlg, print::CEstPrintDlg::IDC_PREVIEW);
    });
    ASSERT_TRUE(app->router().execute(ID_EST_FILE_PRINT));
    EXPECT_TRUE(asked);
    print::CPrtPreview* preview = commands.preview();
    ASSERT_TRUE(preview);
    const int counted = commands.lastPageCount();
    EXPECT_GE(counted, 4);
    EXPECT_EQ(preview->pageCount(), counted);
    EXPECT_EQ(preview->pageLabel(), QStringLiteral("1 / %1 ページ").arg(counted));
    // The estimate's work types: 表示工種選択 is offered.
    const std::vector<int> buttons = preview->toolBarCommands();
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), print::CPrtPreview::ID_SHOW_SELECTION),
              buttons.end());
    EXPECT_TRUE(preview->IsCommandEnabled(print::CPrtPreview::ID_SHOW_SELECTION));
    ASSERT_TRUE(storedParams());
    EXPECT_EQ(storedParams()->PrintCnt, 2) << "print and preview store the parameters";
    EXPECT_TRUE(commands.busy());
    preview->grab();
    EXPECT_GT(preview->pagesPainted(), 0);
    preview->RunCommand(print::CPrtPreview::ID_PREVIEW_NEXT);
    EXPECT_EQ(preview->currentPage(), 2);
    // The buttons' access keys: 次ﾍﾟｰｼﾞ(N) and 前ﾍﾟｰｼﾞ(V) with Alt, as PageDown and PageUp.
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    QTest::keyClick(preview, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(preview->currentPage(), 3);
    QTest::keyClick(preview, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(preview->currentPage(), 2);
    QTest::keyClick(preview, Qt::Key_PageDown);
    EXPECT_EQ(preview->currentPage(), 3);
    QTest::keyClick(preview, Qt::Key_PageUp);
    EXPECT_EQ(preview->currentPage(), 2);
    // A second request while the preview runs is refused with its message.
    prompter.answer(framework::IDOK);
    commands.Preview();
    EXPECT_EQ(prompter.shown().back().text, "現在他のｳｲﾝﾄﾞｳでﾌﾟﾚﾋﾞｭｰ中なのでﾌﾟﾚﾋﾞｭｰできません。");

    // Print from the preview: the preview closes, the print dialog opens again, prints after the
    // confirmation, two collated copies on the PDF printer.
    WhenModal<print::CEstPrintDlg>([](print::CEstPrintDlg* dlg) {
        WhenModal<print::CPrintChkDlg>(
            [](print::CPrintChkDlg* check) { Click(check, print::CPrintChkDlg::IDC_OK); });
        Click(dlg, print::CEstPrintDlg::IDC_PRINT);
    });
    preview->RunCommand(print::CPrtPreview::ID_PREVIEW_PRINT);
    ASSERT_TRUE(
        WaitFor([&] { return !commands.preview() && !devices.lastFile().empty() && !commands.busy(); }));
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(devices.lastFile()); }));
    EXPECT_EQ(PdfPages(devices.lastFile()), 2 * counted) << "two copies of the counted pages, made once each";

    frame->close();
    QApplication::processEvents();
    app->ExitInstance();
}

// A desktop without any printer (CUPS unreachable): Qt's catalogue offers the PDF printer, so the
// preview opens with its counted pages and a print goes into the PDF file the user names.
TEST(PrintEndToEnd, OnADesktopWithoutPrintersThePdfPrinterPreviewsAndPrintsIntoAFile)
{
    ::setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1); // no printer, whatever the machine has
    app::QtPrinterCatalog printers;
    ASSERT_EQ(printers.printerNames(), std::vector<std::string>{estdata::kPdfPrinterName});
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    const std::string file = dir.file("倉庫 改修.QV1").string();
    testsupport::BuildEstimate(file, "W 仮設工事\n" + Lines("足場", 30) + "W 解体工事\n" + Lines("撤去", 10));
    testsupport::UseNewFilesForm(file);

    app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
    auto app = std::make_unique<app::CQvxm4WApp>(std::move(env));
    prompter.answer({framework::IDOK, framework::IDOK}); // the no-default-printer note, the first start
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    frame->resize(1000, 700);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
    auto* view = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(view);
    print::PrintCommands& commands = view->printCommands();

    bool asked = false;
    WhenModal<print::CEstPrintDlg>([&asked](print::CEstPrintDlg* dlg) {
        EXPECT_TRUE(dialogs::findControl<QPushButton>(dlg, print::CEstPrintDlg::IDC_PRINT)->isEnabled());
        WhileOpen<print::CPrintChkDlg>(dlg, [&asked](print::CPrintChkDlg* check) {
            asked = true;
            Click(check, print::CPrintChkDlg::IDC_OK);
        });
        Click(dlg, print::CEstPrintDlg::IDC_PRINT); // the preview dialog's one button
    });
    ASSERT_TRUE(app->router().execute(ID_EST_FILE_PRINT_PREVIEW));
    EXPECT_FALSE(asked) << "the PDF printer took the form's paper";
    print::CPrtPreview* preview = commands.preview();
    ASSERT_TRUE(preview);
    const int counted = commands.lastPageCount();
    EXPECT_GE(counted, 3);
    EXPECT_EQ(preview->pageCount(), counted);
    preview->grab();
    EXPECT_GT(preview->pagesPainted(), 0);
    preview->RunCommand(print::CPrtPreview::ID_PREVIEW_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return !commands.preview() && !commands.busy(); }));

    const std::filesystem::path target = dir.file("印刷結果.pdf");
    print::CEstCsvDlg::Options options;
    options.askPath = [&](const std::string&, const std::filesystem::path&,
                          const std::string&) -> std::optional<std::filesystem::path> { return target; };
    commands.setOutputOptions(options);
    WhenModal<print::CEstPrintDlg>([](print::CEstPrintDlg* dlg) {
        WhenModal<print::CPrintChkDlg>(
            [](print::CPrintChkDlg* check) { Click(check, print::CPrintChkDlg::IDC_OK); });
        Click(dlg, print::CEstPrintDlg::IDC_PRINT);
    });
    ASSERT_TRUE(app->router().execute(ID_EST_FILE_PRINT));
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(target) && !commands.busy(); }));
    EXPECT_EQ(PdfPages(target), counted);
    // The estimate's form, B5 landscape, fills the page: nothing of it is cut off.
    EXPECT_EQ(PdfPageSize(target), "729 x 516 pts") << "JIS B5 landscape";

    frame->close();
    QApplication::processEvents();
    app->ExitInstance();
}

// The stand-in PDF printer starts at A4 portrait; the print dialog shows it on the form's paper (JIS B5
// landscape), and the preview opens without a question. Set up on A4 portrait again in the dialog, the
// preview asks as print does: Cancel stays in the dialog, OK previews.
TEST(PrintEndToEnd, TheStandInPrinterTakesTheFormsPaperAndThePreviewAsksWhenTheyDiffer)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    printers.m_installed = false;
    printers.m_setupChoice = estdata::PdfPrinterSettings(); // A4 portrait
    const std::string file = dir.file("倉庫 改修.QV1").string();
    testsupport::BuildEstimate(file, "W 仮設工事\n" + Lines("足場", 30));
    testsupport::UseNewFilesForm(file);
    app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
    auto app = std::make_unique<app::CQvxm4WApp>(std::move(env));
    prompter.answer({framework::IDOK, framework::IDOK}); // the no-default-printer note, the first start
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    frame->resize(1000, 700);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
    auto* view = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(view);
    print::PrintCommands& commands = view->printCommands();
    const estdata::PrinterState& state = app->printerState();
    ASSERT_TRUE(state.usablePrinter());
    ASSERT_EQ(state.usablePrinter()->paperSize, estdata::kPaperA4);

    const auto paperShown = [](print::CEstPrintDlg* dlg) {
        return dialogs::findControl<QLabel>(dlg, print::CEstPrintDlg::IDC_PAPER_SIZE)->text().toStdString() +
               " " +
               dialogs::findControl<QLabel>(dlg, print::CEstPrintDlg::IDC_PAPER_ORIENT)->text().toStdString();
    };
    std::string shown;
    bool asked = false;
    WhenModal<print::CEstPrintDlg>([&](print::CEstPrintDlg* dlg) {
        shown = paperShown(dlg);
        WhileOpen<print::CPrintChkDlg>(dlg, [&](print::CPrintChkDlg* check) {
            asked = true;
            Click(check, print::CPrintChkDlg::IDC_OK);
        });
        Click(dlg, print::CEstPrintDlg::IDC_PRINT); // the preview dialog's one button
    });
    ASSERT_TRUE(app->router().execute(ID_EST_FILE_PRINT_PREVIEW));
    EXPECT_EQ(shown, "B5 (JIS) 横");
    EXPECT_FALSE(asked) << "the printer fits the form";
    ASSERT_TRUE(commands.preview());
    EXPECT_EQ(state.currentPrinter()->paperSize, estdata::kPaperJisB5);
    EXPECT_EQ(state.currentPrinter()->orientation, 2);
    commands.preview()->RunCommand(print::CPrtPreview::ID_PREVIEW_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return !commands.preview() && !commands.busy(); }));

    // Set up on A4 portrait in the dialog: the preview asks; Cancel stays, OK previews.
    int questions = 0;
    WhenModal<print::CEstPrintDlg>([&](print::CEstPrintDlg* dlg) {
        Click(dlg, print::CEstPrintDlg::IDC_PRINTER_SETUP);
        shown = paperShown(dlg);
        WhileOpen<print::CPrintChkDlg>(dlg, [&](print::CPrintChkDlg* check) {
            ++questions;
            Click(check, print::CPrintChkDlg::IDC_CANCEL);
        });
        Click(dlg, print::CEstPrintDlg::IDC_PRINT);
        EXPECT_EQ(questions, 1);
        EXPECT_TRUE(dlg->isVisible()) << "Cancel keeps the dialog";
        WhileOpen<print::CPrintChkDlg>(dlg, [&](print::CPrintChkDlg* check) {
            ++questions;
            Click(check, print::CPrintChkDlg::IDC_OK);
        });
        Click(dlg, print::CEstPrintDlg::IDC_PRINT);
    });
    ASSERT_TRUE(app->router().execute(ID_EST_FILE_PRINT_PREVIEW));
    EXPECT_EQ(shown, "A4 縦");
    EXPECT_EQ(questions, 2);
    ASSERT_TRUE(commands.preview());
    commands.preview()->RunCommand(print::CPrtPreview::ID_PREVIEW_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return !commands.preview() && !commands.busy(); }));

    frame->close();
    QApplication::processEvents();
    app->ExitInstance();
}

// Every form group the estimate's settings sheet offers prints, previews and saves as PDF on every form
// size it lets the group have, for a user without a printer (the PDF printer stands in): the standard
// group on A4 and B5 both ways, the continuous stationery's group on A4 (the size the sheet demands for
// it) both ways, on the stationery's own forms.
TEST(PrintEndToEnd, EveryOfferedFormGroupPrintsPreviewsAndSavesAsPdfOnEverySizeItAllows)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    printers.m_installed = false;
    const std::string file = dir.file("本社 改修.QV1").string();
    testsupport::BuildEstimate(file, "W 仮設工事\n" + Lines("足場", 30) + "W 解体工事\n" + Lines("撤去", 10));
    prompter.answer({framework::IDOK, framework::IDOK}); // the no-default-printer note, the first start
    std::unique_ptr<app::CQvxm4WApp> app = StartOn(dir, prompter, printers, file);
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    auto* view = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(view);
    print::PrintCommands& commands = view->printCommands();
    // The files the user names: the PDF printer's and the PDF export's.
    std::filesystem::path named;
    int files = 0;
    print::CEstCsvDlg::Options options;
    options.askPath = [&](const std::string&, const std::filesystem::path&,
                          const std::string& extension) -> std::optional<std::filesystem::path> {
        named = dir.file("出力" + std::to_string(++files) + "." + extension);
        return named;
    };
    commands.setOutputOptions(options);

    // The paper the stand-in prints and exports on, as the settings page shows it and as pdfinfo gives
    // it: the form's, and the continuous stationery's own (JIS B5 landscape, what its forms are laid out
    // for) on its group, so that no page is cut.
    struct Case
    {
        const char* group;
        int size, orientation;
        const char* paper;
        const char* pdfPage;
    };
    const Case cases[] = {
        {"標準ﾌｫｰﾑ", estdata::kPaperA4, 1, "A4 縦", "595 x 842"},
        {"標準ﾌｫｰﾑ", estdata::kPaperA4, 2, "A4 横", "842 x 595"},
        {"標準ﾌｫｰﾑ", estdata::kPaperJisB5, 1, "B5 縦", "516 x 729"},
        {"標準ﾌｫｰﾑ", estdata::kPaperJisB5, 2, "B5 横", "729 x 516"},
        {"専用連続用紙ﾌｫｰﾑ", estdata::kPaperA4, 1, "B5 横", "729 x 516"},
        {"専用連続用紙ﾌｫｰﾑ", estdata::kPaperA4, 2, "B5 横", "729 x 516"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.size) + " " +
                     std::to_string(c.orientation));
        // 見積書別設定 > 印刷設定: the form size, its orientation and the group, OK.
        ASSERT_TRUE(EditEstimatesPrintPage(frame, [&c](ledgers::CMyPropertyPage5* page) {
            ChooseForm(page, c.size == estdata::kPaperA4 ? Qt::Key_Up : Qt::Key_Down,
                       c.orientation == 1 ? Qt::Key_Up : Qt::Key_Down);
            ASSERT_EQ(page->formSize()->currentData().toInt(), c.size);
            ASSERT_EQ(page->orientation()->currentData().toInt(), c.orientation);
            ChooseByKeys(page->formGroup(), QString::fromUtf8(c.group));
            EXPECT_EQ(page->paperName()->text() + " " + page->paperOrientation()->text(),
                      QString::fromUtf8(c.paper));
        }));
        const settings::EstSetData& est = view->estDoc()->settings();
        ASSERT_EQ(est.DefFormGrpName, c.group);
        ASSERT_EQ(est.FormSize, c.size);
        ASSERT_EQ(est.FormOrient, c.orientation);

        // ファイル > 印刷 > 印刷: the counted pages go into the file the PDF printer asks for.
        WhenModal<print::CEstPrintDlg>(PrintConfirmed);
        ChooseInFileMenu(frame, ID_EST_FILE_PRINT);
        ASSERT_TRUE(
            WaitFor([&] { return !named.empty() && std::filesystem::exists(named) && !commands.busy(); }));
        const int counted = commands.lastPageCount();
        EXPECT_GE(counted, 2);
        EXPECT_EQ(PdfPages(named), counted);
        EXPECT_EQ(PdfPagePoints(named), c.pdfPage);

        // The preview from the same dialog shows them.
        WhenModal<print::CEstPrintDlg>(
            [](print::CEstPrintDlg* dlg) { Click(dlg, print::CEstPrintDlg::IDC_PREVIEW); });
        ChooseInFileMenu(frame, ID_EST_FILE_PRINT);
        print::CPrtPreview* preview = commands.preview();
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->pageCount(), counted);
        preview->grab();
        EXPECT_GT(preview->pagesPainted(), 0);
        preview->RunCommand(print::CPrtPreview::ID_PREVIEW_CLOSE);
        ASSERT_TRUE(WaitFor([&] { return !commands.preview() && !commands.busy(); }));

        // ファイル > PDF形式で保存 > OK: the same pages in the file.
        named.clear();
        WhenModal<print::CEstCsvDlg>([](print::CEstCsvDlg* dlg) { Click(dlg, print::CEstCsvDlg::IDC_OK); });
        prompter.answer(framework::IDOK);
        ChooseInFileMenu(frame, app::ID_FILE_PDF);
        EXPECT_EQ(prompter.shown().back().text, "ＰＤＦ形式保存は正常終了しました");
        ASSERT_FALSE(named.empty());
        EXPECT_EQ(PdfPages(named), counted);
        EXPECT_EQ(PdfPagePoints(named), c.pdfPage);
        named.clear();
    }

    prompter.answer(framework::IDNO); // the changed estimate's question
    EndTestApp(app.get());
}

// The page numbers, copies and fit to paper a user chose for printing stay the print's after a CSV or a
// PDF export, which takes its own on its job (no page numbers in a CSV, in output order, one copy, no
// scaling): the next print dialog shows the print's, and the file keeps them after a save and a later
// start.
TEST(PrintEndToEnd, AnExportLeavesThePrintSettingsAsTheUserChoseThem)
{
    // The choices as the print dialog shows them: 頁数を印刷する, 番号初期値, 印刷順に頁数を印刷, 部数,
    // 用紙のサイズに合せて拡大縮小する.
    const auto shownChoices = [](print::CEstPrintDlg* dlg) {
        return std::to_string(dialogs::findControl<QCheckBox>(dlg, 1249)->isChecked()) + " " +
               std::to_string(dialogs::findControl<QSpinBox>(dlg, 1459)->value()) + " " +
               std::to_string(dialogs::findControl<QCheckBox>(dlg, 1250)->isChecked()) + " " +
               std::to_string(dialogs::findControl<QSpinBox>(dlg, 1248)->value()) + " " +
               std::to_string(dialogs::findControl<QCheckBox>(dlg, 1586)->isChecked());
    };
    const std::string chosen = "1 5 0 2 1";
    struct Case
    {
        int command;
        const char* ended;
    };
    const Case cases[] = {{app::ID_FILE_CSV, "ＣＳＶ形式保存は正常終了しました"},
                          {app::ID_FILE_PDF, "ＰＤＦ形式保存は正常終了しました"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ended);
        testsupport::TempDir dir;
        framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
        estdata::FixedPrinterCatalog printers;
        printers.m_installed = false;
        const std::string file = dir.file("本社 改修.QV1").string();
        testsupport::BuildEstimate(file,
                                   "W 仮設工事\n" + Lines("足場", 30) + "W 解体工事\n" + Lines("撤去", 10));
        testsupport::UseNewFilesForm(file);
        std::filesystem::path named;
        print::CEstCsvDlg::Options options;
        options.askPath = [&](const std::string&, const std::filesystem::path&,
                              const std::string& extension) -> std::optional<std::filesystem::path> {
            named = dir.file("出力." + extension);
            return named;
        };

        prompter.answer({framework::IDOK, framework::IDOK}); // the no-default-printer note, the first start
        std::unique_ptr<app::CQvxm4WApp> app = StartOn(dir, prompter, printers, file);
        ASSERT_TRUE(app->GetMainFrame());
        auto* view = dynamic_cast<CEstTreeView*>(app->GetMainFrame()->activeTreeView());
        ASSERT_TRUE(view);
        print::PrintCommands& commands = view->printCommands();
        commands.setOutputOptions(options);

        // ファイル > 印刷: page numbers from 5 by the estimate's pages, two copies, fit to paper; 印刷.
        WhenModal<print::CEstPrintDlg>([](print::CEstPrintDlg* dlg) {
            auto* pageNumbers = dialogs::findControl<QCheckBox>(dlg, 1249);
            QTest::mouseClick(pageNumbers, Qt::LeftButton, {}, QPoint(6, pageNumbers->height() / 2));
            ASSERT_TRUE(pageNumbers->isChecked());
            dialogs::findControl<QSpinBox>(dlg, 1459)->setValue(5);
            ASSERT_FALSE(dialogs::findControl<QCheckBox>(dlg, 1250)->isChecked());
            dialogs::findControl<QSpinBox>(dlg, 1248)->setValue(2);
            auto* fit = dialogs::findControl<QCheckBox>(dlg, 1586);
            QTest::mouseClick(fit, Qt::LeftButton, {}, QPoint(6, fit->height() / 2));
            ASSERT_TRUE(fit->isChecked());
            PrintConfirmed(dlg);
        });
        ASSERT_TRUE(app->router().execute(ID_EST_FILE_PRINT));
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(named) && !commands.busy(); }));

        // The export, confirmed with OK.
        WhenModal<print::CEstCsvDlg>([](print::CEstCsvDlg* dlg) { Click(dlg, print::CEstCsvDlg::IDC_OK); });
        prompter.answer(framework::IDOK);
        ASSERT_TRUE(app->router().execute(c.command));
        EXPECT_EQ(prompter.shown().back().text, c.ended);

        // ファイル > 印刷 shows the print's choices; Esc.
        std::string shown;
        WhenModal<print::CEstPrintDlg>([&](print::CEstPrintDlg* dlg) {
            shown = shownChoices(dlg);
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        ASSERT_TRUE(app->router().execute(ID_EST_FILE_PRINT));
        EXPECT_EQ(shown, chosen) << "after the export";

        // An edit to save (the page number's format), then ファイル > 上書き保存: the file's print row
        // holds them.
        ASSERT_TRUE(EditEstimatesPrintPage(app->GetMainFrame(), [](ledgers::CMyPropertyPage5* page) {
            page->pageFormat()->setCurrentIndex(page->pageFormat()->findText(QStringLiteral("- ? - ")));
        }));
        ASSERT_TRUE(app->router().execute(app::ID_FILE_SAVE));
        settings::PrtParamData stored;
        ASSERT_EQ(CPrtParamSet(*app).LoadParam(file, "見積書", &stored), 1);
        EXPECT_EQ(std::to_string(stored.PrtPageNo) + " " + std::to_string(stored.PageNo) + " " +
                      std::to_string(stored.PageNoOrder) + " " + std::to_string(stored.PrintCnt) + " " +
                      std::to_string(stored.FitToPaper),
                  chosen)
            << "in the saved file";
        EndTestApp(app.get());
        app.reset();

        // A later start on the file: the print dialog shows them again.
        prompter.answer(framework::IDOK); // the no-default-printer note
        app = StartOn(dir, prompter, printers, file);
        ASSERT_TRUE(app->GetMainFrame());
        shown.clear();
        WhenModal<print::CEstPrintDlg>([&](print::CEstPrintDlg* dlg) {
            shown = shownChoices(dlg);
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        ASSERT_TRUE(app->router().execute(ID_EST_FILE_PRINT));
        EXPECT_EQ(shown, chosen) << "after a save and a later start";
        EndTestApp(app.get());
    }
}

TEST(PrintEndToEnd, ADetailWindowPreviewsItsOwnWorkTypeAndPrintsThroughItself)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("本社 改修.QV1").string();
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(
        file, "W 仮設工事\n" + Lines("足場", 40) + "W 解体工事\n" + Lines("撤去", 25));
    testsupport::UseNewFilesForm(file);

    app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
    env.paths.programFolder = testsupport::BuildProgramFolder();
    auto app = std::make_unique<app::CQvxm4WApp>(std::move(env));
    prompter.answer(framework::IDOK); // the first start's request to check the settings
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(ShowFirstStartFrame(frame, 1000, 700)); // the keys go to the main window
    auto* tree = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(tree);
    print::PrintCommands& commands = tree->printCommands();
    const std::string work = tree->estDoc()->workPath();

    // The whole estimate's preview, for the page count (the A4 portrait printer's question on the B5
    // landscape form answered with OK).
    const auto confirmPaper = [](QWidget* dlg) {
        WhileOpen<print::CPrintChkDlg>(
            dlg, [](print::CPrintChkDlg* check) { Click(check, print::CPrintChkDlg::IDC_OK); });
    };
    WhenModal<print::CEstPrintDlg>([confirmPaper](print::CEstPrintDlg* dlg) {
        confirmPaper(dlg);
        Click(dlg, print::CEstPrintDlg::IDC_PREVIEW);
    });
    ASSERT_TRUE(app->router().execute(ID_EST_FILE_PRINT));
    ASSERT_TRUE(commands.preview());
    const int whole = commands.lastPageCount();
    commands.preview()->RunCommand(print::CPrtPreview::ID_PREVIEW_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return !commands.preview() && !commands.busy(); }));

    // Enter on 解体工事 opens its lines; the detail window's preview shows that work type alone.
    CEstTreeCtrl* ctrl = tree->treeCtrl();
    tree::EstTreeModel& model = tree->model();
    ctrl->setFocus();
    ctrl->expand(model.indexOf(model.topWorkType()));
    ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(built.id("解体工事"))));
    QTest::keyClick(ctrl, Qt::Key_Return);
    const auto detail = [&]() -> CEstView* {
        const services::CWindowMap* entry =
            app->windowMap().FindWindowEntry(work, services::WindowKey::Detail(built.id("解体工事")));
        return entry && entry->frame ? dynamic_cast<CEstView*>(entry->frame->view()) : nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return detail() != nullptr; }));
    CEstView* view = detail();
    WhenModal<print::CEstPrintDlg>([confirmPaper](print::CEstPrintDlg* dlg) {
        confirmPaper(dlg);
        Click(dlg, print::CEstPrintDlg::IDC_PRINT);
    });
    // ファイル > 工種の印刷プレビュー (Alt+F, W), the list leading the menus.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    view->gridArea()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return app->router().route().front() == view; }));
    testsupport::TypeMenuKeys(*frame, Qt::Key_F, {Qt::Key_W});
    ASSERT_TRUE(WaitFor([&] { return commands.preview() != nullptr; }));
    print::CPrtPreview* preview = commands.preview();
    ASSERT_TRUE(preview);
    EXPECT_GE(commands.lastPageCount(), 1);
    EXPECT_LT(commands.lastPageCount(), whole) << "one work type, not the whole estimate";
    EXPECT_EQ(preview->pageCount(), commands.lastPageCount());

    // The preview's print button comes back to the detail window's own print command, whose dialog
    // is the work type's again; Cancel prints nothing.
    bool asked = false;
    WhenModal<print::CEstPrintDlg>([&](print::CEstPrintDlg* dlg) {
        asked = true;
        Click(dlg, print::CEstPrintDlg::IDC_CANCEL);
    });
    preview->RunCommand(print::CPrtPreview::ID_PREVIEW_PRINT);
    ASSERT_TRUE(WaitFor([&] { return asked && !commands.preview() && !commands.busy(); }));

    frame->close();
    QApplication::processEvents();
    app->ExitInstance();
}

// With a work type's list in front, the print dialogs of ファイル > 工種の印刷プレビュー (Alt+F, W), of the
// preview's 印刷 sent back to the list, and of ファイル > 工種の印刷 (Alt+F, K) say that they print that
// work type: their titles begin "見積 工種" and end with its two names joined by a blank.
TEST(PrintEndToEnd, TheWorkTypesPrintDialogsNameTheWorkTypeInTheirTitles)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("本社 改修.QV1").string();
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(
        file, "W 仮設工事\n" + Lines("足場", 3) + "W 解体工事\n" + Lines("撤去", 3));
    testsupport::UseNewFilesForm(file);
    {
        // The work type's second name, as its list's header takes it.
        auto db = platform::db::Database::open(file);
        db->execute("UPDATE EstItem SET Name2 = '北棟' WHERE ListID = ?1",
                    {platform::db::Value(static_cast<std::int64_t>(built.id("解体工事")))});
        db->execute("UPDATE TreeData SET Name2 = '北棟' WHERE KosyuID = ?1",
                    {platform::db::Value(static_cast<std::int64_t>(built.id("解体工事")))});
    }
    auto app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(dir, prompter, printers));
    prompter.answer(framework::IDOK); // the first start's request to check the settings
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(ShowFirstStartFrame(frame, 1000, 700));
    auto* tree = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(tree);
    print::PrintCommands& commands = tree->printCommands();
    const std::string work = tree->estDoc()->workPath();
    // The printer's paper is not the form's: the question before a print or preview is answered OK.
    const auto confirmPaper = [](QWidget* dlg) {
        WhileOpen<print::CPrintChkDlg>(
            dlg, [](print::CPrintChkDlg* check) { Click(check, print::CPrintChkDlg::IDC_OK); });
    };

    // Enter on 解体工事 opens its list.
    CEstTreeCtrl* ctrl = tree->treeCtrl();
    tree::EstTreeModel& model = tree->model();
    ctrl->setFocus();
    ctrl->expand(model.indexOf(model.topWorkType()));
    ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(built.id("解体工事"))));
    QTest::keyClick(ctrl, Qt::Key_Return);
    const auto list = [&]() -> CEstView* {
        const services::CWindowMap* entry =
            app->windowMap().FindWindowEntry(work, services::WindowKey::Detail(built.id("解体工事")));
        return entry && entry->frame ? dynamic_cast<CEstView*>(entry->frame->view()) : nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return list() != nullptr; }));
    frame->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == frame; }));
    list()->gridArea()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return app->router().route().front() == list(); }));

    // 工種の印刷プレビュー: its dialog, then the preview.
    std::vector<std::string> titles;
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<print::CEstPrintDlg>([&](print::CEstPrintDlg* dlg) {
            titles.push_back(dlg->windowTitle().toStdString());
            confirmPaper(dlg);
            Click(dlg, print::CEstPrintDlg::IDC_PRINT);
        });
        testsupport::TypeMenuKeys(*frame, Qt::Key_F, {Qt::Key_W});
        ASSERT_TRUE(WaitFor([&] { return dialogs.done() && commands.preview() != nullptr; }));
    }

    // The preview's 印刷 button: the list's print dialog, left with Cancel.
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<print::CEstPrintDlg>([&](print::CEstPrintDlg* dlg) {
            titles.push_back(dlg->windowTitle().toStdString());
            Click(dlg, print::CEstPrintDlg::IDC_CANCEL);
        });
        auto* bar = commands.preview()->findChild<QToolBar*>();
        ASSERT_TRUE(bar);
        QWidget* button = nullptr;
        for (QAction* action : bar->actions())
            if (action->data().toInt() == print::CPrtPreview::ID_PREVIEW_PRINT)
                button = bar->widgetForAction(action);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return dialogs.done() && !commands.preview() && !commands.busy(); }));
    }

    // 工種の印刷, the list in front again: its dialog, left with Cancel.
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<print::CEstPrintDlg>([&](print::CEstPrintDlg* dlg) {
            titles.push_back(dlg->windowTitle().toStdString());
            Click(dlg, print::CEstPrintDlg::IDC_CANCEL);
        });
        frame->activateWindow();
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == frame; }));
        list()->gridArea()->setFocus();
        ASSERT_TRUE(WaitFor([&] { return app->router().route().front() == list(); }));
        testsupport::TypeMenuKeys(*frame, Qt::Key_F, {Qt::Key_K});
        ASSERT_TRUE(WaitFor([&] { return dialogs.done() && !QApplication::activeModalWidget(); }));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"見積 工種印刷プレビュー設定 []:テスト見積 (解体工事 北棟)",
                                                "見積 工種印刷設定 []:テスト見積 (解体工事 北棟)",
                                                "見積 工種印刷設定 []:テスト見積 (解体工事 北棟)"}));
    EndTestApp(app.get());
}

// Every place and size a file dialog takes while it is on the screen, its frame as the screen has it.
class ShownPlaces : public QObject
{
public:
    ShownPlaces() { qApp->installEventFilter(this); }
    ~ShownPlaces() override { qApp->removeEventFilter(this); }
    std::vector<QRect> take() { return std::exchange(m_places, {}); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && dialog->isVisible())
                m_places.push_back(dialog->frameGeometry());
        return false;
    }

private:
    std::vector<QRect> m_places;
};

// The file dialogs of the PDF printer (ファイル > 印刷 > 印刷) and of the CSV output (ファイル > CSV形式で
// 保存 > OK) open whole on the screen over the window they belong to, whatever the names of the files in
// the folder they show: fitted to long names, they grow about their middle as far as the screen lets
// them, and never keep a place of their own taken before they showed. A dialog grown as wide as the
// screen stands at its edge whichever way it grew: growing to the right alone, it reached past the
// screen's edge on its way there, which a window manager may answer with a place of its own.
TEST(PrintEndToEnd, TheFileDialogsOfThePdfPrinterAndTheCsvOutputOpenWholeOverTheirWindow)
{
    ShownPlaces places;
    ::setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1); // no printer: the PDF printer stands in
    app::QtPrinterCatalog printers;
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    const std::string file = dir.file("倉庫 改修.QV1").string();
    testsupport::BuildEstimate(file, "W 仮設工事\n" + Lines("足場", 3));
    testsupport::UseNewFilesForm(file);
    auto app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(dir, prompter, printers));
    prompter.answer({framework::IDOK, framework::IDOK}); // the no-default-printer note, the first start
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    // A main window that the screen shows whole, so that a dialog centred over it may stand whole too.
    frame->resize(700, 500);
    frame->move(50, 40);
    ASSERT_TRUE(ShowFirstStartFrame(frame, 700, 500));
    // The folder last used for a CSV or PDF file, where both dialogs open.
    const std::filesystem::path folder = dir.file("出力");
    std::filesystem::create_directories(folder);
    app->settings().Modify(
        [&](settings::SysSetData&, settings::ProgramWideSettings& g) { g.CsvCnvFolder = folder.string(); });
    ASSERT_EQ(print::ExportFolder(app->windowServices(), file), folder);

    // The dialog, once it has fitted its columns to the folder's files: whole on the screen, and over
    // its window (its middle over that window's, as far as the screen lets it).
    const auto checkPlace = [&places](QFileDialog* dialog, const QString& title) {
        EXPECT_EQ(dialog->windowTitle(), title);
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return testsupport::FileColumnsWhole(dialog); }, 5000));
        ASSERT_TRUE(dialog->parentWidget());
        const QRect frame = dialog->frameGeometry();
        const QRect screen = dialog->screen()->availableGeometry();
        const QRect owner = dialog->parentWidget()->window()->frameGeometry();
        EXPECT_TRUE(screen.contains(frame));
        const int x = std::clamp(owner.center().x() - frame.width() / 2, screen.left(),
                                 screen.right() + 1 - frame.width());
        const int y = std::clamp(owner.center().y() - frame.height() / 2, screen.top(),
                                 screen.bottom() + 1 - frame.height());
        EXPECT_NEAR(frame.x(), x, 3);
        EXPECT_NEAR(frame.y(), y, 3);
        for (const QRect& place : places.take())
            EXPECT_TRUE(screen.contains(place)) << "on its way: " << testing::PrintToString(place);
    };
    for (const std::size_t length : {std::size_t{8}, std::size_t{30}, std::size_t{70}}) {
        SCOPED_TRACE(length);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const char* extension : {".pdf", ".csv"})
            std::ofstream(folder / (std::string(length, 'a') + extension)) << "x";

        testsupport::ModalDialogs dialogs;
        dialogs.then<print::CEstPrintDlg>(PrintConfirmed);
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
            checkPlace(dialog, QStringLiteral("PDFファイルに印刷"));
            dialog->reject();
        });
        frame->actions().updateAll();
        frame->actions().action(ID_EST_FILE_PRINT)->trigger();
        ASSERT_TRUE(WaitFor([&] { return dialogs.done() && !QApplication::activeModalWidget(); }));

        dialogs.then<print::CEstCsvDlg>([](print::CEstCsvDlg* dlg) {
            // Clicked once this step is over: the file dialog runs its own loop under the click.
            QMetaObject::invokeMethod(dialogs::findControl<QPushButton>(dlg, print::CEstCsvDlg::IDC_OK),
                                      "click", Qt::QueuedConnection);
        });
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
            checkPlace(dialog, QStringLiteral("ＣＳＶ形式で保存"));
            QWidget* csv = dialog->parentWidget();
            dialog->reject();
            QMetaObject::invokeMethod(csv, "reject", Qt::QueuedConnection);
        });
        frame->actions().updateAll();
        frame->actions().action(app::ID_FILE_CSV)->trigger();
        ASSERT_TRUE(WaitFor([&] { return dialogs.done() && !QApplication::activeModalWidget(); }));
    }
    frame->close();
    QApplication::processEvents();
    app->ExitInstance();
}

// An estimate in a folder of its own (現場/倉庫 改修.QV1) on a desktop without printers, where the PDF
// printer stands in.
struct EstimateInItsFolder
{
    EstimateInItsFolder()
    {
        std::filesystem::create_directories(estimates);
        testsupport::BuildEstimate(file, "W 仮設工事\n" + Lines("足場", 3));
        testsupport::UseNewFilesForm(file);
    }

    // The program's first start on it (the no-default-printer note and the first start's box answered),
    // its main window shown.
    void startFirst()
    {
        app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(dir, prompter, printers));
        prompter.answer({framework::IDOK, framework::IDOK});
        ASSERT_TRUE(app->InitInstance({file}));
        frame = app->GetMainFrame();
        ASSERT_TRUE(frame);
        ASSERT_TRUE(ShowFirstStartFrame(frame, 900, 700));
    }

    struct NoPrinters
    {
        NoPrinters() { ::setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1); }
    } noPrinters; // before the catalogue reads the printers
    app::QtPrinterCatalog printers;
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter{[](const std::string& what) { ADD_FAILURE() << what; }};
    const std::filesystem::path estimates = dir.file("現場");
    const std::string file = (estimates / "倉庫 改修.QV1").string();
    std::unique_ptr<app::CQvxm4WApp> app;
    app::CMainFrame* frame = nullptr;
};

// On a new home (no folder chosen for a PDF or a CSV file yet, the default estimate folder not made),
// the first file dialog of the PDF printer (ファイル > 印刷 > 印刷) opens in the folder of the estimate
// being printed, never in the folder the program was started from; once a PDF is written elsewhere,
// the PDF printer's and the CSV output's dialogs open in that folder.
TEST(PrintEndToEnd, TheFirstPdfFileDialogOpensInTheEstimatesFolderThenInTheOneLastUsed)
{
    EstimateInItsFolder at;
    at.startFirst();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    app::CMainFrame* frame = at.frame;
    ASSERT_NE(QDir::currentPath().toStdString(), at.estimates.string()); // the start folder is another
    const auto folderOf = [](QFileDialog* dialog) {
        return std::filesystem::path(dialog->directory().absolutePath().toStdString());
    };
    const std::filesystem::path chosen = at.dir.file("出力");
    std::filesystem::create_directories(chosen);

    // The first PDF print: its dialog in the estimate's folder; the file is written in another.
    std::filesystem::path first;
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<print::CEstPrintDlg>(PrintConfirmed);
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("PDFファイルに印刷"));
            first = folderOf(dialog);
            testsupport::TypeFileName(dialog, chosen / "倉庫.pdf");
        });
        frame->actions().updateAll();
        frame->actions().action(ID_EST_FILE_PRINT)->trigger();
        ASSERT_TRUE(WaitFor([&] { return dialogs.done() && !QApplication::activeModalWidget(); }));
    }
    EXPECT_EQ(first, at.estimates);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(chosen / "倉庫.pdf"); }));

    // The next dialogs, the PDF printer's and the CSV output's, in the folder last used.
    std::filesystem::path second;
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<print::CEstPrintDlg>(PrintConfirmed);
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
            second = folderOf(dialog);
            dialog->reject();
        });
        frame->actions().updateAll();
        frame->actions().action(ID_EST_FILE_PRINT)->trigger();
        ASSERT_TRUE(WaitFor([&] { return dialogs.done() && !QApplication::activeModalWidget(); }));
    }
    EXPECT_EQ(second, chosen);
    std::filesystem::path csv;
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<print::CEstCsvDlg>([](print::CEstCsvDlg* dlg) {
            // Clicked once this step is over: the file dialog runs its own loop under the click.
            QMetaObject::invokeMethod(dialogs::findControl<QPushButton>(dlg, print::CEstCsvDlg::IDC_OK),
                                      "click", Qt::QueuedConnection);
        });
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
            csv = folderOf(dialog);
            QWidget* output = dialog->parentWidget();
            dialog->reject();
            QMetaObject::invokeMethod(output, "reject", Qt::QueuedConnection);
        });
        frame->actions().updateAll();
        frame->actions().action(app::ID_FILE_CSV)->trigger();
        ASSERT_TRUE(WaitFor([&] { return dialogs.done() && !QApplication::activeModalWidget(); }));
    }
    EXPECT_EQ(csv, chosen);
    frame->close();
    QApplication::processEvents();
    at.app->ExitInstance();
}

// The folder each output's file dialog opened in, the dialog left with Cancel: the PDF printer's
// (ファイル > 印刷, Alt+F, P: 印刷 in the print dialog) and the CSV output's (ファイル > CSV形式で保存,
// Alt+F, T: OK in the output dialog).
std::filesystem::path FolderOfOutputDialog(app::CMainFrame* frame, bool csv)
{
    std::filesystem::path opened;
    testsupport::ModalDialogs dialogs;
    if (csv)
        dialogs.then<print::CEstCsvDlg>([](print::CEstCsvDlg* dlg) {
            // Clicked once this step is over: the file dialog runs its own loop under the click.
            QMetaObject::invokeMethod(dialogs::findControl<QPushButton>(dlg, print::CEstCsvDlg::IDC_OK),
                                      "click", Qt::QueuedConnection);
        });
    else
        dialogs.then<print::CEstPrintDlg>(PrintConfirmed);
    dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
        opened = dialog->directory().absolutePath().toStdString();
        QWidget* output = dialog->parentWidget();
        dialog->reject();
        if (csv)
            QMetaObject::invokeMethod(output, "reject", Qt::QueuedConnection);
    });
    frame->activateWindow();
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == frame; }));
    testsupport::TypeMenuKeys(*frame, Qt::Key_F, {csv ? Qt::Key_T : Qt::Key_P});
    EXPECT_TRUE(WaitFor([&] { return dialogs.done() && !QApplication::activeModalWidget(); }));
    return opened;
}

// A user's first start whose settings are kept (OK on the settings sheet the first start opens), the
// default estimate folder there, the estimate in a folder of its own: until a CSV or PDF file is
// written, the PDF printer's and the CSV output's file dialogs open in the estimate's folder, at this
// start and at the next, when the profile holds the default estimate folder for theirs, as the exit
// stored it with the settings kept (the earlier versions did so too).
TEST(PrintEndToEnd, UntilAFileIsWrittenTheOutputsOpenInTheEstimatesFolder)
{
    EstimateInItsFolder at;
    const std::filesystem::path standard = at.dir.file("home") / "見積書"; // the default estimate folder
    std::filesystem::create_directories(standard);

    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "the first start" : "the next start");
        auto app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(at.dir, at.prompter, at.printers));
        if (first)
            at.prompter.answer(
                {framework::IDOK, framework::IDOK}); // the no-default-printer note, the first start
        else
            at.prompter.answer(framework::IDOK); // the no-default-printer note
        ASSERT_TRUE(app->InitInstance({at.file}));
        app::CMainFrame* frame = app->GetMainFrame();
        ASSERT_TRUE(frame);
        frame->resize(900, 700);
        frame->show();
        if (first) {
            ledgers::CSysSetPropSheet* sheet = ledgers::FindOpenSheet(*frame);
            ASSERT_TRUE(sheet);
            QTest::mouseClick(sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            ASSERT_TRUE(WaitFor([&] { return !ledgers::FindOpenSheet(*frame); }));
        }
        EXPECT_EQ(FolderOfOutputDialog(frame, false), at.estimates);
        EXPECT_EQ(FolderOfOutputDialog(frame, true), at.estimates);
        EndTestApp(app.get());
        if (first) {
            platform::RegistryStore store(at.dir.file("config"));
            const platform::Profile profile(store, "Norvane", "Qvx5L");
            ASSERT_EQ(std::filesystem::path(profile.GetProfileString("SYSTEMDATA", "CsvCnvFolder")), standard)
                << "the folder rule's default, stored at the exit with the settings kept";
        }
    }
}

// As an ordinary user (root may write in any folder): ファイル > 印刷 on the PDF printer, its file named in
// a folder the user may not write, is refused with the folder named; that folder is never remembered:
// the next print's file dialog opens in the folder the first one opened in.
TEST(PrintEndToEnd, AFolderThePdfPrinterRefusedIsNeverRemembered)
{
    testsupport::UnprivilegedRun asUser;
    if (asUser.asRoot())
        return asUser.runChild();
    EstimateInItsFolder at;
    at.startFirst();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    app::CMainFrame* frame = at.frame;
    const testsupport::UnwritableFolder shared(at.dir.file("共有 出力"));

    std::filesystem::path opened;
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<print::CEstPrintDlg>(PrintConfirmed);
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
            opened = dialog->directory().absolutePath().toStdString();
            testsupport::TypeFileName(dialog, shared.path() / "倉庫.pdf");
        });
        at.prompter.answer(framework::IDOK); // the refusal
        const std::size_t asked = at.prompter.shown().size();
        testsupport::TypeMenuKeys(*frame, Qt::Key_F, {Qt::Key_P});
        ASSERT_TRUE(WaitFor([&] { return dialogs.done() && !QApplication::activeModalWidget(); }));
        ASSERT_EQ(at.prompter.shown().size(), asked + 1);
    }
    EXPECT_EQ(at.prompter.shown().back().text,
              "プリンター(PDFファイルに印刷)で印刷を開始できませんでした。\nフォルダー[" +
                  shared.path().string() + "]に書き込めません。");
    EXPECT_FALSE(std::filesystem::exists(shared.path() / "倉庫.pdf"));
    EXPECT_EQ(opened, at.estimates);
    EXPECT_EQ(FolderOfOutputDialog(frame, false), opened) << "the next print's file dialog";
    EndTestApp(at.app.get());
}

} // namespace
