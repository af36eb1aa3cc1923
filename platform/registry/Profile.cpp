// The application profile over the registry store, with the framework's profile semantics.
#include "platform/registry/Profile.h"

#include "platform/registry/RegName.h"

namespace platform {

// Maps section and entry names to registry values and converts them to and from int, text or
// bytes. Reads go through value(), which answers from a live SectionCache if one covers the
// section and from the store otherwise. The typed writers go through write(), which changes the
// store first and the cached copy only on success; the deletes keep the same order. A SectionCache
// holds no values itself: it fills and later erases one entry of the profile's m_cached map, which
// is why const reads can share it.
Profile::Profile(RegistryStore& store, std::string companyKey, std::string appKey)
    : m_store(store), m_companyKey(std::move(companyKey)), m_appKey(std::move(appKey))
{
}

RegKey Profile::appKey() const
{
    return RegKey(RegRoot::CurrentUser, "Software\\" + m_companyKey + "\\" + m_appKey);
}

RegKey Profile::sectionKey(std::string_view section) const
{
    // An empty section gives the application key itself, because subKey returns its own key for an
    // empty relative path.
    return appKey().subKey(section);
}

Profile::SectionCache::SectionCache(const Profile& profile, std::string_view section)
    : m_profile(profile), m_section(foldRegName(section))
{
    // Stored under the folded name, so that cacheOf finds it whatever the case of the caller's
    // spelling. A section without values gives an empty map, which still counts as a cache: reads
    // then find nothing without asking the store.
    m_profile.m_cached[m_section] = m_profile.m_store.values(m_profile.sectionKey(section));
}

Profile::SectionCache::~SectionCache()
{
    m_profile.m_cached.erase(m_section);
}

std::map<std::string, RegValue>* Profile::cacheOf(std::string_view section) const
{
    // Spares the folding of the section name on each read while no cache is alive.
    if (m_cached.empty())
        return nullptr;
    const auto found = m_cached.find(foldRegName(section));
    return found == m_cached.end() ? nullptr : &found->second;
}

std::optional<RegValue> Profile::value(std::string_view section, std::string_view entry) const
{
    if (const auto* cache = cacheOf(section)) {
        const auto found = cache->find(foldRegName(entry));
        // A miss is final here: the copy holds the whole section, so the store is not asked again.
        if (found == cache->end())
            return std::nullopt;
        return found->second;
    }
    return m_store.queryValue(sectionKey(section), entry);
}

int Profile::GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const
{
    const auto value = this->value(section, entry);
    // The size check protects the four indexed reads below from short data.
    if (!value || value->type != kRegDword || value->data.size() != 4)
        return defaultValue;
    const auto& d = value->data;
    // Lowest byte first: 2C 01 00 00 gives 0x12C, which is 300. Each byte is widened to unsigned
    // before its shift, so a high bit in d[3] does not overflow a signed int.
    const std::uint32_t bits = std::uint32_t{d[0]} | (std::uint32_t{d[1]} << 8) |
                               (std::uint32_t{d[2]} << 16) | (std::uint32_t{d[3]} << 24);
    return static_cast<int>(bits);
}

std::string Profile::GetProfileString(std::string_view section, std::string_view entry,
                                      std::string_view defaultValue) const
{
    const auto value = this->value(section, entry);
    if (!value || value->type != kRegSz)
        return std::string(defaultValue);
    std::string text(value->data.begin(), value->data.end());
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul); // written by a program that stored the terminating NUL
    return text;
}

bool Profile::GetProfileBinary(std::string_view section, std::string_view entry,
                               std::vector<std::uint8_t>& out) const
{
    out.clear();
    auto value = this->value(section, entry);
    if (!value || value->type != kRegBinary)
        return false;
    // value() returned a copy, so moving out of it leaves a section cache intact.
    out = std::move(value->data);
    return true;
}

bool Profile::WriteProfileInt(std::string_view section, std::string_view entry, int value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    const std::vector<std::uint8_t> bytes{
        static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
        static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    return write(section, entry, kRegDword, bytes);
}

bool Profile::WriteProfileString(std::string_view section, std::string_view entry, std::string_view value)
{
    return write(section, entry, kRegSz, std::vector<std::uint8_t>(value.begin(), value.end()));
}

bool Profile::WriteProfileBinary(std::string_view section, std::string_view entry,
                                 const std::vector<std::uint8_t>& value)
{
    return write(section, entry, kRegBinary, value);
}

bool Profile::write(std::string_view section, std::string_view entry, std::uint32_t type,
                    const std::vector<std::uint8_t>& data)
{
    if (!m_store.setValue(sectionKey(section), entry, type, data))
        return false;
    // Reached only after the store took the write; a refused one leaves the copy at the old value,
    // in step with the store.
    if (auto* cache = cacheOf(section))
        (*cache)[foldRegName(entry)] = RegValue{type, data};
    return true;
}

bool Profile::DeleteProfileEntry(std::string_view section, std::string_view entry)
{
    const bool deleted = m_store.deleteValue(sectionKey(section), entry);
    if (auto* cache = cacheOf(section); cache && deleted)
        cache->erase(foldRegName(entry));
    return deleted;
}

bool Profile::DeleteProfileSection(std::string_view section)
{
    if (section.empty())
        return false; // never the whole application key by accident
    const bool deleted = m_store.deleteTree(sectionKey(section));
    // Cleared, not erased from m_cached: the section stays covered, now as empty, until its
    // SectionCache ends.
    if (auto* cache = cacheOf(section); cache && deleted)
        cache->clear();
    return deleted;
}

} // namespace platform
