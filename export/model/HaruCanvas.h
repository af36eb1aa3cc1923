// HaruCanvas: the canvas of the PDF export: page twips drawn onto libharu pages in a user unit of 10
// twips (0.5 point), texts in code page 932 with the Japanese CID fonts.
#pragma once

#include "export/model/PdfDocument.h"
#include "print/model/Canvas.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace estexport {

// Why 10 twips: libharu 2.3 refuses dash entries over 100 and font sizes over 600 units, which a
// one-twip unit exceeds for ordinary dashes (120 twips) and fonts over 30 points; in 10-twip units the
// forms' dashes and fonts stay far inside both limits, and coordinates keep their precision (they are
// real numbers). Dash entries are whole units: a dash shorter than 10 twips becomes one unit.
//
// Texts on the character grid are drawn glyph by glyph at their boxes with TextOut (libharu's
// TextRect draws nothing for a glyph wider than its box), runs of glyphs that sit exactly where the
// font's own advance puts them as one string. Proportional texts are laid out here (measured with the
// font's widths) and drawn with TextOut too. A character without a code page 932 form is drawn as
// "?" and counted.
//
// Every libharu call is checked; after the first failure the canvas draws nothing more and failed()
// is true (the document holds the error number).
class HaruCanvas : public print::Canvas
{
public:
    static constexpr double kUnitTwips = 10.0;

    explicit HaruCanvas(PdfDocument& doc) : m_doc(doc) {}

    void beginPage(int width, int height) override;
    void endPage() override;
    void setPen(const print::Pen& pen) override;
    void drawLine(print::Point from, print::Point to) override;
    void drawRect(const print::Rect& rect) override;
    void fillRect(const print::Rect& rect, print::Colour colour) override;
    void setFont(const print::Font& font) override;
    void setTextColour(print::Colour colour) override;
    void setClip(const print::Rect& rect) override;
    void clearClip() override;
    void drawGlyphs(std::span<const print::Glyph> glyphs) override;
    void drawTextBox(const print::Rect& box, std::string_view text, unsigned flags) override;

    // The width of text in the current font, twips (0 without a page or after a failure).
    double TextWidth(std::string_view text);

    bool failed() const { return !m_doc.ok(); }
    int pages() const { return m_pages; }
    std::size_t unrepresentable() const { return m_unrepresentable; }

    // The libharu font of a canvas font: the family's Windows face ("MS-Gothic", "MS-PGothic",
    // "MS-Mincho", "MS-PMincho"; any other family Mincho) with ",Bold" for weight 700, ",Italic" for
    // italic, ",BoldItalic" for both.
    static std::string PdfFontName(const print::Font& font);
    // The dash pattern of a pen in 10-twip units (empty: solid): dash {30}, dot {120, 50}, dash-dot
    // {80, 70, 20, 70}, dash-dot-dot {80, 70, 20, 70, 20, 70} twips, a pattern pen its own dashes.
    static std::vector<std::uint16_t> DashOf(const print::Pen& pen);

private:
    // The graphics state as last set on the page (saved and restored with a clip).
    struct State
    {
        double lineWidth = 1.0;
        std::vector<std::uint16_t> dash;
        print::Colour stroke = 0;
        print::Colour fill = 0;
        HPDF_Font font = nullptr;
        double size = 0;
        double scaling = 100;
    };

    bool live() const { return m_page != nullptr && m_doc.ok(); }
    bool applyPen();
    bool applyFont();
    bool applyFill(print::Colour colour);
    bool applyStroke(print::Colour colour, double width, const std::vector<std::uint16_t>& dash);
    // Bytes of one character, counting those without a code page 932 form.
    std::string encode(std::string_view utf8);
    double advance(const std::string& bytes);
    // Width of the bytes in the applied font in its units (1/1000 of the size), before scaling.
    HPDF_UINT fontWidth(const std::string& bytes);
    double ascent() const;
    void showText(double x, double y, const std::string& bytes);
    void decorate(double x0, double x1, double baseline);
    void endClip();
    // Sets the clip that setClip asked for on the page (a drawing that might cross it comes next).
    void applyClip();
    // Whether a box in page units lies inside the clip asked for.
    bool insideClip(double x0, double x1, double bottom, double top) const;

    PdfDocument& m_doc;
    HPDF_Page m_page = nullptr;
    int m_pages = 0;
    std::size_t m_unrepresentable = 0;

    print::Pen m_pen;
    print::Font m_font;
    print::Colour m_textColour = 0;
    State m_applied;
    State m_savedState;
    bool m_clipped = false;
    // The clip setClip asked for, set on the page only before a drawing that might cross it: grid text
    // inside its cell, most of a form's text, is drawn without one.
    print::Rect m_clip{};
    bool m_clipPending = false;

    struct WidthKey
    {
        HPDF_Font font;
        std::uint32_t code; // a byte, or 0x10000 | the two bytes of a double-byte character
        bool operator==(const WidthKey&) const = default;
    };
    struct WidthHash
    {
        std::size_t operator()(const WidthKey& k) const
        {
            return std::hash<const void*>()(k.font) ^
                   (static_cast<std::size_t>(k.code) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<WidthKey, HPDF_UINT, WidthHash> m_widths;
};

} // namespace estexport
