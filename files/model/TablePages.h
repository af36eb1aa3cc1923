// What the pages of a table tell when SQLite cannot read all of them: the table's b-tree is walked
// from its root page straight from the file's bytes, and each leaf page's header says how many rows it
// holds, readable or not. A repair compares that with the rows it could copy, so that it can say how
// many rows a damaged page cost.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace files {

struct TablePages
{
    // Rows on the leaf pages whose header could be read (cells, whether their content is whole or not).
    long long rows = 0;
    // The row ids of those cells whose id could be read, in the order of the pages.
    std::vector<std::int64_t> rowids;
    // Pages of the table's tree that are no table page (a damaged header, a page number beyond the
    // file, a loop): the rows under them cannot be counted.
    int unreadablePages = 0;
};

// Walks the table b-tree of file whose root is rootPage. A file whose header cannot be read gives one
// unreadable page.
TablePages ReadTablePages(const std::filesystem::path& file, std::uint32_t rootPage);

} // namespace files
