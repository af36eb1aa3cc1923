// The print of one cover sheet: its print dialog (form texts, caption, read-only files, the printer,
// the check before printing), the parameters it stores for the cover (on print and preview, never on
// Cancel), the busy file, and the print and preview themselves through the estimate window's print
// path, which keeps the estimate's own parameters and printer as they were.
#include "cover/CoverPrintCommands.h"
#include "cover/HyosiPrintDlg.h"
#include "data/PrtParamSet.h"
#include "data/SeedFiles.h"
#include "framework/ChildFrame.h"
#include "framework/View.h"
#include "platform/db/Database.h"
#include "print/EstimatePrinting.h"
#include "print/EstimateWindow.h"
#include "print/PrintChkDlg.h"
#include "print/PrintCommands.h"
#include "print/PrintDevices.h"
#include "print/PrtPreview.h"
#include "print/model/CoverJob.h"
#include "print/model/FormDatabase.h"
#include "testsupport/AccessKeys.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfFiles.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/TestServices.h"
#include "widgets/DialogControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::PdfPages;

using cover::CHyosiPrintDlg;
using cover::CoverPrintCommands;

// The estimate window as printing sees it, on a real file.
struct FakeWindow : print::EstimateWindow
{
    FakeWindow(testsupport::TestServices& services, std::string path)
        : m_services(services), m_path(std::move(path))
    {
        est.Caption = {"No.", "名　称", "摘　要", "数量", "単位", "単　価", "金　額", "備　考"};
        // The pages run from 1 to 32767, the largest signed 16-bit number, so the range does not
        // cut off a page of these short jobs.
        est.PrintParam.PrtType = 1;
        est.PrintParam.PageNo = 1;
        est.PrintParam.PrintCnt = 1;
        est.PrintParam.StPage = 1;
        est.PrintParam.EdPage = 32767;
        est.PrintParam.Discount = "0";
        est.Code = "E-1";
        est.Name = "事務所改修";
        // Size 13 with orientation 2 is B5 横, as the cases of the first test show.
        est.FormSize = 13;
        est.FormOrient = 2;
        est.DefFormGrpName = "標準ﾌｫｰﾑ";
        est.WorkPath = m_path;
    }
    services::WindowServices& windowServices() override { return m_services.services(); }
    QWidget* dialogParent() override { return nullptr; }
    framework::View* view() override { return nullptr; }
    // Both paths name the same file, so what the commands store through the window is what
    // stored() reads back.
    std::string workPath() const override { return m_path; }
    std::string userPath() const override { return m_path; }
    framework::FileKind fileKind() const override { return kind; }
    bool readOnly() const override { return readOnlyFile; }
    // Hands out the member itself and not a copy, so a change made during printing shows in est,
    // where the tests compare it with their snapshot.
    settings::EstSetData& settings() override { return est; }
    platform::Currency estimateTotal() const override { return platform::Currency::fromWhole(1000); }
    print::PrintSelection selection(const print::PrintSelection::Options& options) const override
    {
        // Read from the file at each call, so the selection reflects what the database holds at
        // that moment.
        return print::PrintSelection::FromFile(m_services.records, m_path, options);
    }
    void setPrintMark(const print::SelectionNode&, bool) override {}
    void setStandardPrintCover(const std::string&, int) override {}
    void keepPrintMarks() override {}
    void setPreviewRunning(bool running) override { previewRunning = running; }

    testsupport::TestServices& m_services;
    std::string m_path;
    settings::EstSetData est;
    framework::FileKind kind = framework::FileKind::Estimate;
    bool readOnlyFile = false;
    bool previewRunning = false;
};

// The tree window of the file in its role for the cover windows.
class FakeTreeView : public framework::View, public print::EstimatePrinting
{
public:
    FakeTreeView(testsupport::TestServices& services, const std::string& path) : window(services, path) {}
    print::EstimateWindow& printWindow() override { return window; }
    print::PrintCommands& printCommands() override { return commands; }

    FakeWindow window;
    // Takes a reference to window and must therefore stay declared after it.
    print::PrintCommands commands{window};
};

// The cover's input window: it counts the print commands the preview sends back.
class CoverView : public framework::View
{
public:
    CoverView()
    {
        // The preview sends its print command to the view it was started from. Counting it here
        // shows that it arrived, without starting another print.
        commandMap().on(CoverPrintCommands::ID_EST_FILE_PRINT_K, [this] { ++printCommands; });
    }
    int printCommands = 0;
};

template <typename T = QWidget> T* Control(QWidget* dialog, int id)
{
    T* control = dialogs::findControl<T>(dialog, id);
    // The function returns a value, so it cannot use ASSERT. A wrong id is reported with its
    // number.
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}

// The commands under test receive the services and a path, not a window. They reach the tree
// window through the window map, so its entry must carry the same m_path that the tests pass on.
class CoverPrintTest : public ::testing::Test
{
protected:
    CoverPrintTest()
    {
        m_services.settings.Modify(
            [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Option.ShowToolTip = 0; });
        estdata::CreateFromSeed(print::FormDatabasePath(m_services.records), print::kFormDatabaseSeed);
        // One line of quantity 1 at price 1000, in keeping with the total of 1000 that FakeWindow
        // reports.
        m_path = testsupport::BuildEstimate(m_dir.file("e.QV1"), "W 基礎\n  L x q=1 p=1000\n").path;
        auto db = platform::db::Database::open(m_path);
        // The cover that the tests print, 見積表紙, made from the master 見積書表紙. Order is quoted
        // because it is a keyword in SQL.
        db->execute("INSERT INTO HyosiTable (HyosiName, MstPath, \"Order\", Type, ItemLine, FormFlag) VALUES "
                    "('見積表紙', '見積書表紙', 1, 0, 0, 192)");
        m_tree = new FakeTreeView(m_services, m_path);
        m_frame = new framework::ChildFrame;
        m_frame->setView(m_tree);
        m_services.windowMap.AddWindowEntry(m_path, services::WindowKey::Tree(), m_frame);
        // The devices were given this folder when the members were initialised, but it is created
        // here, before a test prints into it.
        std::filesystem::create_directories(m_dir.file("printed"));
        // Print jobs now end as PDF files in the test's folder, where their pages can be counted.
        m_tree->commands.setDevices(&m_devices);
        // Orientation 1 is 縦. The metrics are brought up to date after the selection, since they
        // belong to the printer just chosen.
        m_services.printers.SelectPrinter(Printer(1));
        m_services.printers.UpdatePrinterMetrics();
    }
    ~CoverPrintTest() override
    {
        // The entry goes before the frame is deleted, so the map does not hold a pointer to a
        // destroyed window.
        m_services.windowMap.RemoveWindowEntry(m_path, services::WindowKey::Tree());
        delete m_frame;
    }

    static estdata::PrinterSettings Printer(int orientation)
    {
        // Works on a copy of the catalog's default printer, so two results differ in the
        // orientation alone: 1 for 縦, 2 for 横.
        estdata::PrinterSettings p = *estdata::FixedPrinterCatalog().defaultPrinter();
        p.orientation = orientation;
        return p;
    }

    // Reads the block from the file and gives nothing when there is none, so a test can tell "not
    // stored" from "stored with defaults". A cover's block is kept under 表紙_ and the cover's name.
    std::optional<settings::PrtParamData> stored(const std::string& name)
    {
        settings::PrtParamData block;
        if (!CPrtParamSet(m_services.records).LoadParam(m_path, name, &block))
            return std::nullopt;
        return block;
    }

    // The cover's print dialog: offsets typed, then the button.
    void dialogThen(int offsetX, int button)
    {
        m_dialogs.then<CHyosiPrintDlg>([offsetX, button](CHyosiPrintDlg* dlg) {
            Control<QSpinBox>(dlg, CHyosiPrintDlg::IDC_OFFSET_X)->setValue(offsetX);
            Control<QCheckBox>(dlg, CHyosiPrintDlg::IDC_FIT)->setChecked(true);
            // The values above are set at once, while the click is queued: it runs after this
            // handler has returned, when the dialog already holds them.
            QMetaObject::invokeMethod(Control<QPushButton>(dlg, button), "click", Qt::QueuedConnection);
        });
    }

    testsupport::TestServices m_services;
    testsupport::TempDir m_dir;
    std::string m_path;
    FakeTreeView* m_tree = nullptr;
    framework::ChildFrame* m_frame = nullptr;
    // Uses m_dir in its initialiser and so has to be declared after it.
    print::PdfPrintDevices m_devices{m_dir.file("printed")};
    CoverView m_coverView;
    testsupport::ModalDialogs m_dialogs;
};

TEST_F(CoverPrintTest, TheDialogShowsTheFormAndItsCaptionByFileAndMode)
{
    struct Case
    {
        const char* group;
        int size, orient, allPrint;
        framework::FileKind kind;
        int mode;
        const char* caption;
        const char* formSize;
        const char* formOrient;
    };
    // Size 9 is A4 and 13 is B5; orientation 1 is 縦 and 2 is 横. allPrint adds :簡易 in the second
    // case, but the third, a master file in print mode, has it set and shows no such mark. The
    // last case asks for A4 縦 and still shows B5 横.
    const Case cases[] = {
        {"標準ﾌｫｰﾑ", 9, 1, 0, framework::FileKind::Estimate, 0, "表紙印刷設定 [E-1]:事務所改修", "A4", "縦"},
        {"標準ﾌｫｰﾑ", 13, 2, 1, framework::FileKind::Estimate, 1, "表紙印刷ﾌﾟﾚﾋﾞｭｰ設定 :簡易 [E-1]:事務所改修",
         "B5", "横"},
        {"標準ﾌｫｰﾑ", 13, 1, 1, framework::FileKind::Master, 0, "表紙印刷設定 [E-1]:事務所改修", "B5", "縦"},
        // The continuous stationery's cover is laid out and printed on the stationery's own paper, and
        // says so.
        {"専用連続用紙ﾌｫｰﾑ", 9, 1, 0, framework::FileKind::Estimate, 0, "表紙印刷設定 [E-1]:事務所改修", "B5",
         "横"},
    };
    FakeWindow& window = m_tree->window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The same window is changed for each case, and the dialog is built after that, so it
        // picks up the new settings.
        window.est.DefFormGrpName = c.group;
        window.est.FormSize = c.size;
        window.est.FormOrient = c.orient;
        window.est.AllPrint = c.allPrint;
        window.kind = c.kind;
        settings::PrtParamData block;
        block.PrintOffsetX = 12;
        block.PrintOffsetY = -34;
        block.FitToPaper = 1;
        CHyosiPrintDlg dlg(window, c.mode, block);
        EXPECT_EQ(dlg.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(Control<QLabel>(&dlg, CHyosiPrintDlg::IDC_FORM_NAME)->text().toStdString(), c.group);
        EXPECT_EQ(Control<QLabel>(&dlg, CHyosiPrintDlg::IDC_FORM_SIZE)->text().toStdString(), c.formSize);
        EXPECT_EQ(Control<QLabel>(&dlg, CHyosiPrintDlg::IDC_FORM_ORIENT)->text().toStdString(), c.formOrient);
        EXPECT_EQ(Control<QSpinBox>(&dlg, CHyosiPrintDlg::IDC_OFFSET_X)->value(), 12);
        EXPECT_EQ(Control<QSpinBox>(&dlg, CHyosiPrintDlg::IDC_OFFSET_Y)->value(), -34);
        EXPECT_TRUE(Control<QCheckBox>(&dlg, CHyosiPrintDlg::IDC_FIT)->isChecked());
        EXPECT_EQ(Control<QLabel>(&dlg, CHyosiPrintDlg::IDC_PRINTER_NAME)->text().toStdString(), "Fixed A4");
        // This is the printer's paper and not the form's: the second and fourth cases have a 横
        // form and still show 縦, because the fixture's printer has orientation 1.
        EXPECT_EQ(Control<QLabel>(&dlg, CHyosiPrintDlg::IDC_PAPER_ORIENT)->text().toStdString(), "縦");
        EXPECT_EQ(Control<QPushButton>(&dlg, CHyosiPrintDlg::IDC_PRINT)->text().toStdString(),
                  c.mode == 1 ? "印刷ﾌﾟﾚﾋﾞｭｰ" : "印刷");
        // The dialog is not shown in this test, so isVisible() would be false for every control.
        // isHidden() tells whether the button itself was hidden.
        EXPECT_EQ(Control<QPushButton>(&dlg, CHyosiPrintDlg::IDC_PREVIEW)->isHidden(), c.mode == 1);
        // The block passed in did not set the origin; the dialog marks it as a cover's.
        EXPECT_EQ(dlg.block().PrtOrigin, print::kPrintOriginCover);
        EXPECT_TRUE(testsupport::AccessKeyFaults(dlg).empty());
    }
    // The offsets take -9999 to 9999.
    CHyosiPrintDlg dlg(window, 0, {});
    auto* x = Control<QSpinBox>(&dlg, CHyosiPrintDlg::IDC_OFFSET_X);
    // One step outside the range at each end: the spin box takes the nearest limit instead of
    // refusing the value.
    x->setValue(10000);
    EXPECT_EQ(x->value(), 9999);
    x->setValue(-10000);
    EXPECT_EQ(x->value(), -9999);
}

TEST_F(CoverPrintTest, AReadOnlyFileOffersOnlyPrintPreviewAndCancel)
{
    // Set before the dialog is built from the window.
    m_tree->window.readOnlyFile = true;
    CHyosiPrintDlg dlg(m_tree->window, 0, {});
    for (const int id : {CHyosiPrintDlg::IDC_FIT, CHyosiPrintDlg::IDC_PRINTER_SETUP,
                         CHyosiPrintDlg::IDC_OFFSET_X, CHyosiPrintDlg::IDC_OFFSET_Y})
        EXPECT_FALSE(Control(&dlg, id)->isEnabled()) << id;
    for (const int id : {CHyosiPrintDlg::IDC_PRINT, CHyosiPrintDlg::IDC_PREVIEW, CHyosiPrintDlg::IDC_CANCEL})
        EXPECT_TRUE(Control(&dlg, id)->isEnabled()) << id;
}

TEST_F(CoverPrintTest, WithoutAUsablePrinterNeitherPrintNorPreviewIsOffered)
{
    estdata::PrinterSettings gone = Printer(1);
    // The rest of the settings stay valid; the device name alone no longer matches a printer of
    // the catalog.
    gone.device = "Removed Printer";
    m_services.printers.SelectPrinter(gone);
    CHyosiPrintDlg dlg(m_tree->window, 0, {});
    EXPECT_FALSE(Control(&dlg, CHyosiPrintDlg::IDC_PRINT)->isEnabled());
    EXPECT_FALSE(Control(&dlg, CHyosiPrintDlg::IDC_PREVIEW)->isEnabled());
    EXPECT_TRUE(Control<QLabel>(&dlg, CHyosiPrintDlg::IDC_PRINTER_NAME)->text().isEmpty());
    // The printer set-up chooses one that exists: both are offered.
    m_services.printerCatalog.m_setupChoice = Printer(2);
    // The set-up returns the choice just placed in the catalog, with orientation 2. The buttons
    // must follow at once in the same dialog, and the paper label turns to 横.
    QTest::mouseClick(Control<QPushButton>(&dlg, CHyosiPrintDlg::IDC_PRINTER_SETUP), Qt::LeftButton);
    EXPECT_TRUE(Control(&dlg, CHyosiPrintDlg::IDC_PRINT)->isEnabled());
    EXPECT_TRUE(Control(&dlg, CHyosiPrintDlg::IDC_PREVIEW)->isEnabled());
    EXPECT_EQ(Control<QLabel>(&dlg, CHyosiPrintDlg::IDC_PAPER_ORIENT)->text().toStdString(), "横");
}

TEST_F(CoverPrintTest, TheCheckBeforePrintingIsToggledFromTheContextMenu)
{
    const auto toggle = [](CHyosiPrintDlg& dlg) {
        // The entry to choose is arranged first, since the menu opens while the event below is
        // handled.
        testsupport::ChooseInNextPopup(QStringLiteral("印刷前のﾁｪｯｸを表示(&C)"));
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), dlg.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&dlg, &click);
    };
    {
        CHyosiPrintDlg dlg(m_tree->window, 0, {});
        dlg.show();
        EXPECT_TRUE(dlg.printCheck());
        toggle(dlg);
        // The default passed is 1, the opposite of what is expected, so a missing entry would
        // fail. The check back to 1 further down passes 0 for the same reason.
        EXPECT_EQ(m_services.profile.GetProfileInt("SYSTEMDATA", "Print_Check", 1), 0) << "written at once";
        // No confirmation is scripted here: with the check off, the button ends the dialog
        // directly.
        QTest::mouseClick(Control<QPushButton>(&dlg, CHyosiPrintDlg::IDC_PRINT), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), CHyosiPrintDlg::ResultPrint) << "no confirmation";
    }
    CHyosiPrintDlg dlg(m_tree->window, 0, {});
    dlg.show();
    // A new dialog takes the state from the profile, where the first one left 0.
    EXPECT_FALSE(dlg.printCheck());
    toggle(dlg);
    EXPECT_EQ(m_services.profile.GetProfileInt("SYSTEMDATA", "Print_Check", 0), 1);
    // The confirmation's Cancel keeps the dialog open; its OK prints.
    m_dialogs.then<print::CPrintChkDlg>([](print::CPrintChkDlg* check) {
        QMetaObject::invokeMethod(Control<QPushButton>(check, print::CPrintChkDlg::IDC_CANCEL), "click",
                                  Qt::QueuedConnection);
    });
    // The confirmation opens and closes within this click, so the state of the print dialog can be
    // read on the next line.
    QTest::mouseClick(Control<QPushButton>(&dlg, CHyosiPrintDlg::IDC_PRINT), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    m_dialogs.then<print::CPrintChkDlg>([](print::CPrintChkDlg* check) {
        QMetaObject::invokeMethod(Control<QPushButton>(check, print::CPrintChkDlg::IDC_OK), "click",
                                  Qt::QueuedConnection);
    });
    QTest::mouseClick(Control<QPushButton>(&dlg, CHyosiPrintDlg::IDC_PRINT), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), CHyosiPrintDlg::ResultPrint);

    // In preview mode the print button previews without the confirmation, and the menu has no check.
    CHyosiPrintDlg preview(m_tree->window, 1, {});
    preview.show();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), preview.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&preview, &click);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The check is on again in the profile at this point, and still no confirmation is scripted:
    // it is the mode that leaves it out.
    QTest::mouseClick(Control<QPushButton>(&preview, CHyosiPrintDlg::IDC_PRINT), Qt::LeftButton);
    EXPECT_EQ(preview.result(), CHyosiPrintDlg::ResultPrint);
}

TEST_F(CoverPrintTest, TheCoversParametersAreStoredOnPrintOrPreviewNeverOnCancel)
{
    CoverPrintCommands commands(m_services.services(), m_path, "見積表紙", &m_coverView);
    // Snapshots of the estimate's block and printer. After each run both must be equal to these,
    // whatever was changed in the cover's dialog.
    const settings::PrtParamData estimateBlock = m_tree->window.est.PrintParam;
    const std::optional<estdata::PrinterSettings> printer = m_services.printers.currentPrinter();

    // Cancel after changing the offsets, fit to paper and the printer: nothing is kept.
    m_services.printerCatalog.m_setupChoice = Printer(2);
    m_dialogs.then<CHyosiPrintDlg>([](CHyosiPrintDlg* dlg) {
        Control<QSpinBox>(dlg, CHyosiPrintDlg::IDC_OFFSET_X)->setValue(120);
        // This click runs at once, inside the handler, so the printer with orientation 2 is
        // already chosen when the queued Cancel arrives.
        QTest::mouseClick(Control<QPushButton>(dlg, CHyosiPrintDlg::IDC_PRINTER_SETUP), Qt::LeftButton);
        QMetaObject::invokeMethod(Control<QPushButton>(dlg, CHyosiPrintDlg::IDC_CANCEL), "click",
                                  Qt::QueuedConnection);
    });
    EXPECT_EQ(commands.RunCoverPrintDialog(CoverPrintCommands::PrintMode), CoverPrintCommands::DialogCancel);
    EXPECT_FALSE(stored("表紙_見積表紙"));
    EXPECT_FALSE(commands.params());
    EXPECT_EQ(m_tree->window.est.PrintParam, estimateBlock);
    // The set-up had chosen another printer while the dialog was open, so equality here means that
    // Cancel brought the estimate's printer back.
    EXPECT_EQ(m_services.printers.currentPrinter(), printer);

    // The preview button: stored for the cover (with its printer), the estimate's block unchanged.
    m_dialogs.then<CHyosiPrintDlg>([](CHyosiPrintDlg* dlg) {
        EXPECT_EQ(Control<QSpinBox>(dlg, CHyosiPrintDlg::IDC_OFFSET_X)->value(), 0) << "Cancel kept nothing";
        Control<QSpinBox>(dlg, CHyosiPrintDlg::IDC_OFFSET_X)->setValue(120);
        Control<QCheckBox>(dlg, CHyosiPrintDlg::IDC_FIT)->setChecked(true);
        QTest::mouseClick(Control<QPushButton>(dlg, CHyosiPrintDlg::IDC_PRINTER_SETUP), Qt::LeftButton);
        QMetaObject::invokeMethod(Control<QPushButton>(dlg, CHyosiPrintDlg::IDC_PREVIEW), "click",
                                  Qt::QueuedConnection);
    });
    // The mode says print, but the result follows the button that was pressed.
    EXPECT_EQ(commands.RunCoverPrintDialog(CoverPrintCommands::PrintMode), CoverPrintCommands::DialogPreview);
    const std::optional<settings::PrtParamData> cover = stored("表紙_見積表紙");
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->PrintOffsetX, 120);
    EXPECT_EQ(cover->FitToPaper, 1);
    EXPECT_EQ(cover->PrtOrigin, print::kPrintOriginCover);
    CPrtParamSet set(m_services.records);
    // The cover's printer is loaded into a state of its own, so reading it does not change the
    // current printer that is compared below.
    estdata::PrinterState coverPrinter(m_services.printerCatalog);
    ASSERT_EQ(set.LoadPrinter(m_path, "表紙_見積表紙", coverPrinter), 1);
    EXPECT_EQ(coverPrinter.currentPrinter()->orientation, 2);
    EXPECT_EQ(m_tree->window.est.PrintParam, estimateBlock);
    // Nothing was written under the estimate's own name either, which would have changed its next
    // print.
    EXPECT_FALSE(stored("見積書"));
    EXPECT_EQ(m_services.printers.currentPrinter(), printer) << "the estimate keeps its printer";

    // The next dialog starts from the cover's parameters.
    m_dialogs.then<CHyosiPrintDlg>([](CHyosiPrintDlg* dlg) {
        EXPECT_EQ(Control<QSpinBox>(dlg, CHyosiPrintDlg::IDC_OFFSET_X)->value(), 120);
        // The fixture's current printer is still 縦, so 横 here can come from the cover's stored
        // printer.
        EXPECT_EQ(Control<QLabel>(dlg, CHyosiPrintDlg::IDC_PAPER_ORIENT)->text().toStdString(), "横");
        QMetaObject::invokeMethod(Control<QPushButton>(dlg, CHyosiPrintDlg::IDC_CANCEL), "click",
                                  Qt::QueuedConnection);
    });
    commands.RunCoverPrintDialog(CoverPrintCommands::PreviewMode);
    // The expectations sit inside the handler and count for nothing unless it ran, which done()
    // confirms.
    EXPECT_TRUE(m_dialogs.done());
}

TEST_F(CoverPrintTest, AMasterFilesCoverKeepsItsParametersWithTheWindowOnly)
{
    m_tree->window.kind = framework::FileKind::Master;
    CoverPrintCommands commands(m_services.services(), m_path, "見積表紙", &m_coverView);
    // The offset 140 occurs nowhere else in the fixture, so finding it in the second dialog shows
    // that this commands object remembered it. The file has no block to take it from.
    dialogThen(140, CHyosiPrintDlg::IDC_PREVIEW);
    EXPECT_EQ(commands.RunCoverPrintDialog(CoverPrintCommands::PrintMode), CoverPrintCommands::DialogPreview);
    EXPECT_FALSE(stored("表紙_見積表紙")) << "nothing is stored for a master file";
    m_dialogs.then<CHyosiPrintDlg>([](CHyosiPrintDlg* dlg) {
        EXPECT_EQ(Control<QSpinBox>(dlg, CHyosiPrintDlg::IDC_OFFSET_X)->value(), 140);
        QMetaObject::invokeMethod(Control<QPushButton>(dlg, CHyosiPrintDlg::IDC_CANCEL), "click",
                                  Qt::QueuedConnection);
    });
    commands.RunCoverPrintDialog(CoverPrintCommands::PrintMode);
    EXPECT_TRUE(m_dialogs.done());
    EXPECT_EQ(m_tree->window.est.PrintParam.PrintOffsetX, 0);
}

TEST_F(CoverPrintTest, ACoverPrintsOnePageAndLeavesTheEstimatesParametersAsTheyWere)
{
    CoverPrintCommands commands(m_services.services(), m_path, "見積表紙", &m_coverView);
    settings::PrtParamData& estimateBlock = m_tree->window.est.PrintParam;
    // Offset 40 and two copies differ from what the cover uses. If the cover were printed with the
    // estimate's block, or its own were left behind there, the page count or the comparison below
    // would show it.
    estimateBlock.PrintOffsetX = 40;
    estimateBlock.PrintCnt = 2;
    const settings::PrtParamData before = estimateBlock;
    const std::optional<estdata::PrinterSettings> printer = m_services.printers.currentPrinter();

    // Two dialogs follow each other in this order: the print dialog, and then the confirmation,
    // since the check is on when the profile says nothing about it.
    dialogThen(250, CHyosiPrintDlg::IDC_PRINT);
    m_dialogs.then<print::CPrintChkDlg>([](print::CPrintChkDlg* check) {
        QMetaObject::invokeMethod(Control<QPushButton>(check, print::CPrintChkDlg::IDC_OK), "click",
                                  Qt::QueuedConnection);
    });
    commands.OnCoverPrint({true, "1,000", true});
    EXPECT_TRUE(m_dialogs.done());
    // The page count needs a file to read, so the test stops here if nothing was printed.
    ASSERT_FALSE(m_devices.lastFile().empty());
    EXPECT_EQ(PdfPages(m_devices.lastFile()), 1) << "one cover, one copy";
    EXPECT_EQ(estimateBlock, before) << "the estimate's parameters are not the cover's";
    // The cover's origin was needed for the job but must not remain in the estimate's block.
    EXPECT_EQ(estimateBlock.PrtOrigin, 0);
    EXPECT_EQ(m_services.printers.currentPrinter(), printer);
    EXPECT_FALSE(m_tree->commands.busy());
    EXPECT_EQ(stored("表紙_見積表紙")->PrintOffsetX, 250);
}

TEST_F(CoverPrintTest, ThePreviewShowsTheCoverAndKeepsTheFileBusyUntilItCloses)
{
    CoverPrintCommands commands(m_services.services(), m_path, "見積表紙", &m_coverView);
    // In preview mode this button starts the preview, and no confirmation has to be scripted for
    // it.
    dialogThen(0, CHyosiPrintDlg::IDC_PRINT);
    commands.OnCoverPreview({false, "0", false});
    print::CPrtPreview* preview = m_tree->commands.preview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->pageCount(), 1);
    EXPECT_TRUE(m_tree->window.previewRunning);
    // Rendering the widget into a pixmap forces it to paint, so the page counter moves without
    // waiting for the window system.
    preview->grab();
    EXPECT_GT(preview->pagesPainted(), 0);

    // Another cover print meanwhile is refused.
    m_services.prompter.answer(framework::IDOK);
    // No print dialog is scripted: the busy check comes before the dialog would open.
    EXPECT_EQ(commands.RunCoverPrintDialog(CoverPrintCommands::PrintMode), CoverPrintCommands::DialogBusy);
    ASSERT_EQ(m_services.prompter.shown().size(), 1u);
    EXPECT_EQ(m_services.prompter.shown()[0].text, "現在他のｳｲﾝﾄﾞｳでﾌﾟﾚﾋﾞｭｰ中なのでﾌﾟﾚﾋﾞｭｰできません。");
    EXPECT_EQ(m_services.prompter.shown()[0].caption, "印刷設定");

    // The preview's print button closes it and sends the cover window its print command.
    preview->RunCommand(print::CPrtPreview::ID_PREVIEW_PRINT);
    // The preview goes away while events are processed, so it is asked for again through the
    // commands on each turn. The pointer from above must not be used after this.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !m_tree->commands.preview() && m_coverView.printCommands == 1; }));
    EXPECT_FALSE(m_tree->commands.busy());
    EXPECT_FALSE(m_tree->window.previewRunning);
}

TEST_F(CoverPrintTest, WhilePrintingTheBusyMessageSaysSo)
{
    CoverPrintCommands commands(m_services.services(), m_path, "見積表紙", &m_coverView);
    // The job lasts as long as this object, so it needs a name: a discarded temporary would end
    // the job before the command below is tried.
    const print::PrintSession::ScopedJob job =
        m_tree->commands.session().Begin(print::PrintSession::Kind::Printing);
    m_services.prompter.answer(framework::IDOK);
    // The message is chosen by the job that is running and not by the mode asked for. A preview is
    // requested here and the text speaks of printing; in the test before, a print was requested
    // and the text spoke of the preview.
    EXPECT_EQ(commands.RunCoverPrintDialog(CoverPrintCommands::PreviewMode), CoverPrintCommands::DialogBusy);
    EXPECT_EQ(m_services.prompter.shown().back().text, "現在他のｳｲﾝﾄﾞｳで印刷中なので印刷できません。");
    EXPECT_EQ(m_services.prompter.shown().back().flags & framework::MB_ICONMASK,
              framework::MB_ICONEXCLAMATION);
}

} // namespace
