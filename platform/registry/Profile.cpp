// The application profile over the registry store, with the framework's profile semantics.
#include "platform/registry/Profile.h"

namespace platform {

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
    return appKey().subKey(section);
}

int Profile::GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const
{
    const auto value = m_store.queryValue(sectionKey(section), entry);
    if (!value || value->type != kRegDword || value->data.size() != 4)
        return defaultValue;
    const auto& d = value->data;
    const std::uint32_t bits = std::uint32_t{d[0]} | (std::uint32_t{d[1]} << 8) |
                               (std::uint32_t{d[2]} << 16) | (std::uint32_t{d[3]} << 24);
    return static_cast<int>(bits);
}

std::string Profile::GetProfileString(std::string_view section, std::string_view entry,
                                      std::string_view defaultValue) const
{
    const auto value = m_store.queryValue(sectionKey(section), entry);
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
    auto value = m_store.queryValue(sectionKey(section), entry);
    if (!value || value->type != kRegBinary)
        return false;
    out = std::move(value->data);
    return true;
}

bool Profile::WriteProfileInt(std::string_view section, std::string_view entry, int value)
{
    return m_store.setDword(sectionKey(section), entry, static_cast<std::uint32_t>(value));
}

bool Profile::WriteProfileString(std::string_view section, std::string_view entry, std::string_view value)
{
    return m_store.setString(sectionKey(section), entry, value);
}

bool Profile::WriteProfileBinary(std::string_view section, std::string_view entry,
                                 const std::vector<std::uint8_t>& value)
{
    return m_store.setValue(sectionKey(section), entry, kRegBinary, value);
}

bool Profile::DeleteProfileEntry(std::string_view section, std::string_view entry)
{
    return m_store.deleteValue(sectionKey(section), entry);
}

bool Profile::DeleteProfileSection(std::string_view section)
{
    if (section.empty())
        return false; // never the whole application key by accident
    return m_store.deleteTree(sectionKey(section));
}

} // namespace platform
