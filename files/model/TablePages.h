// What the pages of a table tell when SQLite cannot read all of them: the table's b-tree is walked
// from its root page straight from the file's bytes, and each leaf page's cells give the ids of the
// rows it holds, readable or not. A repair compares those ids with the rows it could copy, so that it
// can say how many rows a damaged page cost.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace files {

struct TablePages
{
    // The row ids of the cells of the leaf pages that could be read, in the order of the pages: one
    // entry per cell, whether the row's content is whole or not.
    std::vector<std::int64_t> rowids;
    // Cells of those pages whose row id runs off the page: rows, but no id to read them by.
    long long cellsWithoutId = 0;
    // Pages of the table's tree that cannot be read: no table page (a damaged type, a page number
    // beyond the file, a loop), or a page whose header does not fit its cells (a cell count larger
    // than its cell pointers can be, a cell pointer outside the cells' area); and pages whose rows
    // cannot all be counted: a page below the root without cells, or one whose whole cells and free
    // space do not fill its cell area (a lowered cell count leaves cells no pointer names; the cells
    // the pointers name are read). The rows under them cannot be counted.
    int unreadablePages = 0;
};

// Walks the table b-tree of file whose root is rootPage. A file whose header cannot be read gives one
// unreadable page.
TablePages ReadTablePages(const std::filesystem::path& file, std::uint32_t rootPage);

} // namespace files
