// The new-file wizard's standard settings for a new estimate or master, as the profile keeps them.
#pragma once

#include <string>

namespace settings {

struct NewFileDefaults
{
    std::string Folder;   // "<prefix>_DIR"
    std::string FileName; // "<prefix>_FNAME"
    int MstType = 2;      // "<prefix>_MSTTYPE"
    int ClsClm = 0;       // "<prefix>_CLSCLM"

    bool operator==(const NewFileDefaults&) const = default;
};

} // namespace settings
