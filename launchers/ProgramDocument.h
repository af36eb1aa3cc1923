// Which file of the program folder a name given to Pagevu stands for.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace launchers {

// The path of the document name stands for, with every link and ".." resolved (the folder itself for
// an empty name), when it lies inside folder; nothing when it leads out of it: an absolute name, ".."
// climbing above the folder, or a link to a place outside. The document need not exist. The resolved
// path is the one to open: it is the one that was checked.
std::optional<std::filesystem::path> DocumentInFolder(const std::filesystem::path& folder,
                                                      const std::string& name);

} // namespace launchers
