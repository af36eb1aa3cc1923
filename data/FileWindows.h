// Role: the list of a file's detail and cover-sheet windows, for the operations that close or reload
// them (deleting work types, restoring an undo step).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace estdata {

// One detail or cover-sheet window of a file (the tree window is not one).
struct FileWindow
{
    enum class Kind { Detail, Cover };
    Kind kind = Kind::Detail;
    std::uintptr_t id = 0; // opaque window id for closeWindow / refreshCoverWindow
    long nodeId = 0;       // Detail: ListID of the node whose lines it shows
    std::string coverName; // Cover: the cover sheet's HyosiName
};

// Implemented by the main frame from its window map; tests keep a list.
class FileWindows
{
public:
    virtual ~FileWindows() = default;
    // Every detail and cover-sheet window of the file.
    virtual std::vector<FileWindow> fileWindows(const std::string& filePath) = 0;
    // Closes the window without asking to save (its document's modified flag is cleared first).
    virtual void closeWindow(std::uintptr_t windowId) = 0;
    // The cover-sheet window reloads its sheet (update hint 0x200).
    virtual void refreshCoverWindow(std::uintptr_t windowId) = 0;
};

} // namespace estdata
