// The view an engine is attached to: what the engine reads of it to fill change notices and to decide
// whether to repaint lines as it goes.
#pragma once

#include <cstdint>

namespace estdata {

// Implemented by the detail view and the tree view of a file; tests fake it. The engine reads only
// what it decides on; the view must outlive its attachment.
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

} // namespace estdata
