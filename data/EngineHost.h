// What the line engine asks of the windows of a file: messages, change notices, repaints, progress.
// The views implement it; tests fake it. The engine itself never touches a widget.
#pragma once

#include "data/EstUpdateData.h"
#include "platform/currency/Currency.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEstUndoBuf;

namespace framework {
class ProgressSink;
}

namespace estdata {

class RecordsetHost;

// One detail or cover-sheet window of a file, as the undo store sees it (the tree window is not one).
struct FileWindow
{
    enum class Kind { Detail, Cover };
    Kind kind = Kind::Detail;
    std::uintptr_t id = 0; // opaque window id for closeWindow / refreshCoverWindow
    long nodeId = 0;       // Detail: ListID of the node whose lines it shows
    std::string coverName; // Cover: the cover sheet's HyosiName
};

// The view an engine is attached to (a detail view or the tree view of the file). The engine reads
// only what it decides on; the view must outlive its attachment.
class EngineView
{
public:
    enum class Kind { Detail, Tree, Other };

    virtual ~EngineView() = default;
    virtual Kind viewKind() const = 0;
    // The view's child frame as an opaque id (0 when it has none); carried in change notices.
    virtual std::uintptr_t frameId() const = 0;
    // ListID of the node whose lines the view shows (0 for the tree view).
    virtual long shownNodeId() const = 0;
};

// Application services of the engine. All calls come from the UI thread; the host outlives the engine.
class EngineHost
{
public:
    virtual ~EngineHost() = default;

    // A modal message box; flags and the result use the kMb* / kId* values of RecordsetHost.h.
    virtual int messageBox(const std::string& text, unsigned flags) = 0;
    // Posts the change notice to every window of notice->m_filePath; the receiver owns and frees it.
    virtual void postUpdateData(std::unique_ptr<EstUpdateData> notice) = 0;
    // Repaints the line at order1 in the detail window of node nodeListId of the file, when one is open.
    virtual void repaintLine(const std::string& filePath, long nodeListId, long order1) = 0;
    // Every document window of the file refreshes all its views.
    virtual void updateFileViews(const std::string& filePath) = 0;
    // The file's tree window rebuilds its trees at once (a node changed and no notice is posted).
    virtual void refreshTree(const std::string& filePath) = 0;
    // The progress window of the running operation, or nullptr when none is shown.
    virtual framework::ProgressSink* progress() = 0;

    // ---- Undo store and whole-file recalculation (EstUndoBuf.cpp, EstLineEngine_Recalc.cpp) ----
    // Record-set services for the sets an operation opens on its own.
    virtual RecordsetHost& recordsetHost() = 0;
    // The program's one undo store; nullptr when there is none (a whole-file run then takes no snapshot).
    virtual CEstUndoBuf* undoStore() = 0;
    // Every detail and cover-sheet window of the file (not its tree window).
    virtual std::vector<FileWindow> fileWindows(const std::string& filePath) = 0;
    // Closes the window without asking to save (its document's modified flag is cleared first).
    virtual void closeWindow(std::uintptr_t windowId) = 0;
    // The cover-sheet window reloads its sheet (update hint 0x200).
    virtual void refreshCoverWindow(std::uintptr_t windowId) = 0;
    // The node's item in the file's tree shows the busy image (busy) or its own images again.
    virtual void showTreeNodeBusy(const std::string& filePath, long nodeListId, bool busy) = 0;
    // The node's item in the file's tree shows these two amounts (estimate, cost).
    virtual void setTreeItemAmounts(const std::string& filePath, long nodeListId,
                                    const platform::Currency& amount1, const platform::Currency& amount2) = 0;
    // The detail window of the node, when one is open, reloads its lines (update hint 1).
    virtual void updateNodeViews(const std::string& filePath, long nodeListId) = 0;
    // Every detail frame of the file shows the totals of level 0 and of its own level again; every
    // cover frame recomputes its amount fields (notice flag 0x20).
    virtual void refreshFileAmounts(const std::string& filePath) = 0;

    // ---- Line operations (EstLineEngine_Delete.cpp) ----
    // A modal question with a caption (flags and result as messageBox). The progress window, when
    // one is shown, is hidden while the question is up.
    virtual int askQuestion(const std::string& text, const std::string& caption, unsigned flags) = 0;
    // The "消去確認" dialog: lines with lower levels are about to be erased. Returns framework::IDOK ("はい":
    // erase them with their lower levels), kIdKeepLowerLevels ("消去しない": leave those lines) or
    // framework::IDCANCEL ("ｷｬﾝｾﾙ": end the operation).
    virtual int askEraseLowerLevels() = 0;
};

// The "消去しない" answer of EngineHost::askEraseLowerLevels (the dialog's button number).
inline constexpr int kIdKeepLowerLevels = 1143;

} // namespace estdata
