// The print and preview of one cover from its input view: the cover print dialog on the cover's own
// print parameters, then the page through the estimate's print path with the band's live choices.
#pragma once

#include <string>

class QWidget;

namespace services {
struct WindowServices;
}

namespace cover {

// The band's choices at the moment of the print (they may differ from the stored block).
struct BandChoices
{
    bool discountPrint = false;
    std::string discountText;
    bool taxPrint = false;
};

class CoverPrintCommands
{
public:
    CoverPrintCommands(services::WindowServices& services, std::string filePath, std::string coverName,
                       QWidget* view);

    // The cover print dialog (mode 0 print, 1 preview): 1, 1760 (preview chosen from the print
    // dialog), IDCANCEL, or 2 when a print of the file is running.
    int RunCoverPrintDialog(int mode);
    void OnCoverPrint(const BandChoices& choices);
    void OnCoverPreview(const BandChoices& choices);

private:
    services::WindowServices& m_services;
    std::string m_filePath;
    std::string m_coverName;
    QWidget* m_view;
};

} // namespace cover
