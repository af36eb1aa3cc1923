// The settings sheet's run without windows: the working copy of the settings record, the sheet's
// mode and the page protocol (a page reads the copy on its first show, writes it back when left, may
// refuse to be left; a page never shown touches nothing).
#pragma once

#include "settings/SysSetData.h"

#include <vector>

namespace ledgers {

class SettingsPage;

// 1 the system settings (profile section "SYSTEMDATA"), 0 the settings of one estimate or master.
enum class SheetMode : int { Estimate = 0, System = 1 };

class SettingsSession
{
public:
    SettingsSession(SheetMode mode, settings::SysSetData work) : m_mode(mode), m_work(std::move(work)) {}

    SheetMode mode() const { return m_mode; }
    const settings::SysSetData& work() const { return m_work; }
    // Sub-dialogs that act on the copy directly (caption editors and the like).
    settings::SysSetData& work() { return m_work; }

    // Pages are not owned; they must outlive the session. The first page added is shown by Start.
    void AddPage(SettingsPage* page);
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    // Shows the first page (when there is one). Call once.
    void Start();
    // Turns to page index: the current page is left first and may refuse (false: the current page
    // stays). The page is loaded on its first show.
    bool ShowPage(int index);
    int currentPage() const { return m_current; }
    bool wasShown(int index) const { return m_shown.at(static_cast<std::size_t>(index)); }
    // OK: leaves the current page; false when it refused (the sheet stays open).
    bool Confirm();

private:
    SheetMode m_mode;
    settings::SysSetData m_work;
    std::vector<SettingsPage*> m_pages;
    std::vector<bool> m_shown;
    int m_current = -1;
};

} // namespace ledgers
