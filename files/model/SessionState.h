// The window state kept from one run to the next: at exit the user's RestData.mdb in the work folder
// is rebuilt from its seed (res/RestData.sql) with one row per open window (front to back) and the flag that
// says whether the next start restores them; at start the rows are reopened in five passes, each row marked
// as handled in the file so that windows opened meanwhile (timers, posted messages) never make a pass handle
// a row twice, and the window that was in front comes to the front again.
#pragma once

#include "framework/core/FileKind.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace files {

// WndType of a row.
enum SessionWndType {
    kSessionTree = 0,         // an estimate's or master's tree window
    kSessionDetail = 1,       // a detail window of a work type
    kSessionLedgerMaster = 2, // the master the master ledger shows
    kSessionLedgerDetail = 3, // a detail view shown in the master ledger
    kSessionLedgerFrame = 4,  // the master-ledger frame itself
    kSessionCover = 5,        // a cover window
};

// Flag values the restore writes: 1 handled, 256 a handled tree row.
inline constexpr int kSessionHandled = 1;
inline constexpr int kSessionTreeHandled = 256;

struct SessionRow
{
    int wndType = 0;
    std::string path;
    long upperId = 0;    // the work type of a detail window; a cover's mode
    long order = 0;      // 0 the active window, rising towards the back
    int flag = 0;        // a tree window: 1 when it was read-only
    std::string keyName; // a cover's name

    bool operator==(const SessionRow&) const = default;
};

// One MDI child or pane as the main window sees it at exit, in window order from the active one.
struct SessionWindow
{
    enum class Frame { Tree, Detail, LedgerFrame, Cover, Other };
    Frame frame = Frame::Other;
    std::string path;
    bool inPane = false;   // a tree hosted in the main window's tree pane
    bool inLedger = false; // a detail window hosted in the master ledger
    bool readOnly = false;
    long workTypeId = 0;
    int coverMode = 0;
    std::string coverName;
    // The window's place in the order the windows of the main window's area were opened, which is the
    // order of their tabs; -1 for a window that is no tab (the tree pane's views).
    int opened = -1;
};

// What the master ledger shows at exit (nothing when it is hidden).
struct SessionLedger
{
    bool visible = false;
    std::string masterPath;
    bool masterReadOnly = false;
    long detailWorkTypeId = 0; // the active detail view's work type; 0 when the tree view is active
};

// The rows of a window set given front first: Order counts them so. The rows come in the order the
// windows were opened (SessionWindow::opened), the ledger's last: the restore opens each kind in the
// rows' order, so that the tabs come back in the order they had, and brings them forward by Order.
// The estimate hosted in the tree pane gets a tree row too, so that its detail windows, which need
// their tree to come back, are restored with it (the pane is where every ordinary open puts an
// estimate).
std::vector<SessionRow> SessionRows(const std::vector<SessionWindow>& windows, const SessionLedger& ledger);

// The user copy: work folder + "RestData.mdb".
std::filesystem::path SessionFilePath(const std::filesystem::path& workFolder);

// Rebuilds the user copy from the seed (replacing it whole), with RestFlag = save, the rows when
// save is set, and one log row (date and time, user name). False when it cannot be written.
bool WriteSessionState(const std::filesystem::path& file, bool save, const std::vector<SessionRow>& rows,
                       const std::string& userName);

// The login name of the user running the program ("" when unknown).
std::string SystemUserName();

// What the restore asks of the program.
struct SessionOpener
{
    std::function<bool(framework::FileKind kind, const std::string& path, bool readOnly)> openTree;
    std::function<void(const std::string& path)> openLedgerMaster;
    // Whether path has a tree window open (the detail and cover rows need one).
    std::function<bool(const std::string& path)> hasTree;
    std::function<void(const std::string& path, long workTypeId)> openDetail;
    // An estimate's cover (a row of mode 0, whose estimate's tree is open) and a cover master (a row
    // of another mode: path is the form database, opened whatever trees are open).
    std::function<void(const std::string& path, const std::string& coverName)> openCover;
    std::function<void(const std::string& path, const std::string& coverName)> openCoverMaster;
    // Brings the window of the row to the front when it exists and is visible; true when it did.
    std::function<bool(const SessionRow& row)> activate;
    std::function<void()> showLedgerFrame;
    // Dispatches waiting events; detailPending tells whether a detail window is still on its way.
    std::function<void()> pump;
    std::function<bool()> detailPending;
    // "StartPrevState" 2: the question; true goes on.
    std::function<bool()> askRestore;
    std::function<void()> toggleLedgers;
    // The restoring flag of the program (set while the restore runs).
    std::function<void(bool)> setRestoring;
    // The kind of a path: 0 estimate, 1 master, -1 neither.
    std::function<std::optional<framework::FileKind>(const std::string& path)> fileKind;
};

// The restore at start. startPrevState: 0 restore, 2 ask first, anything else no restore. Returns the
// number of rows handled (0 when nothing was restored).
int RestoreSessionState(const std::filesystem::path& file, int startPrevState, const SessionOpener& opener);

// The rows of the user copy, by Order descending (as the restore walks them); for tests.
std::vector<SessionRow> ReadSessionRows(const std::filesystem::path& file);
std::optional<bool> ReadRestFlag(const std::filesystem::path& file);

} // namespace files
