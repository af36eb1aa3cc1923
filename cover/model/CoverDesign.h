// CoverDesign: the rules of laying out a cover master: new items and copies, item numbers, deleting,
// snapping every item, the series paste, the item list's lines and name checks, the input items' tab
// order and the scroll that brings an item into view.
#pragma once

#include "cover/model/CoverGeometry.h"
#include "cover/model/HCtrlData.h"

#include <array>
#include <string>
#include <vector>

namespace cover {

// The kinds of item, as HyosiData.Type stores them, and the designer's tools (select is -1).
enum ItemKind : int { kItemText = 0, kItemInput = 1, kItemLine = 2, kItemRect = 3 };
constexpr int kToolSelect = -1;

// The fourteen choices of the continuous text setting ("文字列連続設定項目"), in the dialog's order:
// font, horizontal, vertical, clipping, prefix, single line, word break, underline, link item, link mode,
// line position, item size, detail row, text.
using ContinuousChoices = std::array<bool, 14>;

// The number a new item gets: one more than the largest number in the list (0 for an empty list), so
// that a number once used is never given again while relative items may still refer to it.
int NextItemNo(const std::vector<HCtrlData>& items);

// A new item made with a tool (kItemText ... kItemRect) at the absolute point p: "ＭＳ 明朝" at 10
// points (lfHeight -200, width 100, weight 400, charset 128, out precision 3, quality 1, pitch and
// family 0x34), the text "文字", a 200 x -100 box from p (a line: 100 long to the right), StrLength 10,
// LineWidth 1, EstLinePos 2, no base (-1), Order -1, FillCol white. The item number is left 0.
HCtrlData NewItem(int tool, LayoutPoint p);
// A copy of t as a new item: every property of t; Order is listCount for an input item, else -1.
HCtrlData TemplateCopy(const HCtrlData& t, int listCount);

// Removes the item with that number. Items placed on it (mode 2) first become absolute at the place
// they have now, so that nothing moves and no later item can become their base by accident.
// Returns false when no item has the number.
bool DeleteItem(std::vector<HCtrlData>& items, int itemNo, const LayoutRect& frame);

// Every item's corners go to the nearest grid point of the paper (SnapToGrid, no scroll), each item
// kept in its own position mode as a Ctrl+double-click keeps it: its place on the page is snapped and
// stored back in its mode (per mille of the frame, or from its base item where the base itself ends
// up), so that a centred or attached item stays centred or attached.
void SnapAllItems(std::vector<HCtrlData>& items, int gridX, int gridY, const LayoutRect& frame);

// The copies of the series paste: count copies of t, the k-th (from 1) gridOffset * gridY * k twips
// lower than t's place (kept in t's own mode) with EstLineY raised by lineOffset * k. Numbers and
// orders are left for AddItem.
std::vector<HCtrlData> PasteSeries(const HCtrlData& t, int count, int gridOffset, int lineOffset, int gridY,
                                   const std::vector<HCtrlData>& items, const LayoutRect& frame);

// The kind word of the item list ("文字列", "入力  ", "直線  ", "矩形  "; six CP932 bytes each).
std::string KindWord(int type);
// The item list's line of an item: "%s:%-20s:%s" of the last four digits of "0000<ItemNo>", the name
// padded with blanks to 20 CP932 bytes (a longer name in full) and the kind word.
std::string ItemListLine(const HCtrlData& item);

// The item whose name the item may not take: another text or input item with the same full name
// (case-sensitive, blanks around the name ignored); null when the name is free, blank, or the item is
// not a text or input item.
const HCtrlData* NameClash(const HCtrlData& item, const std::vector<HCtrlData>& items);
// The pairs (indices into items, i before j in the list) of items with the same non-blank full name and
// different numbers, every kind, in the order the duplicate check meets them.
std::vector<std::pair<int, int>> DuplicateNamePairs(const std::vector<HCtrlData>& items);

// Tab order of the input items: the first input item whose Order is order + 1, else the one with the
// lowest Order (the sequence wraps); null without input items.
const HCtrlData* NextInputItem(const std::vector<HCtrlData>& items, int order);
// From the end of the list, the input item whose Order is order - 1; else the one whose Order is the
// smaller of 0 and the lowest order present; null when there is none.
const HCtrlData* PrevInputItem(const std::vector<HCtrlData>& items, int order);

// The scroll position (page twips of the view's top-left corner, y up) that brings the item's
// rectangle into a view of width w and height h (h > 0) at scroll s, changing each coordinate only as
// much as needed: an item larger than the view shows its left or top edge.
LayoutPoint ScrollToShow(const LayoutRect& item, LayoutPoint s, int w, int h);

} // namespace cover
