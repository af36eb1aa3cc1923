// What a later start finds in the data folder that the first start made: the form database, which
// is made from its seed only on the first run.
#pragma once

#include "data/SeedFiles.h"
#include "print/FormDatabase.h"

#include <filesystem>

inline void InstallFormDatabase(const std::filesystem::path& dataFolder)
{
    std::filesystem::create_directories(dataFolder);
    const std::filesystem::path path = dataFolder / print::kFormDatabaseName;
    if (!std::filesystem::exists(path))
        estdata::CreateFromSeed(path, print::kFormDatabaseSeed);
}
