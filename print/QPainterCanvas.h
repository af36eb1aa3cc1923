// QPainterCanvas: the canvas of the screen, the preview and QPrinter: page twips (y up) converted to
// device pixels (y down) explicitly at every call; the painter itself is never mirrored, so text is
// drawn upright.
#pragma once

#include "print/model/Canvas.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace print {

class QPainterCanvas : public Canvas
{
public:
    // painter: begun on its device; dpiX, dpiY: device pixels per inch; origin: the device position of
    // the page's top-left corner (for a printer painting on its printable area: minus the printing
    // offset). On a paged device (QPrinter, QPdfWriter) every page after the first starts a new sheet.
    QPainterCanvas(QPainter& painter, double dpiX, double dpiY, QPointF origin = {});

    void beginPage(int width, int height) override;
    void endPage() override;
    void setPen(const Pen& pen) override;
    void drawLine(Point from, Point to) override;
    void drawRect(const Rect& rect) override;
    void setFont(const Font& font) override;
    void setTextColour(Colour colour) override;
    void setClip(const Rect& rect) override;
    void clearClip() override;
    void drawGlyphs(std::span<const Glyph> glyphs) override;
    void drawTextBox(const Rect& box, std::string_view text, unsigned flags) override;

    // Device position of a page point.
    QPointF toDevice(Point p) const;
    QRectF toDevice(const Rect& r) const;

private:
    QPainter& m_painter;
    double m_sx;
    double m_sy;
    QPointF m_origin;
    QColor m_textColour{Qt::black};
    int m_pages = 0;
};

} // namespace print
