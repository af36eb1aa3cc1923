// PageRenderer: draws a composed page on a canvas: the page geometry of the printer, fit-to-paper
// scaling, print offsets, the hide mask, and every cell of the form (texts, input fields, lines,
// rectangles, the paired name and 摘要 rows, flag symbols and digit separators).
#pragma once

#include "print/model/Canvas.h"
#include "print/model/ComposedPage.h"
#include "print/model/RunMode.h"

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

class PageRenderer
{
public:
    PageRenderer(const RunMode& mode, const PageMetrics& metrics) : m_mode(mode), m_metrics(metrics) {}

    // Draws the page: beginPage, every cell in the form's order, endPage.
    void Draw(const ComposedPage& page, Canvas& canvas) const;

private:
    const RunMode& m_mode;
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
