// RunMode: where the pages of a job go, and the few named points where paper, preview, PDF and CSV
// output (and the cover layout view, which draws a cover as a page) differ. Every other rule of the
// composition and the drawing is the same for all of them.
#pragma once

namespace print {

struct RunMode
{
    enum class Output { Paper, Preview, Pdf, Csv, Count };

    Output output = Output::Paper;

    // Amount cells of a discount line print "△5,000" (paper, preview) or keep the minus sign "-5,000"
    // (PDF, CSV).
    bool discountTriangle = true;
    // Blank lines fill a page between the last detail line and a work type's end block, so that the
    // block ends on the form's last row. Off only for CSV without page separation, where one blank
    // line stands in their place.
    bool fillBeforeEndBlock = true;
    // Flag-symbol cells (link item 80) show the line-mark symbols in grey boxes: on paper and in the
    // preview only.
    bool flagSymbols = true;
    // Fine-dotted lines (line style 0x10): drawn as 13-twip dashes every 40 twips, horizontal and
    // vertical lines only (paper, preview); or stroked with a dash pattern, diagonal lines included
    // (PDF).
    bool handDrawnDots = true;
    // PDF pages of any form paper but A4 are B5 pages on which absolute cells move 50 twips right.
    bool b5CellShift = false;
    // The preview's page: hide bits 0x100-0x800 instead of 0x1-0x8 and the grey outline of the
    // printable area.
    bool preview = false;
    // The cover layout view's page: text items on a light grey ground and input items in a raised
    // and sunk edge, so that the items can be told apart while the layout is designed (also when they
    // are empty). Nothing else differs from paper; no printed page shows them.
    bool design = false;

    static RunMode Paper() { return {}; }
    static RunMode Design()
    {
        RunMode m;
        m.design = true;
        return m;
    }
    static RunMode Preview()
    {
        RunMode m;
        m.output = Output::Preview;
        m.preview = true;
        return m;
    }
    static RunMode Pdf()
    {
        RunMode m;
        m.output = Output::Pdf;
        m.discountTriangle = false;
        m.flagSymbols = false;
        m.handDrawnDots = false;
        m.b5CellShift = true;
        return m;
    }
    // pageSeparation: the CSV item group's "ページで区切る" option.
    static RunMode Csv(bool pageSeparation)
    {
        RunMode m;
        m.output = Output::Csv;
        m.discountTriangle = false;
        m.flagSymbols = false;
        m.fillBeforeEndBlock = pageSeparation;
        return m;
    }
    // Counting the pages a print or preview will have: the paper composition without output.
    static RunMode Count()
    {
        RunMode m;
        m.output = Output::Count;
        return m;
    }
};

} // namespace print
