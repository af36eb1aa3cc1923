// PdfPageSink: composed pages onto PDF pages.
#include "export/model/PdfPageSink.h"

#include "export/model/CSVFile.h"

#include <algorithm>

namespace estexport {

// Draws composed pages onto the PDF canvas through a page renderer, and skips them once the canvas
// has failed. Each page's metrics come from its paper and orientation, with margins taken from the
// printer if one is given. Text substitutions are applied to a copy before drawing.
PdfPageSink::PdfPageSink(HaruCanvas& canvas, const print::RunMode& mode, const TaniList& substitutions,
                         std::optional<print::PageMetrics> printer)
    : m_canvas(canvas), m_mode(mode), m_substitutions(substitutions), m_printer(printer)
{
}

print::PageMetrics PdfPageSink::PageOf(int paperSize, int orientation,
                                       const std::optional<print::PageMetrics>& printer)
{
    print::PageMetrics page = print::PageMetrics::ForPaper(paperSize == 9 ? 9 : 13, orientation);
    if (printer) {
        const print::PageMetrics& p = *printer;
        // The larger margin is used on both sides, which centres the area. With width 11906,
        // offset 100 and printable width 11606, the margins are 100 and 200, so h is 200 and 11506
        // remains.
        const int h = std::max(p.offsetX, p.pageWidth - p.offsetX - p.printableWidth);
        const int v = std::max(p.offsetY, p.pageHeight - p.offsetY - p.printableHeight);
        page.offsetX = h;
        page.offsetY = v;
        page.printableWidth = std::max(0, page.pageWidth - 2 * h);
        page.printableHeight = std::max(0, page.pageHeight - 2 * v);
    }
    return page;
}

void PdfPageSink::outputPage(const print::ComposedPage& page)
{
    if (m_canvas.failed())
        return;
    const print::PageRenderer renderer(m_mode,
                                       PageOf(page.style.paperSize, page.style.orientation, m_printer));
    if (m_substitutions.empty()) {
        renderer.Draw(page, m_canvas);
        return;
    }
    // The caller's page is const, hence the copy; without substitutions it is avoided.
    print::ComposedPage converted = page;
    for (CtrlData& cell : converted.form.m_cells)
        if (cell.m_Type == kCtrlString || cell.m_Type == kCtrlInput)
            cell.m_Str = CCSVFile::ConvertText(m_substitutions, cell.m_Str);
    renderer.Draw(converted, m_canvas);
}

} // namespace estexport
