// Our stand-in for a printer's DEVNAMES and DEVMODE pair: which printer, and how it is set up.
// Stored as two versioned blobs in the columns where the system kept those blocks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace settings {
struct EstSetData;
}

namespace estdata {

// Paper codes as the DEVMODE numbers the files store.
inline constexpr int kPaperA4 = 9;
inline constexpr int kPaperJisB5 = 13; // JIS B5 (182 x 257 mm), not ISO B5
inline constexpr int kPaperA3 = 8;
inline constexpr int kPaperUser = 256; // custom size from paperWidth / paperLength

// A paper's size in 0.1 mm, upright (width the shorter side).
struct PaperSize
{
    int width = 0;
    int length = 0;
};

// The papers of the standard codes and their sizes: what every printer catalogue and printer offers.
struct StandardPaper
{
    int code;
    PaperSize size;
};
inline constexpr std::array<StandardPaper, 3> kStandardPapers{{
    {kPaperA4, {2100, 2970}},
    {kPaperJisB5, {1820, 2570}},
    {kPaperA3, {2970, 4200}},
}};

// Whether code is one of the standard papers.
constexpr bool IsStandardPaper(int code)
{
    for (const StandardPaper& paper : kStandardPapers)
        if (paper.code == code)
            return true;
    return false;
}

// The form group of the continuous stationery: its forms (and its covers' masters) are laid out for
// JIS B5 landscape, whatever the estimate's form size (which the settings hold at A4 for it).
inline constexpr const char* kContinuousFormGroup = "専用連続用紙ﾌｫｰﾑ";

// The paper an estimate's pages are laid out for: its form size and orientation, JIS B5 landscape on
// the continuous stationery's group. What the stand-in PDF printer takes, so that a page is whole.
struct FormSheet
{
    int paperSize = kPaperJisB5;
    int orientation = 2; // 1 portrait, 2 landscape
};
inline FormSheet FormSheetOf(const std::string& formGroup, int formSize, int formOrient)
{
    if (formGroup == kContinuousFormGroup)
        return {kPaperJisB5, 2};
    return {formSize, formOrient};
}
// The sheet of an estimate's settings: their form group, form size and orientation.
FormSheet FormSheetOf(const settings::EstSetData& est);

struct PrinterSettings
{
    std::string driver; // DEVNAMES driver name (may be empty)
    std::string device; // printer name as the catalog lists it
    std::string port;   // output port or URI (may be empty)
    int paperSize = kPaperA4;
    int orientation = 1; // 1 portrait, 2 landscape
    int copies = 1;
    int collate = 0;
    int duplex = 1;      // 1 simplex, 2 long edge, 3 short edge
    int resolution = 0;  // dots per inch; 0 = the printer's default
    int paperWidth = 0;  // 0.1 mm, used with kPaperUser
    int paperLength = 0; // 0.1 mm, used with kPaperUser

    bool operator==(const PrinterSettings&) const = default;

    // The stored forms: "QVDN"/"QVDM", a 16-bit version (1), then the fields little-endian
    // (texts as a 32-bit byte count and UTF-8 bytes). Later versions only append fields.
    std::vector<std::uint8_t> devNamesBlob() const;
    std::vector<std::uint8_t> devModeBlob() const;
    // Reads the two stored blocks; nullopt when either is empty, of another format or cut short.
    static std::optional<PrinterSettings> fromBlobs(const std::vector<std::uint8_t>& devNames,
                                                    const std::vector<std::uint8_t>& devMode);
};

// The paper the settings print on, upright: the size of its standard code, the custom size of
// kPaperUser when both sides are set, and A4 for any other code.
PaperSize PaperSizeOf(const PrinterSettings& printer);

// The desktop's PDF printer (Qt's PDF output): what the printer catalogues offer when the system has no
// printer, so that preview, page counts and printing into a PDF file work on every desktop. It is
// stored like any printer, under this name and driver; its papers are those of the other printers
// (A4, JIS B5, A3 and the custom size).
inline constexpr const char* kPdfPrinterName = "PDFファイルに印刷";
inline constexpr const char* kPdfPrinterDriver = "pdf";
inline constexpr int kPdfPrinterResolution = 600;

// The PDF printer as first offered: A4 portrait, one copy, 600 dpi.
PrinterSettings PdfPrinterSettings();
bool IsPdfPrinter(const PrinterSettings& printer);

} // namespace estdata
