// What a document does with the file it opens and closes: the table of open estimates shared by
// every running instance, and the crash-recovery list of work copies. Implemented by the application.
#pragma once

#include "platform/instances/OpenFileTable.h"

#include <optional>
#include <string>

namespace services {

// Paths are UTF-8 in the user's spelling; identity is the canonical path. Failures of the shared
// files are handled inside (retry prompt or message); callers get only the results below.
class OpenFileRegistry
{
public:
    virtual ~OpenFileRegistry() = default;

    // Enters (path, workPath) in the table of open estimates for this instance, in one locked step
    // that refuses a file another live instance holds and a full table.
    virtual platform::OpenFileTable::RegisterResult RegisterOpenFile(const std::string& path,
                                                                     const std::string& workPath) = 0;
    // Frees this instance's entry for path.
    virtual void UnregisterOpenFile(const std::string& path) = 0;
    // The owner of the first live entry holding path (as user path or work path).
    virtual std::optional<platform::OpenFileEntry> FindOpenFile(const std::string& path) const = 0;
    // Brings the instance that holds path to the front (this one included): true when one does.
    virtual bool ActivateInstanceHolding(const std::string& path) = 0;

    // The crash-recovery list: a work copy in it is offered back at the next start when its instance
    // ended without removing it.
    virtual void AddCrashRecoveryEntry(const std::string& workPath) = 0;
    virtual void RemoveCrashRecoveryEntry(const std::string& workPath) = 0;
};

} // namespace services
