// CRegEdit: typed registry values along a backslash key path, key copy, REGEDIT4 text import and export.
#pragma once

#include "cfgkit/CfgkitExport.h"
#include "cfgkit/RegTextLines.h"
#include "platform/registry/RegKey.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class RegistryStore;
}

// A key as the registry calls it: a predefined root, or a key below one (root plus path).
using HKEY = platform::RegKey;
inline constexpr platform::RegRoot HKEY_CLASSES_ROOT = platform::RegRoot::ClassesRoot;
inline constexpr platform::RegRoot HKEY_CURRENT_USER = platform::RegRoot::CurrentUser;
inline constexpr platform::RegRoot HKEY_LOCAL_MACHINE = platform::RegRoot::LocalMachine;
inline constexpr platform::RegRoot HKEY_USERS = platform::RegRoot::Users;
inline constexpr platform::RegRoot HKEY_PERFORMANCE_DATA = platform::RegRoot::PerformanceData;
inline constexpr platform::RegRoot HKEY_CURRENT_CONFIG = platform::RegRoot::CurrentConfig;
inline constexpr platform::RegRoot HKEY_DYN_DATA = platform::RegRoot::DynData;

inline constexpr std::uint32_t REG_SZ = platform::kRegSz;
inline constexpr std::uint32_t REG_BINARY = platform::kRegBinary;
inline constexpr std::uint32_t REG_DWORD = platform::kRegDword;
// Access masks of the readers' interface. The store has no access control; the mask is accepted
// and not looked at (an unavailable root fails whatever the mask).
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;

// Reads, tests and writes single values of the registry store, copies key trees, and imports and
// exports REGEDIT4 text files.
//
// Status values written through the status pointer (a null pointer is tolerated and ignored):
//   0 the value was found with the asked type, or it was written
//   1 the value exists but has another type (readers)
//   2 writing the value failed, or creating a key of the path failed (writers; nothing is written)
//   3 a key of the path, or the value, does not exist (readers; the public getters report it as 0)
// Readers never fail loudly: a missing value gives the caller's default. Writers create every
// missing key of the path; each write is one transaction. Strings are UTF-8; string values are
// stored without a terminating NUL, and one stored with a NUL reads back up to it.
//
// The REGEDIT4 members report through cfgkit::showMessage (MessageHook.h) with the texts of the
// registry import; files are CP932 with CR LF line ends. See docs/registry.md for the escaping.
//
// The default constructor works on the registry store in the user's configuration folder
// (RegistryStore's default folder); the other constructor on a store the caller owns and keeps alive.
class CFGKIT_EXPORT CRegEdit
{
public:
    CRegEdit();
    explicit CRegEdit(platform::RegistryStore& store);
    virtual ~CRegEdit();
    CRegEdit(const CRegEdit&) = delete;
    CRegEdit& operator=(const CRegEdit&) = delete;

    // The raw status (0, 1 or 3) of reading the value as a string / as a number.
    int FindRegString(HKEY root, std::string path, std::string name);
    int FindRegDWord(HKEY root, std::string path, std::string name);

    std::string GetRegString(HKEY root, std::string path, std::string name, std::string def,
                             int* status) const;
    std::uint32_t GetRegDWord(HKEY root, const char* path, std::string name, std::uint32_t def, int* status);
    // A new buffer holding the value (free it with delete[]) and its byte count in *size, or `def`
    // with *size = 0. An empty binary value gives a buffer with *size = 0.
    std::uint8_t* GetRegBinary(HKEY root, const char* path, std::string name, std::uint8_t* def, int* size,
                               int* status);

    void WriteRegString(HKEY root, std::string path, std::string name, std::string value, int* status);
    void WriteRegDWord(HKEY root, std::string path, std::string name, std::uint32_t value, int* status);
    void WriteRegBinary(HKEY root, std::string path, std::string name, const std::uint8_t* data, int length,
                        int* status);

    // Copies the tree under the source into the target: subkeys first, then the string, number and
    // binary values of each level (other types are skipped); target values of the same names are
    // overwritten, others stay. Always 0.
    int RegCopy(HKEY sourceRoot, std::string sourcePath, HKEY targetRoot, std::string targetPath);

    // Imports a REGEDIT4 file into the store. Always 0; problems are shown as messages.
    int RegTextSet(std::string path);
    // Writes `outputPath` from the REGEDIT4 template with the values the store holds now. flags bit 0:
    // ask before creating a new output file; bit 1: ask before overwriting an existing one. Always 0.
    int RegTextGet(std::string templatePath, std::string outputPath, int flags);

protected:
    std::string GetStrRegKey(HKEY root, std::string path, std::string name, std::uint32_t access,
                             std::string def, int* status) const;
    std::uint32_t GetDWordRegKey(HKEY root, std::string path, std::string name, std::uint32_t access,
                                 std::uint32_t def, int* status);
    std::uint8_t* GetBinaryRegKey(HKEY root, std::string path, std::string name, std::uint32_t access,
                                  std::uint8_t* def, int* size, int* status);
    void WriteStrRegKey(HKEY root, std::string path, std::string name, std::string value, int* status);
    void WriteDWordRegKey(HKEY root, std::string path, std::string name, std::uint32_t value, int* status);
    void WriteBinaryRegKey(HKEY root, std::string path, std::string name, const std::uint8_t* data,
                           int length, int* status);
    void WriteRegData(HKEY root, std::string path, std::string name, std::uint32_t type,
                      const std::uint8_t* data, std::uint32_t length, int* status);

    int RegTextSet_sub(std::string path);
    // 1 when the section line names a known root (root and keyPath set), else 0 (outputs untouched).
    int GetTextKeyData(std::string line, HKEY* root, std::string* keyPath);
    // 1 when the value line was written, 0 for a type that is not handled.
    int SetRegData(std::string line, HKEY root, std::string keyPath, cfgkit::RegTextLines& in);
    // 1 when the template was processed to its end, else 0.
    int RegTextGet_sub(std::string templatePath, std::string outputPath);
    // Appends the value line (UTF-8, CR LF) for a template value line to `out`; 1 when the store gave
    // status 0 for the value's type, else 0.
    int GetRegData(std::string line, HKEY root, std::string keyPath, cfgkit::RegTextLines& in,
                   std::string& out);

private:
    int regCopy(const HKEY& sourceRoot, const std::string& sourcePath, const HKEY& targetRoot,
                const std::string& targetPath, int depth);

    std::unique_ptr<platform::RegistryStore> m_ownStore;
    platform::RegistryStore* m_store = nullptr;
};
