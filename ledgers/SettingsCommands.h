// The commands that open the settings sheet: the system settings (the main window's command and the
// request of the first start) and the settings of one estimate (its tree window's command).
#pragma once

#include "ledgers/SysSetPropSheet.h"

#include <functional>

class QWidget;

namespace services {
struct WindowServices;
}

namespace ledgers {

class EstSettingsHost;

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

} // namespace ledgers
