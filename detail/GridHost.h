// GridHost: what the detail grid's own widgets (the grid area, the two column headers, the split
// button and the in-place editor) ask of the view they belong to. The view implements it; its
// handlers stay out of the view's public face, which is for the frame, the tree, the tools and the
// application.
#pragma once

#include <QPoint>
#include <string>

class CEstViewHeader;
class EditCtrl;
class QMimeData;
class QPainter;
class QRect;
class QSize;

namespace detail {

class ColumnModel;
class EstGridArea;
class GridGeometry;
struct CursorPosData;

class GridHost
{
public:
    // --- What the widgets read ---
    virtual const ColumnModel& columns() const = 0;
    virtual const GridGeometry& geometry() const = 0;
    virtual const CursorPosData& cursor() const = 0;
    virtual EstGridArea* gridArea() const = 0;
    virtual CEstViewHeader* scrollingHeader() const = 0;
    virtual EditCtrl* editor() const = 0;

    // --- The cursor and the editor ---
    // The one way the cursor changes: stores the pending edit, moves, scrolls the cell into view
    // (unless noCheck) and places the editor on it.
    virtual void MoveCursor(int column, long line, int sub, bool noCheck) = 0;
    // Returns the previous editor-shown flag.
    virtual bool ShowEditor(bool show, bool transfer) = 0;
    // The cell shows its stored value again (Escape in the editor).
    virtual void ReloadEditText() = 0;
    // While lines are being moved (Ctrl+R): Enter drops them and Escape ends the move, typed in the
    // editor too (through HandleKey).
    virtual bool isMoving() const = 0;
    // 0 when the key (a virtual-key number) was consumed, 1 when the field should process it.
    // modifiers: vk::kModShift / kModCtrl / kModAlt bits of the key press.
    virtual int HandleKey(unsigned key, unsigned modifiers) = 0;
    // A character typed while the cursor cell is not placed (it was not wholly on screen, as in the
    // narrow pane) or its editor is down (a scroll took it): the cell is brought into view as far as it
    // goes and the editor placed on it with the cell's text, so that the character goes on to the
    // editor. False when the editor already stands on the cell or the cell takes no input.
    virtual bool PlaceEditorForTyping() = 0;
    // 貼り付け[回数指定] of a text dropped on the editor: posted to the view, whose handler asks the
    // count and pastes.
    virtual void PostRepeatPaste(const std::string& text) = 0;

    // --- The grid area: painting, size, scrolling, mouse and keys (grid coordinates) ---
    virtual void DrawLines(QPainter& painter, const QRect& update) = 0;
    virtual void OnGridResized() = 0;
    virtual void OnGridScrolled() = 0;
    // Mouse-message key bits of the handlers below.
    static constexpr unsigned MK_LBUTTON = 1, MK_RBUTTON = 2, MK_SHIFT = 4, MK_CONTROL = 8;
    virtual void OnGridPress(int x, int y, unsigned keyFlags, bool right) = 0;
    virtual void OnGridRelease(int x, int y, unsigned keyFlags, bool right) = 0;
    virtual void OnGridMouseMove(int x, int y, unsigned keyFlags) = 0;
    virtual void OnGridDoubleClick(int x, int y) = 0;
    virtual void OnGridKey(unsigned key, unsigned modifiers) = 0;
    // The view's context menu at pos (grid coordinates) shown at global; keyboard: at the grid's
    // top-left corner.
    virtual void OnGridContextMenu(const QPoint& pos, const QPoint& global, bool fromMouse) = 0;
    // The tooltip of the cell at pos: the drag hint inside a made selection, else the cell's help
    // text; empty while "ShowToolTip" is off or outside the cells.
    virtual std::string CellTipAt(const QPoint& pos) const = 0;

    // --- Drops on the grid (pos in grid coordinates; global for the right-button menu) ---
    virtual bool AcceptsDrag(const QMimeData* data) const = 0;
    virtual void OnDragOver(const QPoint& pos, const QMimeData* data) = 0;
    virtual void OnDragLeave() = 0;
    virtual Qt::DropAction DropLines(const QMimeData* data, const QPoint& pos, const QPoint& global,
                                     Qt::KeyboardModifiers modifiers) = 0;

    // --- The headers and the split button ---
    // Places the headers, the split button and the editor for the current scroll positions.
    virtual void RecalcLayout() = 0;
    // The header items' widths changed by a divider drag (the header's timer): repaint, cursor,
    // ranges and layout follow.
    virtual void OnHeaderWidthsChanged() = 0;
    // The measured pixel width of column index (what a double-click on its divider restores).
    virtual int MeasuredWidth(int column) const = 0;
    // The split button moved the frozen boundary to count columns.
    virtual void SetFrozenCount(int count) = 0;

    // --- The second pane of the split window (EstSplitPane) ---
    // Paints the lines from topLine on, as the grid would at that scroll position and size (the same
    // columns and sideways position), with the column headers in the first row.
    virtual void DrawSplitPane(QPainter& painter, const QRect& update, long topLine, const QSize& size) = 0;
    // The last first line the pane can scroll to at its height, and its lines per page.
    virtual long SplitPaneMaxTop(int height) const = 0;
    virtual int SplitPaneLinesPerPage(int height) const = 0;
    // A press (or double click) in the pane at the global point: the pane becomes the grid, showing
    // what it showed, and the grid's place shows what the grid showed.
    virtual void ActivateSplitPane() = 0;

protected:
    ~GridHost() = default;
};

} // namespace detail
