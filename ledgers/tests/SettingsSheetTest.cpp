// The settings sheet and its runs: the OK and Cancel paths of both modes with their edge cases, the
// page veto through the tab bar, the print page's leave gate and the operation page's encodings.
#include "data/PrinterState.h"
#include "data/SeedFiles.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/AppFontChoice.h"
#include "ledgers/AutoRoundPage.h"
#include "ledgers/CrtColorDlg.h"
#include "ledgers/LineNoSetDlg.h"
#include "ledgers/MyPropertyPage1.h"
#include "ledgers/MyPropertyPage5.h"
#include "ledgers/MyPropertyPage6.h"
#include "ledgers/SettingsCommands.h"
#include "ledgers/StrDlgSetDlg.h"
#include "ledgers/SysSetPropSheet.h"
#include "ledgers/TaniDlgSetDlg.h"
#include "ledgers/TaxStrSetDlg.h"
#include "ledgers/ToolBarCustomDlg.h"
#include "ledgers/model/EstSettingsHost.h"
#include "ledgers/model/EstSettingsRun.h"
#include "ledgers/model/PrinterSetRow.h"
#include "ledgers/model/SettingsCodes.h"
#include "ledgers/model/SystemSettingsRun.h"
#include "print/model/FormDatabase.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestServices.h"
#include "widgets/DialogControls.h"
#include "widgets/edit/EditCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace ledgers;
using estdata::PrinterSettings;

// Keeps the standard printer's row in memory. A separate flag says whether the row exists, since a
// row may also exist without holding a printer.
class MemoryPrinterRow : public StandardPrinterRow
{
public:
    bool Load(std::optional<PrinterSettings>* printer, long* x, long* y) override
    {
        // A missing row leaves the three outputs untouched, so the caller's own values stand. The
        // "no row" cases of the system-mode test depend on this.
        if (!exists)
            return false;
        *printer = stored;
        *x = offsetX;
        *y = offsetY;
        return true;
    }
    void Save(const std::optional<PrinterSettings>& printer, long x, long y) override
    {
        // Saving also creates the row, and the counter lets a test prove that Cancel wrote nothing
        // even where the stored values would look the same.
        ++saves;
        exists = true;
        stored = printer;
        offsetX = x;
        offsetY = y;
    }
    bool exists = false;
    std::optional<PrinterSettings> stored;
    long offsetX = 0;
    long offsetY = 0;
    int saves = 0;
};

// Plays the open estimate for a settings run and records what the run hands back. Nothing is
// written to a file, so each effect can be read from a field.
class FakeEstimate : public EstSettingsHost
{
public:
    settings::EstSetData EstimateSettings() const override { return settings; }
    // Keeps the old settings it was given beside the new ones, so a test can check that the run
    // passes the state from before the sheet and not the edited one twice.
    void ApplyEstSettings(const settings::EstSetData& before, const settings::EstSetData& after) override
    {
        appliedBefore = before;
        settings = after;
        ++applied;
    }
    // Reports a running automatic backup, the condition under which the estimate-mode test expects
    // a restart with the new interval.
    bool RunsAutoBackup() const override { return true; }
    void RestartAutoBackup(int minutes) override { restartedWith = minutes; }
    void SaveEstSettings() override { ++saves; }
    // Goes through the borrowed pointer, which must be set before a run begins. It is null until
    // the test assigns it, and the fake does not own what it points to.
    void SelectFilePrinter() override { printers->SelectPrinter(filePrinter); }
    void SaveFilePrinter(const std::optional<PrinterSettings>& printer) override { savedPrinter = printer; }
    void SaveFilePrintOffsets(int x, int y) override { savedOffsets = {x, y}; }

    estdata::PrinterState* printers = nullptr;
    settings::EstSetData settings;
    settings::EstSetData appliedBefore;
    std::optional<PrinterSettings> filePrinter;
    std::optional<PrinterSettings> savedPrinter;
    // Stays empty until the run saves offsets, so a cancelled run can be told from one that saved
    // 0 and 0.
    std::optional<std::pair<int, int>> savedOffsets;
    int applied = 0;
    int saves = 0;
    // Starts at -1, a value no test passes as an interval, so an untouched field shows that no
    // restart took place.
    int restartedWith = -1;
};

// Fills in the device name and leaves the other fields at their defaults, as the tests tell
// printers apart by name alone.
PrinterSettings printerNamed(const char* name)
{
    PrinterSettings p;
    p.device = name;
    return p;
}

// Gives each test its own services with a seeded form database, which the print page's form lists
// draw on, and a fixed current year.
class SettingsSheetTest : public ::testing::Test
{
protected:
    SettingsSheetTest()
    {
        estdata::CreateFromSeed(t.paths.dataFolder / print::kFormDatabaseName, print::kFormDatabaseSeed);
        // Pins the year so that era years come out the same whenever the tests run. With an offset
        // of 2018 the basic page shows 2026 - 2018 = 8. The hook belongs to the class and not to a
        // page, so it is set before any sheet is built.
        CMyPropertyPage1::CurrentYear = [] { return 2026; };
    }
    testsupport::TestServices t;
};

// The six edge cases of the sheet's system-mode run and its Cancel, as a table.
TEST_F(SettingsSheetTest, SystemModeOkAndCancel)
{
    const struct
    {
        const char* name;
        bool rowExists;
        bool ok;
        bool printerSetUp; // the print page's printer set-up chose another printer
    } cases[] = {
        {"cancel restores the standard printer", true, false, true},
        {"ok without pages saves everything", true, true, false},
        {"ok keeps the printer set up", true, true, true},
        {"no row: printer stays, ok makes the row", false, true, false},
        {"no row: cancel keeps the earlier printer", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets services of its own instead of the fixture's. The change flag, profile
        // and selected printer would otherwise carry over from one case to the next.
        testsupport::TestServices s;
        MemoryPrinterRow row;
        row.exists = c.rowExists;
        row.stored = printerNamed("Standard");
        row.offsetX = 12;
        row.offsetY = -3;
        const PrinterSettings earlier = printerNamed("Earlier");
        // Selected before Begin(), which replaces it by the row's printer if there is a row and
        // leaves it alone if there is none.
        s.printers.SelectPrinter(earlier);
        const settings::SysSetData liveBefore = s.settings.Sys();
        SystemSettingsRun run(s.settings, s.profile, s.printers, row, &s.prompter);
        settings::SysSetData work = run.Begin();
        EXPECT_EQ(s.printers.currentPrinter()->device, c.rowExists ? "Standard" : "Earlier");
        if (c.rowExists) {
            // The offsets are part of the row too, so 12 can be expected in the working copy only
            // where the row was found.
            EXPECT_EQ(work.Est.PrintParam.PrintOffsetX, 12);
        }
        // Changes the working copy. The live settings must not see the 8 until Finish() is called
        // with OK.
        work.Est.Tax = 8;
        if (c.printerSetUp)
            s.printers.SelectPrinter(printerNamed("Chosen"));
        run.Finish(c.ok, work);
        if (c.ok) {
            EXPECT_EQ(s.settings.SysSetChangeFlag(), 1);
            EXPECT_EQ(s.settings.Sys().Est.Tax, 8);
            EXPECT_EQ(s.profile.GetProfileInt("SYSTEMDATA", "SysEst_tax_tax", -1), 8);
            EXPECT_EQ(row.saves, 1);
            ASSERT_TRUE(row.stored);
            // OK stores whichever printer is selected at that moment: "Chosen" if the set-up
            // picked one, otherwise the one Begin() left selected, which is "Standard" with a row
            // and "Earlier" without.
            EXPECT_EQ(row.stored->device, c.printerSetUp ? "Chosen" : (c.rowExists ? "Standard" : "Earlier"));
        } else {
            EXPECT_EQ(s.settings.Sys().Est.Tax, liveBefore.Est.Tax);
            EXPECT_EQ(s.settings.SysSetChangeFlag(), 0);
            EXPECT_EQ(row.saves, 0);
            // The default of -1 comes back because Cancel wrote no such key. A stored tax of any
            // ordinary value would show up instead.
            EXPECT_EQ(s.profile.GetProfileInt("SYSTEMDATA", "SysEst_tax_tax", -1), -1);
            // Cancel goes back to the printer that was selected once Begin() had run. With a row
            // that is "Standard" and not "Earlier"; the printer picked in the set-up is dropped in
            // both cases.
            EXPECT_EQ(s.printers.currentPrinter()->device, c.rowExists ? "Standard" : "Earlier");
        }
    }
}

TEST_F(SettingsSheetTest, EstimateModeOkAndCancel)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        testsupport::TestServices s;
        FakeEstimate estimate;
        // Must precede Begin(), which makes the estimate select its file's printer through this
        // pointer.
        estimate.printers = &s.printers;
        estimate.settings.Name = "工事";
        estimate.settings.Kingaku.MKeta = 0;
        estimate.filePrinter = printerNamed("FileRow");
        s.printers.SelectPrinter(printerNamed("Before"));
        EstSettingsRun run(s.settings, s.printers, estimate);
        // The working copy combines two sources: its Est part comes from the estimate, hence the
        // name 工事, and the rest from the program's settings. Finish() has to split the two again.
        settings::SysSetData work = run.Begin();
        EXPECT_EQ(work.Est.Name, "工事");
        EXPECT_EQ(s.printers.currentPrinter()->device, "FileRow");
        work.Est.Kingaku.MKeta = 2;
        // The backup values lie outside the Est part, so on OK they go to the program's settings,
        // while the decimals set just above go to the estimate. The new interval of 9 is also
        // passed to the running backup.
        work.Option.AutoBackupCnt = 9;
        work.BackupCnt = 7;
        work.Est.PrintParam.PrintOffsetX = 20;
        work.Est.PrintParam.PrintOffsetY = -5;
        s.printers.SelectPrinter(printerNamed("SetUp"));
        run.Finish(ok, work);
        if (ok) {
            EXPECT_EQ(estimate.applied, 1);
            EXPECT_EQ(estimate.appliedBefore.Kingaku.MKeta, 0);
            EXPECT_EQ(estimate.settings.Kingaku.MKeta, 2);
            EXPECT_EQ(estimate.saves, 1);
            EXPECT_EQ(estimate.restartedWith, 9);
            EXPECT_EQ(s.settings.Sys().BackupCnt, 7);
            EXPECT_EQ(s.settings.Sys().Option.AutoBackupCnt, 9);
            // Compared with a default-built value because these services were never given another
            // one: the 2 set for the estimate must not leak into the program's own Est part.
            EXPECT_EQ(s.settings.Sys().Est.Kingaku.MKeta, settings::SysSetData().Est.Kingaku.MKeta)
                << "the estimate's part stays the estimate's";
            EXPECT_EQ(s.settings.SysSetChangeFlag(), 1);
            EXPECT_EQ(estimate.savedPrinter->device, "SetUp");
            EXPECT_EQ(estimate.savedOffsets, std::make_pair(20, -5)) << "kept in the file's print row";
        } else {
            // Both counters start at 0 and only rise, so a sum of 0 proves that neither call was
            // made.
            EXPECT_EQ(estimate.applied + estimate.saves, 0);
            EXPECT_FALSE(estimate.savedOffsets);
            EXPECT_EQ(s.settings.Sys().BackupCnt, settings::SysSetData().BackupCnt);
            // Unlike system mode, Cancel here returns to the printer from before Begin(), as the
            // file's printer was selected just for the time of the run.
            EXPECT_EQ(s.printers.currentPrinter()->device, "Before") << "Cancel gives the printer back";
        }
    }
}

TEST_F(SettingsSheetTest, TitlesReadOnlyAndNoPages)
{
    settings::SysSetData work = t.settings.Sys();
    work.Est.Name = "本社ビル";
    // The read-only mark travels in the working copy itself. The sheet still opens with its six
    // pages, but the basic page's controls are off.
    work.Est.ReadOnly = 1;
    CSysSetPropSheet::Options options;
    options.mode = SheetMode::Estimate;
    // Picks the title's wording: 原本別設定 for a master and 見積書別設定 for an ordinary estimate, each
    // followed by the name in brackets.
    options.master = true;
    CSysSetPropSheet sheet(t.services(), options, work);
    sheet.OnInitDialog();
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("原本別設定(本社ビル)"));
    EXPECT_EQ(sheet.tabBar()->count(), 6);
    EXPECT_FALSE(sheet.basicPage()->quantityDecimals()->isEnabled());
    EXPECT_FALSE(sheet.basicPage()->captionSetButton()->isEnabled());
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(sheet.work(), work) << "OK on a read-only file keeps the settings";

    options.master = false;
    // Without pages there are no controls to read back, so accept() must hand on the settings it
    // was given. The title is still built.
    options.noPages = true;
    CSysSetPropSheet empty(t.services(), options, work);
    empty.OnInitDialog();
    EXPECT_EQ(empty.windowTitle(), QStringLiteral("見積書別設定(本社ビル)"));
    EXPECT_EQ(empty.tabBar()->count(), 0);
    empty.accept();
    EXPECT_EQ(empty.work(), work);
}

TEST_F(SettingsSheetTest, BasicPageStoresDecimalsAndEraOffset)
{
    settings::SysSetData work = t.settings.Sys();
    // A negative value keeps the page's IME controls disabled. The checks at the end make sure
    // that storing the page does not replace -1 or the mode by what the disabled controls show.
    work.Option.ImeAutoCtrl = -1;
    work.Option.ImeInpMode = 1;
    CSysSetPropSheet sheet(t.services(), {}, work);
    sheet.OnInitDialog();
    CMyPropertyPage1* page = sheet.basicPage();
    EXPECT_EQ(page->eraYear()->value(), 8) << "2026 with the offset 2018";
    EXPECT_FALSE(page->imeAuto()->isEnabled()) << "a negative IME setting keeps its controls off";
    page->amountDecimals()->setValue(2);
    page->eraYear()->setValue(1);
    // Leaving a page is what copies its controls into the working copy, so the values can be
    // checked here without closing the sheet.
    ASSERT_TRUE(sheet.showPage(5));
    EXPECT_EQ(sheet.work().Est.Kingaku.MKeta, 2);
    // The page shows an era year but stores an offset: the current year less the year entered,
    // here 2026 - 1 = 2025.
    EXPECT_EQ(sheet.work().Est.Nengo.YearOffset, 2025);
    EXPECT_EQ(sheet.work().Option.ImeAutoCtrl, -1);
    EXPECT_EQ(sheet.work().Option.ImeInpMode, 1);
}

TEST_F(SettingsSheetTest, AutomaticRoundingPageKeepsPlainDigitsAndByteSafeDigits)
{
    CSysSetPropSheet sheet(t.services(), {}, t.settings.Sys());
    sheet.OnInitDialog();
    ASSERT_TRUE(sheet.showPage(1));
    AutoRoundPage* page = sheet.unitPricePage();
    // Separators are for display alone. The rule is expected to hold "1000" and "2000", as the
    // stored text must be plain digits.
    page->start(0)->setText(QStringLiteral("1,000"));
    page->end(0)->setText(QStringLiteral("2,000"));
    page->digit(0)->setValue(-3);
    page->target(0)->setCurrentIndex(2);
    page->roundMode(0)->setCurrentIndex(2);
    page->inUse()->setChecked(true);
    page->digit(1)->setValue(5); // the spin box stops at 4
    ASSERT_TRUE(sheet.showPage(2));
    const settings::AutoRoundRule& rule = sheet.work().Est.TRound[0];
    EXPECT_EQ(rule, (settings::AutoRoundRule{"1000", "2000", -3, 2, 2}));
    EXPECT_EQ(sheet.work().Est.TRound[1].Beam, kBeamMax);
    // With the "in use" button checked the flag is 0, so it must not be read as true for use.
    EXPECT_EQ(sheet.work().Est.TATRFlg, 0);
    EXPECT_EQ(sheet.work().Est.SRound, t.settings.Sys().Est.SRound) << "the quantity page was only shown";
}

// The range fields take whole numbers and show them with thousands separators: a point is refused, a
// number longer than the page allows is cut there, the separators come back when the field is left,
// and the rules keep the plain digits.
TEST_F(SettingsSheetTest, AutomaticRoundingRangesAreWholeNumbersWithSeparators)
{
    settings::SysSetData work = t.settings.Sys();
    // Stored as plain digits, and expected on the page as "1,000,000". The quantity page gets its
    // own start value, so mixing up the two pages' rules would show.
    work.Est.TRound[0].St = "1000000";
    work.Est.SRound[0].St = "2500";
    CSysSetPropSheet sheet(t.services(), {}, work);
    sheet.OnInitDialog();
    const struct
    {
        int index;
        AutoRoundPage* page;
        QString loaded;
        // The two pages allow different lengths: of the fifteen digits typed, the unit price page
        // keeps thirteen and the quantity page eleven. Separators do not count towards the limit.
        QString typedAndLeft; // fifteen digits typed, then the field left
    } cases[] = {
        {1, sheet.unitPricePage(), QStringLiteral("1,000,000"), QStringLiteral("1,234,567,890,123")},
        {2, sheet.quantityPage(), QStringLiteral("2,500"), QStringLiteral("12,345,678,901")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(sheet.showPage(c.index));
        EXPECT_EQ(c.page->start(0)->text(), c.loaded);
    }

    // The fields change between plain and separated text as they gain and lose the focus. Focus
    // events need an active window, so the sheet is really shown and waited for.
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    // Moves the focus and then handles pending events, so that the field left has been reformatted
    // before its text is read.
    const auto focus = [](QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(sheet.showPage(c.index));
        focus(c.page->start(0));
        EXPECT_EQ(c.page->start(0)->text(), QString(c.loaded).remove(QLatin1Char(','))) << "edited plain";
        focus(c.page->end(0));
        // The point is refused but the digits after it are still taken, so "12.5" ends up as 125
        // and not as 12.
        QTest::keyClicks(c.page->end(0), QStringLiteral("12.5"));
        EXPECT_EQ(c.page->end(0)->text(), QStringLiteral("125")) << "no decimals";
        focus(c.page->start(1));
        QTest::keyClicks(c.page->start(1), QStringLiteral("123456789012345"));
        // Moves on to a control that takes no part in the check, just to make the start field lose
        // the focus and put its separators back.
        focus(c.page->digit(0));
        EXPECT_EQ(c.page->start(1)->text(), c.typedAndLeft);
        EXPECT_EQ(c.page->start(0)->text(), c.loaded);
    }
    // Leaving the quantity page stores its rules. The unit price page was stored earlier, when the
    // loop moved on to the quantity page.
    ASSERT_TRUE(sheet.showPage(3));
    // The typed end and the loaded start arrive without separators. The last three values, digit,
    // target and mode, were not touched here and stand at 0, 0 and 1.
    EXPECT_EQ(sheet.work().Est.TRound[0], (settings::AutoRoundRule{"1000000", "125", 0, 0, 1}));
    EXPECT_EQ(sheet.work().Est.TRound[1].St, "1234567890123");
    EXPECT_EQ(sheet.work().Est.SRound[0], (settings::AutoRoundRule{"2500", "125", 0, 0, 1}));
    EXPECT_EQ(sheet.work().Est.SRound[1].St, "12345678901");
}

// The pages' tips are made only while "ShowToolTip" is 1: the page's own description and a tip on every
// control (the quantity page's target and use tips name quantities).
TEST_F(SettingsSheetTest, AutomaticRoundingPagesHaveTheirTipsOnlyWhileTipsAreOn)
{
    // The literal is split in the middle of one placeholder, between the percent sign and its
    // digit. The compiler joins the pieces, so arg() finds three places for %1 and fills them with
    // the same word.
    const QString intro = QStringLiteral("入力した%1及び掛率計算により算出された%"
                                         "1を自動的に丸め処理をするための設定です。\n・８種類の%1の範囲を"
                                         "設定して指定桁の丸め処理ができます\n・自動丸めを使用する場合は各設"
                                         "定項目の入力及び「自動丸め使用設定」"
                                         "で「使用」を選択しておきます。");
    for (const int on : {1, 0}) {
        SCOPED_TRACE(on);
        // Changed before the sheet is built, since the pages take their tips from the settings
        // while they are being set up. Each pass therefore uses a new sheet.
        t.settings.Modify(
            [&](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Option.ShowToolTip = on; });
        CSysSetPropSheet sheet(t.services(), {}, t.settings.Sys());
        sheet.OnInitDialog();
        const struct
        {
            AutoRoundPage* page;
            QString what;
        } pages[] = {{sheet.unitPricePage(), QStringLiteral("単価")},
                     {sheet.quantityPage(), QStringLiteral("数量")}};
        for (const auto& p : pages) {
            SCOPED_TRACE(p.what.toStdString());
            // Gives the expected text while tips are on and an empty string while they are off, so
            // the same comparisons serve both passes.
            const auto tip = [&](const QString& text) { return on ? text : QString(); };
            EXPECT_EQ(p.page->toolTip(), tip(intro.arg(p.what)));
            for (int r = 0; r < AutoRoundPage::kRules; ++r) {
                EXPECT_EQ(p.page->target(r)->toolTip(),
                          tip(QStringLiteral("丸め対象の%1を選択します。").arg(p.what)));
                EXPECT_EQ(p.page->roundMode(r)->toolTip(), tip(QStringLiteral("丸め処理を選択します。")));
                for (QWidget* w :
                     {static_cast<QWidget*>(p.page->start(r)), static_cast<QWidget*>(p.page->end(r)),
                      static_cast<QWidget*>(p.page->digit(r))})
                    EXPECT_EQ(w->toolTip().isEmpty(), on == 0);
            }
            EXPECT_EQ(p.page->inUse()->toolTip(),
                      tip(QStringLiteral("%1丸め設定を通常使用する。").arg(p.what)));
            EXPECT_EQ(p.page->notUsed()->toolTip(),
                      tip(QStringLiteral("%1丸め設定を通常は使用しない。\n（掛率計算時は設定により使用可能）")
                              .arg(p.what)));
        }
    }
}

TEST_F(SettingsSheetTest, PrintPageLeaveGateThroughTheTabs)
{
    // The gate depends on form group and paper together. JIS B5 is accepted with the standard
    // group but refused with the continuous one, with one message; the continuous group with A4
    // passes.
    const struct
    {
        bool installed;
        const char* group;
        int size;
        bool leaves;
        std::size_t boxes;
    } cases[] = {
        {true, "標準ﾌｫｰﾑ", estdata::kPaperJisB5, true, 0},
        {false, "標準ﾌｫｰﾑ", estdata::kPaperA4, true, 0}, // the stand-in PDF printer is a printer
        {true, kContinuousFormGroup, estdata::kPaperJisB5, false, 1},
        {true, kContinuousFormGroup, estdata::kPaperA4, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + std::to_string(c.size) + (c.installed ? " printer" : " none"));
        testsupport::TestServices s;
        estdata::CreateFromSeed(s.paths.dataFolder / print::kFormDatabaseName, print::kFormDatabaseSeed);
        // Set before the sheet is built, so the print page finds the printers the case describes.
        s.printerCatalog.m_installed = c.installed;
        CSysSetPropSheet sheet(s.services(), {}, s.settings.Sys());
        sheet.OnInitDialog();
        ASSERT_TRUE(sheet.showPage(4));
        CMyPropertyPage5* page = sheet.printPage();
        // If the seed has the group already, this adds a second entry with the same text.
        // findText() then returns the first, so the choice works either way.
        page->formGroup()->addItem(QString::fromUtf8(c.group)); // the seed may lack the group
        page->formGroup()->setCurrentIndex(page->formGroup()->findText(QString::fromUtf8(c.group)));
        page->formSize()->setCurrentIndex(page->formSize()->findData(c.size));
        page->simpleMode()->setChecked(true);
        // Messages are counted from this point, so anything shown while the sheet was set up does
        // not blur the result for leaving the page.
        const std::size_t before = s.prompter.shown().size();
        // An answer is queued only where a message is expected, and before the tab changes,
        // because the message appears during that change.
        if (c.boxes)
            s.prompter.answer(framework::IDOK);
        // Uses the tab bar as a click does, not showPage(). The bar has already moved when the
        // page refuses, so the sheet must set it back; bar and stack are both checked, as they
        // could otherwise disagree.
        sheet.tabBar()->setCurrentIndex(5);
        EXPECT_EQ(s.prompter.shown().size() - before, c.boxes);
        EXPECT_EQ(sheet.tabBar()->currentIndex(), c.leaves ? 5 : 4);
        EXPECT_EQ(sheet.stack()->currentIndex(), c.leaves ? 5 : 4);
        if (c.leaves) {
            EXPECT_EQ(sheet.work().Est.FormSize, c.size) << "taken over even without a printer";
            EXPECT_EQ(sheet.work().Est.AllPrint, 1);
            // Simple mode is chosen on the print page but acts on the operation page, which must
            // pick up the change when it is shown.
            EXPECT_FALSE(sheet.operationPage()->lineMarks()->isEnabled())
                << "simple mode turns line marks off";
        }
    }
}

// The print page's caption lists show every header and caption whole: the stored widths are the least
// a column gets ("   大  内  訳   " and "   出  精  値  引   " used to be cut).
TEST_F(SettingsSheetTest, TheCaptionListsShowTheirTextsWhole)
{
    CSysSetPropSheet sheet(t.services(), {}, t.settings.Sys());
    sheet.OnInitDialog();
    // Shown so that the lists get their real fonts and layout before their widths are measured.
    sheet.show();
    ASSERT_TRUE(sheet.showPage(4));
    for (const char* name : {"breakdownList", "totalList"}) {
        SCOPED_TRACE(name);
        auto* list = sheet.printPage()->findChild<QTreeWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(list);
        ASSERT_GT(list->topLevelItemCount(), 0);
        const QFontMetrics metrics(list->font());
        for (int c = 0; c < list->columnCount(); ++c) {
            // The header can be wider than any caption below it, so its own size hint is a second
            // lower limit for the column.
            EXPECT_GE(list->columnWidth(c), list->header()->sectionSizeHint(c)) << c;
            for (int r = 0; r < list->topLevelItemCount(); ++r) {
                const QString text = list->topLevelItem(r)->text(c);
                // In a tree the first column gives up part of its width to the indentation when
                // the root items are decorated. Without adding it, a caption could be cut although
                // its text alone would fit.
                const int indent = c == 0 && list->rootIsDecorated() ? list->indentation() : 0;
                EXPECT_GE(list->columnWidth(c), metrics.horizontalAdvance(text) + indent)
                    << c << " " << text.toStdString();
            }
        }
    }
}

TEST_F(SettingsSheetTest, OperationPageEncodings)
{
    settings::SysSetData work = t.settings.Sys();
    // One number holds two things: the sign says whether the history is on, the amount is its
    // length. -7 shows as switched off with a count of 7, and is stored as -7 again.
    work.Option.MruMax = -7;
    // The page works in tenths of the stored number: 800 shows as 80, and the lowest entry of 10
    // is stored as 100.
    work.Option.LineSelectCnt = 800;
    work.TaniDlgSet = 3;
    CSysSetPropSheet sheet(t.services(), {}, work);
    sheet.OnInitDialog();
    ASSERT_TRUE(sheet.showPage(5));
    CMyPropertyPage6* page = sheet.operationPage();
    EXPECT_FALSE(page->history()->isChecked());
    EXPECT_EQ(page->historyCount()->value(), 7);
    EXPECT_FALSE(page->historyCount()->isEnabled());
    EXPECT_EQ(page->lineSelectDelay()->value(), 80);
    EXPECT_EQ(page->lineSelectDelay()->minimum(), kLineSelectMin);
    EXPECT_EQ(page->paneSpeed()->maximum(), kWinMoveMax);
    // Choosing the ribbon is stored as 0 in ToolBarOn, since that value tells whether toolbars are
    // used instead.
    page->ribbon()->setChecked(true);
    page->lineSelectDelay()->setValue(5); // below the range: the spin keeps 10
    sheet.accept();
    EXPECT_EQ(sheet.work().Option.MruMax, -7);
    EXPECT_EQ(sheet.work().Option.LineSelectCnt, 100);
    EXPECT_EQ(sheet.work().Option.ToolBarOn, 0);
    // The unit ledger's dialog was never opened, so its options must pass through the page
    // unchanged.
    EXPECT_EQ(sheet.work().TaniDlgSet, 3);
}

TEST_F(SettingsSheetTest, TaxCaptionsKeepBothKindsOnOkAndNoneOnCancel)
{
    for (const bool ok : {true, false}) {
        CTaxStrSetDlg dlg({}, false);
        // insert() puts the text in at the cursor in one piece, without key events, which is how
        // composed Japanese text arrives.
        dlg.field(0)->insert(QStringLiteral("消費税 ￥？－")); // as an input method commits
        // Changing the kind first keeps the texts of the kind shown so far and then loads those of
        // the other into the same fields. Field 0 is empty afterwards because it now belongs to
        // kind 1.
        dlg.ShowKind(1);
        EXPECT_TRUE(dlg.field(0)->text().isEmpty());
        dlg.field(3)->insert(QStringLiteral("請求"));
        if (ok)
            dlg.accept();
        else
            dlg.reject();
        const CTaxStrSetDlg::Texts& t = dlg.texts();
        // Kind 0 was kept at the change of kind, so texts() holds it after Cancel as well. Kind 1
        // was still on the page, and its text is taken over by accept() alone.
        EXPECT_EQ(t[0][0], "消費税 ￥？－");
        EXPECT_EQ(t[1][3], ok ? "請求" : "") << "the shown kind is stored by OK only";
    }
    CTaxStrSetDlg dlg({}, false);
    // Each of the 60 characters takes two bytes in code page 932, so 25 of them fill the limit of
    // 50 bytes. The limit counts bytes, not characters.
    dlg.field(1)->setText(QString(60, QChar(u'税')));
    EXPECT_EQ(dlg.field(1)->text().size(), CTaxStrSetDlg::kMaxBytes / 2) << "50 bytes of code page 932";
}

TEST_F(SettingsSheetTest, LineMarkFormatsAreCutAtSixBytes)
{
    // The second argument picks the row being edited, here row 1. Row 0 is there to show that
    // edits do not spill over to it.
    CLineNoSetDlg dlg({settings::LineNoRow{}, settings::LineNoRow{}}, 1, false);
    EXPECT_EQ(dlg.kind()->currentIndex(), 0);
    dlg.format()->setText(QStringLiteral("第?号ですよ"));
    dlg.placement()->setCurrentIndex(2);
    // 第 and 号 take two bytes each and the question mark one, 5 in total. The next character would
    // make 7, so the cut comes before it and never splits a character.
    EXPECT_EQ(dlg.rows()[1].Text.str(), "第?号");
    EXPECT_EQ(dlg.rows()[1].Data, 2);
    // The list is updated together with the rows, without waiting for OK: placement index 2 reads
    // 右詰 there.
    EXPECT_EQ(dlg.list()->topLevelItem(1)->text(3), QStringLiteral("右詰"));
    EXPECT_EQ(dlg.rows()[0], settings::LineNoRow{});
}

TEST_F(SettingsSheetTest, ToolbarChoicesActAtOnceAndReachTheProfile)
{
    QMainWindow main;
    auto* bar = main.addToolBar(QStringLiteral("標準"));
    main.show();
    QToolBar* edited = nullptr;
    int relayouts = 0;
    CToolBarCustomDlg::Host host;
    // The dialog works through this host. It gets the main window's bars and two callbacks, so the
    // test can see which bar was to be edited and how often the windows were laid out again.
    host.mainBars = {bar};
    host.editButtons = [&](QToolBar* b) { edited = b; };
    host.relayoutWindows = [&] { ++relayouts; };
    CToolBarCustomDlg dlg(t.settings, host);
    // One entry for the main bar handed in and six for the window toolbars. Rows 1 to 6 below are
    // the latter.
    ASSERT_EQ(dlg.list()->count(), 7);
    dlg.list()->setCurrentRow(3);
    EXPECT_FALSE(dlg.buttonsButton()->isEnabled()) << "window-toolbar entries have no buttons to edit";
    dlg.list()->setCurrentRow(0);
    ASSERT_TRUE(dlg.buttonsButton()->isEnabled());
    dlg.buttonsButton()->click();
    EXPECT_EQ(edited, bar);
    // Hides the bar at once and does not ask for a new layout: the six counted below come from the
    // window entries alone.
    dlg.SetChecked(0, false);
    EXPECT_TRUE(bar->isHidden());
    for (int row = 1; row <= 6; ++row)
        dlg.SetChecked(row, false);
    EXPECT_EQ(t.settings.Globals().CWindToolBar, 0) << "taken at once";
    EXPECT_EQ(relayouts, 6);
    EXPECT_EQ(t.settings.SysSetChangeFlag(), 1) << "so that the profile save writes it";
    dlg.accept();
    // Saved through the settings as the program does, after the dialog has set the change flag.
    // The default of -1 in the check below tells a written 0 from a missing key.
    t.settings.SaveSystemSettings(t.profile);
    EXPECT_EQ(t.profile.GetProfileInt("SYSTEMDATA", "CWindToolBar", -1), 0);
}

TEST_F(SettingsSheetTest, ScreenColoursKeepTheStandardMarker)
{
    CCrtColorDlg dlg(t.colors);
    dlg.groups()->setCurrentRow(1);
    dlg.items()->setCurrentRow(0);
    const std::string group = dlg.groups()->currentItem()->text().toStdString();
    const std::string item = dlg.items()->currentItem()->text().toStdString();
    // Taken from a newly built table, so it is the standard colour with its marker bit still set.
    // That bit is what separates "use the standard" from a colour that happens to be equal.
    const std::uint32_t standard = settings::ColorTable().Color(group, item);
    EXPECT_EQ(dlg.swatch()->text(), QStringLiteral("標準"));
    // Picking the very same colour clears the marker: the value differs by that one bit, and the
    // swatch no longer reads 標準.
    dlg.SetColor(standard & ~settings::ColorTable::kDefaultBit); // the standard colour, picked
    EXPECT_EQ(dlg.table().Color(group, item), standard & ~settings::ColorTable::kDefaultBit);
    EXPECT_TRUE(dlg.swatch()->text().isEmpty());
    // Puts the marked values back in the dialog's own copy of the table, so the chosen group and
    // item read as standard again.
    dlg.OnAllStandard();
    EXPECT_EQ(dlg.table().Color(group, item), standard);
    EXPECT_EQ(dlg.swatch()->text(), QStringLiteral("標準"));
    EXPECT_EQ(t.colors.Color(group, item), standard) << "the program's table waits for OK";
}

// Checks the real row that the in-memory one replaces elsewhere. It is saved first and then
// loaded, so device and offsets, a negative one included, must survive the round trip through the
// database.
TEST_F(SettingsSheetTest, PrinterSetRowWritesAndReadsTheStandardPrinter)
{
    estdata::CreateFromSeed(t.paths.dataFolder / "Printer.mdb", "Printer.sql");
    PrinterSetRow row(t.records);
    std::optional<PrinterSettings> printer;
    long x = 0, y = 0;
    row.Save(printerNamed("Fixed A4"), 15, -20);
    ASSERT_TRUE(row.Load(&printer, &x, &y));
    EXPECT_EQ(printer->device, "Fixed A4");
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, -20);
}

// The unit- and word-ledger options through the operation page: the bits the dialogs show, the
// choice made, and the number stored (the calculator's bits of TaniDlgSet and the other bits of
// StrDlgSet stay as they were).
TEST_F(SettingsSheetTest, LedgerOptionsReplaceOnlyTheirBits)
{
    // Bit 2 means insert and bit 1 automatic showing; the calculator's 4, 8 and 16 must stay. For
    // example 29 is 16 + 8 + 4 + 1: with insert chosen and automatic showing off, 28 stays and 2
    // is added, giving 30.
    const struct
    {
        int taniIn;
        bool shownInsert, shownAuto;
        bool chooseInsert, chooseAuto;
        bool ok;
        int taniOut;
    } unitCases[] = {
        {0, false, false, true, false, true, 2},
        {29, false, true, true, false, true, 30}, // calculator bits 4, 8 and 16 stay
        {3, true, true, false, false, true, 0},
        {28, false, false, false, true, true, 29},
        {6, true, false, false, true, false, 6}, // cancelled
    };
    for (const auto& c : unitCases) {
        settings::SysSetData work = t.settings.Sys();
        work.TaniDlgSet = c.taniIn;
        CSysSetPropSheet sheet(t.services(), {}, work);
        sheet.OnInitDialog();
        ASSERT_TRUE(sheet.showPage(5));
        testsupport::ModalDialogs modal;
        // Registered before the dialog is opened, because the call that opens it does not return
        // until the dialog has closed. The checks and clicks have to run from within.
        modal.then<CTaniDlgSetDlg>([&](CTaniDlgSetDlg* dlg) {
            EXPECT_EQ(dlg->insertButton()->isChecked(), c.shownInsert) << c.taniIn;
            // Copy and insert are one choice, so copy must be checked exactly when the insert bit
            // is clear.
            EXPECT_EQ(dlg->copyButton()->isChecked(), !c.shownInsert) << c.taniIn;
            EXPECT_EQ(dlg->autoShowCheck()->isChecked(), c.shownAuto) << c.taniIn;
            (c.chooseInsert ? dlg->insertButton() : dlg->copyButton())->setChecked(true);
            dlg->autoShowCheck()->setChecked(c.chooseAuto);
            if (c.ok)
                dlg->accept();
            else
                dlg->reject();
        });
        sheet.operationPage()->OnUnitLedgerSettings();
        // The sheet is accepted in the cancelled case too. What is tested there is that the
        // dialog's Cancel alone leaves the number as it was.
        sheet.accept();
        EXPECT_EQ(sheet.work().TaniDlgSet, c.taniOut) << c.taniIn;
    }

    // Bit 2 means insert here as well, and 4 is kept: 6 becomes 4 when copy is chosen. Bit 1 does
    // not survive an accepted dialog, as 1 becomes 0 and 3 becomes 2, while a cancelled one leaves
    // 7 whole.
    const struct
    {
        int strIn;
        bool shownInsert;
        bool chooseInsert;
        bool ok;
        int strOut;
    } wordCases[] = {
        {0, false, true, true, 2}, {1, false, false, true, 0}, {3, true, true, true, 2},
        {6, true, false, true, 4}, {7, true, false, false, 7},
    };
    for (const auto& c : wordCases) {
        settings::SysSetData work = t.settings.Sys();
        work.StrDlgSet = c.strIn;
        CSysSetPropSheet sheet(t.services(), {}, work);
        sheet.OnInitDialog();
        ASSERT_TRUE(sheet.showPage(5));
        testsupport::ModalDialogs modal;
        modal.then<CStrDlgSetDlg>([&](CStrDlgSetDlg* dlg) {
            EXPECT_EQ(dlg->insertButton()->isChecked(), c.shownInsert) << c.strIn;
            (c.chooseInsert ? dlg->insertButton() : dlg->copyButton())->setChecked(true);
            if (c.ok)
                dlg->accept();
            else
                dlg->reject();
        });
        sheet.operationPage()->OnWordLedgerSettings();
        sheet.accept();
        EXPECT_EQ(sheet.work().StrDlgSet, c.strOut) << c.strIn;
    }
}

// The system settings run by clicks: the operation page's two ledger buttons, their dialogs' choices
// and OK, the sheet's OK; the profile holds the new values.
TEST_F(SettingsSheetTest, LedgerOptionsClickedThroughTheSheetReachTheProfile)
{
    estdata::CreateFromSeed(t.paths.dataFolder / "Printer.mdb", "Printer.sql");
    t.settings.Modify([](settings::SysSetData& s, settings::ProgramWideSettings&) {
        // Gives 9. Choosing insert adds 2 and clearing the automatic check takes away 1, so 10 is
        // expected in the end with the calculator's 8 untouched.
        s.TaniDlgSet = 8 | 1; // the unit-price calculator and the automatic unit ledger
        s.StrDlgSet = 0;
    });
    // Posts the click instead of making it directly. These buttons open or close a modal dialog,
    // and a direct click would keep the current step from returning until that dialog was gone;
    // queued, the step ends first and the next one can take over.
    const auto click = [](QAbstractButton* button) {
        QMetaObject::invokeMethod(
            button, [button] { QTest::mouseClick(button, Qt::LeftButton); }, Qt::QueuedConnection);
    };
    // The steps run in the order they are added, one for each dialog that comes to the front. The
    // sheet appears three times because it is the active dialog again each time one of the ledger
    // dialogs closes.
    testsupport::ModalDialogs modal;
    modal.then<CSysSetPropSheet>([&](CSysSetPropSheet* sheet) {
        // Clicks in the middle of the tab as a user would, so the sheet's own handling of a page
        // change is part of the run.
        QTest::mouseClick(sheet->tabBar(), Qt::LeftButton, {}, sheet->tabBar()->tabRect(5).center());
        ASSERT_EQ(sheet->stack()->currentWidget(), sheet->operationPage());
        EXPECT_TRUE(sheet->operationPage()->fontButton()->isHidden()) << "no developer mode";
        click(sheet->operationPage()->unitLedgerButton());
    });
    modal.then<CTaniDlgSetDlg>([&](CTaniDlgSetDlg* dlg) {
        QTest::mouseClick(dlg->insertButton(), Qt::LeftButton);
        QTest::mouseClick(dlg->autoShowCheck(), Qt::LeftButton); // off
        // Control 1 is the dialog's OK button, found by its number.
        QTest::mouseClick(dialogs::findControl<QPushButton>(dlg, 1), Qt::LeftButton);
    });
    modal.then<CSysSetPropSheet>(
        [&](CSysSetPropSheet* sheet) { click(sheet->operationPage()->wordLedgerButton()); });
    modal.then<CStrDlgSetDlg>([&](CStrDlgSetDlg* dlg) {
        QTest::mouseClick(dlg->insertButton(), Qt::LeftButton);
        QTest::mouseClick(dialogs::findControl<QPushButton>(dlg, 1), Qt::LeftButton);
    });
    modal.then<CSysSetPropSheet>([&](CSysSetPropSheet* sheet) {
        auto* box = sheet->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(box);
        click(box->button(QDialogButtonBox::Ok));
    });
    // Does not return until the last step has clicked the sheet's OK. The whole chain of dialogs
    // runs inside this one call.
    EXPECT_TRUE(RunSystemSettings(t.services(), nullptr, false));
    // Makes sure that no step was left over; a dialog that never opened would otherwise go
    // unnoticed, along with the checks in its step.
    EXPECT_TRUE(modal.done());
    EXPECT_EQ(t.profile.GetProfileInt("SYSTEMDATA", "TaniDlgSet", -1), 8 | 2);
    EXPECT_EQ(t.profile.GetProfileInt("SYSTEMDATA", "StrDlgSet", -1), 2);
    EXPECT_EQ(t.settings.Sys().TaniDlgSet, 8 | 2);
}

TEST_F(SettingsSheetTest, TheApplicationFontMapsToTheStoredFieldsAndBack)
{
    const platform::LogFont standard = settings::SysSetData::DefaultAppFont();
    // Turning the standard font into a QFont and back must lose nothing. The second argument
    // supplies the fields that a QFont cannot carry.
    EXPECT_EQ(LogFontFromQFont(QFontFromLogFont(standard), standard), standard);

    QFont bold(QStringLiteral("IPAGothic"));
    bold.setPixelSize(16);
    bold.setWeight(QFont::Bold);
    bold.setItalic(true);
    bold.setUnderline(true);
    // A base with a width and an angle that the chosen font does not have. Both must come back as
    // 0, while character set and pitch are taken from the base.
    platform::LogFont skewed = standard;
    skewed.width = 7;
    skewed.escapement = 900;
    const platform::LogFont chosen = LogFontFromQFont(bold, skewed);
    // A negative height gives the size of the characters in pixels, without the line's extra
    // space, so 16 pixels become -16.
    EXPECT_EQ(chosen.height, -16);
    EXPECT_EQ(chosen.weight, 700);
    EXPECT_EQ(chosen.italic, 1);
    EXPECT_EQ(chosen.underline, 1);
    EXPECT_EQ(chosen.strikeOut, 0);
    EXPECT_EQ(chosen.width, 0);
    EXPECT_EQ(chosen.escapement, 0);
    EXPECT_EQ(chosen.faceName, "IPAGothic");
    EXPECT_EQ(chosen.charSet, 128) << "the program's own fields stay";
    EXPECT_EQ(chosen.pitchAndFamily, 49);
    EXPECT_EQ(LogFontFromQFont(QFontFromLogFont(chosen), chosen), chosen);

    QFont points(QStringLiteral("IPAMincho"));
    points.setPointSize(12);
    // A font set in points has no pixel size, so it is converted: 12 points × 96 / 72 = 16 pixels.
    EXPECT_EQ(LogFontFromQFont(points, standard).height, -16) << "12 points at 96 dots per inch";
    QFont longName(QString::fromUtf8("とても長い名前のフォントファミリーです"));
    longName.setPixelSize(12);
    // The name is cut by bytes between whole characters: fifteen of two bytes each make 30, and a
    // sixteenth would make 32 and pass the limit of 31.
    EXPECT_EQ(LogFontFromQFont(longName, standard).faceName, "とても長い名前のフォントファミ") << "31 bytes";
}

TEST_F(SettingsSheetTest, TheFontChoiceIsOfferedInTheDeveloperModeOnlyAndActsAtOnce)
{
    CSysSetPropSheet plain(t.services(), {}, t.settings.Sys());
    plain.OnInitDialog();
    ASSERT_TRUE(plain.showPage(5));
    // Asks isHidden() and not isVisible(), as the sheet itself is never shown here. A button in an
    // unshown window is not visible in either mode, but it is hidden only if the page hid it.
    EXPECT_TRUE(plain.operationPage()->fontButton()->isHidden());

    std::vector<QFont> applied;
    CSysSetPropSheet::Options options;
    options.developerMode = true;
    // Records each font that is to be applied. The vector is declared before the sheet, so it
    // outlives the callback that refers to it.
    options.applyAppFont = [&](const QFont& font) { applied.push_back(font); };
    CSysSetPropSheet sheet(t.services(), options, t.settings.Sys());
    sheet.OnInitDialog();
    ASSERT_TRUE(sheet.showPage(5));
    CMyPropertyPage6* page = sheet.operationPage();
    EXPECT_FALSE(page->fontButton()->isHidden());
    QFont offered;
    // Takes the place of the font dialog, which would wait for a user. It notes the font offered
    // as the start and returns a fixed choice; returning nothing stands for Cancel.
    page->chooseFont = [&](const QFont& initial, QWidget*) -> std::optional<QFont> {
        offered = initial;
        QFont font(QStringLiteral("IPAGothic"));
        font.setPixelSize(15);
        return font;
    };
    page->fontButton()->click();
    EXPECT_EQ(offered.pixelSize(), 13) << "the working copy's font";
    ASSERT_EQ(applied.size(), 1u) << "the application font at once";
    EXPECT_EQ(applied[0].family(), QStringLiteral("IPAGothic"));
    page->chooseFont = [](const QFont&, QWidget*) -> std::optional<QFont> { return std::nullopt; };
    page->fontButton()->click(); // cancelled: nothing more
    EXPECT_EQ(applied.size(), 1u);
    // The font was applied to the program at once, but the working copy is read after OK. It must
    // hold the 15 pixel font as -15, unaffected by the second, cancelled choice.
    sheet.accept();
    EXPECT_EQ(sheet.work().AppFont.height, -15);
    EXPECT_EQ(sheet.work().AppFont.faceName, "IPAGothic");
    EXPECT_EQ(sheet.work().AppFont.quality, 1);
}

} // namespace
