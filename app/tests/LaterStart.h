// What a later start finds in the data folder that the first start made: the form database and the
// caption sets, made from their seeds by the first run (a later start would make them again, with a note).
#pragma once

#include "data/SeedFiles.h"
#include "print/model/CaptionSetFile.h"
#include "print/model/FormDatabase.h"

#include <filesystem>

inline void InstallFormDatabase(const std::filesystem::path& dataFolder)
{
    std::filesystem::create_directories(dataFolder);
    const std::filesystem::path path = dataFolder / print::kFormDatabaseName;
    if (!std::filesystem::exists(path))
        estdata::CreateFromSeed(path, print::kFormDatabaseSeed);
    const std::filesystem::path captions = dataFolder / print::kCaptionDatabaseName;
    if (!std::filesystem::exists(captions))
        estdata::CreateFromSeed(captions, print::kCaptionDatabaseSeed);
}
