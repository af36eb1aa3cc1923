// PasteColumnTable: which tab-separated field of a pasted text line goes into which line field, and
// the text rules of that assignment (CP932 byte cuts, number cleaning).
#pragma once

#include "settings/ProgramWideSettings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry: a detail item id, its caption and the field of the text line it takes (1 = the text
// before the first tab; 0 = an empty text; -1 = not pasted).
struct PasteColumnEntry
{
    int m_itemId = -1;
    std::string m_caption;
    int m_column = -1;
};

// The texts one parsed line gives. Only fields that an entry filled are set. Texts are UTF-8 cut to
// their widths in CP932 bytes; numbers are cleaned but not yet rounded (the file's column rounding
// belongs to the line engine).
struct PastedTextRow
{
    std::optional<std::string> m_Kigou, m_Name1, m_Name2, m_Type1, m_Type2, m_Tani1, m_Tani2, m_Bikou1,
        m_Bikou2;
    std::optional<std::string> m_Suryo1, m_Suryo2, m_Tanka1, m_Tanka2, m_Kingaku1, m_Kingaku2;
};

// The 18 entries in their fixed order (53 "No.", 100 "名称", 54, 55, 101 "摘要", 56, 57, 58-61,
// 62-65, 102 "備考", 66, 67); only the columns are the user's. A plain value.
//
// Text rules (widths in CP932 bytes; a cut never splits a double-byte character):
// - Every character of a field that has no CP932 form (emoji, "𠮷", accented Latin letters...) and
//   every invalid UTF-8 byte becomes "?" first, so stored texts are always representable and their
//   widths are what print and export see.
// - "No." 6; "名称" 24 + 24 (a blank " " for an empty half); "摘要" 20 + 20; "備考" 10 + 10. A combined
//   entry fills both halves, the second starting right after the characters the first kept (so no
//   character is lost between them), and the upper/lower entries after it are skipped. Alone, an
//   upper or lower entry takes the first width of bytes ("名称" halves: " " when empty).
// - "単位" 6; with centreUnits the text is first cut to 6 bytes and centred in 6.
// - Numbers: the text from its first character among "-0123456789." (all of it when none), blanks
//   trimmed and every ',' removed.
class PasteColumnTable
{
public:
    enum ItemId {
        ItemNo = 53,
        ItemName = 100,
        ItemName1 = 54,
        ItemName2 = 55,
        ItemType = 101,
        ItemType1 = 56,
        ItemType2 = 57,
        ItemSuryo1 = 58,
        ItemSuryo2 = 59,
        ItemTani1 = 60,
        ItemTani2 = 61,
        ItemTanka1 = 62,
        ItemTanka2 = 63,
        ItemKingaku1 = 64,
        ItemKingaku2 = 65,
        ItemBikou = 102,
        ItemBikou1 = 66,
        ItemBikou2 = 67,
    };

    // The initial columns: 名称 1, 摘要 2, 数量(上) 3, 単位(上) 4, 単価(下) 5, 金額(下) 6.
    PasteColumnTable();
    // The columns of the user's paste list (matched by item id; unknown ids are ignored).
    explicit PasteColumnTable(const std::array<settings::PasteListEntry, settings::kPasteListCount>& list);

    const std::vector<PasteColumnEntry>& Entries() const { return m_entries; }
    // Sets the column of an item; false for an unknown item id.
    bool SetColumn(int itemId, int column);

    // The fields of one line split at every tab (a line without tabs is one field).
    static std::vector<std::string_view> SplitFields(std::string_view line);
    // Characters without a CP932 form (and invalid UTF-8 bytes) replaced by "?".
    static std::string Representable(std::string_view text);
    // The number text of a field: from the first of "-0123456789." on, trimmed, without ','.
    static std::string CleanNumber(std::string_view text);

    // Applies the table to one line (without its line end).
    PastedTextRow Parse(std::string_view line, bool centreUnits) const;

private:
    std::vector<PasteColumnEntry> m_entries;
};
