// The application profile: typed settings under HKEY_CURRENT_USER\Software\<company>\<application>\<section>.
#pragma once

#include "platform/registry/RegistryStore.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Reads and writes the values of the application profile in the registry store, with the semantics
// of the framework's profile functions:
// - GetProfileInt returns the default when the value is missing or is not a DWORD; a DWORD is returned
//   as int (bit pattern kept, so 0xFFFFFFFF reads as -1) and WriteProfileInt stores the int's bit pattern.
// - GetProfileString returns the default when the value is missing or is not a string.
// - GetProfileBinary gives false and an empty `out` when the value is missing or is not binary.
// - Writers create the section key as needed and return false when the store refuses the write.
// Strings are UTF-8. The profile keeps a reference to the store, which must outlive it.
class Profile
{
public:
    // Values live under HKEY_CURRENT_USER\Software\<companyKey>\<appKey>\<section>.
    Profile(RegistryStore& store, std::string companyKey, std::string appKey);

    int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const;
    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue = {}) const;
    bool GetProfileBinary(std::string_view section, std::string_view entry,
                          std::vector<std::uint8_t>& out) const;

    bool WriteProfileInt(std::string_view section, std::string_view entry, int value);
    bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value);
    bool WriteProfileBinary(std::string_view section, std::string_view entry,
                            const std::vector<std::uint8_t>& value);

    // Deletes one entry (the framework's WriteProfileString(section, entry, NULL)); true when it
    // existed and is gone.
    bool DeleteProfileEntry(std::string_view section, std::string_view entry);
    // Deletes a whole section with its entries (the framework's WriteProfileString(section, NULL, NULL)).
    bool DeleteProfileSection(std::string_view section);

    // HKEY_CURRENT_USER\Software\<company>\<application>, and one section below it.
    RegKey appKey() const;
    RegKey sectionKey(std::string_view section) const;
    RegistryStore& store() const { return m_store; }

    // Reads of one section answered from one read of the whole section while the object lives (loading
    // the settings reads hundreds of values of one section; each read on its own takes the file's
    // lock and finds the section's key again). Writes through this profile keep the copy true; a
    // change another process makes meanwhile is not seen, as if it came after the reads. Scopes may
    // nest, for other sections; the profile must outlive the object.
    class SectionCache
    {
    public:
        SectionCache(const Profile& profile, std::string_view section);
        ~SectionCache();
        SectionCache(const SectionCache&) = delete;
        SectionCache& operator=(const SectionCache&) = delete;

    private:
        const Profile& m_profile;
        std::string m_section; // folded
    };

    // Many writes as one transaction (saving the settings writes hundreds of values): begins on
    // construction, commit() makes the writes durable, destruction without commit() rolls them back.
    class Batch
    {
    public:
        explicit Batch(Profile& profile) : m_transaction(profile.m_store, RegRoot::CurrentUser) {}
        // False when the transaction could not begin (the profile is unavailable, or another
        // process held it past the busy timeout): writes would each wait and fail on their own.
        bool isActive() const { return m_transaction.isActive(); }
        bool commit() { return m_transaction.commit(); }

    private:
        RegistryStore::Transaction m_transaction;
    };

private:
    bool write(std::string_view section, std::string_view entry, std::uint32_t type,
               const std::vector<std::uint8_t>& data);
    // The value of an entry: from a section cache when one covers the section, else from the store.
    std::optional<RegValue> value(std::string_view section, std::string_view entry) const;
    // A cache covering the section (nullptr: none).
    std::map<std::string, RegValue>* cacheOf(std::string_view section) const;

    RegistryStore& m_store;
    std::string m_companyKey;
    std::string m_appKey;
    // Folded section name -> the section's values by folded name, while a SectionCache lives.
    mutable std::map<std::string, std::map<std::string, RegValue>> m_cached;
};

} // namespace platform
