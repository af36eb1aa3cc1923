// QPainterCanvas: the canvas of the screen, the preview and QPrinter: page twips (y up) converted to
// device pixels (y down) explicitly at every call; the painter itself is never mirrored, so text is
// drawn upright.
#pragma once

#include "print/model/Canvas.h"

#include <QColor>
#include <QPainterPath>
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
    // On any other device (a widget, an image) a page draws over what is there: nothing is cleared,
    // and the painter's own clip stays in force (clips of the page are taken inside it; it is the
    // clip again when the page ends). A layout view that shows one twip as 0.1 mm passes its dots per inch
    // times 1440 / 254.
    QPainterCanvas(QPainter& painter, double dpiX, double dpiY, QPointF origin = {});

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
    bool m_baseClipping = false; // the painter's clip when the page began (a widget's, say)
    QPainterPath m_baseClip;
};

} // namespace print
