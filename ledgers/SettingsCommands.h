// The commands that open the settings sheet: the system settings (the main window's command and the
// request of the first start) and the settings of one estimate (its tree window's command).
#pragma once

#include "ledgers/SysSetPropSheet.h"
#include "ledgers/model/EstSettingsHost.h"

#include <functional>

class QWidget;

namespace framework {
class CommandMap;
}

namespace services {
struct WindowServices;
}

namespace ledgers {

// The system settings, modal. True after OK (the live settings, the standard printer and the profile
// are then written, and the program was told that the settings changed).
// applyAppFont: how the developer mode's font choice becomes the application's font at once.
bool RunSystemSettings(services::WindowServices& services, QWidget* parent, bool developerMode,
                       std::function<void(const QFont&)> applyAppFont = {});
// The same, opened over parent without waiting for it (the first start goes on showing the main
// window); done runs with the answer once the sheet has closed. Returns the sheet.
CSysSetPropSheet* OpenSystemSettings(services::WindowServices& services, QWidget* parent, bool developerMode,
                                     std::function<void(bool ok)> done,
                                     std::function<void(const QFont&)> applyAppFont = {});
// The settings of one estimate or master, modal. True after OK.
bool RunEstSettings(services::WindowServices& services, EstSettingsHost& host, QWidget* parent,
                    CSysSetPropSheet::Options options);
// Gives an estimate window the command that opens its settings: binds command into map; each run asks
// target for the window's role and runs the sheet modal over view's top-level window. The composition
// root attaches it; the window never names the sheet.
void AttachEstSettingsCommand(QWidget& view, framework::CommandMap& map, int command,
                              services::WindowServices& services, std::function<EstSettingsTarget()> target);

} // namespace ledgers
