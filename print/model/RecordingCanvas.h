// RecordingCanvas: a canvas that writes every call it receives as one line of text, for tests that
// compare a page's drawing with a reviewed recording, and for counting pages drawn.
#pragma once

#include "print/model/Canvas.h"

#include <string>
#include <vector>

namespace print {

// Line formats (coordinates are twips, y up):
//   page <width>x<height> / endpage
//   pen <style> w=<width> c=<BBGGRR hex> [d=<dashes>]
//   line <x>,<y> <x>,<y>          rect <left>,<top> <right>,<bottom>
//   fill <left>,<top> <right>,<bottom> c=<BBGGRR hex>
//   font <family> h=<height> w=<width> wt=<weight> <fixed|prop>[ italic][ underline][ strike]
//   colour <BBGGRR hex>           clip <left>,<top> <right>,<bottom>   noclip
//   glyphs t=<top> b=<bottom> "<text>" x=<x>,<x>,...   (one line per run of glyphs on one row)
//   textbox <left>,<top> <right>,<bottom> f=<flags hex> "<text>"
class RecordingCanvas : public Canvas
{
public:
    void beginPage(int width, int height) override;
    void endPage() override;
    void setPen(const Pen& pen) override;
    void drawLine(Point from, Point to) override;
    void drawRect(const Rect& rect) override;
    void fillRect(const Rect& rect, Colour colour) override;
    void setFont(const Font& font) override;
    void setTextColour(Colour colour) override;
    void setClip(const Rect& rect) override;
    void clearClip() override;
    void drawGlyphs(std::span<const Glyph> glyphs) override;
    void drawTextBox(const Rect& box, std::string_view text, unsigned flags) override;

    const std::vector<std::string>& lines() const { return m_lines; }
    // The recording of page n (from 1): from its "page" line to its "endpage" line, one line each.
    std::string pageText(int n) const;
    int pages() const { return m_pages; }
    void clear();

private:
    std::vector<std::string> m_lines;
    std::vector<std::size_t> m_pageStarts;
    int m_pages = 0;
};

} // namespace print
