// PasteColumnTable: the field assignment of pasted text lines and its text rules.
#include "data/PasteColumnTable.h"

#include "platform/currency/NumberText.h"
#include "platform/text/Cp932.h"
#include "platform/text/Utf8.h"
#include "settings/HelperFunctions.h"

namespace cp932 = platform::cp932;

namespace {

// Turns one tab-separated text line into the optional texts of a PastedTextRow. The table starts
// from kInitial, and a user's list changes only columns through SetColumn, so the entry order
// stays fixed. Parse walks the entries in that order, takes each one's field, replaces what CP932
// cannot hold before any byte cut, then cuts or cleans it by item id. A combined entry has to
// stand before its two halves, because the halves are skipped only once it has been filled.
struct InitialEntry
{
    int id;
    const char* caption;
    int column;
};

// With these columns the fields A, B, 3, m, 100, 300 fill the name, the type, the upper quantity
// and unit, and the lower unit price and amount.
constexpr InitialEntry kInitial[] = {
    {PasteColumnTable::ItemNo, "No.", -1},           {PasteColumnTable::ItemName, "名称", 1},
    {PasteColumnTable::ItemName1, "名称(上)", -1},   {PasteColumnTable::ItemName2, "名称(下)", -1},
    {PasteColumnTable::ItemType, "摘要", 2},         {PasteColumnTable::ItemType1, "摘要(上)", -1},
    {PasteColumnTable::ItemType2, "摘要(下)", -1},   {PasteColumnTable::ItemSuryo1, "数量(上)", 3},
    {PasteColumnTable::ItemSuryo2, "数量(下)", -1},  {PasteColumnTable::ItemTani1, "単位(上)", 4},
    {PasteColumnTable::ItemTani2, "単位(下)", -1},   {PasteColumnTable::ItemTanka1, "単価(上)", -1},
    {PasteColumnTable::ItemTanka2, "単価(下)", 5},   {PasteColumnTable::ItemKingaku1, "金額(上)", -1},
    {PasteColumnTable::ItemKingaku2, "金額(下)", 6}, {PasteColumnTable::ItemBikou, "備考", -1},
    {PasteColumnTable::ItemBikou1, "備考(上)", -1},  {PasteColumnTable::ItemBikou2, "備考(下)", -1},
};

// Two pieces of one field: the first `width` bytes, then the next `width` bytes after what the first kept.
std::pair<std::string, std::string> splitHalves(const std::string& text, std::size_t width)
{
    // The width counts CP932 bytes but upper.size() counts UTF-8 bytes, so the second piece starts
    // by the size of the first, not by width. With width 10, nine ASCII letters and a double-byte
    // character leave the upper half at nine letters, and the character opens the lower half.
    std::string upper = cp932::left(text, width);
    std::string lower = cp932::left(std::string_view(text).substr(upper.size()), width);
    return {std::move(upper), std::move(lower)};
}

std::string blankIfEmpty(std::string text)
{
    return text.empty() ? std::string(" ") : text;
}

} // namespace

PasteColumnTable::PasteColumnTable()
{
    for (const InitialEntry& e : kInitial)
        m_entries.push_back(PasteColumnEntry{e.id, e.caption, e.column});
}

PasteColumnTable::PasteColumnTable(
    const std::array<settings::PasteListEntry, settings::kPasteListCount>& list)
    : PasteColumnTable()
{
    // Runs over the initial columns, so an item the list does not name keeps its default; if an id
    // occurs twice, the later entry wins.
    for (const settings::PasteListEntry& entry : list)
        SetColumn(entry.Id, entry.Order);
}

bool PasteColumnTable::SetColumn(int itemId, int column)
{
    for (PasteColumnEntry& entry : m_entries) {
        if (entry.m_itemId == itemId) {
            // The column is stored unchecked; Parse skips values outside the fields of the line.
            entry.m_column = column;
            return true;
        }
    }
    return false;
}

std::vector<std::string_view> PasteColumnTable::SplitFields(std::string_view line)
{
    // The pieces are views into line, so its text must outlive them.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            // The rest after the last tab is added even when empty: "a", tab gives "a" and "", and
            // an empty line gives one empty field.
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::string PasteColumnTable::Representable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const platform::utf8::Char c = platform::utf8::next(text, i);
        // A character is tested and copied as its whole UTF-8 sequence, so a four-byte one that
        // CP932 lacks leaves one substitute, not four.
        const std::string_view piece = text.substr(i, c.len);
        if (c.cp != platform::utf8::kInvalid && cp932::isRepresentable(piece))
            out += piece;
        else
            out += cp932::kSubstitute;
        i += c.len;
    }
    return out;
}

std::string PasteColumnTable::CleanNumber(std::string_view text)
{
    // Only the front is cut: "約1,200円" becomes "1200円", with the unit still behind the number. The
    // search is bytewise but cannot hit the inside of a multi-byte UTF-8 character, whose bytes
    // are all above ASCII.
    const std::size_t first = text.find_first_of("-0123456789.");
    if (first != std::string_view::npos)
        text = text.substr(first);
    return RemoveSeparators(text);
}

PastedTextRow PasteColumnTable::Parse(std::string_view line, bool centreUnits) const
{
    const std::vector<std::string_view> fields = SplitFields(line);
    PastedTextRow row;
    // Set only when a combined entry is really filled; if its column is -1 or beyond the line, the
    // separate halves still apply.
    bool nameDone = false, typeDone = false, bikouDone = false;
    for (const PasteColumnEntry& entry : m_entries) {
        // A skipped entry leaves its member unset, which differs from column 0, where an empty
        // text is assigned. With three fields, column 3 is read and column 4 is skipped.
        if (entry.m_column < 0 || entry.m_column > static_cast<int>(fields.size()))
            continue;
        const std::string text = entry.m_column == 0
                                     ? std::string()
                                     : Representable(fields[static_cast<std::size_t>(entry.m_column - 1)]);
        switch (entry.m_itemId) {
        case ItemNo:
            row.m_Kigou = cp932::left(text, 6);
            break;
        case ItemName: {
            // A short name such as "abc" fills the upper half and still sets the lower one, to a
            // blank.
            auto [upper, lower] = splitHalves(text, 24);
            row.m_Name1 = blankIfEmpty(std::move(upper));
            row.m_Name2 = blankIfEmpty(std::move(lower));
            nameDone = true;
            break;
        }
        case ItemName1:
        case ItemName2:
            if (!nameDone)
                (entry.m_itemId == ItemName1 ? row.m_Name1 : row.m_Name2) =
                    blankIfEmpty(cp932::left(text, 24));
            break;
        case ItemType: {
            auto [upper, lower] = splitHalves(text, 20);
            row.m_Type1 = std::move(upper);
            row.m_Type2 = std::move(lower);
            typeDone = true;
            break;
        }
        case ItemType1:
        case ItemType2:
            if (!typeDone)
                (entry.m_itemId == ItemType1 ? row.m_Type1 : row.m_Type2) = cp932::left(text, 20);
            break;
        case ItemBikou: {
            auto [upper, lower] = splitHalves(text, 10);
            row.m_Bikou1 = std::move(upper);
            row.m_Bikou2 = std::move(lower);
            bikouDone = true;
            break;
        }
        case ItemBikou1:
        case ItemBikou2:
            if (!bikouDone)
                (entry.m_itemId == ItemBikou1 ? row.m_Bikou1 : row.m_Bikou2) = cp932::left(text, 10);
            break;
        case ItemTani1:
        case ItemTani2: {
            std::string unit = text;
            if (centreUnits) {
                // Cut before centring, so the centring works on a text that already fits the six
                // bytes.
                unit = cp932::left(unit, 6);
                settings::CenterStringInWidth(unit, 6);
            }
            (entry.m_itemId == ItemTani1 ? row.m_Tani1 : row.m_Tani2) = cp932::left(unit, 6);
            break;
        }
        case ItemSuryo1:
            row.m_Suryo1 = CleanNumber(text);
            break;
        case ItemSuryo2:
            row.m_Suryo2 = CleanNumber(text);
            break;
        case ItemTanka1:
            row.m_Tanka1 = CleanNumber(text);
            break;
        case ItemTanka2:
            row.m_Tanka2 = CleanNumber(text);
            break;
        case ItemKingaku1:
            row.m_Kingaku1 = CleanNumber(text);
            break;
        case ItemKingaku2:
            row.m_Kingaku2 = CleanNumber(text);
            break;
        default:
            break;
        }
    }
    return row;
}
