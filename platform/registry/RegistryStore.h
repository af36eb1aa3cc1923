// A typed, durable key/value store standing in for the registry: one SQLite file per predefined root.
#pragma once

#include "platform/registry/RegKey.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace db {
class Database;
}

// One value as stored: its type number and its bytes. Strings (kRegSz) are UTF-8 without a
// terminating NUL; DWORDs (kRegDword) are 4 bytes little-endian; other types are opaque bytes.
struct RegValue
{
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

// Layout: HKEY_CURRENT_USER lives in <folder>/registry-hkcu.db, HKEY_LOCAL_MACHINE in
// <folder>/registry-hklm.db; the default folder is $XDG_CONFIG_HOME/Norvane (~/.config/Norvane when
// XDG_CONFIG_HOME is unset or not absolute). A root's file is opened on first use and created when
// missing (the folder too); a root whose file cannot be opened behaves like an unavailable root.
// The folder is made 0700 and the files 0600 (existing ones are tightened when a root is opened):
// the profile holds password hashes and protected passwords.
//
// Names: key names and value names are opaque UTF-8 strings compared case-insensitively the way the
// registry compares them (ASCII, full-width Latin, Greek, Cyrillic and Roman numerals fold to upper
// case; everything else compares exactly). A key keeps the spelling it was created with. Key names
// cannot contain a backslash (it separates the path); value names may contain anything, the empty
// name included (the key's default value).
//
// Errors: no member throws. Readers return nothing/empty for a missing key or value or an unavailable
// root; writers return false when the root is unavailable or the database refuses the write, and leave
// the store unchanged (every write is its own transaction, nested in an open Transaction if there is one).
// Several processes may read and write the same files at once: writers queue on SQLite's lock.
//
// Not thread-safe: use one store per thread (the database connections are shared per file within a
// process, so two stores on the same folder in one process share their transactions).
class RegistryStore
{
public:
    RegistryStore(); // the default folder
    explicit RegistryStore(std::filesystem::path folder);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    static std::filesystem::path defaultFolder();
    static std::string fileNameOf(RegRoot root); // "registry-hkcu.db", "registry-hklm.db", "" for others
    const std::filesystem::path& folder() const { return m_folder; }

    // True when the root is backed by a file that could be opened.
    bool isAvailable(RegRoot root) const;

    bool keyExists(const RegKey& key) const;
    // Creates every missing key of the path. False when the root is unavailable or a write fails.
    bool createKey(const RegKey& key);
    // Deletes the key with all its subkeys and values. Deleting a root's own key (empty path) removes
    // everything below the root. False when the key does not exist or the write fails.
    bool deleteTree(const RegKey& key);

    std::optional<RegValue> queryValue(const RegKey& key, std::string_view name) const;
    // Every value of a key in one read, by folded name (foldRegName); empty for a missing key or an
    // unavailable root.
    std::map<std::string, RegValue> values(const RegKey& key) const;
    // Creates the key path as needed and sets the value (replacing any value of that name, whatever its
    // type; the name keeps the spelling of the first write). Setting the type and bytes the value
    // already has writes nothing (and costs the disk nothing).
    bool setValue(const RegKey& key, std::string_view name, std::uint32_t type,
                  std::span<const std::uint8_t> data);
    bool setString(const RegKey& key, std::string_view name, std::string_view value);
    bool setDword(const RegKey& key, std::string_view name, std::uint32_t value);
    // False when the value did not exist or the write fails.
    bool deleteValue(const RegKey& key, std::string_view name);

    // Names of the direct subkeys / of the values of a key, in the order they were created.
    std::vector<std::string> subKeyNames(const RegKey& key) const;
    std::vector<std::string> valueNames(const RegKey& key) const;

    // Several writes to one root as one transaction: begins on construction (waiting for other
    // processes' writers), commit() makes the writes durable, destruction without commit() rolls them
    // back. Nests inside another open Transaction of the same root. Inactive (commit() returns false,
    // writes go on failing) when the root is unavailable.
    class Transaction
    {
    public:
        Transaction(RegistryStore& store, RegRoot root);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        bool isActive() const { return m_db != nullptr; }
        bool commit();

    private:
        std::shared_ptr<db::Database> m_db;
    };

private:
    std::shared_ptr<db::Database> database(RegRoot root) const;
    // Names of the rows `sql` selects under the key whose id it binds as ?1; empty on any failure.
    std::vector<std::string> namesUnder(const RegKey& key, const char* sql) const;

    std::filesystem::path m_folder;
    mutable std::shared_ptr<db::Database> m_hkcu;
    mutable std::shared_ptr<db::Database> m_hklm;
    mutable bool m_hkcuTried = false;
    mutable bool m_hklmTried = false;
};

} // namespace platform
