// Role: repainting and refreshing the document windows (detail and cover frames) of a file after an
// edit changed figures.
#pragma once

#include <string>

namespace estdata {

// Implemented by the main frame, which finds the frames of a file through its window map; tests
// record the calls. Each call does nothing for windows that are not open.
class ViewRefresh
{
public:
    virtual ~ViewRefresh() = default;
    // Repaints the line at order1 in the detail window of node nodeListId of the file.
    virtual void repaintLine(const std::string& filePath, long nodeListId, long order1) = 0;
    // Every document window of the file refreshes all its views.
    virtual void updateFileViews(const std::string& filePath) = 0;
    // The detail window of the node reloads its lines (update hint 1).
    virtual void updateNodeViews(const std::string& filePath, long nodeListId) = 0;
    // Every detail frame of the file shows the totals of level 0 and of its own level again; every
    // cover frame recomputes its amount fields (notice flag 0x20).
    virtual void refreshFileAmounts(const std::string& filePath) = 0;
};

} // namespace estdata
