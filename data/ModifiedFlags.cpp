// The modified flag of each open estimate file.
#include "data/ModifiedFlags.h"

namespace estdata {

std::string ModifiedFlags::key(const std::filesystem::path& file)
{
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(file, ec);
    return (ec ? file.lexically_normal() : canonical).string();
}

void ModifiedFlags::raise(const std::filesystem::path& file)
{
    m_modified.insert(key(file));
}

void ModifiedFlags::clear(const std::filesystem::path& file)
{
    m_modified.erase(key(file));
}

bool ModifiedFlags::isModified(const std::filesystem::path& file) const
{
    return m_modified.count(key(file)) != 0;
}

} // namespace estdata
