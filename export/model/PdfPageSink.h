// PdfPageSink: the page sink of a PDF export: every composed page drawn on a new PDF page with the
// print renderer, its cell texts passed through the character substitution first.
#pragma once

#include "export/model/HaruCanvas.h"
#include "export/model/TaniList.h"
#include "print/model/ComposedPage.h"
#include "print/model/PageRenderer.h"
#include "print/model/RunMode.h"

#include <optional>

namespace estexport {

class PdfPageSink : public print::PageSink
{
public:
    // mode, canvas and substitutions must outlive the sink. printer: the printer's page whose margins
    // the printable area of page-relative cells takes (the standard 288-twip margins when not given).
    PdfPageSink(HaruCanvas& canvas, const print::RunMode& mode, const TaniList& substitutions,
                std::optional<print::PageMetrics> printer = std::nullopt);

    bool wantsLines() const override { return false; }
    void outputPage(const print::ComposedPage& page) override;

    // The PDF page of a form paper: A4 for paper 9, JIS B5 (182 x 257 mm) for any other paper (paper
    // 13 is JIS B5; libharu's own B5 is the ISO size), landscape for orientation 2; the printable area
    // inside the printer's margins.
    static print::PageMetrics PageOf(int paperSize, int orientation,
                                     const std::optional<print::PageMetrics>& printer);

private:
    HaruCanvas& m_canvas;
    const print::RunMode& m_mode;
    const TaniList& m_substitutions;
    std::optional<print::PageMetrics> m_printer;
};

} // namespace estexport
