// CHyosiView: laying out a cover master with the mouse: selecting, the tracker (move, resize, Shift
// to copy), the band and the group it catches, the tools, deleting, the series paste and the grid.
// Tracks are computed in page twips, so that snapped places are exact grid points whatever the zoom.
#include "cover/DesPropDlg.h"
#include "cover/DesignDialogs.h"
#include "cover/HyosiDoc.h"
#include "cover/HyosiView.h"
#include "cover/ItemListDlg.h"
#include "cover/model/CoverItemProperties.h"
#include "print/model/PageRenderer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScreen>
#include <QToolBar>
#include <algorithm>
#include <cmath>

namespace cover {

namespace {

// The stored fields of r that a handle moves, whichever way round the item is stored (a line keeps its
// direction): x edges left/right and y edges top/bottom as they show on the page.
LayoutRect resized(LayoutRect r, CTracker::Hit hit, int dx, int dy)
{
    // Page y grows upward, so the larger of top and bottom is the edge that shows on top. The
    // pointers pick the stored field behind each visible side: a line stored with left 500 and
    // right 100 and pulled by its left handle with dx 20 gets right 120, while left stays 500.
    int* leftEdge = r.left <= r.right ? &r.left : &r.right;
    int* rightEdge = r.left <= r.right ? &r.right : &r.left;
    int* topEdge = r.top >= r.bottom ? &r.top : &r.bottom;
    int* bottomEdge = r.top >= r.bottom ? &r.bottom : &r.top;
    switch (hit) {
    // Moving shifts both ends alike, so it needs no edge selection and returns before the resize
    // cases.
    case CTracker::Middle:
        return r.moved(dx, dy);
    case CTracker::TopLeft:
        *leftEdge += dx;
        *topEdge += dy;
        break;
    case CTracker::TopRight:
        *rightEdge += dx;
        *topEdge += dy;
        break;
    case CTracker::BottomRight:
        *rightEdge += dx;
        *bottomEdge += dy;
        break;
    case CTracker::BottomLeft:
        *leftEdge += dx;
        *bottomEdge += dy;
        break;
    case CTracker::Top:
        *topEdge += dy;
        break;
    case CTracker::Right:
        *rightEdge += dx;
        break;
    case CTracker::Bottom:
        *bottomEdge += dy;
        break;
    case CTracker::Left:
        *leftEdge += dx;
        break;
    case CTracker::None:
        break;
    }
    return r;
}

// Corner handles answer true here and in isVerticalHandle, so a corner drag yields both a dx and a
// dy. Middle would pass both tests too, so finishTrack handles it before asking.
bool isHorizontalHandle(CTracker::Hit hit)
{
    return hit != CTracker::Top && hit != CTracker::Bottom;
}

bool isVerticalHandle(CTracker::Hit hit)
{
    return hit != CTracker::Left && hit != CTracker::Right;
}

} // namespace

// --- Selection ---

int CHyosiView::itemAt(const QPoint& p) const
{
    // -1 stands for no item, here and in m_selected.
    if (!m_doc)
        return -1;
    const LayoutPoint page = toPage(p);
    // The pick distance is a number of pixels, but the hit test runs in twips. Dividing by the
    // scale keeps the reach the same on screen at every zoom: 6 pixels at 0.5 pixels per twip
    // would be 12 twips.
    const int tolerance = static_cast<int>(std::lround(CTracker::kHandleSize / scaleX()));
    const std::vector<HCtrlData>& items = m_doc->layout().items;
    const LayoutRect frame = pageFrame();
    // The index is built once, before the loop, and its lookup serves each ResolveRect call. Its
    // placements run parallel to items, so both are read with the same i.
    const PlacementIndex index(items);
    const PlacementLookup find = index.lookup();
    // The first hit in list order wins. Since AddItem appends, the older of two overlapping items
    // is the one picked.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (HitsItem(items[i].m_Type, ResolveRect(index.placements()[i], frame, find), page, tolerance))
            return items[i].m_ItemNo;
    return -1;
}

void CHyosiView::selectItem(int itemNo, bool showProperties)
{
    // This must be set first, because ShowItemProperties below works from m_selected. For an
    // unknown number the tracker simply keeps its former rectangle.
    m_selected = itemNo;
    if (HCtrlData* item = findItem(itemNo))
        m_tracker.setRect(toDevice(itemRect(*item)));
    if (m_itemList)
        m_itemList->SelectEntry(itemNo);
    if (showProperties)
        ShowItemProperties();
    scheduleRepaint();
}

void CHyosiView::SelectItemByNumber(int itemNo)
{
    // An unknown number leaves the present selection as it was. Unlike selectItem, this touches
    // neither the item list, the tracker nor the dialogs; mousePress sets the tracker's rectangle
    // again before it tests it.
    if (!findItem(itemNo))
        return;
    m_selected = itemNo;
    scheduleRepaint();
}

std::vector<int> CHyosiView::groupItems() const
{
    std::vector<int> numbers;
    for (const GroupMember& member : m_group)
        numbers.push_back(member.itemNo);
    return numbers;
}

void CHyosiView::dropGroup()
{
    // Only the group and its band go; m_selected keeps the member that was last grabbed.
    m_group.clear();
    m_bandRect = {};
    if (m_band)
        m_band->hide();
    m_mouseState = Idle;
    scheduleRepaint();
}

void CHyosiView::ShowItemProperties()
{
    HCtrlData* item = findItem(m_selected);
    if (!item)
        return;
    // While a continuous setting runs, only text items bring up their dialog. For other types the
    // method leaves here, before any dialog is hidden.
    if (m_continuous && item->m_Type != kItemText)
        return;
    QWidget* show = nullptr;
    switch (item->m_Type) {
    case kItemText:
        if (m_textDlg)
            m_textDlg->ShowItem(item->m_ItemNo);
        show = m_textDlg;
        break;
    case kItemInput:
        if (m_inputDlg)
            m_inputDlg->ShowItem(item->m_ItemNo);
        show = m_inputDlg;
        break;
    // Every type other than text and input, lines and rectangles among them, goes to the line
    // dialog.
    default:
        if (m_lineDlg)
            m_lineDlg->ShowItem(item->m_ItemNo);
        show = m_lineDlg;
        break;
    }
    // show is null when the dialog for this type has not been made, and then all the property
    // dialogs are hidden.
    hidePropertyDialogs(show);
    // A dialog's first showing puts it beside the page; afterwards it stays where it was left.
    if (show && show->isVisible() && !show->property(kPlacedProperty).toBool()) {
        // The mark is set only after a placement that really happened. A dialog that did not
        // become visible stays unmarked and is placed the next time.
        PlaceBesidePage(show);
        show->setProperty(kPlacedProperty, true);
    }
}

void CHyosiView::PlaceBesidePage(QWidget* dialog) const
{
    const QScreen* screen = viewport()->screen();
    if (!dialog || !screen)
        return;
    const QRect available = screen->availableGeometry();
    // The paper as far as the window shows it, on the screen.
    const print::PageMetrics m = pageMetrics();
    // The height is negated because the page's top is y 0 and y falls towards the bottom. Cutting
    // the paper to the viewport puts the dialog next to the part on view, not next to a
    // scrolled-off edge.
    const QRect paper =
        toDevice(LayoutRect{0, 0, m.pageWidth, -m.pageHeight}).intersected(viewport()->rect());
    const QRect page(viewport()->mapToGlobal(paper.topLeft()), paper.size());
    const QSize size = dialog->frameGeometry().size();
    constexpr int kGap = 8;
    // QRect::right() is the last pixel inside, hence the + 1. With the page ending at 799, x is
    // 808, and a 400 wide dialog fits on a screen ending at 1919. With the page running from 1000
    // to 1599, x would be 1608 and the dialog would end at 2008, so it goes left, to 1000 - 8 -
    // 400 = 592.
    int x = page.right() + 1 + kGap;
    if (x + size.width() > available.right() + 1) {
        x = page.left() - kGap - size.width();
        if (x < available.left())
            x = available.right() + 1 - size.width(); // no room on either side: at the screen's edge
    }
    // std::clamp needs its upper bound to be no less than its lower one. The inner max ensures
    // that for a dialog taller than the screen, which then starts at the top.
    const int y = std::clamp(page.top(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - size.height()));
    // The max keeps the left edge on the screen even when the dialog is wider than the screen.
    dialog->move(std::max(x, available.left()), y);
}

void CHyosiView::hidePropertyDialogs(const QWidget* except)
{
    // The casts give the list one element type; the three dialog classes would not deduce to a
    // common one.
    for (QWidget* dialog : {static_cast<QWidget*>(m_inputDlg), static_cast<QWidget*>(m_textDlg),
                            static_cast<QWidget*>(m_lineDlg)})
        if (dialog && dialog != except)
            dialog->hide();
}

void CHyosiView::applyContinuousSetting(HCtrlData& item)
{
    // Called after a click picks an item and after a finished drag; it does nothing unless a
    // series is running and the item is a text.
    if (!m_continuous || item.m_Type != kItemText)
        return;
    ApplyContinuousSetting(m_continuous->templ, m_continuous->choices, item, m_doc->layout().items,
                           pageFrame());
    scheduleRepaint();
}

// --- Items ---

void CHyosiView::itemsChanged()
{
    if (m_doc)
        m_doc->ItemsChanged();
    scheduleRepaint();
}

int CHyosiView::AddItem(LayoutPoint p, const HCtrlData* templ)
{
    // The tool matters only without a template, so copies can be made while the select tool is
    // active.
    if (!m_doc || (!templ && m_tool == kToolSelect))
        return -1;
    std::vector<HCtrlData>& items = m_doc->layout().items;
    // p is used only for a new item. A template copy ignores it, which is why callers with a
    // template pass an empty point and place the copy themselves if need be. The template is read
    // before push_back, which can reallocate the list.
    HCtrlData item = templ ? TemplateCopy(*templ, static_cast<int>(items.size())) : NewItem(m_tool, p);
    // The number is worked out before the item joins the list, so the copy's inherited number is
    // replaced and does not clash with its source.
    item.m_ItemNo = NextItemNo(items);
    item.m_new = true;
    item.m_CtrlID = 0;
    items.push_back(std::move(item));
    // Read back from the list, since item has been moved from.
    const int number = items.back().m_ItemNo;
    itemsChanged();
    m_selected = number;
    RefreshItemListEntry(number, false, false);
    return number;
}

void CHyosiView::DeleteSelectedItem()
{
    if (!m_doc || !findItem(m_selected))
        return;
    const int number = m_selected;
    // The list entry is removed while the item still exists in the layout; after DeleteItem the
    // number could no longer be looked up.
    RefreshItemListEntry(number, true, true);
    DeleteItem(m_doc->layout().items, number, pageFrame());
    // A deleted item must not stay a group member, as the group refers to its items by number.
    std::erase_if(m_group, [number](const GroupMember& member) { return member.itemNo == number; });
    m_selected = -1;
    // The dialog that showed the item has nothing to show any more.
    hidePropertyDialogs(nullptr);
    itemsChanged();
}

void CHyosiView::SnapAllItems()
{
    if (!m_doc)
        return;
    CoverLayout& layout = m_doc->layout();
    // The qualifier is needed: inside the class the plain name finds this method, not the free
    // function.
    cover::SnapAllItems(layout.items, layout.gridX, layout.gridY, pageFrame());
    scheduleRepaint();
}

void CHyosiView::ContinuousPaste()
{
    HCtrlData* source = findItem(m_selected);
    if (!source || !m_doc)
        return;
    CCopyPasteLDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const SeriesPaste values = dialog.value();
    // The number is kept because AddItem appends to the vector that source points into, and the
    // pointer may not survive that.
    const int sourceNo = source->m_ItemNo;
    CoverLayout& layout = m_doc->layout();
    // All copies are computed from the untouched layout before the first one is added.
    const std::vector<HCtrlData> copies = PasteSeries(
        *source, values.count, values.gridOffset, values.lineOffset, layout.gridY, layout.items, pageFrame());
    // Stays -1 when the series is empty, and the selection and dialogs are then left alone.
    int last = -1;
    for (const HCtrlData& copy : copies)
        last = AddItem({}, &copy);
    if (m_itemList)
        m_itemList->SelectEntry(sourceNo);
    if (last >= 0) {
        // Set after the list has been pointed at the source, so the layout's selection ends on the
        // last copy.
        m_selected = last;
        ShowItemProperties();
    }
    scheduleRepaint();
}

void CHyosiView::OnGridSettings()
{
    if (!m_doc)
        return;
    CoverLayout& layout = m_doc->layout();
    CGridSetDlg dialog(GridSettings{layout.gridX, layout.gridY, m_snap, m_gridShown}, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const GridSettings settings = dialog.settings();
    // A step below 1 is stored as 1, so the grid never has a zero or negative step. The steps
    // belong to the layout, while snapping and visibility are the view's own state.
    layout.gridX = std::max(1, settings.gridX);
    layout.gridY = std::max(1, settings.gridY);
    m_snap = settings.snap;
    m_gridShown = settings.showGrid;
    scheduleRepaint();
}

void CHyosiView::setTool(int tool)
{
    m_tool = tool;
    const int ids[] = {ID_TOOL_SELECT, ID_TOOL_TEXT, ID_TOOL_INPUT, ID_TOOL_LINE, ID_TOOL_RECT};
    // A tool's value is one less than its place in ids, so -1 checks the first button and 3 the
    // last. tool must lie in that range, and the toolbar must already exist.
    for (QAction* action : m_tools->actions())
        action->setChecked(action->data().toInt() == ids[tool + 1]);
}

void CHyosiView::setGridShown(bool on)
{
    m_gridShown = on;
    scheduleRepaint();
}

// --- Snapping ---

QPoint CHyosiView::snapDevice(const QPoint& p) const
{
    // Needs a document; mouseMove checks for one first. The result is a grid point rounded to a
    // pixel, good for showing the track only, and finishTrack works out the final place in twips.
    const CoverLayout& layout = m_doc->layout();
    return toDevice(SnapToGrid(toPage(p), layout.gridX, layout.gridY));
}

// --- Mouse ---

void CHyosiView::mousePress(QMouseEvent* event)
{
    if (!m_doc || event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    m_area->setFocus(Qt::MouseFocusReason);
    if (m_mode == InputMode) {
        // A press outside the input items leaves the editor where it is.
        if (HCtrlData* item = inputItemAt(p))
            BeginInPlaceEdit(item);
        return;
    }
    // Both the track offset and the band are measured from this point.
    m_pressPoint = p;
    if (m_mouseState == GroupSelected) {
        for (const GroupMember& member : m_group) {
            HCtrlData* item = findItem(member.itemNo);
            if (!item)
                continue;
            // The rectangle is resolved anew, not taken from the member's saved one, which holds
            // the scroll position of an earlier moment.
            const CTracker tracker(toDevice(itemRect(*item)));
            if (tracker.HitTest(p) == CTracker::None)
                continue;
            m_selected = member.itemNo;
            m_tracking = true;
            m_trackHit = CTracker::Middle; // a group only moves
            m_trackStart = tracker.rect();
            m_trackRect = m_trackStart;
            return;
        }
        // A press beside the group only dissolves it; selecting or adding something takes another
        // press.
        dropGroup();
        return;
    }
    m_mouseState = ButtonDown;
    // The selected item is tried before all others, so its handles can be grabbed even where
    // another item lies under them.
    if (HCtrlData* selected = findItem(m_selected)) {
        // Scrolling or an edit may have moved the item since the tracker was last set.
        m_tracker.setRect(toDevice(itemRect(*selected)));
        const CTracker::Hit hit = m_tracker.HitTest(p);
        // Lines and rectangles are grabbed by the border only, which leaves their inside free for
        // picking items there or starting a band.
        const bool grabs = selected->m_Type == kItemLine || selected->m_Type == kItemRect
                               ? m_tracker.GrabsBorder(p)
                               : hit != CTracker::None;
        if (grabs && hit != CTracker::None) {
            m_tracking = true;
            m_trackHit = hit;
            m_trackStart = m_tracker.rect();
            m_trackRect = m_trackStart;
            return;
        }
    }
    const int hit = itemAt(p);
    if (hit >= 0) {
        // Back to Idle, so moving on with the button held draws no band. The press that selects an
        // item does not drag it; that takes a second press.
        m_mouseState = Idle;
        selectItem(hit, true);
        if (HCtrlData* item = findItem(hit))
            applyContinuousSetting(*item);
        return;
    }
    // With the select tool nothing is added and the state stays ButtonDown, which lets mouseMove
    // open the band. Any other tool stays active after adding its item.
    if (AddItem(toPage(p), nullptr) >= 0) {
        m_mouseState = Idle;
        if (m_itemList)
            m_itemList->SelectEntry(m_selected);
        ShowItemProperties();
    }
}

void CHyosiView::mouseMove(QMouseEvent* event)
{
    if (!m_doc)
        return;
    const QPoint p = event->position().toPoint();
    if (m_mode != DesignMode) {
        viewport()->setCursor(inputItemAt(p) ? Qt::IBeamCursor : Qt::ArrowCursor);
        return;
    }
    if (m_tracking && (event->buttons() & Qt::LeftButton)) {
        // Always computed from the starting rectangle and the whole offset, so snapping errors do
        // not add up from one move to the next.
        QRect r = m_tracker.Dragged(m_trackHit, m_trackStart, p - m_pressPoint);
        // Snapping follows the pointer only while the grid shows and Ctrl is not held.
        if (m_snap && m_gridShown && !(event->modifiers() & Qt::ControlModifier)) {
            if (m_trackHit == CTracker::Middle) {
                r.moveTopLeft(snapDevice(r.topLeft()));
            } else {
                // When resizing, only the edges that the handle pulls are snapped; the opposite
                // ones keep their place even when they are off the grid.
                const QPoint a = snapDevice(r.topLeft());
                const QPoint b = snapDevice(r.bottomRight());
                if (m_trackHit == CTracker::TopLeft || m_trackHit == CTracker::Top ||
                    m_trackHit == CTracker::TopRight)
                    r.setTop(a.y());
                if (m_trackHit == CTracker::TopLeft || m_trackHit == CTracker::Left ||
                    m_trackHit == CTracker::BottomLeft)
                    r.setLeft(a.x());
                if (m_trackHit == CTracker::BottomRight || m_trackHit == CTracker::Bottom ||
                    m_trackHit == CTracker::BottomLeft)
                    r.setBottom(b.y());
                if (m_trackHit == CTracker::BottomRight || m_trackHit == CTracker::Right ||
                    m_trackHit == CTracker::TopRight)
                    r.setRight(b.x());
            }
        }
        if (r != m_trackRect) {
            m_trackRect = r;
            if (m_snap && m_gridShown)
                viewport()->update();
        }
        return;
    }
    // Reached only without a track, since a grabbed item also leaves the state at ButtonDown.
    // Normalizing allows the band to be drawn up or to the left.
    if (m_mouseState == ButtonDown && (event->buttons() & Qt::LeftButton)) {
        if (!m_band)
            m_band = new QRubberBand(QRubberBand::Rectangle, viewport());
        m_bandRect = QRect(m_pressPoint, p).normalized();
        m_band->setGeometry(m_bandRect);
        m_band->show();
        return;
    }
    updateCursor(p);
}

void CHyosiView::updateCursor(const QPoint& p)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (m_mouseState == GroupSelected) {
        for (const GroupMember& member : m_group)
            if (HCtrlData* item = findItem(member.itemNo)) {
                const CTracker::Hit hit = CTracker(toDevice(itemRect(*item))).HitTest(p);
                if (hit != CTracker::None) {
                    shape = Qt::SizeAllCursor;
                    break;
                }
            }
    } else if (HCtrlData* selected = findItem(m_selected)) {
        const CTracker tracker(toDevice(itemRect(*selected)));
        const CTracker::Hit hit = tracker.HitTest(p);
        const bool grabs = selected->m_Type == kItemLine || selected->m_Type == kItemRect
                               ? tracker.GrabsBorder(p)
                               : hit != CTracker::None;
        if (grabs)
            shape = CTracker::CursorOf(hit);
    }
    viewport()->setCursor(shape);
}

void CHyosiView::mouseRelease(QMouseEvent* event)
{
    if (!m_doc || m_mode != DesignMode || event->button() != Qt::LeftButton)
        return;
    if (m_tracking) {
        finishTrack(event->modifiers());
        return;
    }
    if (m_mouseState != ButtonDown)
        return;
    const QRect band = m_bandRect.normalized();
    if (m_band)
        m_band->hide();
    m_bandRect = {};
    m_group.clear();
    // The band rectangle is still null if the mouse never moved, so a plain click on empty paper
    // ends here and the selection stays.
    if (band.isNull() || band.width() == 0 || band.height() == 0) {
        m_mouseState = Idle;
        return;
    }
    CoverLayout& layout = m_doc->layout();
    // ItemsInBand gives positions in the vector. The group stores item numbers instead, because
    // positions shift when an item is deleted.
    for (const int index : ItemsInBand(layout.items, toPage(band), pageFrame())) {
        const HCtrlData& item = layout.items[static_cast<std::size_t>(index)];
        const LayoutRect r = itemRect(item);
        m_group.push_back({item.m_ItemNo, toDevice(r), r});
    }
    m_mouseState = m_group.empty() ? Idle : GroupSelected;
    scheduleRepaint();
}

void CHyosiView::finishTrack(Qt::KeyboardModifiers modifiers)
{
    m_tracking = false;
    HCtrlData* selected = findItem(m_selected);
    // The Delete key works during a drag, so the item may be gone by the time the button is
    // released.
    if (!selected) {
        m_mouseState = Idle;
        return;
    }
    const CoverLayout& layout = m_doc->layout();
    const bool snapping = m_snap && m_gridShown && !(modifiers & Qt::ControlModifier);
    const LayoutRect start = itemRect(*selected);
    // The track's corners are rounded to pixels, so only differences between them are used. If the
    // item's left is 203 but its pixel converts back to 200, a track ending at 300 gives 203 + 100
    // = 303. The same cancels the one pixel by which bottomRight() lies inside the edge.
    const LayoutPoint from = toPage(m_trackStart.topLeft());
    const LayoutPoint fromEnd = toPage(m_trackStart.bottomRight());

    if (m_mouseState == GroupSelected) {
        // The group moves by the tracked member's offset, exact in twips.
        const LayoutRect n = start.normalized();
        LayoutPoint to = toPage(m_trackRect.topLeft());
        // Only the grabbed member lands on the grid. If its left goes from 203 to 303 and snaps to
        // 300, every member moves by 97 and the spacing within the group is kept.
        to = {n.left + (to.x - from.x), n.top + (to.y - from.y)};
        if (snapping)
            to = SnapToGrid(to, layout.gridX, layout.gridY);
        // Without this test a mere click on a member that is off the grid would snap the whole
        // group.
        if (m_trackRect != m_trackStart)
            moveGroup(to.x - n.left, to.y - n.top);
        // The state remains GroupSelected, so the group can be dragged again.
        scheduleRepaint();
        return;
    }

    LayoutRect placed = start;
    if (m_trackRect != m_trackStart) {
        if (m_trackHit == CTracker::Middle) {
            const LayoutRect n = start.normalized();
            const LayoutPoint to = toPage(m_trackRect.topLeft());
            LayoutPoint corner{n.left + (to.x - from.x), n.top + (to.y - from.y)};
            if (snapping)
                corner = SnapToGrid(corner, layout.gridX, layout.gridY);
            // The offset is measured on the normalized corner but applied to the stored rectangle,
            // so a line keeps its direction.
            placed = start.moved(corner.x - n.left, corner.y - n.top);
        } else {
            const LayoutPoint a = toPage(m_trackRect.topLeft());
            const LayoutPoint b = toPage(m_trackRect.bottomRight());
            int dx = 0, dy = 0;
            const LayoutRect n = start.normalized();
            const bool leftSide = m_trackHit == CTracker::TopLeft || m_trackHit == CTracker::Left ||
                                  m_trackHit == CTracker::BottomLeft;
            const bool topSide = m_trackHit == CTracker::TopLeft || m_trackHit == CTracker::Top ||
                                 m_trackHit == CTracker::TopRight;
            if (isHorizontalHandle(m_trackHit)) {
                // Only the pulled edge is placed and snapped. A right edge at 410 pulled by 37
                // comes to 447; if that snaps to 450, dx is 40. The 0 passed as the other
                // coordinate is thrown away.
                int x = leftSide ? n.left + (a.x - from.x) : n.right + (b.x - fromEnd.x);
                if (snapping)
                    x = SnapToGrid({x, 0}, layout.gridX, layout.gridY).x;
                dx = x - (leftSide ? n.left : n.right);
            }
            if (isVerticalHandle(m_trackHit)) {
                int y = topSide ? n.top + (a.y - from.y) : n.bottom + (b.y - fromEnd.y);
                if (snapping)
                    y = SnapToGrid({0, y}, layout.gridX, layout.gridY).y;
                dy = y - (topSide ? n.top : n.bottom);
            }
            placed = resized(start, m_trackHit, dx, dy);
        }
    }
    const bool moved = placed != start;
    // Shift copies only on a move; a resize changes the size and so alters the item itself.
    const bool sameSize = placed.width() == start.width() && placed.height() == start.height();
    int target = m_selected;
    if (moved && sameSize && (modifiers & Qt::ShiftModifier)) {
        // Shift copies: the copy takes the new place, the source stays.
        const HCtrlData source = *selected;
        // A copy is passed because AddItem's push_back can reallocate the items. For the same
        // reason selected is not used after this, and the target is looked up again by number.
        target = AddItem({}, &source);
    }
    if (HCtrlData* item = findItem(target)) {
        if (moved)
            PlaceItemAt(*item, placed, m_doc->layout().items, pageFrame());
        m_selected = target;
        if (m_itemList)
            m_itemList->SelectEntry(target);
        ShowItemProperties();
        applyContinuousSetting(*item);
    }
    m_mouseState = Idle;
    scheduleRepaint();
}

void CHyosiView::moveGroup(int dx, int dy)
{
    std::vector<HCtrlData>& items = m_doc->layout().items;
    const LayoutRect frame = pageFrame();
    // Every member's new place first (relative members resolve on members that move too).
    std::vector<std::pair<int, LayoutRect>> places;
    // If B is placed relative to A, resolving B after A had moved by 10 would already include that
    // 10, and B would end up 20 further on.
    for (const GroupMember& member : m_group)
        if (HCtrlData* item = findItem(member.itemNo))
            places.emplace_back(member.itemNo, ResolveRect(*item, items, frame).moved(dx, dy));
    for (const auto& [number, place] : places)
        if (HCtrlData* item = findItem(number))
            PlaceItemAt(*item, place, items, frame);
    // The saved rectangles are renewed only once all members stand in their new places.
    for (GroupMember& member : m_group)
        if (HCtrlData* item = findItem(member.itemNo)) {
            member.savedPage = itemRect(*item);
            member.saved = toDevice(member.savedPage);
        }
}

void CHyosiView::mouseDoubleClick(QMouseEvent* event)
{
    if (!m_doc || m_mode != DesignMode)
        return;
    // The first press of the double click has already made the selection; this only checks that
    // the pointer is on that item. The inside of a rectangle counts here, unlike in mousePress.
    HCtrlData* item = findItem(m_selected);
    if (!item)
        return;
    const QPoint p = event->position().toPoint();
    const CTracker tracker(toDevice(itemRect(*item)));
    if (tracker.HitTest(p) == CTracker::None)
        return;
    if ((event->modifiers() & Qt::ControlModifier)) {
        // Ctrl+double-click puts both corners on the grid.
        if (m_snap && m_gridShown) {
            const CoverLayout& layout = m_doc->layout();
            const LayoutRect r = itemRect(*item);
            // The corners are taken as stored, not normalized, so a line keeps its direction.
            const LayoutPoint a = SnapToGrid({r.left, r.top}, layout.gridX, layout.gridY);
            const LayoutPoint b = SnapToGrid({r.right, r.bottom}, layout.gridX, layout.gridY);
            PlaceItemAt(*item, {a.x, a.y, b.x, b.y}, layout.items, pageFrame());
            scheduleRepaint();
        }
        return;
    }
    ShowItemProperties();
}

bool CHyosiView::keyPress(QKeyEvent* event)
{
    if (m_mode != DesignMode)
        return false;
    // Nothing has to be restored, since a drag changes the item only in finishTrack.
    if (event->key() == Qt::Key_Escape && m_tracking) {
        m_tracking = false;
        // Leaving ButtonDown matters: with the button still held, the next move would otherwise
        // start a band.
        m_mouseState = m_mouseState == GroupSelected ? GroupSelected : Idle;
        scheduleRepaint();
        return true;
    }
    if (event->key() == Qt::Key_Delete) {
        // Removes the selected item only, even while a group is up.
        DeleteSelectedItem();
        return true;
    }
    return false;
}

} // namespace cover
