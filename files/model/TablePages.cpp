// Walking a table's b-tree from the file's bytes (the SQLite file format: a 100-byte file header on
// page 1, interior table pages of type 5, leaf table pages of type 13).
#include "files/model/TablePages.h"

#include <fstream>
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

    std::vector<bool> seen(static_cast<std::size_t>(pageCount) + 1, false);
    std::vector<std::pair<std::uint32_t, int>> pending{{rootPage, 0}};
    std::string page(pageSize, '\0');
    while (!pending.empty()) {
        const auto [number, depth] = pending.back();
        pending.pop_back();
        if (number == 0 || number > pageCount || seen[number] || depth > kMaxDepth) {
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
        if (type == kInteriorTablePage) {
            const std::size_t pointers = at + 12;
            if (pointers + 2 * cells > usable) {
                ++out.unreadablePages;
                continue;
            }
            pending.emplace_back(be32(page, at + 8), depth + 1); // the right-most child
            for (std::size_t i = cells; i-- > 0;) {
                const std::size_t cell = be16(page, pointers + 2 * i);
                if (cell < pointers + 2 * cells || cell + 4 > usable)
                    ++out.unreadablePages; // a child that cannot be found
                else
                    pending.emplace_back(be32(page, cell), depth + 1);
            }
        } else if (type == kLeafTablePage) {
            const std::size_t pointers = at + 8;
            if (pointers + 2 * cells > usable) {
                ++out.unreadablePages;
                continue;
            }
            out.rows += static_cast<long long>(cells);
            for (std::size_t i = 0; i < cells; ++i) {
                std::size_t cell = be16(page, pointers + 2 * i);
                std::uint64_t payload = 0;
                std::uint64_t rowid = 0;
                if (cell >= pointers + 2 * cells && varint(page, cell, usable, payload) &&
                    varint(page, cell, usable, rowid))
                    out.rowids.push_back(static_cast<std::int64_t>(rowid));
            }
        } else {
            ++out.unreadablePages;
        }
    }
    return out;
}

} // namespace files
