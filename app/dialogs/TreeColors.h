// TreeColors: the ten colours of a colour tree (COLORREF values, red in the low byte).
#pragma once

#include <array>
#include <cstdint>

namespace app {

struct TreeColors
{
    enum Entry {
        Text = 0,         // text of an ordinary item
        SelectedBack = 1, // selected (or pressed) item while the tree has the focus
        Back = 2,         // ordinary items and the whole control
        SelectedText = 3, // selected (or pressed) item while the tree has the focus
        DropText = 4,     // drop-highlighted item
        DropBack = 5,
        CutText = 6, // cut item
        CutBack = 7,
        InactiveSelectedBack = 8, // selected item without the focus
        InactiveSelectedText = 9,
        Count = 10,
    };

    // Black on white, the system's highlight colours, light grey for the selection without focus.
    TreeColors();

    static constexpr std::uint32_t Rgb(int r, int g, int b)
    {
        return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
               (static_cast<std::uint32_t>(b) << 16);
    }

    std::array<std::uint32_t, Count> color{};

    bool operator==(const TreeColors&) const = default;
};

} // namespace app
