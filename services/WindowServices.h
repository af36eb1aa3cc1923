// What a window may use of the running program: handed by reference to every window's constructor by
// the composition root (app/), which owns each piece. Windows never see the application object.
#pragma once

namespace settings {
class ColorTable;
}
class QFont;
namespace settings {
class SystemSettings;
}
namespace settings {
struct AppPaths;
}

namespace estdata {
class ModifiedFlags;
class PrinterState;
class RecordsetHost;
} // namespace estdata

namespace files {
class FileOpener;
class OpenFileRegistry;
class RecentFiles;
} // namespace files

namespace framework {
class CommandRouter;
class DocTemplateRegistry;
class ContextMenus;
class ProgressService;
class Prompter;
} // namespace framework

namespace platform {
class Profile;
}

namespace services {

class CoverDialogs;
class EditBuffers;
class DetailOpenQueue;
class PaneHost;
class SettingsObserver;
class WindowMap;

// Every member outlives the windows made with it. A window keeps a reference to the whole object or
// takes only the pieces it needs; tests build one from fakes (testsupport/TestServices.h).
struct WindowServices
{
    framework::Prompter& prompter;             // message boxes
    settings::SystemSettings& settings;        // the live settings record and program-wide values
    SettingsObserver& settingsChanged;         // told after a window changed the live settings
    platform::Profile& profile;                // the program's profile (registry store)
    WindowMap& windowMap;                      // the open windows of each file
    framework::ProgressService& progress;      // the program-wide progress window
    framework::CommandRouter& router;          // runs and updates commands along the active window chain
    framework::ContextMenus& contextMenus;     // the program's named context menus (119 "編集", ...)
    files::OpenFileRegistry& openFiles;        // table of open estimates, crash-recovery list
    files::RecentFiles& recentFiles;           // the recent-file list
    files::FileOpener& opener;                 // opening a file as the program does (the open road)
    framework::DocTemplateRegistry& templates; // the document templates ("EstDetail", "EstPane" ...)
    DetailOpenQueue& detailRequests;           // work types waiting for their detail window
    PaneHost& panes;                           // the main window's tree pane
    estdata::ModifiedFlags& modifiedFlags;     // the modified flag of each open file
    estdata::RecordsetHost& records;           // what the record sets a window opens need of the program
    EditBuffers& editBuffers;                  // the undo store and copy buffer (the main window's)
    estdata::PrinterState& printers;           // current and standard printer, print setup, page metrics
    settings::ColorTable& colors;              // the tree's colour settings
    const settings::AppPaths& paths;           // program, data and work folders
    const QFont& appFont;                      // the application font from the settings
    CoverDialogs& coverDialogs;                // the cover-master dialog (the cover subsystem's)
};

} // namespace services
