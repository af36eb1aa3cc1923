// What a repair does to its copy after the rows were salvaged and the rows an open needs were made
// again, so that the file is whole in itself: every surviving line stands under a work type the tree
// shows, each list's lines are numbered from 0 without gaps, and every total is the sum of the lines
// that are left.
#pragma once

#include <filesystem>
#include <memory>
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

    // Makes again the work-type line of every work type whose lines or tree row survived its line, and
    // the tree row of every work-type line that lost its own, so that the tree reaches every line. A
    // line made again takes its name, code, mark, parent and place from its tree row; without one it
    // is named "復元した工種" (numbered when there are several) and stands last under the top. A tree
    // row made again takes the line's name and place and the captions a new work type of its level
    // gets from live. Tree rows follow their lines' parents. Returns the names of the work types made
    // again (a line or a tree row), in the order of their ids. Throws DbException.
    std::vector<std::string> restoreWorkTypes(const settings::SysSetData& live);

    // Numbers the lines of every list again from 0 in their order (Order1, Order2, then id), without
    // gaps, and gives each work type's tree row its line's place. Returns how many lists changed.
    // Throws DbException.
    int renumberLists();

    // The engine's whole recalculation with the file's own settings (over live's), without an undo
    // snapshot, then the header's and the tree's copies of the totals. False when it could not run (an
    // overflow, a database error): the header then asks an estimate to recalculate when it opens.
    bool recalculate(const estdata::EngineServices& engine, const settings::SysSetData& live);

    // Without an engine: the header asks an estimate to recalculate when it opens.
    void recalculateAtOpen();

private:
    std::filesystem::path m_path;
    std::shared_ptr<platform::db::Database> m_db;
};

} // namespace files
