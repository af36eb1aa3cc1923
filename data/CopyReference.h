// CopyReference: what the clipboard carries when lines or work types are copied: the file that holds
// the copied data and which lines or nodes were copied. A value with a versioned byte form.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace estdata {

// One copied node or line. Node-list form: the node's ListID, the index of its parent entry (-1 for
// a top-level node), of its first selected child entry and of its next sibling entry (-1: none);
// the fourth value is the copy side's own and is not read. Line-range form: the line's ListID and
// the UpperID of the node that holds the range; the other three are -1.
struct CopyEntry
{
    std::int32_t m_listId = 0;
    std::int32_t m_parent = -1;
    std::int32_t m_firstChild = -1;
    std::int32_t m_fourth = -1;
    std::int32_t m_nextSibling = -1;

    bool operator==(const CopyEntry&) const = default;
};

// Invariants (checked by every constructor and by Parse, so a CopyReference is always well formed):
// - the source path is not empty and holds no NUL byte (any length up to kMaxPathBytes);
// - kind bits: exactly one of LineRange (1) and NodeList (2), and otherwise only bit 4;
// - line range: count 2 and two entries with ListIDs > 0, one UpperID > 0 in both, -1 elsewhere;
// - node list: count = the number of entries (1 or more), every ListID > 0, every index -1 or an
//   existing entry; entry 0 is top-level; walking from entry 0 along first-child and next-sibling
//   links reaches every entry exactly once, the top-level chain holds only entries without a parent
//   and each child chain only entries whose parent is the chain's owner.
//
// Byte form, version 1 (all integers little-endian):
//   "QVXCPREF" (8 bytes), u16 version = 1, u16 0, u32 kind bits, i32 count, u32 path length,
//   path bytes (UTF-8, no terminator), u32 entry count, entries of five i32 each.
// Parse accepts exactly that: any other magic, version, length or trailing byte is refused.
class CopyReference
{
public:
    enum KindBits : std::uint32_t { LineRange = 1, NodeList = 2, RangeExtra = 4 };

    // Clipboard formats in the program (MIME types of the two system formats).
    static constexpr const char* kEstimateMimeType = "application/x-qvx5-esttreeclipboarddata";
    static constexpr const char* kMasterMimeType = "application/x-qvx5-msttreecopyclipboarddata";
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::size_t kMaxPathBytes = 65535;
    static constexpr std::size_t kMaxEntries = 1000000;

    // Lines first..last of node upperId (kind bits 5, as the detail view's copy writes them).
    // Throws std::invalid_argument when the result would break the invariants.
    static CopyReference ForRange(const std::string& sourcePath, long firstListId, long lastListId,
                                  long upperId);
    // Selected work types (kind bits 2, count = entries).
    static CopyReference ForNodes(const std::string& sourcePath, std::vector<CopyEntry> entries);

    // The well-formed reference in bytes, or nullopt with *error (English, for logs) set.
    static std::optional<CopyReference> Parse(std::span<const std::uint8_t> bytes,
                                              std::string* error = nullptr);
    std::vector<std::uint8_t> Serialize() const;

    const std::string& SourcePath() const { return m_sourcePath; }
    std::uint32_t KindBits() const { return m_kindBits; }
    bool IsRange() const { return (m_kindBits & LineRange) != 0; }
    bool IsNodeList() const { return (m_kindBits & NodeList) != 0; }
    std::int32_t Count() const { return m_count; }
    const std::vector<CopyEntry>& Entries() const { return m_entries; }

    bool operator==(const CopyReference&) const = default;

private:
    CopyReference() = default;
    // Empty when the invariants hold, otherwise what is wrong.
    std::string validate() const;

    std::string m_sourcePath;
    std::uint32_t m_kindBits = 0;
    std::int32_t m_count = 0;
    std::vector<CopyEntry> m_entries;
};

} // namespace estdata
