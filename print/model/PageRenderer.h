// PageRenderer: draws a composed page on a canvas: the page geometry of the printer, fit-to-paper
// scaling, print offsets, the hide mask, and every cell of the form (texts, input fields, lines,
// rectangles, the paired name and 摘要 rows, flag symbols and digit separators).
#pragma once

#include "print/model/Canvas.h"
#include "print/model/ComposedPage.h"
#include "print/model/RunMode.h"

#include <utility>

namespace estdata {
class PrinterState;
}

namespace print {

// The printer's page in twips, measured from the paper's top-left corner (all values positive).
struct PageMetrics
{
    int offsetX = 288; // the printable area's corner
    int offsetY = 288;
    int pageWidth = 0; // the physical page
    int pageHeight = 0;
    int printableWidth = 0;
    int printableHeight = 0;

    // The nominal page of a form paper (DEVMODE code, orientation 2 landscape) with margins of
    // `margin` twips on every side; an unknown paper is taken as A4.
    static PageMetrics ForPaper(int paperSize, int orientation, int margin = 288);
    // The measured page of the application's current printer (0.1 mm measurements).
    static PageMetrics FromPrinter(const estdata::PrinterState& printer);
};

// The printable area of the nominal page of each paper and orientation that fit-to-paper scales from
// (width, height twips; height negative), with the 288-twip reference margin. Index as GetPaperIndex.
struct PaperReference
{
    int width;
    int height;
};
// B5 landscape and user size 0, B5 portrait 1, A4 landscape 2, A4 portrait 3, B4 landscape 4, B4
// portrait 5; -1 for any other paper.
int GetPaperIndex(int paperSize, int orientation);
const PaperReference* PaperReferenceOf(int index);

// The second line of a double line from `from` to `to`: a horizontal line's runs 10 lower from 10 in
// at the start to 10 in at the end ((x0 + 10, y0 - 10) to (x1 - 10, y1 - 10)); any other line's runs
// beside it, 10 across to its right (a vertical line's 10 to the right) and 10 in at each end.
std::pair<Point, Point> SecondLineOf(Point from, Point to);

class PageRenderer
{
public:
    PageRenderer(const RunMode& mode, const PageMetrics& metrics) : m_mode(mode), m_metrics(metrics) {}

    // Draws the page: beginPage, every cell in the form's order, endPage. Nothing else reaches the
    // canvas: no background, and page-relative positions refer to the printable area (a print
    // form) or to the cover page frame (cover::PageFrame; page.cover).
    void Draw(const ComposedPage& page, Canvas& canvas) const;

private:
    RunMode m_mode; // a copy: a renderer may be made of RunMode::Design() in one expression
    PageMetrics m_metrics;
};

// A sink that draws every page it is given on a canvas.
class RenderSink : public PageSink
{
public:
    RenderSink(Canvas& canvas, const RunMode& mode, const PageMetrics& metrics)
        : m_canvas(canvas), m_renderer(mode, metrics)
    {
    }
    bool wantsLines() const override { return false; }
    void outputPage(const ComposedPage& page) override
    {
        m_renderer.Draw(page, m_canvas);
        ++m_pages;
    }
    int pages() const { return m_pages; }

private:
    Canvas& m_canvas;
    PageRenderer m_renderer;
    int m_pages = 0;
};

} // namespace print
