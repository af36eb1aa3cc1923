// The toolbar layout model: editing operations and the profile format.
#include "app/ToolbarLayout.h"

#include "platform/registry/Profile.h"

#include <algorithm>
#include <charconv>

namespace app {

namespace {

// Keeps an ordered list of toolbars, each a list of command ids, and converts it to and from
// profile text. Standard bars have to be registered through addStandard before load, which fills
// in only the bars already present and then appends the stored user bars. The editing operations
// address bars by their place in the list, which is separate from a user bar's own number; that
// number gives the bar its profile key. Changes stay in memory until save rewrites the whole
// section.
std::string userKey(int index)
{
    return "UserToolBar" + std::to_string(index);
}

} // namespace

void ToolbarLayout::addStandard(std::string key, std::string name, std::vector<int> defaults)
{
    ToolbarEntry entry;
    entry.key = std::move(key);
    entry.name = std::move(name);
    // Copied before the next line moves defaults away; in the other order the bar would start
    // empty.
    entry.ids = defaults;
    entry.defaults = std::move(defaults);
    m_bars.push_back(std::move(entry));
}

const ToolbarEntry* ToolbarLayout::bar(int index) const
{
    return index >= 0 && index < barCount() ? &m_bars[static_cast<std::size_t>(index)] : nullptr;
}

int ToolbarLayout::indexOfKey(const std::string& key) const
{
    for (int i = 0; i < barCount(); ++i)
        if (m_bars[static_cast<std::size_t>(i)].key == key)
            return i;
    return -1;
}

// The pointer goes stale once a bar is added to or removed from m_bars.
std::vector<int>* ToolbarLayout::idsOf(int barIndex)
{
    return barIndex >= 0 && barIndex < barCount() ? &m_bars[static_cast<std::size_t>(barIndex)].ids : nullptr;
}

int ToolbarLayout::insertButton(int barIndex, int pos, int id)
{
    std::vector<int>* ids = idsOf(barIndex);
    if (!ids || id < 0)
        return -1;
    const int size = static_cast<int>(ids->size());
    if (pos < 0 || pos > size)
        pos = size;
    ids->insert(ids->begin() + pos, id);
    return pos;
}

bool ToolbarLayout::removeButton(int barIndex, int pos)
{
    std::vector<int>* ids = idsOf(barIndex);
    if (!ids || pos < 0 || pos >= static_cast<int>(ids->size()))
        return false;
    ids->erase(ids->begin() + pos);
    return true;
}

int ToolbarLayout::moveButton(int barIndex, int pos, int delta)
{
    std::vector<int>* ids = idsOf(barIndex);
    const int size = ids ? static_cast<int>(ids->size()) : 0;
    if (!ids || pos < 0 || pos >= size)
        return -1;
    // The upper limit is size - 1 because the insertion happens after the erase: in 5,6,7, moving
    // position 0 by 1 leaves 6,7 and inserts at 1, giving 6,5,7.
    const int to = std::clamp(pos + delta, 0, size - 1);
    const int id = (*ids)[static_cast<std::size_t>(pos)];
    ids->erase(ids->begin() + pos);
    ids->insert(ids->begin() + to, id);
    return to;
}

int ToolbarLayout::createUserBar()
{
    // With user bars 0 and 2 present, n becomes 1: key "UserToolBar1", name ending in 2, appended
    // at the end of the list.
    for (int n = 0; n < kMaxUserBars; ++n) {
        const bool used = std::any_of(m_bars.begin(), m_bars.end(),
                                      [n](const ToolbarEntry& e) { return e.userIndex == n; });
        if (used)
            continue;
        ToolbarEntry entry;
        entry.key = userKey(n);
        entry.name = "ユーザー定義" + std::to_string(n + 1);
        entry.userIndex = n;
        m_bars.push_back(std::move(entry));
        return barCount() - 1;
    }
    return -1;
}

bool ToolbarLayout::renameUserBar(int barIndex, const std::string& name)
{
    // An empty name is refused because load takes a user bar without a stored name as absent.
    if (!bar(barIndex) || !bar(barIndex)->isUser() || name.empty())
        return false;
    m_bars[static_cast<std::size_t>(barIndex)].name = name;
    return true;
}

bool ToolbarLayout::deleteUserBar(int barIndex)
{
    if (!bar(barIndex) || !bar(barIndex)->isUser())
        return false;
    // Later bars move down one index, but keep their userIndex and key.
    m_bars.erase(m_bars.begin() + barIndex);
    return true;
}

bool ToolbarLayout::resetBar(int barIndex)
{
    // User bars carry no defaults, so a reset would just empty them.
    if (!bar(barIndex) || bar(barIndex)->isUser())
        return false;
    ToolbarEntry& entry = m_bars[static_cast<std::size_t>(barIndex)];
    entry.ids = entry.defaults;
    return true;
}

std::string ToolbarLayout::formatIds(const std::vector<int>& ids)
{
    std::string text;
    for (const int id : ids) {
        if (!text.empty())
            text += ',';
        text += std::to_string(id);
    }
    return text;
}

std::vector<int> ToolbarLayout::parseIds(const std::string& text, const std::function<bool(int)>& known)
{
    std::vector<int> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        int id = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        const auto [ptr, ec] = std::from_chars(first, last, id);
        // The whole piece must be a number: "12x", an empty piece and negative ids are dropped.
        // Separators pass without asking known.
        if (end > start && ec == std::errc() && ptr == last && (id == 0 || (id > 0 && known(id))))
            ids.push_back(id);
        // Steps past the comma; after the last piece start exceeds the size, which ends the loop.
        start = end + 1;
    }
    return ids;
}

void ToolbarLayout::load(const platform::Profile& profile, const std::function<bool(int)>& known)
{
    // Dropped first so that loading again does not duplicate user bars.
    std::erase_if(m_bars, [](const ToolbarEntry& e) { return e.isUser(); });
    for (ToolbarEntry& entry : m_bars) {
        const std::string stored = profile.GetProfileString(kSection, entry.key, "\x01");
        // The marker tells a missing entry from one stored empty, which means a bar with all its
        // buttons removed.
        entry.ids = stored == "\x01" ? entry.defaults : parseIds(stored, known);
    }
    for (int n = 0; n < kMaxUserBars; ++n) {
        const std::string name = profile.GetProfileString(kSection, userKey(n) + "Name", "");
        if (name.empty())
            continue;
        ToolbarEntry entry;
        entry.key = userKey(n);
        entry.name = name;
        entry.userIndex = n;
        entry.ids = parseIds(profile.GetProfileString(kSection, entry.key, ""), known);
        m_bars.push_back(std::move(entry));
    }
}

void ToolbarLayout::save(platform::Profile& profile) const
{
    // Clears entries of deleted user bars and of standard bars that are back at their defaults,
    // which the loop does not write.
    profile.DeleteProfileSection(kSection);
    for (const ToolbarEntry& entry : m_bars) {
        if (entry.isUser())
            profile.WriteProfileString(kSection, entry.key + "Name", entry.name);
        else if (entry.ids == entry.defaults)
            continue;
        profile.WriteProfileString(kSection, entry.key, formatIds(entry.ids));
    }
}

} // namespace app
