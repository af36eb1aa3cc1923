// What the line engine asks of the windows of a file: messages, change notices, repaints, progress.
// The views implement it; tests fake it. The engine itself never touches a widget.
#pragma once

#include "data/EstUpdateData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace framework {
class ProgressSink;
}

namespace estdata {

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
};

} // namespace estdata
