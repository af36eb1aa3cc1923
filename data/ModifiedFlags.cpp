// The modified flag of each open estimate file.
#include "data/ModifiedFlags.h"

namespace estdata {

// weakly_canonical accepts a path whose last parts do not exist; when it fails, the purely lexical
// form serves as the key.
std::string ModifiedFlags::key(const std::filesystem::path& file)
{
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(file, ec);
    return (ec ? file.lexically_normal() : canonical).string();
}

void ModifiedFlags::raise(const std::filesystem::path& file)
{
    // An empty key means nothing is remembered, as at the start and after clear.
    if (m_lastKey.empty() || file.native() != m_lastRaised) {
        m_lastRaised = file.native();
        m_lastKey = key(file);
    }
    m_modified.insert(m_lastKey);
}

void ModifiedFlags::clear(const std::filesystem::path& file)
{
    // The remembered spelling goes too, so the next raise resolves the path afresh.
    m_modified.erase(key(file));
    m_lastRaised.clear();
    m_lastKey.clear();
}

bool ModifiedFlags::isModified(const std::filesystem::path& file) const
{
    return m_modified.count(key(file)) != 0;
}

} // namespace estdata
