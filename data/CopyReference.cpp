// CopyReference: construction, strict validation and the versioned byte form.
#include "data/CopyReference.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace estdata {

namespace {

// Builds, checks and converts the reference to copied lines or nodes. ForRange and ForNodes fill a
// private object from the caller's values, while Parse fills one from bytes through Reader; all
// three end in validate, which returns an empty text for a well-formed object. The two builders
// turn a problem into an exception, whereas Parse returns nullopt with the text. Serialize writes
// the fields in the order in which Parse reads them, so the two must change together.
constexpr char kMagic[8] = {'Q', 'V', 'X', 'C', 'P', 'R', 'E', 'F'};
// Five 32-bit values per entry, 20 bytes; Parse relies on this size to check the data length.
constexpr std::size_t kEntryBytes = 5 * 4;

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

// Reads little-endian values from a byte span; every read checks the remaining length.
class Reader
{
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // Hands out a pointer into the span without copying, so the span must outlive it. m_pos never
    // passes the end, so the subtraction cannot wrap, and comparing this way avoids overflow for a
    // large n. On failure the position stays where it was.
    bool bytes(std::size_t n, const std::uint8_t** out)
    {
        if (m_bytes.size() - m_pos < n)
            return false;
        *out = m_bytes.data() + m_pos;
        m_pos += n;
        return true;
    }
    bool u16(std::uint16_t* v)
    {
        const std::uint8_t* p = nullptr;
        if (!bytes(2, &p))
            return false;
        *v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
        return true;
    }
    bool u32(std::uint32_t* v)
    {
        const std::uint8_t* p = nullptr;
        if (!bytes(4, &p))
            return false;
        *v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
             (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        return true;
    }
    // Reads the same four bytes as u32 and reinterprets them, so FF FF FF FF gives -1, the "none"
    // link.
    bool i32(std::int32_t* v)
    {
        std::uint32_t u = 0;
        if (!u32(&u))
            return false;
        *v = static_cast<std::int32_t>(u);
        return true;
    }
    std::size_t remaining() const { return m_bytes.size() - m_pos; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

bool fail(std::string* error, const char* text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

CopyReference CopyReference::ForRange(const std::string& sourcePath, long firstListId, long lastListId,
                                      long upperId)
{
    // Where long has 64 bits, an id such as 2147483648 would change its value in the cast, so it
    // is refused instead.
    auto narrow = [](long v) {
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            throw std::invalid_argument("copy reference: id out of range");
        return static_cast<std::int32_t>(v);
    };
    CopyReference ref;
    ref.m_sourcePath = sourcePath;
    // 1 | 4 gives kind bits 5.
    ref.m_kindBits = LineRange | RangeExtra;
    ref.m_count = 2;
    // Both ends carry the same upperId, as validate demands. First and last may be the same line;
    // their order is not checked.
    ref.m_entries = {CopyEntry{narrow(firstListId), narrow(upperId), -1, -1, -1},
                     CopyEntry{narrow(lastListId), narrow(upperId), -1, -1, -1}};
    if (std::string problem = ref.validate(); !problem.empty())
        throw std::invalid_argument("copy reference: " + problem);
    return ref;
}

CopyReference CopyReference::ForNodes(const std::string& sourcePath, std::vector<CopyEntry> entries)
{
    CopyReference ref;
    ref.m_sourcePath = sourcePath;
    ref.m_kindBits = NodeList;
    // Taken before the entries are moved away. The cap keeps the cast within 32 bits, and an
    // oversized list still fails validate's own size check.
    ref.m_count = static_cast<std::int32_t>(std::min<std::size_t>(entries.size(), kMaxEntries + 1));
    ref.m_entries = std::move(entries);
    if (std::string problem = ref.validate(); !problem.empty())
        throw std::invalid_argument("copy reference: " + problem);
    return ref;
}

std::string CopyReference::validate() const
{
    if (m_sourcePath.empty() || m_sourcePath.size() > kMaxPathBytes)
        return "source path empty or too long";
    if (m_sourcePath.find('\0') != std::string::npos)
        return "source path holds a NUL byte";
    // Isolates the two form bits: 5 gives LineRange, while 3 (both) and 4 (neither) match no form
    // and are refused.
    const std::uint32_t form = m_kindBits & (LineRange | NodeList);
    if ((form != LineRange && form != NodeList) || (m_kindBits & ~(LineRange | NodeList | RangeExtra)) != 0)
        return "unknown kind bits";
    if (m_entries.empty() || m_entries.size() > kMaxEntries)
        return "no entries or too many";
    for (const CopyEntry& e : m_entries) {
        if (e.m_listId <= 0)
            return "entry without a line id";
    }

    if (form == LineRange) {
        if (m_count != 2 || m_entries.size() != 2)
            return "a line range needs exactly two entries";
        for (const CopyEntry& e : m_entries) {
            if (e.m_parent <= 0 || e.m_parent != m_entries[0].m_parent)
                return "line range entries name different nodes";
            if (e.m_firstChild != -1 || e.m_fourth != -1 || e.m_nextSibling != -1)
                return "line range entry with links";
        }
        return {};
    }

    // A signed 64-bit count lets the negative index -1 be compared without conversion to unsigned.
    const auto n = static_cast<std::int64_t>(m_entries.size());
    if (m_count != n)
        return "count differs from the entries";
    // The range check must come before the walk below, which uses these links as subscripts.
    // m_fourth is not checked in this form.
    auto validIndex = [n](std::int32_t index) { return index == -1 || (index >= 0 && index < n); };
    for (const CopyEntry& e : m_entries) {
        if (!validIndex(e.m_parent) || !validIndex(e.m_firstChild) || !validIndex(e.m_nextSibling))
            return "entry index out of range";
    }
    if (m_entries[0].m_parent != -1)
        return "entry 0 is not top-level";
    // Walk every chain once: (first entry of the chain, the chain's parent).
    std::vector<bool> seen(m_entries.size(), false);
    // Chains still to be walked. Example: entry 0 has first child 1 and next sibling 2. The walk
    // starts with (0, -1), visits 0 and stores (1, 0), goes on to 2, then takes (1, 0) and expects
    // entry 1 to name parent 0; reached ends at 3.
    std::vector<std::pair<std::int32_t, std::int32_t>> chains{{0, -1}};
    std::size_t reached = 0;
    while (!chains.empty()) {
        // The pair is copied, so removing it and adding further chains does not disturb the loop.
        auto [index, parent] = chains.back();
        chains.pop_back();
        for (; index != -1; index = m_entries[static_cast<std::size_t>(index)].m_nextSibling) {
            const auto i = static_cast<std::size_t>(index);
            // Also guarantees an end: no entry is passed twice, even when a sibling link points
            // back to its own entry.
            if (seen[i])
                return "entry links form a loop or share an entry";
            seen[i] = true;
            ++reached;
            if (m_entries[i].m_parent != parent)
                return "entry in the chain of another parent";
            if (m_entries[i].m_firstChild != -1)
                chains.emplace_back(m_entries[i].m_firstChild, index);
        }
    }
    // Valid indexes alone do not prove this: an entry that no link leads to is found only by the
    // count.
    if (reached != m_entries.size())
        return "entry not reached from entry 0";
    return {};
}

std::optional<CopyReference> CopyReference::Parse(std::span<const std::uint8_t> bytes, std::string* error)
{
    Reader in(bytes);
    const std::uint8_t* magic = nullptr;
    // The length test comes first, so memcmp never sees a null or short block.
    if (!in.bytes(sizeof kMagic, &magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
        fail(error, "not a copy reference");
        return std::nullopt;
    }
    std::uint16_t version = 0, reserved = 0;
    if (!in.u16(&version) || !in.u16(&reserved) || version != kVersion || reserved != 0) {
        fail(error, "unsupported copy reference version");
        return std::nullopt;
    }
    CopyReference ref;
    std::uint32_t pathLength = 0;
    const std::uint8_t* path = nullptr;
    // The tests run left to right in field order; the path length is limited before that many
    // bytes are requested.
    if (!in.u32(&ref.m_kindBits) || !in.i32(&ref.m_count) || !in.u32(&pathLength) ||
        pathLength > kMaxPathBytes || !in.bytes(pathLength, &path)) {
        fail(error, "truncated copy reference header");
        return std::nullopt;
    }
    ref.m_sourcePath.assign(reinterpret_cast<const char*>(path), pathLength);
    std::uint32_t entryCount = 0;
    // Requires an exact fit before anything is allocated: 3 entries need 60 remaining bytes, and
    // 59 or 61 are refused. The limit on entryCount keeps the product small.
    if (!in.u32(&entryCount) || entryCount > kMaxEntries || in.remaining() != entryCount * kEntryBytes) {
        fail(error, "entry count does not match the data");
        return std::nullopt;
    }
    ref.m_entries.resize(entryCount);
    // The results of the reads can be ignored, because the length was matched above.
    for (CopyEntry& e : ref.m_entries) {
        in.i32(&e.m_listId);
        in.i32(&e.m_parent);
        in.i32(&e.m_firstChild);
        in.i32(&e.m_fourth);
        in.i32(&e.m_nextSibling);
    }
    // The layout is right by now, but kind bits, count, path and links are still unchecked input.
    if (std::string problem = ref.validate(); !problem.empty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return ref;
}

std::vector<std::uint8_t> CopyReference::Serialize() const
{
    // Example: a line range with a 5-byte path takes 28 bytes of fixed fields, 5 of path and 2 *
    // 20 of entries, 73 in all.
    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
    putU16(out, kVersion);
    putU16(out, 0);
    putU32(out, m_kindBits);
    putU32(out, static_cast<std::uint32_t>(m_count));
    putU32(out, static_cast<std::uint32_t>(m_sourcePath.size()));
    out.insert(out.end(), m_sourcePath.begin(), m_sourcePath.end());
    putU32(out, static_cast<std::uint32_t>(m_entries.size()));
    for (const CopyEntry& e : m_entries) {
        for (std::int32_t v : {e.m_listId, e.m_parent, e.m_firstChild, e.m_fourth, e.m_nextSibling})
            putU32(out, static_cast<std::uint32_t>(v));
    }
    return out;
}

} // namespace estdata
