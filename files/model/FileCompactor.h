// Optimising (compacting) and repairing an estimate or master file in place. The original stays
// where it is until a checked copy is ready to replace it: the copy is written to a temporary file
// in the file's own folder (VACUUM INTO, or for a repair that VACUUM cannot read a table-by-table
// copy that leaves out unreadable rows), passes PRAGMA integrity_check, is synced and only then
// renamed over the original. A failure at any step leaves the original byte for byte as it was. A
// repair that had to leave rows out keeps the damaged original beside the repaired file, under a name
// of its own, so that nothing it could not read is lost. A repair also makes again, from the
// defaults of a new file, the rows the program needs to open the file (the header row, the top line
// and the tree's top row) when it lost them, and fails, leaving the file as it was, when the file
// cannot be made to open. Then the copy is made whole in itself (RepairedFile): lost work types made
// again, every list numbered again, the totals above the lines summed again from the lines that are
// left, whose own figures stay as they were.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace estdata {
struct EngineServices;
}
namespace settings {
struct SysSetData;
}

namespace files {

enum class CompactStep { Copy, Check, Sync, Keep, Replace };

// The rows of one table a repair could not read.
struct LostRows
{
    std::string table;
    long long rows = 0;     // counted from the table's pages
    bool uncounted = false; // some of its pages are too damaged to count their rows: more were lost
};

// A row the open of an estimate or master needs, which a repair made again.
enum class RebuiltRow {
    Header,     // the header row (EstData): code, name, date and the per-file settings
    TopLine,    // the top line "_Top" (EstItem), which holds the estimate's total
    TopTreeRow, // the tree's top row (TreeData)
};

// The decimals (小数桁) of a header made again that the repair set to what the kept lines carry, where
// they carry more than a new file's settings give; nullopt where the setting a new file has stands.
struct HeaderDecimals
{
    std::optional<int> quantity;
    std::optional<int> unitPrice;
    std::optional<int> amount;
};

struct CompactOutcome
{
    bool ok = false;
    std::uintmax_t sizeBefore = 0;
    std::uintmax_t sizeAfter = 0;
    // Rows a repair could not read and left out, all tables together (0 for an optimise or a whole
    // copy), and by table in the order of the file's schema (only tables that lost rows).
    long long skippedRows = 0;
    std::vector<LostRows> lostRows;
    // Indexes the repaired rows could not be indexed by again (left out of the copy).
    int indexesLeftOut = 0;
    // True when the repair had to copy table by table (VACUUM could not read the file).
    bool salvaged = false;
    // Where a salvaging repair kept the damaged original ("<name>_破損<ext>", then "_破損2" …).
    std::filesystem::path keptOriginal;
    // The rows the open needs that the repair made again, in the order above; with totalsRecalculated
    // when the totals were computed again from the lines (a top line made again).
    std::vector<RebuiltRow> rebuilt;
    // With a header made again: the decimals it took from the lines, so that every figure they kept
    // is shown as it is.
    HeaderDecimals headerDecimals;
    // The work types whose line a repair made again so that the lines under them are reached and
    // counted (their names, "復元した工種" where nothing of the name was left).
    std::vector<std::string> restoredWorkTypes;
    // The work types whose line was there and whose tree row a repair made again.
    std::vector<std::string> restoredTreeRows;
    // Totals changed for the lines that are left (rows of the lines were lost, or a work type or the top
    // line was made again): computed here when totalsRecalculated, else when an estimate opens. No
    // line's own figures change; only the sums above them.
    bool totalsRecomputed = false;
    bool totalsRecalculated = false;
    // The work failed because the file itself is damaged, and a repair can mend it (an optimise then
    // advises one): the file is a database whose schema can be read and holds the tables an open needs.
    bool damaged = false;
    // Why it failed, for the user, naming the file; empty on success.
    std::string reason;
};

// What a repair makes the rows an open needs from when it lost them: the settings a new file starts
// from (the tree's top row and the header's per-file settings) and the engine that computes the totals
// of a top line made again (its record sets host writes the header's settings).
struct RepairTemplate
{
    const settings::SysSetData& live;
    const estdata::EngineServices& engine;
};

// Compacts path. repair: a copy VACUUM cannot make, or one that fails its integrity check, is made
// table by table, and rows the open needs are made again from rebuild (without it, a file that lacks
// them is not repaired). The caller has made sure no instance holds the file; a file this process
// holds open is refused here as well. failAt is a test hook: returning true at a step makes that step
// fail.
CompactOutcome CompactDatabaseFile(const std::filesystem::path& path, bool repair,
                                   const std::function<bool(CompactStep)>& failAt = {},
                                   const RepairTemplate* rebuild = nullptr);

// The name under which a salvaging repair of path keeps the damaged original: "<stem>_破損<ext>" for
// attempt 1, "<stem>_破損<attempt><ext>" after.
std::filesystem::path KeptOriginalName(const std::filesystem::path& path, int attempt);

// What a repair tells about the rows it left out, one line per kind of row ("・表紙の項目 49 件"),
// after a first line with the total ("読み取れなかったデータ 49 件を除いて修復しました。"); empty when
// nothing was left out.
std::string LostRowsText(const CompactOutcome& outcome);

// What a repair tells about the rows it made again so that the file opens, one line per row (for a
// header made again, which of its decimals it set to what); empty when it made none.
std::string RebuiltRowsText(const CompactOutcome& outcome);

// What a repair tells about the work types whose lines it made again, then those whose tree rows it
// made again, one line per work type, and that the totals were computed again from the lines that
// are left: each a part of its own, set off by a blank line; empty when it did none of them.
std::string MendedText(const CompactOutcome& outcome);

} // namespace files
