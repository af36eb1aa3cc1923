// Walking a table's b-tree from the file's bytes (the SQLite file format: a 100-byte file header on
// page 1, interior table pages of type 5, leaf table pages of type 13).
#include "files/model/TablePages.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

namespace files {

namespace {

constexpr unsigned char kInteriorTablePage = 0x05;
constexpr unsigned char kLeafTablePage = 0x0D;
constexpr int kMaxDepth = 64; // far more than any real tree: a deeper one loops

unsigned be16(const std::string& b, std::size_t at)
{
    return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}

std::uint32_t be32(const std::string& b, std::size_t at)
{
    return (std::uint32_t{be16(b, at)} << 16) | be16(b, at + 2);
}

// The varint at b[at] before `end`; false when it runs past end.
bool varint(const std::string& b, std::size_t& at, std::size_t end, std::uint64_t& value)
{
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end)
            return false;
        const auto byte = static_cast<unsigned char>(b[at++]);
        if (i == 8) {
            value = (value << 8) | byte;
            return true;
        }
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            return true;
    }
    return true;
}

// Where the cells of a page start (its header's "cell content area"), 0 standing for 65536.
std::size_t contentStart(const std::string& page, std::size_t at)
{
    const std::size_t start = be16(page, at + 5);
    return start == 0 ? 65536 : start;
}

// The bytes a cell of a table page takes: its header varints and the part of its payload kept on the
// page, with the number of its first overflow page (the SQLite file format's rule); 0 when its
// varints run off the page.
std::size_t cellSize(const std::string& page, std::size_t cell, std::size_t usable, bool leaf)
{
    std::size_t at = cell + (leaf ? 0 : 4);
    std::uint64_t payload = 0;
    std::uint64_t key = 0;
    if (!leaf)
        return varint(page, at, usable, key) ? at - cell : 0;
    if (!varint(page, at, usable, payload) || !varint(page, at, usable, key))
        return 0;
    const std::uint64_t most = usable - 35;
    std::uint64_t local = payload;
    std::uint64_t overflow = 0;
    if (payload > most) {
        const std::uint64_t least = ((usable - 12) * 32 / 255) - 23;
        const std::uint64_t k = least + ((payload - least) % (usable - 4));
        local = k <= most ? k : least;
        overflow = 4;
    }
    return std::max<std::size_t>(4, at - cell + local + overflow);
}

// Whether a page whose cells are whole is filled by them: the cell area holds the cells, the free
// blocks and the fragments the header counts, and nothing else. A page whose cell count was lowered
// keeps its other cells there, which no pointer names. False only for such a page; a page whose
// cells or free blocks are themselves damaged (running off the page, overlapping) is judged by its
// cells alone.
bool cellsFillThePage(const std::string& page, std::size_t at, std::size_t pointers, std::size_t cells,
                      std::size_t start, std::size_t usable, bool leaf)
{
    std::vector<std::pair<std::size_t, std::size_t>> used; // offset, size
    for (std::size_t i = 0; i < cells; ++i) {
        const std::size_t cell = be16(page, pointers + 2 * i);
        const std::size_t size = cellSize(page, cell, usable, leaf);
        if (size == 0 || cell + size > usable)
            return true;
        used.emplace_back(cell, size);
    }
    std::size_t block = be16(page, at + 1);
    for (int n = 0; block != 0; ++n) {
        if (n > 10000 || block < start || block + 4 > usable)
            return true;
        const std::size_t size = be16(page, block + 2);
        if (size < 4 || block + size > usable)
            return true;
        used.emplace_back(block, size);
        const std::size_t next = be16(page, block);
        if (next != 0 && next <= block)
            return true;
        block = next;
    }
    std::sort(used.begin(), used.end());
    std::size_t total = 0;
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (i + 1 < used.size() && used[i].first + used[i].second > used[i + 1].first)
            return true;
        total += used[i].second;
    }
    const std::size_t fragments = static_cast<unsigned char>(page[at + 7]);
    return usable - start <= total + fragments;
}

} // namespace

TablePages ReadTablePages(const std::filesystem::path& file, std::uint32_t rootPage)
{
    TablePages out;
    std::ifstream in(file, std::ios::binary);
    std::string header(100, '\0');
    if (!in.read(header.data(), static_cast<std::streamsize>(header.size())) ||
        header.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) {
        out.unreadablePages = 1;
        return out;
    }
    std::size_t pageSize = be16(header, 16) == 1 ? 65536 : be16(header, 16);
    const std::size_t reserved = static_cast<unsigned char>(header[20]);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || pageSize - reserved < 480) {
        out.unreadablePages = 1;
        return out;
    }
    const std::size_t usable = pageSize - reserved;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    const std::uint64_t pageCount = ec ? 0 : size / pageSize;

    // A page to read, with the row ids its parent leaves to it: above low (when there is one) and up
    // to high.
    struct Pending
    {
        std::uint32_t number;
        int depth;
        std::optional<std::int64_t> low;
        std::optional<std::int64_t> high;
    };
    std::vector<bool> seen(static_cast<std::size_t>(pageCount) + 1, false);
    std::vector<Pending> pending{{rootPage, 0, std::nullopt, std::nullopt}};
    std::string page(pageSize, '\0');
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        const std::uint32_t number = next.number;
        if (number == 0 || number > pageCount || seen[number] || next.depth > kMaxDepth) {
            ++out.unreadablePages;
            continue;
        }
        seen[number] = true;
        in.clear();
        in.seekg(static_cast<std::streamoff>((std::uint64_t{number} - 1) * pageSize));
        if (!in.read(page.data(), static_cast<std::streamsize>(pageSize))) {
            ++out.unreadablePages;
            continue;
        }
        const std::size_t at = number == 1 ? 100 : 0;
        const auto type = static_cast<unsigned char>(page[at]);
        const std::size_t cells = be16(page, at + 3);
        const std::size_t start = contentStart(page, at);
        // The cell pointers come right after the header and end before the first cell; every cell
        // lies between the first cell and the end of the page. A page whose cell count or pointers
        // say otherwise (a damaged header) cannot be trusted with any of its cells.
        const std::size_t pointers = at + (type == kInteriorTablePage ? 12 : 8);
        const auto fits = [&] {
            if (start > usable || (cells > 0 && pointers + 2 * cells > start))
                return false;
            for (std::size_t i = 0; i < cells; ++i) {
                const std::size_t cell = be16(page, pointers + 2 * i);
                if (cell < start || cell + 4 > usable)
                    return false;
            }
            return true;
        };
        if ((type != kInteriorTablePage && type != kLeafTablePage) || !fits()) {
            ++out.unreadablePages;
            continue;
        }
        // A page below the root always holds a cell; and cells no pointer names (a lowered cell count)
        // are rows that cannot be counted. The cells the pointers name are still read.
        if ((cells == 0 && next.depth > 0) ||
            !cellsFillThePage(page, at, pointers, cells, start, usable, type == kLeafTablePage))
            ++out.unreadablePages;
        if (type == kInteriorTablePage) {
            // Each cell names a child and the highest row id in it; the right-most child has the rest.
            std::vector<Pending> children;
            std::optional<std::int64_t> low = next.low;
            for (std::size_t i = 0; i < cells; ++i) {
                const std::size_t cell = be16(page, pointers + 2 * i);
                std::size_t after = cell + 4;
                std::uint64_t key = 0;
                if (!varint(page, after, usable, key)) {
                    ++out.unreadablePages; // a child whose rows cannot be told
                    continue;
                }
                children.push_back({be32(page, cell), next.depth + 1, low, static_cast<std::int64_t>(key)});
                low = static_cast<std::int64_t>(key);
            }
            children.push_back({be32(page, at + 8), next.depth + 1, low, next.high});
            pending.insert(pending.end(), children.rbegin(), children.rend());
        } else {
            // A cell whose id runs off the page or lies outside what the parent leaves to the page is
            // a row with a damaged id; a page none of whose cells fits there is no page of this table.
            std::vector<std::int64_t> ids;
            long long withoutId = 0;
            for (std::size_t i = 0; i < cells; ++i) {
                std::size_t cell = be16(page, pointers + 2 * i);
                std::uint64_t payload = 0;
                std::uint64_t value = 0;
                const bool read = varint(page, cell, usable, payload) && varint(page, cell, usable, value);
                const auto rowid = static_cast<std::int64_t>(value);
                if (read && (!next.low || rowid > *next.low) && (!next.high || rowid <= *next.high))
                    ids.push_back(rowid);
                else
                    ++withoutId;
            }
            if (cells > 0 && ids.empty()) {
                ++out.unreadablePages;
                continue;
            }
            out.rowids.insert(out.rowids.end(), ids.begin(), ids.end());
            out.cellsWithoutId += withoutId;
        }
    }
    return out;
}

} // namespace files
