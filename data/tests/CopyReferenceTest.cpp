// The copy reference block: its byte form round-trips, and every malformed block is refused.
#include "data/CopyReference.h"

#include "data/EstLineEngine.h"

#include <functional>
#include <gtest/gtest.h>

using estdata::CopyEntry;
using estdata::CopyReference;

namespace {

// Two top-level work types (10, 20); 10 has the selected children 11 and 12.
std::vector<CopyEntry> tree()
{
    return {{10, -1, 2, -1, 1}, {20, -1, -1, -1, -1}, {11, 0, -1, -1, 3}, {12, 0, -1, -1, -1}};
}

// Overwrites four bytes in place, lowest byte first, so 5 becomes 05 00 00 00. It never grows the
// vector: at + 3 must lie inside it.
void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

TEST(CopyReferenceTest, RoundTripsBothFormsWithALongPath)
{
    // More than 600 bytes with non-ASCII characters, so a path length kept in a single byte, or a
    // path limited to ASCII, would not survive the round trip.
    const std::string longPath = "/tmp/" + std::string(600, 'x') + "/見積.qvl";
    for (const CopyReference& ref :
         {CopyReference::ForRange(longPath, 7, 9, 3), CopyReference::ForNodes("/a/b.QM2", tree())}) {
        const std::vector<std::uint8_t> bytes = ref.Serialize();
        std::string error;
        const auto back = CopyReference::Parse(bytes, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, ref);
    }
    const CopyReference range = CopyReference::ForRange(longPath, 7, 9, 3);
    EXPECT_TRUE(range.IsRange());
    EXPECT_EQ(range.KindBits(), 5u);
    // The count is of stored entries, the two ends 7 and 9, not of the lines between them.
    EXPECT_EQ(range.Count(), 2);
}

TEST(CopyReferenceTest, RefusesEveryMalformedBlock)
{
    // The eight-byte path fixes the offsets below: 24 + 8 = 32 for the entry count. A path of
    // another length would shift them.
    const std::vector<std::uint8_t> good = CopyReference::ForNodes("/a/b.qvl", tree()).Serialize();
    // Offsets in the byte form: kind 12, count 16, path length 20, path 24.., entry count 32, entries 36..
    const std::size_t entries = 36;
    // An entry is five 4-byte fields. Entry 3's parent, for example, is at 36 + 3 * 20 + 1 * 4 =
    // 100.
    auto entryField = [&](std::size_t entry, std::size_t field) { return entries + entry * 20 + field * 4; };
    struct Case
    {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // The link cases each break one rule of the tree. Index 4 is one past the last entry; pointing
    // entry 1's sibling link to 0 makes 10 and 20 follow each other forever; ending entry 2's
    // chain leaves entry 3 with nothing pointing to it.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"wrong magic", [](auto& b) { b[0] = 'X'; }},
        {"unknown version", [](auto& b) { b[8] = 2; }},
        {"kind bits 3", [](auto& b) { putU32(b, 12, 3); }},
        {"kind bits 0", [](auto& b) { putU32(b, 12, 0); }},
        {"count differs", [](auto& b) { putU32(b, 16, 9); }},
        {"path length past the end", [](auto& b) { putU32(b, 20, 100000); }},
        {"truncated entry", [](auto& b) { b.pop_back(); }},
        {"trailing byte", [](auto& b) { b.push_back(0); }},
        {"entry count larger than the data", [](auto& b) { putU32(b, 32, 5); }},
        {"child index out of range", [&](auto& b) { putU32(b, entryField(0, 2), 4); }},
        {"negative index other than -1",
         [&](auto& b) { putU32(b, entryField(1, 4), static_cast<std::uint32_t>(-2)); }},
        {"sibling loop", [&](auto& b) { putU32(b, entryField(1, 4), 0); }},
        {"child with the wrong parent", [&](auto& b) { putU32(b, entryField(3, 1), 1); }},
        {"entry 0 with a parent", [&](auto& b) { putU32(b, entryField(0, 1), 1); }},
        {"unreached entry", [&](auto& b) { putU32(b, entryField(2, 4), static_cast<std::uint32_t>(-1)); }},
        {"line id 0", [&](auto& b) { putU32(b, entryField(1, 0), 0); }},
        {"NUL in the path", [](auto& b) { b[25] = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that a refusal comes from this damage alone.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        std::string error;
        EXPECT_FALSE(CopyReference::Parse(bytes, &error));
        EXPECT_FALSE(error.empty());
    }

    // A range whose two entries name different nodes.
    std::vector<std::uint8_t> range = CopyReference::ForRange("/a.qvl", 1, 2, 3).Serialize();
    // The path ends at 24 + 6 = 30, the entry count at 34 and entry 0 at 54, which puts the
    // changed field at 58. Its node was 3.
    putU32(range, 24 + 6 + 4 + 20 + 4, 4); // entry 1's UpperID
    EXPECT_FALSE(CopyReference::Parse(range));
    EXPECT_THROW(CopyReference::ForRange("", 1, 2, 3), std::invalid_argument);
}

TEST(CopyReferenceTest, FindCopyEntrySearchesTheSiblingsOfAnEntry)
{
    const std::vector<CopyEntry> entries = tree();
    EXPECT_EQ(CEstLineEngine::FindCopyEntry(&entries, 2, 12), 3); // among 10's children
    EXPECT_EQ(CEstLineEngine::FindCopyEntry(&entries, 2, 20), -1);
    EXPECT_EQ(CEstLineEngine::FindCopyEntry(&entries, 1, 20), 1); // top-level chain
    EXPECT_EQ(CEstLineEngine::FindCopyEntry(&entries, -1, 10), -1);
    EXPECT_EQ(CEstLineEngine::FindCopyEntry(&entries, 9, 10), -1);
    EXPECT_EQ(CEstLineEngine::FindCopyEntry(nullptr, 0, 10), -1);
}
