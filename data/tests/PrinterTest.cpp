// Printer records of Printer.mdb, print parameters of a file, the application's printer state and
// the standard print parameters in the profile.
#include "data/FixedPrinterCatalog.h"
#include "data/PrintParamProfile.h"
#include "data/PrinterSet.h"
#include "data/PrinterState.h"
#include "data/PrtParamSet.h"
#include "data/SeedFiles.h"
#include "data/tests/EstFileTest.h"
#include "platform/db/Database.h"

#include <sys/wait.h>
#include <unistd.h>

using estdata::PrinterSettings;

namespace {

PrinterSettings fixedPrinter(int paper = estdata::kPaperA4, int orientation = 1)
{
    PrinterSettings p = *estdata::FixedPrinterCatalog().defaultPrinter();
    p.paperSize = paper;
    p.orientation = orientation;
    return p;
}

} // namespace

TEST(PrinterSettingsTest, SurviveTheirStoredFormAndRejectForeignBlocks)
{
    PrinterSettings p = fixedPrinter(estdata::kPaperJisB5, 2);
    p.port = "ipp://host/printers/事務所";
    p.copies = 3;
    EXPECT_EQ(PrinterSettings::fromBlobs(p.devNamesBlob(), p.devModeBlob()), p);
    auto cut = p.devModeBlob();
    cut.resize(cut.size() - 1);
    EXPECT_EQ(PrinterSettings::fromBlobs(p.devNamesBlob(), cut), std::nullopt);
    EXPECT_EQ(PrinterSettings::fromBlobs(p.devModeBlob(), p.devNamesBlob()), std::nullopt);
    EXPECT_EQ(PrinterSettings::fromBlobs({}, {}), std::nullopt);
}

TEST(PrinterSettingsTest, PaperSizeIsTheStandardSizeOrTheCustomOneElseA4)
{
    struct Case
    {
        int code, width, length; // the settings
        int paperWidth, paperLength;
    };
    const Case cases[] = {
        {estdata::kPaperA4, 0, 0, 2100, 2970},
        {estdata::kPaperJisB5, 0, 0, 1820, 2570},
        {estdata::kPaperA3, 1000, 1000, 2970, 4200}, // a standard code ignores the custom sides
        {estdata::kPaperUser, 2500, 3500, 2500, 3500},
        {estdata::kPaperUser, 2500, 0, 2100, 2970}, // a custom size without both sides
        {70, 2500, 3500, 2100, 2970},               // a code the program does not know
    };
    for (const Case& c : cases) {
        PrinterSettings p = fixedPrinter(c.code);
        p.paperWidth = c.width;
        p.paperLength = c.length;
        const estdata::PaperSize paper = estdata::PaperSizeOf(p);
        EXPECT_EQ(paper.width, c.paperWidth) << c.code << " " << c.width;
        EXPECT_EQ(paper.length, c.paperLength) << c.code << " " << c.width;
    }
}

TEST_F(EstFileTest, PrinterDatabaseIsMadeWhenMissingAndSavesByMode)
{
    CPrinterSet closed(m_host);
    EXPECT_EQ(closed.SavePrinter("x", fixedPrinter(), 0, 0, 0), CPrinterSet::kSaveFailed);

    CPrinterSet set(m_host);
    set.OpenFile("");
    ASSERT_TRUE(set.IsOpen());
    ASSERT_EQ(m_host.m_messages.size(), 1u); // the user is told the file was made
    EXPECT_NE(m_host.m_messages[0].text.find("Printer.mdb"), std::string::npos);

    EXPECT_EQ(set.SavePrinter("標準ﾌﾟﾘﾝﾀｰ", std::nullopt, 1, 2, 0), CPrinterSet::kSaveFailed);
    EXPECT_EQ(set.SavePrinter("標準ﾌﾟﾘﾝﾀｰ", fixedPrinter(), 5, -7, 0), CPrinterSet::kSaved);
    m_host.m_answers.push_back(framework::IDNO);
    EXPECT_EQ(set.SavePrinter("標準ﾌﾟﾘﾝﾀｰ", fixedPrinter(estdata::kPaperJisB5), 9, 9, 1),
              CPrinterSet::kNotSaved);
    EXPECT_EQ(m_host.m_messages.back().text, "[標準ﾌﾟﾘﾝﾀｰ]\n同一名が存在します。上書してよいですか？");
    EXPECT_EQ(m_host.m_messages.back().caption, "確認");
    EXPECT_EQ(set.SavePrinter("標準ﾌﾟﾘﾝﾀｰ", fixedPrinter(estdata::kPaperJisB5), 9, 9, 2),
              CPrinterSet::kNotSaved);

    std::optional<PrinterSettings> loaded;
    long x = 0, y = 0;
    EXPECT_EQ(set.LoadPrinter("標準ﾌﾟﾘﾝﾀｰ", &loaded, &x, &y), 1);
    EXPECT_EQ(loaded, fixedPrinter());
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -7);
    EXPECT_EQ(set.LoadPrinter("no such", &loaded, &x, &y), 0);

    // The shipped row without a printer keeps the caller's printer.
    std::optional<PrinterSettings> mine = fixedPrinter(estdata::kPaperA3);
    EXPECT_EQ(set.LoadPrinter("表紙標準ﾌﾟﾘﾝﾀｰ", &mine, &x, &y), 1);
    EXPECT_EQ(mine, fixedPrinter(estdata::kPaperA3));
}

TEST_F(EstFileTest, SharedDatabasesAreMadeWithoutANoteOnTheFirstRun)
{
    m_host.m_firstRun = true;
    CPrinterSet set(m_host);
    set.OpenFile("");
    EXPECT_TRUE(set.IsOpen());
    EXPECT_TRUE(m_host.m_messages.empty());
}

// Programs started together on a fresh profile all find a shared database missing and make it at
// once: one of them makes it (and tells its user), the others use that file, and nobody is told it
// is missing.
TEST_F(EstFileTest, ASharedDatabaseMadeByProcessesAtOnceIsMadeOnceAndUsedByAll)
{
    constexpr int kProcesses = 6;
    for (int round = 0; round < 5; ++round) {
        const auto path = m_host.m_dataFolder / ("round" + std::to_string(round)) / "Printer.mdb";
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> children;
        for (int c = 0; c < kProcesses; ++c) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(gate[1]);
                char byte = 0;
                (void)::read(gate[0], &byte, 1); // all start when the gate closes
                FakeRecordsetHost host(m_host.m_dataFolder);
                const bool made = estdata::EnsureSharedDatabase(host, path, "Printer.sql");
                bool toldMissing = false;
                for (const auto& m : host.m_messages)
                    toldMissing = toldMissing || m.text.find("がないため") != std::string::npos;
                ::_exit(made && !toldMissing ? static_cast<int>(host.m_messages.size()) : 9);
            }
            children.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        int notes = 0;
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_NE(WEXITSTATUS(status), 9) << "round " << round;
            notes += WEXITSTATUS(status);
        }
        EXPECT_EQ(notes, 1) << "round " << round; // only the process that made the file says so
        EXPECT_TRUE(platform::db::Database::open(path)->tableExists("PrintData"));
    }
}

TEST_F(EstFileTest, PrintParametersAndPrintersShareOneRowPerNameAndNeverMarkTheFile)
{
    CPrtParamSet set(m_host);
    settings::PrtParamData block;
    block.PrtType = 2;
    block.Discount = "1000";
    EXPECT_EQ(set.SaveParam(m_path, "見積書", block, 0), 1);
    EXPECT_FALSE(set.IsOpen());
    settings::PrtParamData other = block;
    other.PrtType = 3;
    EXPECT_EQ(set.SaveParam(m_path, "見積書", other, 0), 0); // kept
    EXPECT_FALSE(set.IsOpen());
    settings::PrtParamData read;
    EXPECT_EQ(set.LoadParam(m_path, "見積書", &read), 1);
    EXPECT_EQ(read, block);

    // A failed printer copy stores nothing.
    EXPECT_EQ(set.SavePrinter(m_path, "表紙_A", std::nullopt, 1), -1);
    EXPECT_EQ(set.LoadParam(m_path, "表紙_A", &read), 0);

    EXPECT_EQ(set.SaveParam(m_path, "表紙_A", other, 1), 1);
    EXPECT_EQ(set.SavePrinter(m_path, "表紙_A", fixedPrinter(estdata::kPaperJisB5), 1), 0);
    EXPECT_EQ(set.RenamePrinter(m_path, "表紙_A", "表紙_B"), 1);
    EXPECT_EQ(set.LoadParam(m_path, "表紙_A", &read), 0);
    EXPECT_EQ(set.LoadParam(m_path, "表紙_B", &read), 1);
    EXPECT_EQ(read, other);

    estdata::FixedPrinterCatalog catalog;
    estdata::PrinterState printers(catalog);
    printers.m_std = fixedPrinter(estdata::kPaperA3);
    EXPECT_EQ(set.LoadPrinter(m_path, "表紙_B", printers), 1);
    EXPECT_EQ(printers.currentPrinter(), fixedPrinter(estdata::kPaperJisB5));
    EXPECT_EQ(set.LoadPrinter(m_path, "原本", printers), 0); // no row: the standard printer
    EXPECT_EQ(printers.currentPrinter(), fixedPrinter(estdata::kPaperA3));
    EXPECT_EQ(set.DeleteParam(m_path, "表紙_B"), 1);
    EXPECT_EQ(set.DeletePrinter(m_path, "表紙_B"), 0);
    EXPECT_FALSE(m_host.m_flags.isModified(m_path));
}

// A file of another program stored a discount byte that names no character: reading the parameters
// and storing them again with another field changed keeps that byte.
TEST_F(EstFileTest, AnUneditedDiscountKeepsItsStoredBytesInTheFile)
{
    CPrtParamSet set(m_host);
    settings::PrtParamData block;
    block.Discount = "0";
    ASSERT_EQ(set.SaveParam(m_path, "見積書", block, 1), 1);
    const auto bytes = block.ToBytes();
    platform::db::Blob stored(bytes.begin(), bytes.end());
    stored[68] = '5';
    stored[69] = 0x80;
    stored[70] = '0';
    const auto storedBlob = [&] {
        return platform::db::Database::open(m_path)
            ->queryValue("SELECT Param FROM PrintData WHERE Name = '見積書'")
            ->toBlob();
    };
    platform::db::Database::open(m_path)->execute("UPDATE PrintData SET Param = ?1 WHERE Name = '見積書'",
                                                  {platform::db::Value(stored)});
    ASSERT_EQ(storedBlob(), stored);

    settings::PrtParamData read;
    ASSERT_EQ(set.LoadParam(m_path, "見積書", &read), 1);
    EXPECT_EQ(read.Discount, "5\uFFFD0");
    read.PrtType = 3;
    EXPECT_EQ(set.SaveParam(m_path, "見積書", read, 1), 0);
    platform::db::Blob expected = stored;
    expected[16] = 3;
    EXPECT_EQ(storedBlob(), expected);
}

TEST(PrinterStateTest, MeasuresTheCurrentPrinterInTenthsOfMillimetres)
{
    estdata::FixedPrinterCatalog catalog;
    estdata::PrinterState printers(catalog);
    ASSERT_EQ(printers.UpdatePrinterMetrics(), 1); // none selected: the default printer
    EXPECT_EQ(printers.currentPrinter(), catalog.defaultPrinter());
    EXPECT_EQ(printers.m_dDpiX, 600);
    EXPECT_EQ(printers.m_ptPrintOffset.x, 42); // 100 px at 600 dpi
    EXPECT_EQ(printers.m_ptPrintOffset.y, -42);
    EXPECT_EQ(printers.m_szPhysPage.x, 2100);
    EXPECT_EQ(printers.m_szPhysPage.y, -2970);
    EXPECT_GT(printers.m_dPrintWidth, 0);

    printers.SelectPrinter(fixedPrinter(estdata::kPaperJisB5, 1));
    ASSERT_EQ(printers.UpdatePrinterMetrics(), 1);
    EXPECT_EQ(printers.m_szPhysPage.x, 1820);
    EXPECT_EQ(printers.m_szPhysPage.y, -2570);

    // A printer that cannot be measured keeps the last measurements.
    PrinterSettings gone = fixedPrinter();
    gone.device = "Removed printer";
    printers.SelectPrinter(gone);
    EXPECT_EQ(printers.UpdatePrinterMetrics(), 0);
    EXPECT_EQ(printers.m_szPhysPage.x, 1820);

    // Print setup reporting a missing printer drops it and asks again.
    catalog.m_setupAnswer = estdata::PrinterCatalog::SetupResult::PrinterNotFound;
    printers.PrinterSetup();
    EXPECT_EQ(catalog.m_setupCalls, 2);
    EXPECT_EQ(printers.currentPrinter(), catalog.defaultPrinter());
}

// A system without printers offers the PDF printer: it becomes the current printer (there is no default
// printer to take) and is measured on its papers without margins. Once a printer exists, a PDF printer
// that a file stored gives way to the default printer.
TEST(PrinterStateTest, WithoutAnyPrinterThePdfPrinterIsUsedUntilAPrinterExists)
{
    estdata::FixedPrinterCatalog catalog;
    catalog.m_installed = false;
    EXPECT_EQ(catalog.printerNames(), std::vector<std::string>{estdata::kPdfPrinterName});
    EXPECT_FALSE(catalog.defaultPrinter()) << "no system default: the start-up note still shows";
    estdata::PrinterState printers(catalog);
    ASSERT_EQ(printers.UpdatePrinterMetrics(), 1);
    ASSERT_TRUE(printers.currentPrinter());
    EXPECT_EQ(*printers.currentPrinter(), estdata::PdfPrinterSettings());
    EXPECT_EQ(printers.m_ptPrintOffset.x, 0);
    EXPECT_EQ(printers.m_szPhysPage.x, 2100);
    EXPECT_EQ(printers.m_szPhysPage.y, -2970);

    PrinterSettings b5 = estdata::PdfPrinterSettings();
    b5.paperSize = estdata::kPaperJisB5;
    b5.orientation = 2;
    printers.SelectPrinter(b5);
    ASSERT_EQ(printers.UpdatePrinterMetrics(), 1);
    EXPECT_EQ(printers.m_szPhysPage.x, 2570);
    EXPECT_EQ(printers.m_szPhysPage.y, -1820);
    const PrinterSettings stored = *PrinterSettings::fromBlobs(b5.devNamesBlob(), b5.devModeBlob());
    EXPECT_TRUE(estdata::IsPdfPrinter(stored)) << "stored like any printer";

    catalog.m_installed = true;
    printers.SelectPrinter(stored);
    ASSERT_EQ(printers.UpdatePrinterMetrics(), 1);
    EXPECT_EQ(printers.currentPrinter(), catalog.defaultPrinter());
}

// "Is there a printer", the PDF printer standing in counting: only printers of which none is the
// system's default leave none.
TEST(PrinterStateTest, ThePdfPrinterStandingInIsAPrinter)
{
    struct Case
    {
        const char* what;
        bool installed;
        bool notDefault;
        bool printer;
    };
    const Case cases[] = {{"the system's default printer", true, false, true},
                          {"no printer: the PDF printer stands in", false, false, true},
                          {"printers, none the default", true, true, false}};
    for (const Case& c : cases) {
        estdata::FixedPrinterCatalog catalog;
        catalog.m_installed = c.installed;
        catalog.m_notDefault = c.notDefault;
        EXPECT_EQ(catalog.printerToUse().has_value(), c.printer) << c.what;
    }
}

// The stand-in PDF printer takes the paper and orientation of the form about to be printed; a real
// printer, or a form on another paper (the continuous stationery), leaves the printer as it is.
TEST(PrinterStateTest, TheStandInPrinterTakesTheFormsPaperAndARealPrinterKeepsItsOwn)
{
    const struct
    {
        const char* name;
        bool installed;
        int formSize;
        int formOrient;
        bool fitted;
    } cases[] = {
        {"stand-in, B5 landscape form", false, estdata::kPaperJisB5, 2, true},
        {"stand-in, A4 landscape form", false, estdata::kPaperA4, 2, true},
        {"stand-in, A4 portrait form: made current as offered", false, estdata::kPaperA4, 1, true},
        {"stand-in, continuous stationery", false, estdata::kPaperUser, 2, false},
        {"a real printer", true, estdata::kPaperJisB5, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        estdata::FixedPrinterCatalog catalog;
        catalog.m_installed = c.installed;
        estdata::PrinterState printers(catalog);
        const PrinterSettings before = *printers.usablePrinter();
        // What a print of the form will use, said before it is made current.
        const std::optional<PrinterSettings> forForm = printers.PrinterForForm(c.formSize, c.formOrient);
        EXPECT_EQ(printers.usablePrinter(), before) << "asking changes nothing";
        EXPECT_EQ(printers.FitStandInToForm(c.formSize, c.formOrient), c.fitted);
        EXPECT_EQ(forForm, printers.usablePrinter());
        ASSERT_TRUE(printers.usablePrinter());
        const PrinterSettings after = *printers.usablePrinter();
        if (c.fitted) {
            EXPECT_EQ(after.paperSize, c.formSize);
            EXPECT_EQ(after.orientation, c.formOrient);
            EXPECT_EQ(printers.currentPrinter(), after);
            EXPECT_EQ(printers.m_metricsPrinter, after) << "measured on the form's paper";
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

TEST(PrintParamProfileTest, FreshProfileDefaultsAndBitsReadBackWhereWritten)
{
    testsupport::TempDir dir;
    platform::RegistryStore store(dir.path());
    platform::Profile profile(store, "Norvane", "Qvx5L");
    settings::PrtParamData block;
    block.KosyuSelectSave = 5; // carried by no key
    estdata::ReadPrintParams(profile, &block, "見積");
    EXPECT_EQ(block.PrtSuryo, 1); // flags word 2: bit 1 is the quantity column
    EXPECT_EQ(block.PrtPageNo, 0);
    EXPECT_EQ(block.PrtType, 1);
    EXPECT_EQ(block.PrtChk, 0);
    EXPECT_EQ(block.PageNo, 1);
    EXPECT_EQ(block.PrintCnt, 1);
    EXPECT_EQ(block.StPage, 1);
    EXPECT_EQ(block.EdPage, 32767);
    EXPECT_EQ(block.Discount, "0");
    EXPECT_EQ(block.HyosiMode, 0);
    EXPECT_EQ(block.KosyuSelectSave, 5);

    settings::PrtParamData cover;
    int bit = 0;
    for (auto field : estdata::PrintParamFlagBits)
        cover.*field = (bit++ % 3 == 0) ? 1 : 0;
    cover.PrtType = 3;
    cover.Discount = "出精値引12345678901"; // longer than 15 CP932 bytes
    cover.HyosiMode = 1;
    estdata::WritePrintParams(profile, cover, "表紙");
    EXPECT_EQ(profile.GetProfileInt("SYSTEMDATA", "表紙PRTPARAM_Flags", 0), 0b1001001001); // bits 0, 3, 6, 9

    settings::PrtParamData back;
    estdata::ReadPrintParams(profile, &back, "表紙");
    for (auto field : estdata::PrintParamFlagBits)
        EXPECT_EQ(back.*field, cover.*field);
    EXPECT_EQ(back.PrtType, 3);
    EXPECT_EQ(back.HyosiMode, 1);
    EXPECT_EQ(back.Discount, "出精値引1234567");

    settings::PrtParamData estimate;
    estdata::ReadPrintParams(profile, &estimate, "見積");
    EXPECT_EQ(estimate.PrtType, 1); // the other prefix is untouched
}
