// The CSV item group in memory: which items a CSV record holds and in which order (CsvItemTable),
// the group's options (CsvGroupOptions), and the fixed list of items a group can choose from.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace estexport {

struct CsvItem
{
    int id = -1; // the detail item id of the print forms (53 No., 58 数量(上) ...), -1 the end mark
    std::string caption; // as the dialog shows it, at most 31 CP932 bytes

    bool operator==(const CsvItem&) const = default;
};

// The options of a group as Cnvfrm.mdb's GRP row holds them.
struct CsvGroupOptions
{
    bool ETC_SET = false;      // "各種設定": the options may be edited
    int PAGELINE = 50;         // "1ページの行数[未使用]" (1-9999; stored, used by no output)
    int PAGESPC = 0;           // code of the single-byte separator character; 0 none
    bool UCHIWAKE_CNV = false; // "ページで区切る": the printed page structure kept in the CSV
    bool SAIMOKU_CNV = false;  // stored, used by no output

    bool operator==(const CsvGroupOptions&) const = default;

    // Whether code is a separator character: a printable single-byte character of code page 932
    // (0x20-0x7E, the half-width katakana 0xA1-0xDF) or 0 (none). A lead byte of a double-byte
    // character would make the CSV invalid code page 932.
    static bool IsSeparatorCode(int code);
    // The separator line: 25 copies of the PAGESPC character (UTF-8); empty for 0 or a code that
    // IsSeparatorCode refuses.
    std::string SeparatorLine() const;
};

// Up to 50 items; the CsvItemTable of the system with its 51 slots, the first slot with id -1 ending
// it, is this vector plus the implied end mark.
class CsvItemTable
{
public:
    static constexpr std::size_t kMaxItems = 50;
    static constexpr std::size_t kCaptionBytes = 31;

    // The table before any group is loaded: No., 名称(上+下), 摘要(上+下), 数量(上), 単位(上),
    // 単価(上), 金額(上), 備考(上+下).
    static CsvItemTable Defaults();

    const std::vector<CsvItem>& items() const { return m_items; }
    // Keeps the first kMaxItems items, stopping at an id of -1; captions cut to kCaptionBytes.
    void SetItems(const std::vector<CsvItem>& items);
    void Clear() { m_items.clear(); }
    std::size_t size() const { return m_items.size(); }

    bool operator==(const CsvItemTable&) const = default;

private:
    std::vector<CsvItem> m_items;
};

// A loaded group: its items and options.
struct CsvItemGroup
{
    CsvItemTable items = CsvItemTable::Defaults();
    CsvGroupOptions options;
};

// The items a group can choose from, in the dialog's order (CsvItemChoices).
const std::vector<CsvItem>& CsvItemChoices();

// The header caption of an item: the column captions (No., 名称, 摘要, 数量, 単位, 単価, 金額, 備考 of
// the estimate's caption set) by the item as the CSV header names it.
std::string CsvHeaderCaption(int itemId, const std::array<std::string, 8>& captions);

} // namespace estexport
