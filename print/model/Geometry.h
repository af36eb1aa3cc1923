// Points and rectangles of a print page, in twips (1/1440 inch) with y growing upward: the page's top
// edge lies at y = 0 and everything on the page has a negative y, as the form cells store it.
#pragma once

namespace print {

struct Point
{
    int x = 0;
    int y = 0;

    bool operator==(const Point&) const = default;
};

// left/right and top/bottom as stored; on a page top is above bottom (top > bottom).
struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    // Negative for a rectangle on the page (y up).
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

} // namespace print
