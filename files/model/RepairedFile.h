// What a repair does to its copy after the rows were salvaged and the rows an open needs were made
// again, so that the file is whole in itself: every surviving line stands under a work type the tree
// shows, each list's lines are numbered from 0 without gaps, and every total is the sum of the lines
// that are left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace estdata {
struct EngineServices;
}
namespace platform::db {
class Database;
}
namespace settings {
struct SysSetData;
}

namespace files {

class RepairedFile
{
public:
    // The repaired copy at path, which has its top line "_Top". Throws DbException when it cannot be
    // opened.
    explicit RepairedFile(const std::filesystem::path& path);
    ~RepairedFile();

    // What restoreWorkTypes made again: the names of the work types whose line was made again, and of
    // those whose line was there and only their tree row was made again, each in the order of their
    // ids.
    struct Restored
    {
        std::vector<std::string> lines;
        std::vector<std::string> treeRows;
        bool empty() const { return lines.empty() && treeRows.empty(); }
    };

    // Makes again the work-type line of every work type whose lines or tree row survived its line, and
    // the tree row of every work-type line that lost its own, so that the tree reaches every line. A
    // line made again takes its name, code, mark, parent and place from its tree row; without one it
    // is named "復元した工種" (numbered when there are several) and stands last under the top. A tree
    // row made again takes the line's name and place and the captions a new work type of its level
    // gets from live. Only lines marked as work types (LowerCode "Yes") get a tree row: a plain line
    // that has lines under it stays a plain line. Tree rows follow their lines' parents. Throws
    // DbException.
    Restored restoreWorkTypes(const settings::SysSetData& live);

    // Numbers the lines of every list again from 0 in their order (Order1, Order2, then id), without
    // gaps, and gives each work type's tree row its line's place. Returns how many lists changed.
    // Throws DbException.
    int renumberLists();

    // How the totals came out of sumTotals.
    enum class Totals {
        Kept,   // every total was the sum of its lines already
        Summed, // totals took the sums of the lines that are left
        AtOpen, // they could not be summed (an overflow, a database error): an estimate does it at its open
    };

    // Computes the totals above the lines again from the lines as they are, by the engine's sums
    // (CEstLineEngine::SettleTotals), with the file's own settings over live's: no line's quantity, unit
    // price or amount changes, only the sums above them (work types, "_Top", and the range ends of the
    // lists that lost or gained lines here). The sums keep the decimals the lines' amounts carry: where
    // the header's settings were made again, their decimals may be fewer, and rounding a sum to them
    // would part the totals from their lines. Then the header's and the tree's copies of the totals.
    Totals sumTotals(const estdata::EngineServices& engine, const settings::SysSetData& live);

    // Without an engine: the header asks an estimate to recalculate when it opens.
    void recalculateAtOpen();

private:
    std::filesystem::path m_path;
    std::shared_ptr<platform::db::Database> m_db;
    // The lists whose lines were numbered again or that took a line made again: lines of theirs were
    // lost, so their range ends are summed again.
    std::set<std::int64_t> m_changedLists;
};

} // namespace files
