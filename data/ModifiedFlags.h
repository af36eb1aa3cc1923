// The modified flag of each open estimate file, keyed by the file's canonical path.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace estdata {

// One flag per file: raising it for one file never touches another, and clearing it (after a save
// or a "don't save" answer) clears only that file. Paths are compared in canonical form, so two
// spellings of one file share a flag. A file not yet seen reads as not modified. A raise repeating
// the spelling of the one before uses the canonical form found then.
class ModifiedFlags
{
public:
    void raise(const std::filesystem::path& file);
    void clear(const std::filesystem::path& file);
    bool isModified(const std::filesystem::path& file) const;

private:
    static std::string key(const std::filesystem::path& file);

    std::set<std::string> m_modified;
    // The last path raised as the caller spelled it, and its key: a write raises the flag of its
    // file once per changed row, and the canonical form costs a system call per path component.
    std::string m_lastRaised;
    std::string m_lastKey;
};

} // namespace estdata
