// The colour table with its defaults and its profile keys.
#include "settings/ColorTable.h"

#include "settings/ProfileValues.h"

#include <initializer_list>

namespace settings {

namespace {

// Holds the built-in colours as a static table and copies them into a flat list of items that can
// be looked up, changed, loaded and saved. The constructor fills that list from the table; loading
// and saving only walk the items already there, so a colour missing from the table is neither read
// nor written. Group and item name together identify a colour, and the same pair forms its profile
// key.
struct Def
{
    const char* name;
    std::uint32_t rgb;
};
// An initializer_list refers to its elements without owning them, so the table that holds these
// has to stay static.
struct GroupDef
{
    const char* group;
    std::initializer_list<Def> items;
};

constexpr auto rgb = ColorTable::Rgb;

const std::initializer_list<GroupDef>& defaults()
{
    // The texts are lookup names and parts of the profile keys at once. Changing one makes Color()
    // return 0 for the old name and leaves a value saved under the old key unread.
    static const std::initializer_list<GroupDef> table = {
        {"ﾒｲﾝｳｲﾝﾄﾞｳ", {{"ﾊﾞｯｸ", rgb(128, 0, 0)}}},
        {"見積階層ｳｲﾝﾄﾞｳ",
         {{"ﾊﾞｯｸ", rgb(255, 255, 255)},
          {"文字", rgb(0, 0, 0)},
          {"ﾊﾞｯｸ(選択時)", rgb(0, 0, 128)},
          {"文字(選択時)", rgb(255, 255, 255)}}},
        {"見積細目ｳｲﾝﾄﾞｳ",
         {{"ﾊﾞｯｸ", rgb(255, 255, 255)},
          {"罫線", rgb(0, 0, 160)},
          {"文字", rgb(0, 0, 0)},
          {"ﾊﾞｯｸ(選択時)", rgb(0, 0, 255)},
          {"罫線(選択時)", rgb(255, 255, 128)},
          {"文字(選択時)", rgb(255, 255, 255)},
          {"ﾊﾞｯｸ(入力位置)", rgb(255, 255, 255)},
          {"文字(入力位置)", rgb(0, 0, 0)},
          {"余白", rgb(128, 128, 128)}}},
        {"表紙入力ｳｲﾝﾄﾞｳ",
         {{"内容ﾊﾞｯｸ", rgb(255, 255, 255)},
          {"内容文字", rgb(0, 0, 0)},
          {"入力項目ﾊﾞｯｸ", rgb(192, 192, 192)},
          {"入力項目文字", rgb(0, 0, 0)},
          {"ﾊﾞｯｸ(入力位置)", rgb(255, 255, 255)},
          {"文字(入力位置)", rgb(0, 0, 0)},
          {"罫線", rgb(192, 192, 192)},
          {"余白", rgb(128, 128, 128)}}},
        {"原本階層ｳｲﾝﾄﾞｳ",
         {{"ﾊﾞｯｸ", rgb(255, 255, 128)},
          {"文字", rgb(0, 0, 0)},
          {"ﾊﾞｯｸ(選択時)", rgb(0, 0, 128)},
          {"文字(選択時)", rgb(255, 255, 255)}}},
        {"原本細目ｳｲﾝﾄﾞｳ",
         {{"ﾊﾞｯｸ", rgb(255, 255, 128)},
          {"罫線", rgb(0, 0, 255)},
          {"文字", rgb(0, 0, 0)},
          {"ﾊﾞｯｸ(選択時)", rgb(0, 0, 255)},
          {"罫線(選択時)", rgb(255, 255, 0)},
          {"文字(選択時)", rgb(255, 255, 255)},
          {"ﾊﾞｯｸ(入力位置)", rgb(255, 255, 255)},
          {"文字(入力位置)", rgb(0, 0, 0)},
          {"余白", rgb(128, 128, 128)}}},
        {"原本台帳工種階層ｳｲﾝﾄﾞｳ",
         {{"ﾊﾞｯｸ", rgb(255, 255, 255)},
          {"文字", rgb(0, 0, 0)},
          {"ﾊﾞｯｸ(選択時)", rgb(0, 0, 128)},
          {"文字(選択時)", rgb(255, 255, 255)}}},
        {"原本台帳細目ｳｲﾝﾄﾞｳ",
         {{"ﾊﾞｯｸ", rgb(128, 255, 255)},
          {"罫線", rgb(0, 0, 255)},
          {"文字", rgb(0, 0, 0)},
          {"ﾊﾞｯｸ(選択時)", rgb(0, 0, 255)},
          {"罫線(選択時)", rgb(255, 255, 128)},
          {"文字(選択時)", rgb(255, 255, 255)},
          {"ﾊﾞｯｸ(ｶｰｿﾙ位置)", rgb(192, 192, 192)},
          {"文字(ｶｰｿﾙ位置)", rgb(0, 0, 0)},
          {"余白", rgb(128, 128, 128)}}},
        {"単位台帳ｳｲﾝﾄﾞｳ",
         {{"ｳｲﾝﾄﾞｳﾊﾞｯｸ", rgb(255, 255, 0)},
          {"文字ﾊﾞｯｸ", rgb(255, 255, 255)},
          {"文字", rgb(0, 0, 0)},
          {"罫線", rgb(0, 0, 255)},
          {"ｳｲﾝﾄﾞｳﾊﾞｯｸ(編集時)", rgb(255, 128, 192)}}},
        {"文字列台帳ｳｲﾝﾄﾞｳ",
         {{"ｳｲﾝﾄﾞｳﾊﾞｯｸ", rgb(0, 255, 255)},
          {"文字ﾊﾞｯｸ", rgb(255, 255, 255)},
          {"文字", rgb(0, 0, 0)},
          {"ｳｲﾝﾄﾞｳﾊﾞｯｸ(編集時)", rgb(255, 128, 192)}}},
        {"計算対象外数値", {{"文字色", rgb(15, 15, 15)}}},
        {"数量", {{"正数", rgb(0, 0, 0)}, {"負数", rgb(255, 0, 0)}}},
        {"単価", {{"正数", rgb(0, 0, 0)}, {"負数", rgb(255, 0, 0)}}},
        {"金額", {{"正数", rgb(0, 0, 0)}, {"負数", rgb(255, 0, 0)}}},
    };
    return table;
}

std::string userColorKey(std::size_t i)
{
    return "UserColor" + std::to_string(i);
}

} // namespace

ColorTable::ColorTable()
{
    // The bit is added here, not in the table: rgb(128, 0, 0) is 0x00000080 and is stored as
    // 0x80000080.
    for (const GroupDef& g : defaults())
        for (const Def& d : g.items)
            m_items.push_back({g.group, d.name, d.rgb | kDefaultBit});
    // Custom colours do not carry the default bit: white is stored as 0x00FFFFFF.
    m_custom.fill(Rgb(255, 255, 255));
}

std::string ColorTable::KeyOf(std::string_view group, std::string_view name)
{
    std::string key = "ColSet\\";
    key += group;
    key += '_';
    key += name;
    return key;
}

std::uint32_t ColorTable::Color(std::string_view group, std::string_view name) const
{
    for (const Item& it : m_items)
        if (it.group == group && it.name == name)
            return it.value;
    // A black without the default bit is also 0, while a black still at its default is 0x80000000.
    return 0;
}

bool ColorTable::SetColor(std::string_view group, std::string_view name, std::uint32_t value)
{
    for (Item& it : m_items) {
        if (it.group == group && it.name == name) {
            // Stored as given: bit 31 is not cleared here, so a caller that passes a picked colour
            // must leave it out.
            it.value = value;
            return true;
        }
    }
    return false;
}

void ColorTable::LoadColorSettings(const platform::Profile& profile)
{
    // Eighty values of one section: read it once.
    const platform::Profile::SectionCache section(profile, kSystemDataSection);
    // The profile stores signed ints, so a value with bit 31 passes through as a negative number:
    // 0x80000080 becomes -2147483520 and the cast back restores the same bits.
    for (Item& it : m_items)
        it.value = static_cast<std::uint32_t>(
            profile.GetProfileInt(kSystemDataSection, KeyOf(it.group, it.name), static_cast<int>(it.value)));
    // The fallback here is white, not the current value, so loading again resets a custom colour
    // that has no stored value, whereas an item keeps what it had.
    for (std::size_t i = 0; i < kCustomColors; ++i)
        m_custom[i] = static_cast<std::uint32_t>(
            profile.GetProfileInt(kSystemDataSection, userColorKey(i), static_cast<int>(Rgb(255, 255, 255))));
}

void ColorTable::SaveColorSettings(platform::Profile& profile) const
{
    // Spans all 80 writes, 64 items and 16 custom colours, so commit has to stay after both loops.
    platform::Profile::Batch batch(profile);
    for (const Item& it : m_items)
        profile.WriteProfileInt(kSystemDataSection, KeyOf(it.group, it.name), static_cast<int>(it.value));
    for (std::size_t i = 0; i < kCustomColors; ++i)
        profile.WriteProfileInt(kSystemDataSection, userColorKey(i), static_cast<int>(m_custom[i]));
    batch.commit();
}

} // namespace settings
