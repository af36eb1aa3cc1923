// The map of open windows: every frame that shows part of an estimate or master file is registered
// under the file and a kind ("_Tre" the tree window, "_Hyo<cover name>" a cover sheet, the node's
// ListID "%ld" a detail window), so that the program can reach the windows of a file.
#pragma once

#include <QPointer>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct EstUpdateData;

namespace framework {
class ChildFrame;
}

namespace services {

// One registered window. The frame is not owned; it is null once the window is gone.
struct CWindowMap
{
    QPointer<framework::ChildFrame> frame;
    std::string path; // as registered (the user's spelling)
    std::string kind; // compared exactly: "_Tre" and "_tre" are different kinds
};

// Keys are the file's identity (canonical path) and the kind, so two spellings of one file share
// entries. Map order (by key) is the order of the walks.
class WindowMap
{
public:
    static constexpr unsigned kUpdateMessage = 0x40B;       // WM_USER + 11, payload EstUpdateData
    static constexpr unsigned kPreviewEndedMessage = 0x414; // WM_USER + 20

    // 1 after adding; 0 when the file already has a window of that kind (nothing changes).
    int AddWindowEntry(const std::string& path, const std::string& kind, framework::ChildFrame* frame);
    // 1 after removing the entry; 0 when there was none.
    int RemoveWindowEntry(const std::string& path, const std::string& kind);
    // The entry, or null.
    const CWindowMap* FindWindowEntry(const std::string& path, const std::string& kind) const;
    // Every entry of the file, in map order.
    std::vector<const CWindowMap*> WindowsOfFile(const std::string& path) const;
    std::vector<const CWindowMap*> AllWindows() const;
    int count() const { return static_cast<int>(m_entries.size()); }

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
    static std::string keyOf(const std::string& path, const std::string& kind);
    std::map<std::string, CWindowMap> m_entries;
};

} // namespace services
