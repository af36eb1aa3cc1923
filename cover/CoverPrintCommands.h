// CoverPrintCommands: the print and preview of one cover sheet from its input window
// (ID_EST_FILE_PRINT_K 33320, ID_EST_FILE_PRINT_PREVIEW_K 33319). The cover prints through the print
// path of its file's estimate window (reached through the window map in print's EstimatePrinting
// role): the file's one print session, its printer devices and preview. The cover has parameters and
// a printer of its own, kept in the estimate file under "表紙_<cover>" after a print or preview (never
// after Cancel); the job works on its own copy of them, so that the estimate's print parameters and
// printer are the same after a cover print as before it. The PDF printer that stands in for none
// prints on the cover's paper (print::CoverPaperOf).
#pragma once

#include "data/PrinterSettings.h"
#include "settings/PrtParamData.h"

#include <optional>
#include <string>

class QWidget;

namespace print {
class EstimatePrinting;
}

namespace services {
struct WindowServices;
}

namespace cover {

// The amounts band's choices as the window shows them when the command runs (a discount typed but not
// yet confirmed included).
struct BandChoices
{
    bool discountPrint = false;
    std::string discountText;
    bool taxPrint = false;
};

class CoverPrintCommands
{
public:
    static constexpr int ID_EST_FILE_PRINT_K = 33320;
    static constexpr int ID_EST_FILE_PRINT_PREVIEW_K = 33319;
    enum { DialogPrint = 1, DialogCancel = 2, DialogBusy = 2, DialogPreview = 1760 };
    enum { PrintMode = 0, PreviewMode = 1 };

    // filePath: the file as the cover window is registered (its estimate window is found under it);
    // view: the cover's input view (dialogs over it; the preview's print button sends 33320 to it).
    CoverPrintCommands(services::WindowServices& services, std::string filePath, std::string coverName,
                       QWidget* view);

    // The cover's print dialog in print (0) or preview (1) mode: DialogPrint, DialogPreview (the
    // preview button in print mode) or DialogCancel; DialogBusy after the busy message when the file
    // prints or previews already. Print and preview store the cover's parameters and printer in an
    // estimate file; Cancel stores and keeps nothing.
    int RunCoverPrintDialog(int mode);
    // 33320: the dialog, then the cover on paper, or its preview when the dialog chose that.
    void OnCoverPrint(const BandChoices& band);
    // 33319: the dialog in preview mode, then the preview.
    void OnCoverPreview(const BandChoices& band);

    const std::string& coverName() const { return m_coverName; }
    // After a rename of the cover.
    void setCoverName(std::string name) { m_coverName = std::move(name); }
    // The parameters of the last print or preview (a master file keeps them here only).
    const std::optional<settings::PrtParamData>& params() const { return m_params; }

private:
    print::EstimatePrinting* estimate() const;
    void output(const BandChoices& band, bool preview);

    services::WindowServices& m_services;
    std::string m_filePath;
    std::string m_coverName;
    QWidget* m_view;
    std::optional<settings::PrtParamData> m_params;    // as the last print or preview confirmed them
    std::optional<estdata::PrinterSettings> m_printer; // the printer they chose
};

} // namespace cover
