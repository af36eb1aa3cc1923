// Names of work copies: every open estimate is edited in a copy in the work folder, named so that no
// two copies - of this or any other instance - ever share a name.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace settings {

// Makes the work folder for the user alone: it and its missing parents are made 0700, and a folder an
// older version left open to others is tightened to 0700. A folder that cannot be made private (a
// link to a folder elsewhere, one of another owner) is used as it is. ec is set when the folder does
// not exist afterwards.
void MakeWorkFolder(const std::filesystem::path& workFolder, std::error_code& ec);

// Creates an empty file (0600) in workFolder (made by MakeWorkFolder) under a new name and returns its path:
// "<time %x>_<pid %x>_<counter>_<file name of userPath>", the file name in the user's spelling with
// control characters replaced by '_'. The name is taken with O_CREAT|O_EXCL and retried with the
// next counter while it exists, so a work copy in use is never overwritten. An empty path and ec
// set when no name could be taken.
std::filesystem::path ReserveWorkCopyPath(const std::filesystem::path& workFolder,
                                          const std::string& userPath, std::error_code& ec);

} // namespace settings
