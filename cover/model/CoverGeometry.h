// CoverGeometry: where the items of a cover layout stand on the page. Everything is twips (1/1440
// inch) measured from the paper's top-left corner, x to the right and y upward, so that points on the
// paper have y <= 0, as the layout rows store them. The layout view, its editing and the print drawing
// place items through these functions alone, so that screen, paper and PDF agree.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

namespace cover {

struct HCtrlData;

struct LayoutPoint
{
    int x = 0;
    int y = 0;

    bool operator==(const LayoutPoint&) const = default;
};

// left/right and top/bottom as stored; on the page top is above bottom (top > bottom).
struct LayoutRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; } // negative on the page
    // left <= right and top >= bottom.
    LayoutRect normalized() const;
    LayoutRect moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    // Grown by d on every side (shrunk for a negative d); the rectangle is normalised first.
    LayoutRect grown(int d) const;
    // Edges included; the rectangle is normalised first.
    bool contains(LayoutPoint p) const;

    bool operator==(const LayoutRect&) const = default;
};

// The printer's page in twips, all values positive as the program's page metrics give them: the
// printable area's corner measured from the paper's top-left corner, the physical page and the
// printable size.
struct PageGeometry
{
    int offsetX = 288;
    int offsetY = 288;
    int pageWidth = 11906; // A4 portrait
    int pageHeight = 16838;
    int printableWidth = 11906 - 576;
    int printableHeight = 16838 - 576;
};

// The page frame relative positions refer to: the larger of the left and right unprintable strips
// on both sides, the bottom strip at the top and the bottom.
LayoutRect PageFrame(const PageGeometry& page);

// What a relative position needs: the stored numbers and how to read them.
struct ItemPlacement
{
    LayoutRect stored;   // Pos_x, Pos_y, Pos_x1, Pos_y1
    int posMode = 0;     // 0 absolute, 1 per mille of the frame, 2 offset from another item
    int posBase = 0;     // mode 1: 0 left, 1 centre, 2 right anchor, 3 both corners per mille
    int baseItemNo = -1; // mode 2: ItemNo of the base item
    int itemNo = 0;

    static ItemPlacement Of(const HCtrlData& item);
};

// Finds the placement of the item with that ItemNo (null when none).
using PlacementLookup = std::function<const ItemPlacement*(int itemNo)>;

// The placements of a layout's items, found by ItemNo (the first item of a number) through a map made
// once: resolving every item of a layout is then linear in its items, however its chains run.
class PlacementIndex
{
public:
    explicit PlacementIndex(std::vector<ItemPlacement> placements);
    explicit PlacementIndex(const std::vector<HCtrlData>& items);

    const std::vector<ItemPlacement>& placements() const { return m_placements; }
    const ItemPlacement* find(int itemNo) const;
    // Gives the placement at index (in the order given) new stored numbers; lookups see them at once.
    void setStored(std::size_t index, const LayoutRect& stored) { m_placements[index].stored = stored; }
    // A lookup over this index; it refers to the index, which must outlive it.
    PlacementLookup lookup() const;

private:
    std::vector<ItemPlacement> m_placements;
    std::unordered_map<int, std::size_t> m_byNumber;
};

// The stored numbers of a mode-1 item (per mille of the frame, anchored by base) as an absolute
// rectangle. Each per-mille value is the frame edge plus the scaled product, cut toward zero.
LayoutRect FrameRelativeToAbsolute(const LayoutRect& stored, int base, const LayoutRect& frame);
// The mode-1 numbers of base that describe the absolute rectangle (integer division).
LayoutRect AbsoluteToFrameRelative(const LayoutRect& absolute, int base, const LayoutRect& frame);
// Stored offsets and size from the base item's resolved top-left corner, and back.
LayoutRect ItemRelativeToAbsolute(const LayoutRect& stored, const LayoutRect& baseResolved);
LayoutRect AbsoluteToItemRelative(const LayoutRect& absolute, const LayoutRect& baseResolved);

// How deep a chain of items placed on other items is followed; a deeper chain (or a cycle) stops
// there and the item at the limit is taken at its stored numbers.
constexpr int kMaxRelativeDepth = 16;

// The item's absolute rectangle: mode 1 by the frame, mode 2 by its base item resolved in turn (a
// negative or unknown base number leaves the stored numbers, as absolute).
LayoutRect ResolveRect(const ItemPlacement& item, const LayoutRect& frame, const PlacementLookup& find);

// A resolved rectangle and what it stands on: the paper's own twips (an absolute item, and a chain of
// items placed on items that ends in one, in a base that does not exist or at the depth limit), or
// the frame (a mode-1 item and a chain that ends in one). A shift of the paper's absolute twips (the
// print's cell offset) moves the first kind only, so that an item placed on another follows it.
struct ResolvedRect
{
    LayoutRect rect;
    bool onPaper = true;
};
ResolvedRect ResolvePlacement(const ItemPlacement& item, const LayoutRect& frame,
                              const PlacementLookup& find);
// The same over a layout's items (looked up by ItemNo, the first of a number). For one item: it
// searches the items at every step of a chain; to place many items, resolve through a PlacementIndex.
LayoutRect ResolveRect(const HCtrlData& item, const std::vector<HCtrlData>& items, const LayoutRect& frame);

// The stored numbers that put the item at the absolute rectangle in its own mode (mode 1 with its
// base, mode 2 on its base item; a mode-2 item without a base stores the rectangle as it is).
LayoutRect StoredForAbsolute(const HCtrlData& item, const LayoutRect& absolute,
                             const std::vector<HCtrlData>& items, const LayoutRect& frame);
// Moves the item to the absolute rectangle: its stored numbers become StoredForAbsolute.
void PlaceItemAt(HCtrlData& item, const LayoutRect& absolute, const std::vector<HCtrlData>& items,
                 const LayoutRect& frame);
// Changes the item's mode, base and base item and re-expresses its numbers so that it keeps its place.
void ChangePosition(HCtrlData& item, int posMode, int posBase, int baseItemNo,
                    const std::vector<HCtrlData>& items, const LayoutRect& frame);

// Whether a click at p picks an item of that kind whose resolved rectangle is r: lines and
// rectangles only within tolerance of their border, texts and input fields anywhere inside.
bool HitsItem(int type, const LayoutRect& r, LayoutPoint p, int tolerance);

// The grid point a point snaps to: each coordinate goes to the grid line toward zero, or to the next
// one only when it lies more than half a step past it; then the scroll position's remainder is taken
// off so that the point lies on the grid of the paper seen through the scroll position. Steps below 1
// count as 1.
LayoutPoint SnapToGrid(LayoutPoint p, int gridX, int gridY, LayoutPoint scroll = {});

// The items whose resolved rectangles lie wholly inside the band (indices into items).
std::vector<int> ItemsInBand(const std::vector<HCtrlData>& items, const LayoutRect& band,
                             const LayoutRect& frame);

} // namespace cover
