// PageRenderer: page geometry and the drawing of every kind of form cell.
#include "print/model/PageRenderer.h"

#include "cover/model/CoverGeometry.h"
#include "data/EstLineEngine.h"
#include "data/LineMarkTable.h"
#include "data/PrinterState.h"
#include "print/model/FontTable.h"
#include "print/model/TextBoxDraw.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

namespace print {

namespace {

constexpr std::array<PaperReference, 6> kReferences{{
    {14008, -9756},
    {9756, -14008},
    {16276, -11349},
    {11349, -16276},
    {20074, -14008},
    {14008, -20074},
}};
constexpr int kReferenceMargin = 288;
constexpr Colour kGrey = 0x808080;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kLightGrey = 0xC0C0C0; // the ground of a text item in the layout view
// The second line of a double line or rectangle lies this far from the first.
constexpr int kDoubleGap = 10;
// The two outlines of an input item's edge in the layout view lie this far apart.
constexpr int kEdgeGap = 3;

// A canvas that maps the logical twips of a fit-to-paper page onto the page: x' = ox + x * sx,
// y' = oy + y * sy (both factors positive), font sizes and pen widths scaled with them.
class MappedCanvas : public Canvas
{
public:
    MappedCanvas(Canvas& target, double sx, double sy, double ox, double oy)
        : m_target(target), m_sx(sx), m_sy(sy), m_ox(ox), m_oy(oy)
    {
    }
    void beginPage(int width, int height) override { m_target.beginPage(width, height); }
    void endPage() override { m_target.endPage(); }
    void setPen(const Pen& pen) override
    {
        Pen p = pen;
        p.width = static_cast<int>(std::lround(pen.width * m_sx));
        for (int& d : p.dashes)
            d = static_cast<int>(std::lround(d * m_sx));
        m_target.setPen(p);
    }
    void drawLine(Point from, Point to) override { m_target.drawLine(map(from), map(to)); }
    void drawRect(const Rect& rect) override { m_target.drawRect(map(rect)); }
    void fillRect(const Rect& rect, Colour colour) override { m_target.fillRect(map(rect), colour); }
    void setFont(const Font& font) override
    {
        Font f = font;
        f.height = static_cast<int>(std::lround(font.height * m_sy));
        f.width = static_cast<int>(std::lround(font.width * m_sx));
        m_target.setFont(f);
    }
    void setTextColour(Colour colour) override { m_target.setTextColour(colour); }
    void setClip(const Rect& rect) override { m_target.setClip(map(rect)); }
    void clearClip() override { m_target.clearClip(); }
    void drawGlyphs(std::span<const Glyph> glyphs) override
    {
        std::vector<Glyph> mapped(glyphs.begin(), glyphs.end());
        for (Glyph& g : mapped)
            g.box = map(g.box);
        m_target.drawGlyphs(mapped);
    }
    void drawTextBox(const Rect& box, std::string_view text, unsigned flags) override
    {
        m_target.drawTextBox(map(box), text, flags);
    }

private:
    Point map(Point p) const
    {
        return {static_cast<int>(std::lround(m_ox + p.x * m_sx)),
                static_cast<int>(std::lround(m_oy + p.y * m_sy))};
    }
    Rect map(const Rect& r) const
    {
        const Point a = map(Point{r.left, r.top});
        const Point b = map(Point{r.right, r.bottom});
        return {a.x, a.y, b.x, b.y};
    }

    Canvas& m_target;
    double m_sx, m_sy, m_ox, m_oy;
};

// Passes only the pen, font and text colour changes on: a page sets them per cell, and most cells
// share them.
class StateCachingCanvas : public Canvas
{
public:
    explicit StateCachingCanvas(Canvas& target) : m_target(target) {}
    void beginPage(int width, int height) override { m_target.beginPage(width, height); }
    void endPage() override { m_target.endPage(); }
    void setPen(const Pen& pen) override
    {
        if (m_pen && *m_pen == pen)
            return;
        m_pen = pen;
        m_target.setPen(pen);
    }
    void drawLine(Point from, Point to) override { m_target.drawLine(from, to); }
    void drawRect(const Rect& rect) override { m_target.drawRect(rect); }
    void fillRect(const Rect& rect, Colour colour) override { m_target.fillRect(rect, colour); }
    void setFont(const Font& font) override
    {
        if (m_font && *m_font == font)
            return;
        m_font = font;
        m_target.setFont(font);
    }
    void setTextColour(Colour colour) override
    {
        if (m_colour && *m_colour == colour)
            return;
        m_colour = colour;
        m_target.setTextColour(colour);
    }
    void setClip(const Rect& rect) override { m_target.setClip(rect); }
    void clearClip() override { m_target.clearClip(); }
    void drawGlyphs(std::span<const Glyph> glyphs) override { m_target.drawGlyphs(glyphs); }
    void drawTextBox(const Rect& box, std::string_view text, unsigned flags) override
    {
        m_target.drawTextBox(box, text, flags);
    }

private:
    Canvas& m_target;
    std::optional<Pen> m_pen;
    std::optional<Font> m_font;
    std::optional<Colour> m_colour;
};

int truncated(double v)
{
    return static_cast<int>(std::trunc(v));
}

// The drawing of one page: its geometry and the cell drawers.
class PageDrawing
{
public:
    // frame: the area page-relative positions refer to. The cell offset moves the cells that stand on
    // the paper's own twips (an absolute cell, and a cell placed on one); with offsetAll every cell,
    // the frame being in the same twips as the absolute cells (a page scaled to the paper).
    PageDrawing(const ComposedPage& page, const RunMode& mode, Canvas& canvas, const Rect& frame,
                int cellOffsetX, int cellOffsetY, bool offsetAll, double scaleX, double scaleY)
        : m_page(page), m_mode(mode),
          m_canvas(canvas), m_frame{frame.left, frame.top, frame.right, frame.bottom},
          m_placements(placementsOf(page)), m_find(m_placements.lookup()), m_cellOffsetX(cellOffsetX),
          m_cellOffsetY(cellOffsetY), m_offsetAll(offsetAll), m_textBox(&canvas)
    {
        // Print offsets are 0.1 mm; a positive vertical offset moves the print down. In a scaled page
        // they are converted to its logical units, so that on paper they keep their size.
        m_offsetX = static_cast<int>(std::lround(page.style.printOffsetX * 1440.0 / 254.0 / scaleX));
        m_offsetY = -static_cast<int>(std::lround(page.style.printOffsetY * 1440.0 / 254.0 / scaleY));
    }
    // m_find refers to m_placements.
    PageDrawing(const PageDrawing&) = delete;
    PageDrawing& operator=(const PageDrawing&) = delete;

    void drawCells()
    {
        for (const CtrlData& cell : m_page.form.m_cells) {
            switch (cell.m_Type) {
            case kCtrlString:
                drawString(cell);
                break;
            case kCtrlInput:
                drawInput(cell);
                break;
            case kCtrlLine:
                drawLineCell(cell);
                break;
            case kCtrlRect:
                drawRectCell(cell);
                break;
            default:
                break;
            }
        }
    }

private:
    static std::vector<cover::ItemPlacement> placementsOf(const ComposedPage& page)
    {
        std::vector<cover::ItemPlacement> placements;
        placements.reserve(page.form.m_cells.size());
        for (const CtrlData& cell : page.form.m_cells)
            placements.push_back({{cell.m_rect.left, cell.m_rect.top, cell.m_rect.right, cell.m_rect.bottom},
                                  cell.m_PosMode,
                                  cell.m_Pos_Base,
                                  cell.m_Pos_BaseCtrlNo,
                                  cell.m_ItemNo});
        return placements;
    }

    bool hidden(int paperBit) const
    {
        const int bit = m_mode.preview ? paperBit << 8 : paperBit;
        return (m_page.style.hideMask & bit) != 0;
    }

    // Steps 1 to 3 of the cell position: page- and cell-relative placement, by the same rules as the
    // cover layout view places its items, then the cell offset. A cell placed on another cell follows
    // a chain of them (to a depth limit, so that a cycle ends), each base found through the index; an
    // unknown base leaves the stored rectangle. The cell offset moves a cell with the cells it stands
    // on, so that the page keeps its shape. cell is one of the page's cells (its placement is found by
    // its index).
    Rect placed(const CtrlData& cell) const
    {
        const auto index = static_cast<std::size_t>(&cell - m_page.form.m_cells.data());
        const cover::ResolvedRect r =
            cover::ResolvePlacement(m_placements.placements()[index], m_frame, m_find);
        const bool offset = m_offsetAll || r.onPaper;
        const int dx = offset ? m_cellOffsetX : 0;
        const int dy = offset ? m_cellOffsetY : 0;
        return {r.rect.left + dx, r.rect.top + dy, r.rect.right + dx, r.rect.bottom + dy};
    }

    // Step 4: the print offsets of every cell.
    Rect shifted(const CtrlData&, Rect r) const
    {
        return {r.left + m_offsetX, r.top + m_offsetY, r.right + m_offsetX, r.bottom + m_offsetY};
    }

    void selectFont(const CtrlData& cell, bool withUnderline)
    {
        m_canvas.setFont(FontTable::FromLogFont(cell.m_font, withUnderline));
        m_canvas.setTextColour(static_cast<Colour>(cell.m_StrCol));
        m_textBox.SetMetrics({FontTable::AverageWidth(cell.m_font), FontTable::CharHeight(cell.m_font),
                              FontTable::Lookup(cell.m_font.faceName).fixedPitch});
    }

    // The cell of the same detail line that holds the other row of a two-row field.
    const CtrlData* pairedCell(int code, int row) const
    {
        static constexpr std::array<std::pair<int, int>, 8> kPairs{
            {{54, 55}, {56, 57}, {58, 59}, {60, 61}, {62, 63}, {64, 65}, {66, 67}, {72, 73}}};
        if (row <= 0)
            return nullptr;
        int partner = 0;
        for (const auto& [a, b] : kPairs)
            if (code == a)
                partner = b;
            else if (code == b)
                partner = a;
        if (partner == 0)
            return nullptr;
        for (const CtrlData& cell : m_page.form.m_cells)
            if (cell.m_LinkItemNo == partner && cell.m_EstLineY == row)
                return &cell;
        return nullptr;
    }

    void drawString(const CtrlData& cell)
    {
        if (hidden(cell.m_LinkItemNo < 1 ? 0x2 : 0x4))
            return;
        if (m_mode.design) {
            // Less a strip of 10 on the left and the top, so that neighbouring items stay apart.
            const Rect r = shifted(cell, placed(cell));
            m_canvas.fillRect({r.left + 10, r.top - 10, r.right, r.bottom}, kLightGrey);
        }
        if (cell.m_Str.empty())
            return;
        selectFont(cell, false);
        Rect r = placed(cell);
        m_textBox.SetCharSpace(cell.m_FontSpace);
        TextBoxUnderline underline{static_cast<Colour>(cell.m_StrCol), static_cast<Colour>(cell.m_Color),
                                   cell.m_LineWidth, static_cast<int>(cell.m_LineStyle),
                                   (cell.m_font.underline == 1 ? 1 : 0) + (cell.m_LineDouble == 1 ? 1 : 0)};
        unsigned flags = static_cast<unsigned>(cell.m_Flag);
        const long formFlag = m_page.form.m_FormFlag;
        if (((formFlag & 0x1) || cell.m_EstLinePos == 1) && cell.m_drawnMark == 1) {
            if (const CtrlData* partner = pairedCell(cell.m_LinkItemNo, cell.m_EstLineY)) {
                const Rect p = placed(*partner);
                r.top = std::max(r.top, p.top);
                r.bottom = std::min(r.bottom, p.bottom);
                flags |= kDtSingleLine | kDtVCenter;
            }
        }
        r = shifted(cell, r);

        const int code = cell.m_LinkItemNo;
        if (code == 80) {
            if (m_mode.flagSymbols)
                drawFlagSymbols(cell, r, flags);
            return;
        }
        const bool separators =
            (formFlag & 0x800) && cell.m_LinkMode != 0 &&
            (code == 58 || code == 59 || code == 62 || code == 63 || code == 64 || code == 65);
        if (separators) {
            drawDigitSeparators(cell, r);
            m_textBox.DrawTextBox(cell.m_Str, r, flags, nullptr);
            return;
        }
        m_textBox.DrawTextBox(cell.m_Str, r, flags, &underline);
    }

    void drawFlagSymbols(const CtrlData& cell, const Rect& r, unsigned flags)
    {
        const std::string& text = cell.m_Str;
        if (text.size() < 3)
            return;
        const auto hex = [](char c) {
            const unsigned char u = static_cast<unsigned char>(c);
            const int v = std::isdigit(u) ? u - '0' : std::isxdigit(u) ? std::tolower(u) - 'a' + 10 : 0;
            return std::clamp(v, 0, 15);
        };
        const int flag1 = hex(text[text.size() - 1]);
        const int flag3 = hex(text[text.size() - 3]);
        const int half = r.width() / 2;
        const Rect first{r.left, r.top, r.left + half, r.bottom};
        const Rect second{r.left + half + 1, r.top, r.left + half + 1 + half, r.bottom};
        const std::string symbols[2] = {
            kLineMarks[static_cast<std::size_t>(CEstLineEngine::MarkIndexOf(flag1, 1))].symbol,
            kLineMarks[static_cast<std::size_t>(CEstLineEngine::MarkIndexOf(flag3 * 256, 3))].symbol};
        const Rect boxes[2] = {first, second};
        for (int i = 0; i < 2; ++i) {
            m_textBox.DrawTextBox(symbols[i], boxes[i], flags, nullptr);
            m_canvas.setPen({Pen::Style::Solid, 10, kGrey, {}});
            m_canvas.drawRect({boxes[i].left, boxes[i].top - 20, boxes[i].right, boxes[i].bottom + 20});
        }
    }

    void drawDigitSeparators(const CtrlData& cell, const Rect& r)
    {
        const int code = cell.m_LinkItemNo;
        const settings::DigitSpec& spec = code <= 59   ? m_page.style.suryo
                                          : code <= 63 ? m_page.style.tanka
                                                       : m_page.style.kingaku;
        const int count = code >= 64 ? (spec.Len - spec.MKeta - 1) / 3 : (spec.Len - spec.MKeta) / 3;
        const int pitch = FontTable::AverageWidth(cell.m_font) + m_textBox.GetCharSpace();
        int x = spec.MKeta != 0 ? r.right - pitch * (spec.MKeta + 1) : r.right - pitch * 3;
        if (m_mode.handDrawnDots)
            m_canvas.setPen(PenOfStyle(2, cell.m_LineWidth, static_cast<Colour>(cell.m_Color)));
        else
            m_canvas.setPen({Pen::Style::Pattern, 1, static_cast<Colour>(cell.m_Color), {30}});
        for (int k = 0; k < count && x >= r.left; ++k, x -= 3 * pitch) {
            if (m_mode.handDrawnDots)
                dashes({x, r.top}, {x, r.bottom});
            else
                m_canvas.drawLine({x, r.top}, {x, r.bottom});
        }
    }

    void drawInput(const CtrlData& cell)
    {
        if (hidden(0x8))
            return;
        const Rect r = shifted(cell, placed(cell));
        if (m_mode.design)
            drawInputEdge(r);
        if (cell.m_Str.empty())
            return;
        selectFont(cell, true);
        m_textBox.SetCharSpace(cell.m_FontSpace);
        m_textBox.DrawTextBox(cell.m_Str, r, kDtNoClip, nullptr);
    }

    // A raised outline with a sunk one inside it (lit from the top left): where text is typed.
    void drawInputEdge(const Rect& stored)
    {
        const Rect r{std::min(stored.left, stored.right), std::max(stored.top, stored.bottom),
                     std::max(stored.left, stored.right), std::min(stored.top, stored.bottom)};
        const auto outline = [this](const Rect& o, Colour lit, Colour shaded) {
            m_canvas.setPen({Pen::Style::Solid, 0, lit, {}});
            m_canvas.drawLine({o.left, o.bottom}, {o.left, o.top});
            m_canvas.drawLine({o.left, o.top}, {o.right, o.top});
            m_canvas.setPen({Pen::Style::Solid, 0, shaded, {}});
            m_canvas.drawLine({o.right, o.top}, {o.right, o.bottom});
            m_canvas.drawLine({o.right, o.bottom}, {o.left, o.bottom});
        };
        outline(r, kWhite, kGrey);
        outline({r.left + kEdgeGap, r.top - kEdgeGap, r.right - kEdgeGap, r.bottom + kEdgeGap}, kGrey,
                kWhite);
    }

    // Dashes 13 twips long every 40 along a vertical or horizontal line, from its upper (or left) end
    // whichever way round it is stored.
    void dashes(Point a, Point b)
    {
        if (a.x == b.x) {
            const int top = std::max(a.y, b.y);
            const int bottom = std::min(a.y, b.y);
            for (int y = top; y > bottom; y -= 40)
                m_canvas.drawLine({a.x, y}, {a.x, std::max(y - 13, bottom)});
        } else {
            const int left = std::min(a.x, b.x);
            const int right = std::max(a.x, b.x);
            for (int x = left; x < right; x += 40)
                m_canvas.drawLine({x, a.y}, {std::min(x + 13, right), a.y});
        }
    }

    void line(const CtrlData& cell, Point a, Point b)
    {
        const bool dotted = (cell.m_LineStyle & 0x10) != 0;
        if (dotted && m_mode.handDrawnDots && (a.x == b.x || a.y == b.y))
            dashes(a, b);
        else
            m_canvas.drawLine(a, b);
    }

    Pen penOf(const CtrlData& cell) const
    {
        const Colour colour = static_cast<Colour>(cell.m_Color);
        if (cell.m_LineStyle & 0x10000) {
            // A user style: on a print form dashes of 5; on a cover dash and gap are both the item's
            // Flag (a pattern needs a length, so none draws solid).
            if (!m_page.cover)
                return {Pen::Style::Pattern, cell.m_LineWidth, colour, {5}};
            if (cell.m_Flag <= 0)
                return {Pen::Style::Solid, cell.m_LineWidth, colour, {}};
            const int dash = static_cast<int>(cell.m_Flag);
            return {Pen::Style::Pattern, cell.m_LineWidth, colour, {dash, dash}};
        }
        if ((cell.m_LineStyle & 0x10) && !m_mode.handDrawnDots)
            return {Pen::Style::Pattern, cell.m_LineWidth, colour, {20}};
        return PenOfStyle(cell.m_LineStyle, cell.m_LineWidth, colour);
    }

    void drawLineCell(const CtrlData& cell)
    {
        if (hidden(0x1))
            return;
        const Rect r = shifted(cell, placed(cell));
        m_canvas.setPen(penOf(cell));
        const Point from{r.left, r.top};
        const Point to{r.right, r.bottom};
        line(cell, from, to);
        if (cell.m_LineDouble == 1) {
            const auto [a, b] = SecondLineOf(from, to);
            line(cell, a, b);
        }
    }

    void drawRectCell(const CtrlData& cell)
    {
        if (hidden(0x1))
            return;
        const Rect r = shifted(cell, placed(cell));
        m_canvas.setPen(penOf(cell));
        const Rect inner{r.left + kDoubleGap, r.top - kDoubleGap, r.right - kDoubleGap,
                         r.bottom + kDoubleGap};
        if ((cell.m_LineStyle & 0x10) && m_mode.handDrawnDots) {
            // Four dashed sides; a double rectangle has its second outline inside, as when it is
            // stroked whole (the PDF), not a second line beside each side.
            for (const Rect& o :
                 cell.m_LineDouble == 1 ? std::vector<Rect>{r, inner} : std::vector<Rect>{r}) {
                line(cell, {o.left, o.top}, {o.right, o.top});
                line(cell, {o.left, o.top}, {o.left, o.bottom});
                line(cell, {o.left, o.bottom}, {o.right, o.bottom});
                line(cell, {o.right, o.top}, {o.right, o.bottom});
            }
            return;
        }
        m_canvas.drawRect(r);
        if (cell.m_LineDouble == 1)
            m_canvas.drawRect(inner);
    }

    const ComposedPage& m_page;
    const RunMode& m_mode;
    Canvas& m_canvas;
    cover::LayoutRect m_frame;
    cover::PlacementIndex m_placements; // of the cells, in their order, by number
    cover::PlacementLookup m_find;
    int m_cellOffsetX;
    int m_cellOffsetY;
    bool m_offsetAll;
    int m_offsetX = 0;
    int m_offsetY = 0;
    CTextBoxDraw m_textBox;
};

} // namespace

std::pair<Point, Point> SecondLineOf(Point from, Point to)
{
    if (from.y == to.y)
        return {{from.x + kDoubleGap, from.y - kDoubleGap}, {to.x - kDoubleGap, to.y - kDoubleGap}};
    // Along the line (d) and across it to the right (n), both kDoubleGap long.
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    const double ux = dx / length * kDoubleGap;
    const double uy = dy / length * kDoubleGap;
    double nx = uy, ny = -ux;
    if (nx < 0) {
        nx = -nx;
        ny = -ny;
    }
    const auto at = [](int x, int y, double ox, double oy) {
        return Point{static_cast<int>(std::lround(x + ox)), static_cast<int>(std::lround(y + oy))};
    };
    return {at(from.x, from.y, ux + nx, uy + ny), at(to.x, to.y, -ux + nx, -uy + ny)};
}

int GetPaperIndex(int paperSize, int orientation)
{
    const bool landscape = orientation == 2;
    switch (paperSize) {
    case 13:
        return landscape ? 0 : 1;
    case 9:
        return landscape ? 2 : 3;
    case 12:
        return landscape ? 4 : 5;
    case 256:
        return 0;
    default:
        return -1;
    }
}

const PaperReference* PaperReferenceOf(int index)
{
    return index >= 0 && index < static_cast<int>(kReferences.size())
               ? &kReferences[static_cast<std::size_t>(index)]
               : nullptr;
}

PageMetrics PageMetrics::ForPaper(int paperSize, int orientation, int margin)
{
    int width = 11906, height = 16838; // A4
    if (paperSize == 13) {
        width = 10318;
        height = 14570;
    } else if (paperSize == 12) {
        width = 14570;
        height = 20636;
    }
    if (orientation == 2)
        std::swap(width, height);
    return {margin, margin, width, height, width - 2 * margin, height - 2 * margin};
}

PageMetrics PageMetrics::FromPrinter(const estdata::PrinterState& printer)
{
    const auto twips = [](double tenthsOfMm) {
        return static_cast<int>(std::lround(tenthsOfMm * 1440.0 / 254.0));
    };
    return {twips(printer.m_ptPrintOffset.x), twips(-printer.m_ptPrintOffset.y),
            twips(printer.m_szPhysPage.x),    twips(-printer.m_szPhysPage.y),
            twips(printer.m_dPrintWidth),     twips(printer.m_dPrintHeight)};
}

void PageRenderer::Draw(const ComposedPage& page, Canvas& canvas) const
{
    const PageMetrics& m = m_metrics;
    const int hMargin = std::max(m.offsetX, m.pageWidth - m.offsetX - m.printableWidth);
    const int vMargin = std::max(m.offsetY, m.pageHeight - m.offsetY - m.printableHeight);
    Rect area{hMargin, -vMargin, m.pageWidth - hMargin, -(m.pageHeight - vMargin)};
    // Page-relative cells of a print form refer to the printable area; the items of a cover to the
    // page frame the layout view shows and places them in.
    Rect frame = area;
    if (page.cover) {
        const cover::LayoutRect f = cover::PageFrame(
            {m.offsetX, m.offsetY, m.pageWidth, m.pageHeight, m.printableWidth, m.printableHeight});
        frame = {f.left, f.top, f.right, f.bottom};
    }

    StateCachingCanvas cached(canvas);
    cached.beginPage(m.pageWidth, m.pageHeight);
    if (m_mode.preview) {
        cached.setPen({Pen::Style::Dot, 1, kGrey, {}});
        cached.drawRect(area);
    }

    int cellOffsetX = 0, cellOffsetY = 0;
    bool offsetAll = false;
    double scaleX = 1.0, scaleY = 1.0;
    std::optional<MappedCanvas> mapped;
    const PaperReference* reference =
        PaperReferenceOf(GetPaperIndex(page.style.paperSize, page.style.orientation));
    if (page.style.fitToPaper && (!page.style.continuousGroup || page.cover) && reference) {
        const double w = area.width();
        const double h = area.height(); // negative
        scaleX = w / reference->width;
        scaleY = h / reference->height;
        // Logical (0, 0) is the printable area's corner; the reference margin lands on the real one.
        mapped.emplace(cached, scaleX, scaleY, m.offsetX, -m.offsetY);
        const double fitScale = reference->width / w;
        const double vertical = reference->height / h;
        area.left -= m.offsetX;
        area.right -= m.offsetX;
        area.top += m.offsetY;
        area.bottom += m.offsetY;
        cellOffsetX = truncated(area.left * fitScale - kReferenceMargin);
        cellOffsetY = truncated(area.top * vertical + kReferenceMargin);
        // The form is laid out on its own page, whose printable area (and a cover's page frame, its
        // margins being equal) lies the reference margin in from the corner: every cell is placed there
        // and the whole page is then scaled onto the printer's printable area, so that a cell placed
        // relative to the page or to another cell lands where the form shows it.
        frame = {kReferenceMargin, -kReferenceMargin, kReferenceMargin + reference->width,
                 -kReferenceMargin + reference->height};
        offsetAll = true;
    } else if (m_mode.b5CellShift && page.style.paperSize != 9) {
        cellOffsetX = 50;
    }
    Canvas& target = mapped ? static_cast<Canvas&>(*mapped) : static_cast<Canvas&>(cached);
    PageDrawing drawing(page, m_mode, target, frame, cellOffsetX, cellOffsetY, offsetAll, scaleX, scaleY);
    drawing.drawCells();
    cached.endPage();
}

} // namespace print
