// The cover master command.
#include "cover/CoverMasterCommand.h"

#include "cover/HyosiSelectDlg.h"
#include "framework/ChildFrame.h"
#include "framework/View.h"
#include "print/model/FormDatabase.h"
#include "services/WindowKey.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"

namespace cover {

std::optional<CoverMasterChoice> ChooseCoverMaster(services::WindowServices& services, bool developer,
                                                   QWidget* parent, dialogs::ControlHelpMenu helpMenu)
{
    CoverMasterChoice choice;
    choice.file = print::FormDatabasePath(services.records).string();
    CHyosiSelectDlg dlg(services, developer, parent);
    dlg.setMode(CHyosiSelectDlg::Masters);
    dlg.setDatabasePath(choice.file);
    // Without a menu the dialog keeps its own setting.
    if (helpMenu)
        dlg.setControlHelpMenu(std::move(helpMenu));
    // Cancel returns before the window lookup, so a result always carries a name the user
    // accepted.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    choice.name = dlg.selectedName();
    // The key joins file and cover name, so a window on a like-named cover of another file does
    // not match. The entry's frame goes into a QPointer, which turns null if the window closes
    // before the caller uses it.
    if (const services::CWindowMap* entry =
            services.windowMap.FindWindowEntry(choice.file, services::WindowKey::Cover(choice.name)))
        choice.openWindow = entry->frame;
    return choice;
}

} // namespace cover
