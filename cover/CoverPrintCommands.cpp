// The print and preview of one cover. Stand-in bodies until the cover print dialog is there.
#include "cover/CoverPrintCommands.h"

#include "framework/core/Prompter.h"

#include <utility>

namespace cover {

CoverPrintCommands::CoverPrintCommands(services::WindowServices& services, std::string filePath,
                                       std::string coverName, QWidget* view)
    : m_services(services), m_filePath(std::move(filePath)), m_coverName(std::move(coverName)), m_view(view)
{
}

int CoverPrintCommands::RunCoverPrintDialog(int)
{
    return framework::IDCANCEL;
}

void CoverPrintCommands::OnCoverPrint(const BandChoices&)
{
}

void CoverPrintCommands::OnCoverPreview(const BandChoices&)
{
}

} // namespace cover
