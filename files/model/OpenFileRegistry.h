// What windows and documents use of the table of open estimates shared by every running instance,
// and of the crash-recovery list of work copies. Implemented by files::OpenFileLists; window tests
// fake it.
#pragma once

#include "platform/instances/OpenFileTable.h"

#include <optional>
#include <string>

namespace files {

// What came of asking the instance that holds a file to come to the front.
enum class HolderAnswer {
    NoHolder,     // no running instance holds the file
    CameForward,  // the instance that holds it (this one included) came to the front
    NotAnswering, // a running instance holds it but did not answer: it cannot take the file
};

// Paths are UTF-8 shownPaths (the user's spelling); identity is the realPath. Failures of the shared
// files are handled inside (retry prompt or message); callers get only the results below.
class OpenFileRegistry
{
public:
    virtual ~OpenFileRegistry() = default;

    // Enters (shownPath, workPath) in the table of open estimates for this instance, in one locked step
    // that refuses a file another live instance holds and a full table.
    virtual platform::OpenFileTable::RegisterResult RegisterOpenFile(const std::string& shownPath,
                                                                     const std::string& workPath) = 0;
    // Frees this instance's entry for shownPath.
    virtual void UnregisterOpenFile(const std::string& shownPath) = 0;
    // The owner of the first live entry holding path (as its shownPath or its workPath).
    virtual std::optional<platform::OpenFileEntry> FindOpenFile(const std::string& path) const = 0;
    // Brings the instance that holds path to the front (this one included).
    virtual HolderAnswer ActivateInstanceHolding(const std::string& path) = 0;

    // The crash-recovery list: a work copy in it is offered back at the next start when its instance
    // ended without removing it.
    virtual void AddCrashRecoveryEntry(const std::string& workPath) = 0;
    virtual void RemoveCrashRecoveryEntry(const std::string& workPath) = 0;
};

} // namespace files
