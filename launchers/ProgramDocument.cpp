// Which file of the program folder a name given to Pagevu stands for.
#include "launchers/ProgramDocument.h"

namespace launchers {

namespace fs = std::filesystem;

std::optional<fs::path> DocumentInFolder(const fs::path& folder, const std::string& name)
{
    const fs::path relative(name);
    if (!relative.is_relative())
        return std::nullopt;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec)
        return std::nullopt;
    if (name.empty())
        return base;
    const fs::path target = fs::weakly_canonical(base / relative, ec);
    if (ec)
        return std::nullopt;
    const fs::path inside = target.lexically_relative(base);
    if (inside.empty() || *inside.begin() == "..")
        return std::nullopt;
    // The path that was checked, not the name again: a link swapped in on the way meanwhile would
    // lead the opener elsewhere.
    return target;
}

} // namespace launchers
