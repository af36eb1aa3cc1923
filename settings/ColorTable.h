// The screen colours of the program: 14 named groups of colours and the 16 custom colours of the
// colour dialog, kept in the profile section "SYSTEMDATA".
#pragma once

#include "platform/registry/Profile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// A colour value is a COLORREF in bits 0-23 (red in the low byte). Every default carries bit 31
// (kDefaultBit), so code can tell a colour still at its default; the settings clear bit 31 when the
// user picks a colour. Items are addressed by group and item name, e.g.
// Color("見積細目ｳｲﾝﾄﾞｳ", "罫線").
class ColorTable
{
public:
    static constexpr std::uint32_t kDefaultBit = 0x80000000u;
    static constexpr std::size_t kCustomColors = 16;

    struct Item
    {
        std::string group;
        std::string name;
        std::uint32_t value;
    };

    ColorTable(); // every item at its default, custom colours white

    static constexpr std::uint32_t Rgb(int r, int g, int b)
    {
        return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
               (static_cast<std::uint32_t>(b) << 16);
    }
    // The value name of an item: "ColSet\<group>_<item>". The backslash belongs to the name; it is
    // not a key separator.
    static std::string KeyOf(std::string_view group, std::string_view name);

    const std::vector<Item>& Items() const { return m_items; }
    // The stored value of an item; 0 for an unknown item.
    std::uint32_t Color(std::string_view group, std::string_view name) const;
    // False (and nothing changed) for an unknown item.
    bool SetColor(std::string_view group, std::string_view name, std::uint32_t value);
    const std::array<std::uint32_t, kCustomColors>& CustomColors() const { return m_custom; }
    void SetCustomColor(std::size_t index, std::uint32_t value) { m_custom.at(index) = value; }

    // Reads every item under its key (default: the current value) and "UserColor0" to "UserColor15"
    // (default RGB(255,255,255)). Missing values keep their defaults; nothing fails.
    void LoadColorSettings(const platform::Profile& profile);
    // Writes every item and the 16 custom colours under the same keys, as one transaction.
    void SaveColorSettings(platform::Profile& profile) const;

private:
    std::vector<Item> m_items;
    std::array<std::uint32_t, kCustomColors> m_custom{};
};

} // namespace settings
