// The cover-master dialog for the windows.
#include "app/AppCoverDialogs.h"

#include "cover/HyosiSelectDlg.h"

namespace app {

// Both std::string arguments go to the dialog unchanged; an empty optional means that no cover is
// to be made.
std::optional<services::CoverDialogs::NewCover>
AppCoverDialogs::selectNewCover(const std::string& formDb, const std::string& estimatePath, QWidget* parent)
{
    // Until attach() has run there are no window services, and the caller gets the same answer as
    // for a cancelled dialog.
    if (!m_services)
        return std::nullopt;
    cover::CHyosiSelectDlg dlg(*m_services, developer(), parent);
    dlg.setMode(cover::CHyosiSelectDlg::NewCover);
    dlg.setDatabasePath(formDb);
    dlg.setEstimatePath(estimatePath);
    if (dlg.exec() != QDialog::Accepted || !dlg.nameAccepted())
        return std::nullopt;
    return NewCover{dlg.selectedName(), dlg.newName(), dlg.selectedType()};
}

std::optional<std::string> AppCoverDialogs::selectMaster(const std::string& formDb, QWidget* parent)
{
    // The developer switch is asked anew at each call; without it no dialog opens.
    if (!m_services || !developer())
        return std::nullopt;
    cover::CHyosiSelectDlg dlg(*m_services, developer(), parent);
    dlg.setMode(cover::CHyosiSelectDlg::Masters);
    dlg.setDatabasePath(formDb);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.selectedName();
}

} // namespace app
