// CMRUDelDlg ("履歴の削除"): removes chosen entries from the recent-file list. Deletions are made in
// the dialog's list first; the caller applies them to the recent-file list only after OK.
#pragma once

#include "settings/RecentFileList.h"
#include "widgets/DialogControls.h"
#include "widgets/DialogX.h"

#include <cstddef>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace app {

class CMRUDelDlg : public CDialogX
{
public:
    static constexpr int IDD = 468;
    static constexpr int IDC_LIST = 1274;
    static constexpr int IDC_DELETE = 1273;

    // entries: the recent files, newest first. Names are shown relative to currentDir (empty: the
    // process's current directory).
    CMRUDelDlg(std::vector<std::string> entries, bool showToolTips, std::string currentDir = {},
               QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // "削除": removes the current item from the dialog's list; nothing without one.
    void OnDelete();
    void OnOK();

    // After OK: the indices (into the entries given) whose items were deleted, highest first.
    const std::vector<std::size_t>& RemovedEntries() const { return m_removed; }
    // The entries themselves, in the same order.
    std::vector<std::string> RemovedPaths() const;
    // Removes the deleted entries from list by entry, not by position: the list may have been
    // re-read meanwhile with entries added or removed by another instance, and exactly the entries
    // the user chose go (those still in it).
    void ApplyTo(settings::RecentFileList& list) const;

    // The name shown for path: the file name when it lies in currentDir, else the path; empty for an
    // empty path (which ends the listing).
    static std::string DisplayName(const std::string& path, const std::string& currentDir);

    void setControlHelpMenu(dialogs::ControlHelpMenu menu)
    {
        m_controlHelpMenu = std::move(menu);
        setProperty(dialogs::kOwnControlHelpProperty, true);
    }
    QListWidget* list() const { return m_list; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::vector<std::string> m_entries;
    bool m_showToolTips;
    std::string m_currentDir;
    dialogs::ControlHelpMenu m_controlHelpMenu;
    QListWidget* m_list = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_count = 0; // entries listed
    std::vector<std::size_t> m_removed;
};

} // namespace app
