// CoverDesign: new items, numbers, deleting, snapping, the series paste, the item list's lines and
// name checks, the tab order of input items and the scroll that shows an item.
#include "cover/model/CoverDesign.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace cover {

namespace {

// Edits and searches the item list of a cover without needing a window. What an item's four
// coordinates mean depends on m_PosMode: 1 is relative to the frame, 2 relative to the item
// numbered m_Pos_BaseCtrlNo, and 0 a place on the page. Deleting, snapping and pasting therefore
// first resolve items to page rectangles and then store the result in a form that fits the mode.
// Lookups that return an item point into the caller's list and hold only until that list changes.
constexpr int kNameBytes = 20;

bool isTextOrInput(const HCtrlData& item)
{
    return item.m_Type == kItemText || item.m_Type == kItemInput;
}

// The name without the blanks around it.
std::string trimmed(const std::string& name)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0;
    std::size_t end = name.size();
    while (begin < end && blank(name[begin]))
        ++begin;
    while (end > begin && blank(name[end - 1]))
        --end;
    // A name of blanks only ends with begin equal to end and gives an empty text, which the name
    // checks treat as no name. A full-width blank is not removed.
    return name.substr(begin, end - begin);
}

// Writes the corners as they come, without sorting them; they must already be in the terms of the
// item's m_PosMode.
void store(HCtrlData& item, const LayoutRect& r)
{
    item.m_Pos_x = r.left;
    item.m_Pos_y = r.top;
    item.m_Pos_x1 = r.right;
    item.m_Pos_y1 = r.bottom;
}

// Input items in the tab order: those given an order (0 or more); a tool's new input item (-1) has
// none until the user sets one.
bool inTabOrder(const HCtrlData& item)
{
    return item.m_Type == kItemInput && item.m_Order >= 0;
}

} // namespace

// One more than the highest number: 3 and 7 give 8, so gaps are not filled. An empty list gives 0,
// negative numbers are passed over, and INT_MAX is held because adding one would overflow.
int NextItemNo(const std::vector<HCtrlData>& items)
{
    int next = 0;
    for (const HCtrlData& item : items)
        if (item.m_ItemNo >= next)
            next = item.m_ItemNo == INT_MAX ? INT_MAX : item.m_ItemNo + 1;
    return next;
}

// Makes an item at p with the tool's default size. The number 0 is only a start value; NextItemNo
// gives one that is free in a list.
HCtrlData NewItem(int tool, LayoutPoint p)
{
    HCtrlData item;
    item.m_font.height = -200;
    item.m_font.width = 100;
    item.m_font.escapement = 0;
    item.m_font.orientation = 0;
    item.m_font.weight = 400;
    item.m_font.italic = 0;
    item.m_font.underline = 0;
    item.m_font.strikeOut = 0;
    item.m_font.charSet = 128;
    item.m_font.outPrecision = 3;
    item.m_font.clipPrecision = 0;
    item.m_font.quality = 1;
    item.m_font.pitchAndFamily = 0x34;
    item.m_font.faceName = "ＭＳ 明朝";
    item.m_Str = "文字";
    item.m_Type = tool;
    item.m_LineWidth = 1;
    // A line starts level and 100 long. Other kinds extend 200 to the right and 100 down: y is up,
    // so p at (500, -300) gives a bottom of -400.
    if (tool == kItemLine)
        store(item, {p.x, p.y, p.x + 100, p.y});
    else
        store(item, {p.x, p.y, p.x + 200, p.y - 100});
    item.m_StrLength = 10;
    item.m_Color = 0;
    item.m_PosMode = 0;
    item.m_Pos_Base = 0;
    item.m_Pos_BaseCtrlNo = -1;
    item.m_LineStyle = 0;
    item.m_InputType = 0;
    item.m_Mask.clear();
    item.m_LineDouble = 0;
    item.m_Name.clear();
    item.m_FontSpace = 0;
    item.m_EstLineY = 0;
    item.m_EstLinePos = 2;
    item.m_Flag = 0;
    item.m_Order = -1;
    item.m_ToolTipText.clear();
    item.m_StrCol = 0;
    item.m_FillCol = 0xFFFFFF;
    item.m_ItemNo = 0;
    item.m_CtrlID = 0;
    item.m_new = true;
    return item;
}

// Keeps the template's place, font, text and name, but not its identity. An input item gets
// listCount as its order, 12 in a list of 12, and so is in the tab order at once; other kinds get
// -1.
HCtrlData TemplateCopy(const HCtrlData& t, int listCount)
{
    HCtrlData item = t;
    item.m_CtrlID = 0;
    item.m_ItemNo = 0;
    item.m_new = true;
    item.m_Order = t.m_Type == kItemInput ? listCount : -1;
    return item;
}

// Items placed on the deleted one stay where they are on the page: one whose left resolves to 1050
// is stored with 1050 and mode 0. An unknown number returns false and changes nothing.
bool DeleteItem(std::vector<HCtrlData>& items, int itemNo, const LayoutRect& frame)
{
    const auto gone = std::find_if(items.begin(), items.end(),
                                   [itemNo](const HCtrlData& i) { return i.m_ItemNo == itemNo; });
    if (gone == items.end())
        return false;
    // Resolve every dependant before any of them changes (a chain through a dependant resolves
    // through its base, which keeps its place either way).
    std::vector<std::pair<std::size_t, LayoutRect>> dependants;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const HCtrlData& item = items[i];
        if (item.m_PosMode == 2 && item.m_Pos_BaseCtrlNo == itemNo && item.m_ItemNo != itemNo)
            dependants.emplace_back(i, ResolveRect(item, items, frame));
    }
    // The indices collected above hold only because the erase comes after this loop.
    for (const auto& [index, place] : dependants) {
        HCtrlData& item = items[index];
        store(item, place);
        item.m_PosMode = 0;
        item.m_Pos_Base = 0;
        item.m_Pos_BaseCtrlNo = -1;
    }
    items.erase(std::find_if(items.begin(), items.end(),
                             [itemNo](const HCtrlData& i) { return i.m_ItemNo == itemNo; }));
    return true;
}

// Works in three steps: find every target from the places before the snap, sort the items so that
// bases come first, then store each target in the item's own mode. The targets must all be known
// before the first store, since storing a base moves the items placed on it.
void SnapAllItems(std::vector<HCtrlData>& items, int gridX, int gridY, const LayoutRect& frame)
{
    // Where every item goes: the corners of its place on the page, on the grid.
    PlacementIndex live(items);
    const PlacementLookup find = live.lookup();
    const std::size_t n = items.size();
    std::vector<LayoutRect> targets(n);
    for (std::size_t i = 0; i < n; ++i) {
        const LayoutRect r = ResolveRect(live.placements()[i], frame, find);
        // Each corner goes to the grid by itself, so an item's size can change as well as its
        // place.
        const LayoutPoint a = SnapToGrid({r.left, r.top}, gridX, gridY);
        const LayoutPoint b = SnapToGrid({r.right, r.bottom}, gridX, gridY);
        targets[i] = {a.x, a.y, b.x, b.y};
    }
    // A base is stored before the items placed on it, so that each is stored against the place its base
    // ends up at: by the length of the chain under each item (a cycle counts as the longest).
    const auto baseIndex = [&](std::size_t i) -> std::optional<std::size_t> {
        const ItemPlacement& p = live.placements()[i];
        if (p.posMode != 2 || p.baseItemNo < 0)
            return std::nullopt;
        const ItemPlacement* base = live.find(p.baseItemNo);
        if (!base || base == &p)
            return std::nullopt;
        return static_cast<std::size_t>(base - live.placements().data());
    };
    std::vector<int> depth(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = i;
        // If A is placed on B and B on C, the depths are C 0, B 1 and A 2. In a cycle the chain
        // has no end, and this limit is what stops the loop.
        while (depth[i] < kMaxRelativeDepth) {
            const std::optional<std::size_t> base = baseIndex(at);
            if (!base)
                break;
            at = *base;
            ++depth[i];
        }
    }
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    // Items of equal depth keep their list order, so the result is the same each time, also for
    // the members of a cycle.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return depth[a] < depth[b]; });
    for (const std::size_t i : order) {
        const ItemPlacement& p = live.placements()[i];
        LayoutRect stored = targets[i];
        if (p.posMode == 1)
            stored = AbsoluteToFrameRelative(targets[i], p.posBase, frame);
        else if (const std::optional<std::size_t> base = baseIndex(i))
            stored = AbsoluteToItemRelative(targets[i], ResolveRect(live.placements()[*base], frame, find));
        // The index is updated along with the item, because the items placed on this one are
        // resolved through it next. Left at the old place, it would put them off target by the
        // distance their base moved.
        live.setStored(i, stored);
        store(items[i], stored);
    }
}

// Returns the copies only, not t. With gridOffset 3 and gridY 50 the first copy lies 150 below t
// and the second 300; with lineOffset 2 an m_EstLineY of 5 becomes 7, then 9. The copies keep t's
// item number, so the caller has to give them new ones.
std::vector<HCtrlData> PasteSeries(const HCtrlData& t, int count, int gridOffset, int lineOffset, int gridY,
                                   const std::vector<HCtrlData>& items, const LayoutRect& frame)
{
    std::vector<HCtrlData> copies;
    if (count <= 0)
        return copies;
    copies.reserve(static_cast<std::size_t>(count));
    const LayoutRect place = ResolveRect(t, items, frame);
    for (int k = 1; k <= count; ++k) {
        HCtrlData copy = t;
        const long long drop = static_cast<long long>(gridOffset) * gridY * k;
        // The product is formed in 64 bits and held to half the int range, so that neither the
        // cast nor the minus sign below can overflow.
        const int dy = static_cast<int>(std::clamp<long long>(drop, INT_MIN / 2, INT_MAX / 2));
        store(copy, StoredForAbsolute(t, place.moved(0, -dy), items, frame));
        copy.m_EstLineY = t.m_EstLineY + lineOffset * k;
        copies.push_back(std::move(copy));
    }
    return copies;
}

// Every result takes six bytes in CP932, unknown kinds included, so the last column of the item
// list keeps its width.
std::string KindWord(int type)
{
    switch (type) {
    case kItemText:
        return "文字列";
    case kItemInput:
        return "入力  ";
    case kItemLine:
        return "直線  ";
    case kItemRect:
        return "矩形  ";
    default:
        return "      ";
    }
}

std::string ItemListLine(const HCtrlData& item)
{
    // The last four digits are kept: 7 gives "00007" and then "0007", while 12345 shows as "2345".
    const std::string digits = "0000" + std::to_string(item.m_ItemNo);
    std::string line = digits.substr(digits.size() - 4);
    line += ':';
    line += item.m_Name;
    // The width is counted in CP932 bytes, where a kanji takes two, not in the bytes of the stored
    // text. Three kanji make 6 and get 14 blanks; a name of 20 or more gets none and is not cut.
    const std::size_t bytes = platform::cp932::byteLength(item.m_Name);
    if (bytes < kNameBytes)
        line.append(kNameBytes - bytes, ' ');
    line += ':';
    line += KindWord(item.m_Type);
    return line;
}

// item may be an edited copy of an entry in the list: entries with its number are left out, so it
// does not clash with its own stored version.
const HCtrlData* NameClash(const HCtrlData& item, const std::vector<HCtrlData>& items)
{
    if (!isTextOrInput(item))
        return nullptr;
    const std::string name = trimmed(item.m_Name);
    if (name.empty())
        return nullptr;
    for (const HCtrlData& other : items)
        if (&other != &item && other.m_ItemNo != item.m_ItemNo && isTextOrInput(other) &&
            trimmed(other.m_Name) == name)
            return &other;
    return nullptr;
}

// The pairs hold positions in the list, not item numbers, with the lower one first. Equal names at
// 0, 2 and 5 give (0,2), (0,5) and (2,5). Items of every kind are compared here, unlike in
// NameClash.
std::vector<std::pair<int, int>> DuplicateNamePairs(const std::vector<HCtrlData>& items)
{
    std::vector<std::string> names;
    names.reserve(items.size());
    for (const HCtrlData& item : items)
        names.push_back(trimmed(item.m_Name));
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (names[i].empty())
            continue;
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if (names[j] == names[i] && items[j].m_ItemNo != items[i].m_ItemNo)
                pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
    }
    return pairs;
}

// Looks for exactly order + 1 and otherwise goes round to the lowest order: with 0, 1 and 2, the
// item after 2 is 0. Null means that no item is in the tab order.
const HCtrlData* NextInputItem(const std::vector<HCtrlData>& items, int order)
{
    const HCtrlData* lowest = nullptr;
    for (const HCtrlData& item : items) {
        if (!inTabOrder(item))
            continue;
        // Widened so that an order of INT_MAX does not overflow when one is added.
        if (static_cast<long long>(item.m_Order) == static_cast<long long>(order) + 1)
            return &item;
        if (!lowest || item.m_Order < lowest->m_Order)
            lowest = &item;
    }
    return lowest;
}

// Searches from the end of the list, so among items of equal order the last one is found, where
// NextInputItem finds the first.
const HCtrlData* PrevInputItem(const std::vector<HCtrlData>& items, int order)
{
    int lowest = INT_MAX;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!inTabOrder(*it))
            continue;
        if (static_cast<long long>(it->m_Order) == static_cast<long long>(order) - 1)
            return &*it;
        lowest = std::min(lowest, it->m_Order);
    }
    if (lowest == INT_MAX)
        return nullptr;
    // Orders in the tab order are 0 or more, so this comes to 0: without an exact predecessor the
    // item of order 0 is taken, or null if there is none.
    const int wanted = std::min(0, lowest);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (inTabOrder(*it) && it->m_Order == wanted)
            return &*it;
    return nullptr;
}

// Moves the view no further than needed and leaves s alone when the item is already in sight. With
// s.x 0 and w 1000, an item from 900 to 1200 gives x 200.
LayoutPoint ScrollToShow(const LayoutRect& item, LayoutPoint s, int w, int h)
{
    const LayoutRect r = item.normalized();
    LayoutPoint to = s;
    // An item wider than the view cannot be shown whole, so its left edge is put at the view's
    // left.
    if (r.width() > w) {
        to.x = r.left;
    } else {
        if (r.right > s.x + w)
            to.x = r.right - w;
        if (r.left < s.x)
            to.x = r.left;
    }
    // y is up: the view shows s.y down to s.y - h.
    if (r.top - r.bottom > h) {
        to.y = r.top;
    } else {
        // With s.y -100 and h 1000 the view ends at -1100; an item whose bottom is -1500 gives y
        // -500, which puts that bottom on the view's lower edge.
        if (r.bottom < s.y - h)
            to.y = r.bottom + h;
        if (r.top > s.y)
            to.y = r.top;
    }
    return to;
}

} // namespace cover
