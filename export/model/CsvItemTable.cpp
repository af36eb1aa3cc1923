// The CSV item table, the group options and the item choices.
#include "export/model/CsvItemTable.h"

#include "platform/text/Cp932.h"

namespace estexport {

// Holds the item list of a CSV group in column order, the group's separator setting, and the fixed
// tables keyed by the same item ids. A list from outside enters through SetItems, which ends it at
// the mark and shortens captions, while Defaults fills its list directly. The id is the link
// between the parts: it is kept in the table and later turned into a column title by
// CsvHeaderCaption, which does not use the stored caption.
bool CsvGroupOptions::IsSeparatorCode(int code)
{
    return code == 0 || (code >= 0x20 && code <= 0x7E) || (code >= 0xA1 && code <= 0xDF);
}

std::string CsvGroupOptions::SeparatorLine() const
{
    // The range test comes before the cast to char. Without it a code of 300 (0x12C) would be cut
    // to 0x2C and give a line of commas.
    if (PAGESPC == 0 || !IsSeparatorCode(PAGESPC))
        return {};
    const std::string character = platform::cp932::toUtf8(std::string(1, static_cast<char>(PAGESPC)));
    std::string line;
    for (int i = 0; i < 25; ++i)
        line += character;
    return line;
}

CsvItemTable CsvItemTable::Defaults()
{
    CsvItemTable t;
    t.m_items = {{53, "No."},      {100, "名称(上+下)"}, {101, "摘要(上+下)"}, {58, "数量(上)"},
                 {60, "単位(上)"}, {62, "単価(上)"},     {64, "金額(上)"},     {102, "備考(上+下)"}};
    return t;
}

void CsvItemTable::SetItems(const std::vector<CsvItem>& items)
{
    m_items.clear();
    for (const CsvItem& item : items) {
        // The end mark is dropped together with everything behind it, even when valid ids follow.
        if (item.id == -1 || m_items.size() >= kMaxItems)
            break;
        // The limit counts CP932 bytes, so 31 bytes hold at most fifteen double-byte characters
        // and one single-byte one.
        m_items.push_back({item.id, platform::cp932::left(item.caption, kCaptionBytes)});
    }
}

const std::vector<CsvItem>& CsvItemChoices()
{
    static const std::vector<CsvItem> choices = {
        {51, "ｺｰﾄﾞ"},         {53, "No."},          {100, "名称(上+下)"}, {54, "名称(上)"}, {55, "名称(下)"},
        {101, "摘要(上+下)"}, {56, "摘要(上)"},     {57, "摘要(下)"},     {58, "数量(上)"}, {59, "数量(下)"},
        {60, "単位(上)"},     {61, "単位(下)"},     {62, "単価(上)"},     {63, "単価(下)"}, {64, "金額(上)"},
        {65, "金額(下)"},     {102, "備考(上+下)"}, {66, "備考(上)"},     {67, "備考(下)"}, {103, "空白"},
    };
    return choices;
}

std::string CsvHeaderCaption(int itemId, const std::array<std::string, 8>& c)
{
    switch (itemId) {
    case 53:
        return c[0];
    case 100:
        return c[1];
    case 54:
        return c[1] + "1";
    case 55:
        return c[1] + "2";
    case 101:
        return c[2];
    case 56:
        return c[2] + "1";
    case 57:
        return c[2] + "2";
    case 58:
        return c[3];
    case 59:
        return "原価" + c[3];
    case 60:
        return c[4];
    case 61:
        return "原価" + c[4];
    case 62:
        return c[5];
    case 63:
        return "原価" + c[5];
    case 64:
        return c[6];
    case 65:
        return "原価" + c[6];
    case 102:
        return c[7];
    case 66:
        return c[7] + "1";
    case 67:
        return c[7] + "2";
    // Ids 51 and 103 can be chosen but have no case here, so their header field is empty.
    default:
        return {};
    }
}

} // namespace estexport
