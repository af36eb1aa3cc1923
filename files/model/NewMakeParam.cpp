// The new-file wizard's record.
#include "files/model/NewMakeParam.h"

#include <filesystem>

namespace files {

// Derives the source path, empty without a source kind or file name, and clears the five source
// texts while sourceKind and clearFlags keep their values.
std::string NewMakeParam::sourcePath() const
{
    if (sourceKind == SourceKind::None || sourceFileName.empty())
        return {};
    return (std::filesystem::path(sourceFolder) / sourceFileName).string();
}

void NewMakeParam::clearSource()
{
    sourceFolder.clear();
    sourceFileName.clear();
    sourceName.clear();
    sourceCode.clear();
    sourceDate.clear();
}

} // namespace files
