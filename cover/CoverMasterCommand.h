// The developer command "表紙ﾏｽﾀｰ編集" (341): the master dialog in its master mode on the data folder's
// form database; the master chosen (or made) there is edited in a cover window, the one already open
// on it when there is one. The main window keeps the choice and opens or activates the window
// (app/, message 0x40D).
#pragma once

#include "widgets/DialogControls.h"

#include <QPointer>
#include <optional>
#include <string>

class QWidget;

namespace framework {
class ChildFrame;
}

namespace services {
struct WindowServices;
}

namespace cover {

struct CoverMasterChoice
{
    std::string file; // the form database (data folder + FormMst.mdb)
    std::string name; // the master's layout name
    // The cover window already showing the master, or null: a new window is to be opened.
    QPointer<framework::ChildFrame> openWindow;
};

// The dialog (mode 1) over parent; nullopt after Cancel.
std::optional<CoverMasterChoice> ChooseCoverMaster(services::WindowServices& services, bool developer,
                                                   QWidget* parent, dialogs::ControlHelpMenu helpMenu = {});

} // namespace cover
