/*
 * Runs the settings pages over one working copy of the record. Leaving a page stores it into a
 * scratch copy, which replaces the working copy on success; the page turned to then loads from it
 * on its first show. Start must come after the pages are added.
 */
#include "ledgers/model/SettingsSession.h"

#include "ledgers/model/SettingsPage.h"

namespace ledgers {

void SettingsSession::AddPage(SettingsPage* page)
{
    // Both vectors grow together, so one index serves a page and its shown flag.
    m_pages.push_back(page);
    m_shown.push_back(false);
}

void SettingsSession::Start()
{
    if (!m_pages.empty() && m_current < 0) {
        m_current = 0;
        m_shown[0] = true;
        m_pages[0]->LoadPage(m_work);
    }
}

bool SettingsSession::ShowPage(int index)
{
    if (index < 0 || index >= pageCount())
        return false;
    if (index == m_current)
        return true;
    if (m_current >= 0) {
        // A refusing page must leave the copy as it was: it writes into a scratch copy first.
        settings::SysSetData scratch = m_work;
        if (!m_pages[static_cast<std::size_t>(m_current)]->StorePage(scratch))
            return false;
        m_work = std::move(scratch);
    }
    m_current = index;
    if (!m_shown[static_cast<std::size_t>(index)]) {
        m_shown[static_cast<std::size_t>(index)] = true;
        m_pages[static_cast<std::size_t>(index)]->LoadPage(m_work);
    }
    return true;
}

bool SettingsSession::Confirm()
{
    // No page has been shown, so nothing needs storing.
    if (m_current < 0)
        return true;
    settings::SysSetData scratch = m_work;
    if (!m_pages[static_cast<std::size_t>(m_current)]->StorePage(scratch))
        return false;
    m_work = std::move(scratch);
    return true;
}

} // namespace ledgers
