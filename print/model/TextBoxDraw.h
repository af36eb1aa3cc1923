// CTextBoxDraw: lays out the text of one form cell inside its box and draws it on a canvas. Fixed-pitch
// text sits on a character grid (every half-width character one pitch, a full-width one two, plus the
// cell's extra spacing per byte), so printed columns line up with the form's ruled lines on every
// device; proportional text is handed to the device as a whole. No glyph is ever measured.
#pragma once

#include "print/model/Canvas.h"
#include "print/model/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace print {

// The underlines of a text cell: colours, pen and how many (0, 1 or 2).
struct TextBoxUnderline
{
    Colour textColour = 0;
    Colour lineColour = 0;
    int lineWidth = 0;
    int lineStyle = -1; // -1 solid, else the cell's pen style
    int count = 0;
};

// The metrics of the selected font (twips): the grid pitch of a half-width character and the height.
struct TextMetrics
{
    int averageWidth = 0;
    int height = 0;
    bool fixedPitch = true;
};

// The result of laying out one text: the glyphs on the grid (blanks take their cells but have no
// glyph), the underlines, and the clip; or, for a proportional font, the box to hand to the device.
struct TextBoxLayout
{
    bool proportional = false;
    Rect box;
    unsigned flags = 0;
    std::optional<Rect> clip;
    std::vector<Glyph> glyphs;
    struct Underline
    {
        int x0, x1, y;
    };
    std::vector<Underline> underlines;
};

class CTextBoxDraw
{
public:
    explicit CTextBoxDraw(Canvas* canvas) : m_canvas(canvas) {}

    // Extra spacing (twips) added after every byte of text; returns the previous value.
    int SetCharSpace(int space);
    int GetCharSpace() const { return m_charSpace; }
    // The font the next texts are laid out in (its canvas font is selected by the caller).
    void SetMetrics(const TextMetrics& metrics) { m_metrics = metrics; }

    // The character of text that starts at byte index (UTF-8) copied to out: 2 a double-byte character
    // in code page 932, 1 a printable single-byte character, 0 a line feed, -1 ESC, -2 any other byte
    // that is neither (control characters; out then holds it). Characters with no code page 932 form
    // count as the one-byte substitute '?'. Also returns the UTF-8 length of the character in utf8Length.
    static int GetCharAt(std::string_view text, std::size_t index, std::string& out,
                         std::size_t* utf8Length = nullptr);

    // Lays the text out in the box (y up: top > bottom) by the DrawText flags kDt*.
    static TextBoxLayout Layout(std::string_view text, const Rect& box, unsigned flags,
                                const TextMetrics& metrics, int charSpace, const TextBoxUnderline* underline);
    // Lays out and draws: clip, glyphs, underlines (in the block's pen), or the proportional box.
    // Returns 1; draws nothing without a canvas.
    int DrawTextBox(std::string_view text, const Rect& box, unsigned flags,
                    const TextBoxUnderline* underline);

private:
    static void layoutLine(std::string_view line, const Rect& box, unsigned flags, const TextMetrics& m,
                           int space, const TextBoxUnderline* underline, TextBoxLayout& out);

    Canvas* m_canvas;
    int m_charSpace = 0;
    TextMetrics m_metrics;
};

// The pen of a cell's LineStyle (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none; the
// fine-dotted flag 0x10 is not part of the pen).
Pen PenOfStyle(long lineStyle, int width, Colour colour);

} // namespace print
