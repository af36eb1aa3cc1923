// The map of open windows: every frame that shows part of an estimate or master file is registered
// under the file and a typed key (WindowKey: the tree window, a work type's detail window, a cover
// sheet, a ledger), so that the program can reach the windows of a file.
#pragma once

#include "services/WindowKey.h"

#include <QPointer>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct EstUpdateData;

namespace framework {
class ChildFrame;
}

namespace services {

class CoverWindow;
class EstimateWindow;

// One registered window. The frame is not owned; it is null once the window is gone.
struct CWindowMap
{
    QPointer<framework::ChildFrame> frame;
    std::string path; // as registered (the user's spelling)
    WindowKey key;
};

// Keys are the file's identity (canonical path) and the window key, so two spellings of one file
// share entries. Map order (by file, then key) is the order of the walks.
class WindowMap
{
public:
    static constexpr unsigned kUpdateMessage = 0x40B;       // WM_USER + 11, payload EstUpdateData
    static constexpr unsigned kPreviewEndedMessage = 0x414; // WM_USER + 20

    // 1 after adding; 0 when the file already has a window of that key (nothing changes).
    int AddWindowEntry(const std::string& path, const WindowKey& key, framework::ChildFrame* frame);
    // 1 after removing the entry; 0 when there was none.
    int RemoveWindowEntry(const std::string& path, const WindowKey& key);
    // The entry, or null.
    const CWindowMap* FindWindowEntry(const std::string& path, const WindowKey& key) const;
    // Every entry of the file, in map order.
    std::vector<const CWindowMap*> WindowsOfFile(const std::string& path) const;
    std::vector<const CWindowMap*> AllWindows() const;
    int count() const { return static_cast<int>(m_entries.size()); }

    // The file's tree window in its role for the other windows of the file; null while the file has
    // no tree window or its view does not take that role.
    EstimateWindow* estimateWindow(const std::string& path) const;
    // The window of the file's cover name in its role for the other windows; null while none is open.
    CoverWindow* coverWindow(const std::string& path, const std::string& name) const;

    // Clears the modified flag of the document of every tree window.
    void ClearTreeModifiedFlags();
    // Closes (asynchronously) the frame of every tree window / every cover-sheet window.
    void CloseAllTreeWindows();
    void CloseCoverWindows();
    // Sends 0x40B with a copy of notice to the windows its flags choose: 0x01 the tree window;
    // 0x10 the tree window and the detail window of the current level's node; with 0x20, 0x80 or
    // 0x100 every tree window of the file followed by the detail windows of the chain's nodes, and
    // every other window of the file when it is a cover sheet or 0x80/0x100 is set.
    void SendUpdateToWindows(const EstUpdateData& notice, std::intptr_t lParam);
    // Sends 0x414 to every registered frame.
    void NotifyPreviewEnded();

private:
    using Key = std::pair<std::string, WindowKey>; // file identity, window
    static Key keyOf(const std::string& path, const WindowKey& key);
    std::map<Key, CWindowMap> m_entries;
};

} // namespace services
