// Optimising (compacting) and repairing an estimate or master file in place. The original stays
// where it is until a checked copy is ready to replace it: the copy is written to a temporary file
// in the file's own folder (VACUUM INTO, or for a repair that VACUUM cannot read a table-by-table
// copy that leaves out unreadable rows), passes PRAGMA integrity_check, is synced and only then
// renamed over the original. A failure at any step leaves the original byte for byte as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace files {

enum class CompactStep { Copy, Check, Sync, Replace };

struct CompactOutcome
{
    bool ok = false;
    std::uintmax_t sizeBefore = 0;
    std::uintmax_t sizeAfter = 0;
    // Rows a repair could not read and left out (0 for an optimise or a whole copy).
    long long skippedRows = 0;
    // True when the repair had to copy table by table (VACUUM could not read the file).
    bool salvaged = false;
    // Why it failed, for the user; empty on success.
    std::string reason;
};

// Compacts path. repair: a copy VACUUM cannot make is made table by table. The caller has made sure
// no instance holds the file; a file this process holds open is refused here as well. failAt is a
// test hook: returning true at a step makes that step fail.
CompactOutcome CompactDatabaseFile(const std::filesystem::path& path, bool repair,
                                   const std::function<bool(CompactStep)>& failAt = {});

} // namespace files
