// CoverGeometry: page frame, position modes, hit tests, grid snapping and band selection.
#include "cover/model/CoverGeometry.h"

#include "cover/model/HCtrlData.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cover {

namespace {

// Converts between an item's four stored numbers and its rectangle on the page, and tests and
// snaps positions there. The numbers mean page coordinates, per mille of the page frame (mode 1)
// or an offset from another item (mode 2); resolve follows the chain of base items to the absolute
// rectangle, and storedFor goes the opposite way for PlaceItemAt and ChangePosition. Y grows
// upwards, so the page lies at negative y, top is above bottom in value and heights are normally
// negative. Fractions are cut toward zero.
int truncated(double v)
{
    return static_cast<int>(std::trunc(v));
}

} // namespace

LayoutRect LayoutRect::normalized() const
{
    // Top takes the larger y because y grows upwards.
    return {std::min(left, right), std::max(top, bottom), std::max(left, right), std::min(top, bottom)};
}

LayoutRect LayoutRect::grown(int d) const
{
    const LayoutRect n = normalized();
    // A negative d shrinks the rectangle. Shrinking by more than half its size makes the edges
    // cross, and the result is not put in order again; HitsItem tests for that.
    return {n.left - d, n.top + d, n.right + d, n.bottom - d};
}

bool LayoutRect::contains(LayoutPoint p) const
{
    const LayoutRect n = normalized();
    return p.x >= n.left && p.x <= n.right && p.y <= n.top && p.y >= n.bottom;
}

LayoutRect PageFrame(const PageGeometry& page)
{
    // The wider of the left and right margins is used on both sides, which centres the frame. For
    // a width of 11906, an offset of 300 and 11200 printable, the right margin is 406, so the
    // frame runs from 406 to 11500.
    const int mx = std::max(page.offsetX, page.pageWidth - (page.offsetX + page.printableWidth));
    // The space below the printable area is used at the top as well: a height of 16838 with an
    // offset of 300 and 16200 printable gives 338 for both.
    const int my = page.pageHeight - (page.offsetY + page.printableHeight);
    return {mx, -my, page.pageWidth - mx, -(page.pageHeight - my)};
}

ItemPlacement ItemPlacement::Of(const HCtrlData& item)
{
    // Copies the numbers unconverted: depending on the mode, the last two are a corner or a width
    // and height.
    return {{item.m_Pos_x, item.m_Pos_y, item.m_Pos_x1, item.m_Pos_y1},
            item.m_PosMode,
            item.m_Pos_Base,
            item.m_Pos_BaseCtrlNo,
            item.m_ItemNo};
}

LayoutRect FrameRelativeToAbsolute(const LayoutRect& s, int base, const LayoutRect& frame)
{
    const double w = frame.width();
    const double h = frame.height();
    // With base 3 all four numbers are per mille, so the item stretches with the frame. With the
    // other bases only the first two are, and the last two are a size in twips.
    if (base == 3)
        return {truncated(frame.left + w * s.left / 1000), truncated(frame.top + h * s.top / 1000),
                truncated(frame.left + w * s.right / 1000), truncated(frame.top + h * s.bottom / 1000)};
    const int left = truncated(frame.left + w * s.left / 1000);
    const int top = truncated(frame.top + h * s.top / 1000);
    LayoutRect r{left, top, left + s.right, top + s.bottom};
    // The stored point is the middle of the top edge here: 500 per mille in a frame from 406 that
    // is 11094 wide is 5953, and a width of 2000 puts the left edge at 4953.
    if (base == 1)
        r = r.moved(-(s.right / 2), 0);
    else if (base == 2)
        r = r.moved(-s.right, 0);
    return r;
}

LayoutRect AbsoluteToFrameRelative(const LayoutRect& a, int base, const LayoutRect& frame)
{
    // Keeps the divisions below from dividing by zero; the height falls back to -1 to keep its
    // usual sign.
    const int w = frame.width() != 0 ? frame.width() : 1;
    const int h = frame.height() != 0 ? frame.height() : -1;
    // Multiplies in 64 bits, as a coordinate times 1000 can exceed an int. Whole per mille are
    // coarser than twips: in a frame from 406 that is 11094 wide, 5950 is stored as 499 and
    // resolves to 5941.
    const auto perMilleX = [&](int x) {
        return static_cast<int>((static_cast<long long>(x) - frame.left) * 1000 / w);
    };
    const auto perMilleY = [&](int y) {
        return static_cast<int>((static_cast<long long>(y) - frame.top) * 1000 / h);
    };
    if (base == 3)
        return {perMilleX(a.left), perMilleY(a.top), perMilleX(a.right), perMilleY(a.bottom)};
    const int width = a.width();
    // Halves the width with the same integer division as FrameRelativeToAbsolute, so an odd width
    // adds no shift of its own.
    const int anchor = base == 1 ? a.left + width / 2 : base == 2 ? a.right : a.left;
    return {perMilleX(anchor), perMilleY(a.top), width, a.height()};
}

LayoutRect ItemRelativeToAbsolute(const LayoutRect& s, const LayoutRect& b)
{
    // Only the base's top-left corner counts; a change of its size does not move the items placed
    // on it.
    const int left = s.left + b.left;
    const int top = s.top + b.top;
    return {left, top, left + s.right, top + s.bottom};
}

LayoutRect AbsoluteToItemRelative(const LayoutRect& a, const LayoutRect& b)
{
    return {a.left - b.left, a.top - b.top, a.width(), a.height()};
}

namespace {

ResolvedRect resolve(const ItemPlacement& item, const LayoutRect& frame, const PlacementLookup& find,
                     int depth)
{
    // A frame position needs no other item, so the chain ends here.
    if (item.posMode == 1)
        return {FrameRelativeToAbsolute(item.stored, item.posBase, frame), false};
    // The depth limit also ends chains that run in a circle, such as two items based on each
    // other; the numbers reached at that point are taken as page coordinates.
    if (item.posMode != 2 || item.baseItemNo < 0 || depth >= kMaxRelativeDepth)
        return {item.stored, true};
    const ItemPlacement* base = find(item.baseItemNo);
    // A base number that no item has is treated like an absolute position, matching what storedFor
    // writes in that case.
    if (!base)
        return {item.stored, true};
    const LayoutRect stored = item.stored; // the lookup may hand out the next item in the same place
    const ResolvedRect onBase = resolve(*base, frame, find, depth + 1);
    // The flag comes from the end of the chain: an item on a frame-positioned base gets false, one
    // on an absolute base gets true.
    return {ItemRelativeToAbsolute(stored, onBase.rect), onBase.onPaper};
}

PlacementLookup lookupIn(const std::vector<HCtrlData>& items, std::vector<ItemPlacement>& cache)
{
    return [&items, &cache](int itemNo) -> const ItemPlacement* {
        for (const HCtrlData& candidate : items)
            if (candidate.m_ItemNo == itemNo) {
                // The returned pointer is valid only while the vector does not reallocate, so the
                // caller must reserve room for every lookup of a chain.
                cache.push_back(ItemPlacement::Of(candidate));
                return &cache.back();
            }
        return nullptr;
    };
}

} // namespace

PlacementIndex::PlacementIndex(std::vector<ItemPlacement> placements) : m_placements(std::move(placements))
{
    m_byNumber.reserve(m_placements.size());
    for (std::size_t i = 0; i < m_placements.size(); ++i)
        m_byNumber.emplace(m_placements[i].itemNo, i); // the first of a number stays
}

// Takes copies of the positions: items moved, added or deleted afterwards are not seen, and a new
// index is needed.
PlacementIndex::PlacementIndex(const std::vector<HCtrlData>& items)
    : PlacementIndex([&items] {
          std::vector<ItemPlacement> placements;
          placements.reserve(items.size());
          for (const HCtrlData& item : items)
              placements.push_back(ItemPlacement::Of(item));
          return placements;
      }())
{
}

const ItemPlacement* PlacementIndex::find(int itemNo) const
{
    const auto it = m_byNumber.find(itemNo);
    return it == m_byNumber.end() ? nullptr : &m_placements[it->second];
}

PlacementLookup PlacementIndex::lookup() const
{
    // Captures this, so the index must stay alive and in place for as long as the lookup is used.
    return [this](int itemNo) { return find(itemNo); };
}

LayoutRect ResolveRect(const ItemPlacement& item, const LayoutRect& frame, const PlacementLookup& find)
{
    return resolve(item, frame, find, 0).rect;
}

ResolvedRect ResolvePlacement(const ItemPlacement& item, const LayoutRect& frame, const PlacementLookup& find)
{
    return resolve(item, frame, find, 0);
}

LayoutRect ResolveRect(const HCtrlData& item, const std::vector<HCtrlData>& items, const LayoutRect& frame)
{
    // resolve looks up at most kMaxRelativeDepth bases, one per level, so the reserved room is
    // never exceeded.
    std::vector<ItemPlacement> cache;
    cache.reserve(kMaxRelativeDepth + 1); // the lookup hands out pointers into it
    return resolve(ItemPlacement::Of(item), frame, lookupIn(items, cache), 0).rect;
}

namespace {

// The base item's resolved rectangle, or nothing when the item has no base that exists.
const HCtrlData* baseOf(const HCtrlData& item, int baseItemNo, const std::vector<HCtrlData>& items)
{
    if (baseItemNo < 0)
        return nullptr;
    // An item cannot be its own base. It is recognised by its address, so this holds only when
    // item is the element of the list itself and not a copy.
    for (const HCtrlData& candidate : items)
        if (candidate.m_ItemNo == baseItemNo && &candidate != &item)
            return &candidate;
    return nullptr;
}

LayoutRect storedFor(const HCtrlData& item, int posMode, int posBase, int baseItemNo,
                     const LayoutRect& absolute, const std::vector<HCtrlData>& items, const LayoutRect& frame)
{
    if (posMode == 1)
        return AbsoluteToFrameRelative(absolute, posBase, frame);
    // Without a usable base the absolute rectangle is stored, because resolve reads the numbers of
    // a baseless item as page coordinates.
    if (posMode == 2)
        if (const HCtrlData* base = baseOf(item, baseItemNo, items))
            return AbsoluteToItemRelative(absolute, ResolveRect(*base, items, frame));
    return absolute;
}

void store(HCtrlData& item, const LayoutRect& r)
{
    item.m_Pos_x = r.left;
    item.m_Pos_y = r.top;
    item.m_Pos_x1 = r.right;
    item.m_Pos_y1 = r.bottom;
}

} // namespace

LayoutRect StoredForAbsolute(const HCtrlData& item, const LayoutRect& absolute,
                             const std::vector<HCtrlData>& items, const LayoutRect& frame)
{
    return storedFor(item, item.m_PosMode, item.m_Pos_Base, item.m_Pos_BaseCtrlNo, absolute, items, frame);
}

void PlaceItemAt(HCtrlData& item, const LayoutRect& absolute, const std::vector<HCtrlData>& items,
                 const LayoutRect& frame)
{
    // Only the four numbers change; mode, base and base item stay, so the item must already have
    // the mode it is to keep.
    store(item, StoredForAbsolute(item, absolute, items, frame));
}

void ChangePosition(HCtrlData& item, int posMode, int posBase, int baseItemNo,
                    const std::vector<HCtrlData>& items, const LayoutRect& frame)
{
    // Has to be resolved while the item still has its old mode and base; the stored numbers have
    // no meaning under the new ones. The page position therefore survives the change, apart from
    // per mille rounding.
    const LayoutRect absolute = ResolveRect(item, items, frame);
    store(item, storedFor(item, posMode, posBase, baseItemNo, absolute, items, frame));
    item.m_PosMode = posMode;
    item.m_Pos_Base = posBase;
    item.m_Pos_BaseCtrlNo = baseItemNo;
}

bool HitsItem(int type, const LayoutRect& r, LayoutPoint p, int tolerance)
{
    // Lines and rectangles are hit only near their border, so items inside a rectangle can still
    // be reached. With a tolerance of 30, a box from 0 to 1000 is hit at x 30 but not at its
    // middle.
    if (type == 2 || type == 3) {
        const LayoutRect inner = r.grown(-tolerance);
        // The order of the edges is checked first because contains would swap crossed edges back.
        // A shape thinner than twice the tolerance thus has no inner area and is hit everywhere.
        const bool inInner = inner.left < inner.right && inner.bottom < inner.top && inner.contains(p) &&
                             p.x != inner.left && p.x != inner.right && p.y != inner.top &&
                             p.y != inner.bottom;
        return r.grown(tolerance).contains(p) && !inInner;
    }
    return r.contains(p);
}

LayoutPoint SnapToGrid(LayoutPoint p, int gridX, int gridY, LayoutPoint scroll)
{
    // A step of 0 or less would divide by zero or reverse the grid; a step of 1 leaves the point
    // where it is.
    const int gx = std::max(gridX, 1);
    const int gy = std::max(gridY, 1);
    // Toward zero, then one step on when the remainder is more than half a step, on either side of
    // zero: the paper's points (x >= 0, y <= 0) and the stored numbers of relative items alike.
    const auto nearest = [](int v, int g) {
        // With a step of 100, 150 goes to 100 because exactly half does not count as more, while
        // 151 goes to 200 and -151 to -200.
        int snapped = v / g * g;
        if (v % g > g / 2)
            snapped += g;
        else if (v % g < -(g / 2))
            snapped -= g;
        return snapped;
    };
    int x = nearest(p.x, gx);
    int y = nearest(p.y, gy);
    // Shifts the result so that it lies on a grid line once the scroll is added: with a step of
    // 100 and a scroll of 130, 200 becomes 170, and 170 + 130 is 300.
    x -= scroll.x % gx;
    y -= scroll.y % gy;
    return {x, y};
}

std::vector<int> ItemsInBand(const std::vector<HCtrlData>& items, const LayoutRect& band,
                             const LayoutRect& frame)
{
    std::vector<int> inside;
    const LayoutRect b = band.normalized();
    // Built once for the whole list, so that finding a base does not scan all items for each item
    // tested.
    const PlacementIndex index(items);
    const PlacementLookup find = index.lookup();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The index keeps the order of the list, so position i is the same item in both.
        const LayoutRect r = ResolveRect(index.placements()[i], frame, find).normalized();
        // Two opposite corners inside mean the whole rectangle is inside; touching the band's edge
        // counts, partial overlap does not.
        if (b.contains({r.left, r.top}) && b.contains({r.right, r.bottom}))
            inside.push_back(static_cast<int>(i));
    }
    return inside;
}

} // namespace cover
