// Canvas: what the drawing of a print page needs from a device: lines, rectangle outlines and fills,
// text laid out by the drawing itself (one glyph per box) or by the device (proportional text in a box), and
// a clip. Coordinates are twips on the page with y up: the page's top edge is y = 0 and the page lies at
// negative y. Each implementation converts to its device explicitly (never by mirroring the device).
#pragma once

#include "print/model/Geometry.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace print {

// Win32 DrawText layout flags, as stored in the cells.
enum : unsigned {
    kDtCenter = 0x1,
    kDtRight = 0x2,
    kDtVCenter = 0x4,
    kDtBottom = 0x8,
    kDtWordBreak = 0x10,
    kDtSingleLine = 0x20,
    kDtNoClip = 0x100,
};

// A COLORREF: 0x00BBGGRR.
using Colour = std::uint32_t;

struct Pen
{
    enum class Style { Solid, Dash, Dot, DashDot, DashDotDot, Null, Pattern };

    Style style = Style::Solid;
    int width = 0; // twips; 0 the thinnest line the device draws
    Colour colour = 0;
    std::vector<int> dashes; // Style::Pattern: on and off lengths in twips

    bool operator==(const Pen&) const = default;
};

struct Font
{
    std::string family; // the font family to use (see FontTable)
    int height = 0;     // character height, twips
    int width = 0;      // average character width, twips (half-width characters on the grid)
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool fixedPitch = true;

    bool operator==(const Font&) const = default;
};

// One character of text laid out on the grid: drawn at the top left of its box, clipped to the box.
struct Glyph
{
    std::string text; // one character, UTF-8
    Rect box;
};

class Canvas
{
public:
    virtual ~Canvas() = default;

    // A new page of that size (twips).
    virtual void beginPage(int width, int height) = 0;
    virtual void endPage() = 0;

    virtual void setPen(const Pen& pen) = 0;
    virtual void drawLine(Point from, Point to) = 0;
    // The outline of the rectangle, not filled.
    virtual void drawRect(const Rect& rect) = 0;
    // The rectangle filled with the colour, without an outline; the pen is left as it is.
    virtual void fillRect(const Rect& rect, Colour colour) = 0;

    virtual void setFont(const Font& font) = 0;
    virtual void setTextColour(Colour colour) = 0;
    // Text drawn from now on stays inside the rectangle until clearClip.
    virtual void setClip(const Rect& rect) = 0;
    virtual void clearClip() = 0;
    // Characters laid out by the caller (fixed-pitch text on the character grid).
    virtual void drawGlyphs(std::span<const Glyph> glyphs) = 0;
    // Proportional text: the device lays the text out in the box by the DrawText flags (kDt*).
    virtual void drawTextBox(const Rect& box, std::string_view text, unsigned flags) = 0;
};

} // namespace print
