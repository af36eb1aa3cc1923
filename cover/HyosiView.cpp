// CHyosiView: the page, its scrolling and drawing, opening and closing, and the view's commands. The
// mouse editing of design mode is in HyosiView_Edit.cpp, the typing in place in HyosiView_Input.cpp.
#include "cover/HyosiView.h"

#include "cover/CoverPrintCommands.h"
#include "cover/DesPropDlg.h"
#include "cover/HyosiDoc.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiPrintDlg.h"
#include "cover/ItemListDlg.h"
#include "cover/model/CoverLayoutRepository.h"
#include "data/PrinterState.h"
#include "framework/ChildFrame.h"
#include "framework/core/CommandUi.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/text/Format.h"
#include "print/FormParaSetDlg.h"
#include "print/PdfPrintFile.h"
#include "print/PrintDevices.h"
#include "print/PrtPreview.h"
#include "print/QPainterCanvas.h"
#include "print/model/CoverLayoutPage.h"
#include "print/model/PageRenderer.h"
#include "print/model/PreviewJob.h"
#include "services/EstimateWindow.h"
#include "services/PaneHost.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"

#include <QActionGroup>
#include <QDragEnterEvent>
#include <QMdiArea>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace cover {

// The scroll area of the page: its viewport's paint, mouse and key events go to the view.
class LayoutArea : public QAbstractScrollArea
{
public:
    // Runs inside the view's own constructor, before m_area is assigned, so nothing here may call
    // back into the view: its viewport(), scales and scroll bars all go through m_area.
    LayoutArea(CHyosiView& view, QWidget* parent) : QAbstractScrollArea(parent), m_view(view)
    {
        setObjectName(QStringLiteral("coverLayoutArea"));
        viewport()->setObjectName(QStringLiteral("coverLayoutViewport"));
        // Without tracking, Qt reports mouse moves only while a button is held; the view wants the
        // plain hovering moves too.
        viewport()->setMouseTracking(true);
        // paintArea fills the exposed part itself, so Qt need not erase it first.
        viewport()->setAutoFillBackground(false);
        // Drops are accepted on the viewport, as that is the widget under the pointer;
        // QAbstractScrollArea hands its drag events to the handlers below.
        viewport()->setAcceptDrops(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override { m_view.paintArea(event); }
    void mousePressEvent(QMouseEvent* event) override { m_view.mousePress(event); }
    void mouseMoveEvent(QMouseEvent* event) override { m_view.mouseMove(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { m_view.mouseRelease(event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { m_view.mouseDoubleClick(event); }
    void keyPressEvent(QKeyEvent* event) override
    {
        // keyPress returns whether it used the key. What it leaves goes to the base class, which
        // scrolls with the arrow and page keys.
        if (!m_view.keyPress(event))
            QAbstractScrollArea::keyPressEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        // The range depends on the viewport size, so each resize computes it anew; a larger window
        // may leave nothing to scroll.
        m_view.updateScrollRange();
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // A drag that enters a window other than the active one asks for that window to be
        // activated, so that the user can drop into a field of a cover lying behind. The
        // activation is a delayed one.
        if (framework::ChildFrame* frame = m_view.GetParentFrame())
            if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow() != frame)
                m_view.m_services.panes.ActivateChildDelayed(frame);
        // Without accepting here Qt would send no further move events, and neither the border
        // scrolling nor the opening of a field in DragOver would happen.
        event->acceptProposedAction();
        m_view.DragOver(event->position().toPoint());
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        m_view.DragOver(event->position().toPoint());
        event->ignore(); // the page itself takes no drop; the editor over a field does
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { m_view.DragLeft(); }
    void dropEvent(QDropEvent* event) override
    {
        // A drop is not followed by a leave event, so the scroll timers have to be stopped here as
        // well.
        m_view.DragLeft();
        event->ignore();
    }
    // Called after a scroll bar has changed. The base class is not called: the editor is a child
    // of the viewport and must be placed again by hand, and the whole viewport is repainted
    // because toDevice reads the bars at every conversion.
    void scrollContentsBy(int, int) override
    {
        m_view.placeEditor();
        viewport()->update();
    }

private:
    CHyosiView& m_view;
};

// Builds what both modes share: the tool bar, the page area, the timers and the command map. The
// editor and the design dialogs wait for OpenCover, which knows the mode.
CHyosiView::CHyosiView(services::WindowServices& services, QWidget* parent)
    : framework::View(parent), m_services(services)
{
    setObjectName(QStringLiteral("coverLayoutView"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_tools = new QToolBar(QStringLiteral("ﾂｰﾙ"), this);
    m_tools->setObjectName(QStringLiteral("coverTools"));
    // An action group is exclusive by default, so checking one tool unchecks the others.
    auto* tools = new QActionGroup(m_tools);
    const std::pair<int, const char*> buttons[] = {{ID_TOOL_SELECT, "選択"},
                                                   {ID_TOOL_TEXT, "文字列"},
                                                   {ID_TOOL_INPUT, "入力"},
                                                   {ID_TOOL_LINE, "直線"},
                                                   {ID_TOOL_RECT, "矩形"}};
    for (const auto& [id, text] : buttons) {
        QAction* action = m_tools->addAction(QString::fromUtf8(text));
        action->setCheckable(true);
        action->setData(id);
        action->setChecked(id == ID_TOOL_SELECT);
        tools->addAction(action);
        // The buttons take the same path as the menu: onCommand looks the id up among the handlers
        // that buildCommands registers, and those call setTool.
        connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
    }
    m_tools->hide();
    box->addWidget(m_tools);
    m_area = new LayoutArea(*this, this);
    box->addWidget(m_area);
    m_repaint = new QTimer(this);
    m_repaint->setSingleShot(true);
    m_repaint->setInterval(kRepaintDelayMs);
    connect(m_repaint, &QTimer::timeout, this, [this] { m_area->viewport()->update(); });
    m_dragScrollY = new QTimer(this);
    m_dragScrollX = new QTimer(this);
    // Moves a bar by one single step per tick and stops the timer once the bar reaches its end.
    // The step members are read at every tick, so DragOver can reverse a running timer just by
    // changing the step.
    const auto scrollBy = [](QScrollBar* bar, int step, QTimer* timer) {
        bar->setValue(bar->value() + step * bar->singleStep());
        if (step < 0 ? bar->value() <= bar->minimum() : bar->value() >= bar->maximum())
            timer->stop();
    };
    connect(m_dragScrollY, &QTimer::timeout, this,
            [this, scrollBy] { scrollBy(m_area->verticalScrollBar(), m_dragStepY, m_dragScrollY); });
    connect(m_dragScrollX, &QTimer::timeout, this,
            [this, scrollBy] { scrollBy(m_area->horizontalScrollBar(), m_dragStepX, m_dragScrollX); });
    buildCommands();
}

CHyosiView::~CHyosiView()
{
    // The master's preview goes with its window.
    if (m_preview) {
        // m_preview is a guarded pointer that becomes null when the preview is deleted, so a
        // preview closed earlier by the user is not touched. Detach comes before close so that the
        // closing window no longer works with this view.
        m_preview->Detach();
        m_preview->close();
    }
}

QWidget* CHyosiView::viewport() const
{
    return m_area->viewport();
}

void CHyosiView::scheduleRepaint()
{
    // Starting a running single-shot timer restarts it, so a burst of calls ends in one repaint
    // after the last of them. Calls that keep coming faster than kRepaintDelayMs push the repaint
    // back.
    m_repaint->start();
}

// --- Opening and closing ---

void CHyosiView::OpenCover(int mode)
{
    // The cast gives null for a missing document or one of another class; the view then stays
    // unopened and paintArea shows only the background.
    m_doc = dynamic_cast<CHyosiDoc*>(GetDocument());
    if (!m_doc)
        return;
    // Only a master opens for design. Every other document mode opens for filling in the fields.
    m_mode = mode == CHyosiDoc::CoverMaster ? DesignMode : InputMode;
    setFont(m_services.appFont);
    // OpenCover may run again on the same view, so the editor and the design dialogs are made once
    // and then reused.
    if (!m_editor) {
        m_editor = new CEstEdit(*this, viewport());
        m_editor->setObjectName(QStringLiteral("coverLayoutEditor"));
        m_editor->hide();
    }
    updateScrollRange();
    if (m_mode == DesignMode) {
        if (!m_itemList) {
            m_itemList = new CItemListDlg(*this, m_services.prompter, this);
            m_textDlg = new CDesStrPropDlg(*this, this);
            m_inputDlg = new CDesInputDlg(*this, this);
            m_lineDlg = new CDesLinePropDlg(*this, this);
        }
        m_itemList->Fill(m_doc->coverName());
        m_itemList->show();
    }
    m_tools->setVisible(m_mode == DesignMode);
    // Pairs with OnDestroyView, which does nothing unless this is set.
    m_opened = true;
    // Editing resumes on the item it was on, else starts on the first in tab order.
    if (m_mode == InputMode) {
        // The edited number moves to m_resumeItemNo and is cleared before ResumeInPlaceEdit, so no
        // item counts as being edited while the editor is opened anew. A negative number means
        // none, and an earlier resume number then stays.
        if (m_editedItemNo >= 0)
            m_resumeItemNo = m_editedItemNo;
        m_editedItemNo = -1;
        ResumeInPlaceEdit();
    }
    scheduleRepaint();
}

// Switches a master between design and a trial of its fields. Estimate covers are turned away, as
// they have no design mode to return to.
void CHyosiView::ToggleTestMode()
{
    if (!m_doc || m_doc->mode() != CHyosiDoc::CoverMaster)
        return;
    if (m_mode == DesignMode) {
        m_mode = InputMode;
        if (m_itemList)
            m_itemList->hide();
        m_tools->hide();
        hidePropertyDialogs(nullptr);
        // The group belongs to design mode; dropped here, it is not there to be outlined or moved
        // on the return.
        dropGroup();
        ResumeInPlaceEdit();
    } else {
        // The editor is closed while m_mode is still InputMode, so the end of the editing runs
        // under the mode in which it began.
        EndInPlaceEdit();
        m_mode = DesignMode;
        m_tools->show();
        if (m_itemList)
            m_itemList->show();
    }
    scheduleRepaint();
}

// Ends the editing and, for an estimate's cover that may be written, stores its form values.
// Clearing m_opened makes a second call do nothing. A database error is shown to the user and the
// closing goes on.
void CHyosiView::OnDestroyView()
{
    if (!m_doc || !m_opened)
        return;
    // Has to come before SaveFormValues, which reads the layout, so that the field still open is
    // finished by then.
    EndInPlaceEdit();
    m_opened = false;
    // An estimate's cover keeps its form values in its own row; a master writes them with its layout.
    if (m_doc->mode() != CHyosiDoc::EstimateCover || m_doc->readOnlyFile() || !m_doc->saveOnClose())
        return;
    try {
        m_doc->repository().SaveFormValues(m_doc->filePath(), m_doc->layout());
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
    }
}

// --- Coordinates ---

double CHyosiView::scaleX() const
{
    // Page units are tenths of a millimetre, 254 to the inch. At 96 dpi a unit is about 0.378
    // pixel, so a page 2100 units wide takes about 794 pixels.
    return viewport()->logicalDpiX() / 254.0;
}

double CHyosiView::scaleY() const
{
    return viewport()->logicalDpiY() / 254.0;
}

// The page comes from the current printer as long as its sizes are usable. Otherwise it is worked
// out from the layout's paper and orientation, where a zero, or no document, gives 9 and 1.
// Screen, scroll range and printing all ask here, so they agree on the page.
print::PageMetrics CHyosiView::pageMetrics() const
{
    const print::PageMetrics printer = print::PageMetrics::FromPrinter(m_services.printers);
    if (printer.pageWidth > 0 && printer.pageHeight > 0 && printer.printableWidth > 0)
        return printer;
    const CoverLayout* layout = m_doc ? &m_doc->layout() : nullptr;
    return print::PageMetrics::ForPaper(layout && layout->paperSize ? layout->paperSize : 9,
                                        layout && layout->orientation ? layout->orientation : 1);
}

LayoutRect CHyosiView::pageFrame() const
{
    const print::PageMetrics m = pageMetrics();
    return PageFrame({m.offsetX, m.offsetY, m.pageWidth, m.pageHeight, m.printableWidth, m.printableHeight});
}

// Page y grows upwards from 0 at the top edge, so points on the page have a negative y and the
// sign is turned here. At 96 dpi with the bars at 100 and 50, the point (1000, -500) becomes (378
// - 100, 189 - 50) = (278, 139).
QPoint CHyosiView::toDevice(LayoutPoint p) const
{
    return {static_cast<int>(std::lround(p.x * scaleX())) - m_area->horizontalScrollBar()->value(),
            static_cast<int>(std::lround(-p.y * scaleY())) - m_area->verticalScrollBar()->value()};
}

QRect CHyosiView::toDevice(const LayoutRect& r) const
{
    const LayoutRect n = r.normalized();
    // A QRect made from two points includes both corner pixels, so its width is one more than the
    // difference of the two x values.
    return QRect(toDevice(LayoutPoint{n.left, n.top}), toDevice(LayoutPoint{n.right, n.bottom})).normalized();
}

// The reverse of toDevice. A pixel covers several units at screen resolution, so a value may not
// survive the way there and back: at 96 dpi x = 1001 goes to pixel 378 and returns as 1000.
LayoutPoint CHyosiView::toPage(const QPoint& d) const
{
    return {static_cast<int>(std::lround((d.x() + m_area->horizontalScrollBar()->value()) / scaleX())),
            -static_cast<int>(std::lround((d.y() + m_area->verticalScrollBar()->value()) / scaleY()))};
}

LayoutRect CHyosiView::toPage(const QRect& d) const
{
    const LayoutPoint a = toPage(d.topLeft());
    const LayoutPoint b = toPage(d.bottomRight());
    return LayoutRect{a.x, a.y, b.x, b.y}.normalized();
}

// Needs m_doc to be set. The rectangle is resolved against the whole item list and the page frame,
// so it has to be asked for again after a change of the items or the printer.
LayoutRect CHyosiView::itemRect(const HCtrlData& item) const
{
    return ResolveRect(item, m_doc->layout().items, pageFrame());
}

LayoutPoint CHyosiView::scrollPosition() const
{
    return toPage(QPoint(0, 0));
}

// The scroll bars limit the values to their range, so updateScrollRange must have run for the
// present page and window size, or the target may be cut short.
void CHyosiView::scrollTo(LayoutPoint topLeft)
{
    m_area->horizontalScrollBar()->setValue(static_cast<int>(std::lround(topLeft.x * scaleX())));
    m_area->verticalScrollBar()->setValue(static_cast<int>(std::lround(-topLeft.y * scaleY())));
}

// Gives the bars the part of the page that does not fit. A page 2100 units wide at 96 dpi needs
// 794 + 1 = 795 pixels, the extra one for the border line; in a viewport of 600 the range is 0 to
// 195, the page step 600 and the single step 30.
void CHyosiView::updateScrollRange()
{
    const print::PageMetrics m = pageMetrics();
    const int width = static_cast<int>(std::ceil(m.pageWidth * scaleX())) + 1;
    const int height = static_cast<int>(std::ceil(m.pageHeight * scaleY())) + 1;
    const QSize view = viewport()->size();
    QScrollBar* h = m_area->horizontalScrollBar();
    QScrollBar* v = m_area->verticalScrollBar();
    // A page smaller than the window would give a negative range; the limit of 0 leaves it at the
    // upper left without scrolling.
    h->setRange(0, std::max(0, width - view.width()));
    h->setPageStep(std::max(1, view.width()));
    h->setSingleStep(std::max(1, view.width() / 20));
    v->setRange(0, std::max(0, height - view.height()));
    v->setPageStep(std::max(1, view.height()));
    v->setSingleStep(std::max(1, view.height() / 20));
}

// --- Drawing ---

void CHyosiView::paintArea(QPaintEvent* event)
{
    QPainter painter(viewport());
    // The whole exposed part must be covered, since automatic filling is off.
    painter.fillRect(event->rect(), palette().color(QPalette::Mid));
    if (!m_doc)
        return;
    const print::PageMetrics metrics = pageMetrics();
    // The bottom is negative because y points upwards, so the paper runs from 0 down to
    // -pageHeight.
    const QRect paper = toDevice(LayoutRect{0, 0, metrics.pageWidth, -metrics.pageHeight});
    painter.fillRect(paper, Qt::white);
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    painter.drawRect(paper);
    QPen dotted(QColor(128, 128, 128), 1, Qt::DotLine);
    painter.setPen(dotted);
    painter.drawRect(toDevice(pageFrame()));
    if (m_mode == DesignMode && m_gridShown)
        drawGrid(painter, event->rect());

    // The items, by the one painter of every page.
    const QScrollBar* h = m_area->horizontalScrollBar();
    const QScrollBar* v = m_area->verticalScrollBar();
    // The scroll offset goes in negated, which shifts the items by the same amount as toDevice
    // shifts the paper and the trackers.
    print::QPainterCanvas canvas(painter, viewport()->logicalDpiX() * 1440.0 / 254.0,
                                 viewport()->logicalDpiY() * 1440.0 / 254.0,
                                 QPointF(-h->value(), -v->value()));
    const print::RunMode runMode = m_mode == DesignMode ? print::RunMode::Design() : print::RunMode::Paper();
    print::PageRenderer(runMode, metrics).Draw(print::CoverLayoutPage(m_doc->layout()), canvas);
    // Any clipping left by the renderer would cut the trackers and outlines drawn next.
    painter.setClipping(false);

    if (m_mode != DesignMode)
        return;
    // findItem returns null for a negative or deleted number, so an empty selection simply draws
    // no tracker.
    if (HCtrlData* item = findItem(m_selected)) {
        m_tracker.setRect(toDevice(itemRect(*item)));
        m_tracker.Draw(painter);
    }
    for (const GroupMember& member : m_group)
        if (HCtrlData* item = findItem(member.itemNo))
            CTracker(toDevice(itemRect(*item))).Draw(painter);
    // The outline of a track shows while it snaps to a visible grid.
    if (m_tracking && m_snap && m_gridShown) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_trackRect);
        if (m_mouseState == GroupSelected) {
            // The selected item's outline is m_trackRect itself; the other members get the same
            // displacement. If the track began at (100, 80) and is now at (120, 80), each of them
            // is outlined 20 pixels to the right.
            const QPoint shift = m_trackRect.topLeft() - m_trackStart.topLeft();
            for (const GroupMember& member : m_group)
                if (member.itemNo != m_selected)
                    if (HCtrlData* item = findItem(member.itemNo))
                        painter.drawRect(toDevice(itemRect(*item)).translated(shift));
        }
    }
}

void CHyosiView::drawGrid(QPainter& painter, const QRect& clip) const
{
    const CoverLayout& layout = m_doc->layout();
    // A grid step of zero or less would divide by zero below and never end the loops.
    const int gx = std::max(layout.gridX, 1);
    const int gy = std::max(layout.gridY, 1);
    const print::PageMetrics m = pageMetrics();
    const LayoutRect visible = toPage(clip);
    // Only the dots of the painted part, and no denser than one every three pixels.
    if (gx * scaleX() < 3 || gy * scaleY() < 3)
        return;
    // The division drops the remainder towards zero, which finds the grid line at or before the
    // painted part: with a step of 50, left 57 gives 50 and top -57 gives -50, just above it. The
    // far ends go one step beyond, so no dot at the border is missed.
    const int x0 = std::max(0, visible.left / gx * gx);
    const int x1 = std::min(m.pageWidth, visible.right + gx);
    const int y0 = std::min(0, visible.top / gy * gy);
    const int y1 = std::max(-m.pageHeight, visible.bottom - gy);
    QVector<QPoint> dots;
    // Rows run downwards, so y decreases. The strict comparisons keep dots off the right and
    // bottom edges of the page.
    for (int y = y0; y > y1 && y > -m.pageHeight; y -= gy)
        for (int x = x0; x < x1 && x < m.pageWidth; x += gx)
            dots.push_back(toDevice(LayoutPoint{x, y}));
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.drawPoints(dots.data(), static_cast<int>(dots.size()));
}

// --- Commands ---

void CHyosiView::buildCommands()
{
    framework::CommandMap& map = commandMap();
    const std::pair<int, int> tools[] = {{ID_TOOL_SELECT, kToolSelect},
                                         {ID_TOOL_TEXT, kItemText},
                                         {ID_TOOL_INPUT, kItemInput},
                                         {ID_TOOL_LINE, kItemLine},
                                         {ID_TOOL_RECT, kItemRect}};
    for (const auto& [id, tool] : tools) {
        map.on(id, [this, tool] { setTool(tool); });
        map.onUpdate(id, [this, tool](framework::CommandUi& ui) {
            ui.enable(m_mode == DesignMode);
            ui.setCheck(m_tool == tool ? 1 : 0);
        });
    }
    map.on(ID_COVER_TEST, [this] { ToggleTestMode(); });
    map.onUpdate(ID_COVER_TEST, [this](framework::CommandUi& ui) {
        ui.enable(m_doc && m_doc->mode() == CHyosiDoc::CoverMaster);
        ui.setCheck(m_mode == InputMode ? 1 : 0);
    });
    map.on(ID_COVER_ITEM_LIST, [this] {
        if (m_itemList)
            m_itemList->setVisible(!m_itemList->isVisible());
    });
    map.onUpdate(ID_COVER_ITEM_LIST, [this](framework::CommandUi& ui) {
        ui.enable(m_itemList != nullptr);
        ui.setCheck(m_itemList && m_itemList->isVisible() ? 1 : 0);
    });
    map.on(ID_CONTINUOUS_PASTE, [this] { ContinuousPaste(); });
    map.onUpdate(ID_CONTINUOUS_PASTE,
                 [this](framework::CommandUi& ui) { ui.enable(m_mode == DesignMode && m_selected >= 0); });
    map.on(ID_GRID_SETTINGS, [this] { OnGridSettings(); });
    map.onUpdate(ID_GRID_SETTINGS, [this](framework::CommandUi& ui) { ui.enable(m_mode == DesignMode); });
    map.on(ID_SAVE_IF_MASTER, [this] {
        if (m_doc)
            m_doc->SaveIfMaster(m_doc->mode());
    });
    // The printer set-up starts from the cover's paper; the page follows what was chosen.
    map.on(ID_FILE_PRINT_SETUP, [this] {
        if (!m_doc)
            return;
        m_doc->ApplyPaperToPrinter();
        m_services.printers.PrinterSetup();
        // pageMetrics reads the printer, so another paper changes the size of the page and with it
        // the scroll range.
        updateScrollRange();
        scheduleRepaint();
    });
    map.on(ID_ITEM_SETTINGS, [] {});
    map.onUpdate(ID_ITEM_SETTINGS, [](framework::CommandUi& ui) { ui.enable(false); });

    // Print and preview of this cover: an estimate's cover through the file's estimate window, a
    // master's page on the program's printer.
    for (const bool preview : {false, true}) {
        const int id = preview ? CoverPrintCommands::ID_EST_FILE_PRINT_PREVIEW_K
                               : CoverPrintCommands::ID_EST_FILE_PRINT_K;
        map.on(id, [this, preview] { printCover(preview); });
        map.onUpdate(id, [this, preview](framework::CommandUi& ui) { ui.enable(canPrintCover(preview)); });
    }

    // The edit commands act on the editor.
    for (const int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
        map.on(id, [this, id] {
            if (m_editor && m_editor->isVisible())
                m_editor->onCommand(id);
        });
        map.onUpdate(id, [this](framework::CommandUi& ui) {
            if (!m_editor || !m_editor->isVisible()) {
                ui.enable(false);
                return;
            }
            // The editor first decides the state itself. Where it does not, the command is enabled
            // if the editor has a handler for it.
            if (!m_editor->onUpdateCommand(ui))
                ui.enable(m_editor->hasCommandHandler(ui.id()));
        });
    }
}

void CHyosiView::OnUpdate(framework::View*, std::intptr_t hint, framework::UpdateHint*)
{
    // The list form fills the linked items itself while it shows.
    const CHyosiFrame* frame = dynamic_cast<CHyosiFrame*>(GetParentFrame());
    // The hint is a set of bits, so the amounts are tested with a mask. The scroll range and the
    // repaint below follow on every update, whatever the hint.
    if ((hint & kHintAmounts) && frame && !frame->showsInputView())
        RefreshLinkedItems();
    updateScrollRange();
    scheduleRepaint();
}

// --- Dragging over the page ---

void CHyosiView::DragOver(const QPoint& p)
{
    // A border four pixels wide triggers the scrolling. In a viewport 300 high, y from 0 to 3
    // scrolls up and 296 to 299 scrolls down, but only while the bar still has room that way.
    const QRect inner = viewport()->rect().adjusted(4, 4, -4, -4);
    const QScrollBar* h = m_area->horizontalScrollBar();
    const QScrollBar* v = m_area->verticalScrollBar();
    m_dragStepY = p.y() < inner.top() && v->value() > v->minimum()      ? -1
                  : p.y() > inner.bottom() && v->value() < v->maximum() ? 1
                                                                        : 0;
    m_dragStepX = p.x() < inner.left() && h->value() > h->minimum()    ? -1
                  : p.x() > inner.right() && h->value() < h->maximum() ? 1
                                                                       : 0;
    const settings::ProgramWideSettings& g = m_services.settings.Globals();
    if (m_dragStepY == 0)
        m_dragScrollY->stop();
    else if (!m_dragScrollY->isActive())
        m_dragScrollY->start(std::max(10, g.AutoScrollTimer_y));
    if (m_dragStepX == 0)
        m_dragScrollX->stop();
    else if (!m_dragScrollX->isActive())
        m_dragScrollX->start(std::max(10, g.AutoScrollTimer_x));
    if (m_mode != InputMode || !m_doc)
        return;
    if (!inner.contains(p)) {
        if (m_editor && m_editor->isVisible()) {
            // The number is taken before EndInPlaceEdit and stored after it, so it is kept
            // whatever that call does to the two members. In the border the editor is closed, and
            // the item is remembered for resuming.
            const int edited = m_editedItemNo;
            EndInPlaceEdit();
            m_resumeItemNo = edited;
        }
        return;
    }
    // The item already being edited is left alone; otherwise each move would begin its editing
    // again.
    if (HCtrlData* item = inputItemAt(p); item && item->m_ItemNo != m_editedItemNo)
        BeginInPlaceEdit(item);
}

void CHyosiView::DragLeft()
{
    m_dragScrollX->stop();
    m_dragScrollY->stop();
}

// --- Printing ---

bool CHyosiView::canPrintCover(bool preview) const
{
    if (!m_doc)
        return false;
    // A master's page is previewed on the printer's page, else on its own paper.
    if (m_doc->mode() == CHyosiDoc::CoverMaster)
        return preview || m_services.printers.currentPrinter().has_value();
    // An estimate's cover prints through the window of its file, so the command needs that window
    // to be open and not busy with another print.
    const services::EstimateWindow* tree = m_services.windowMap.estimateWindow(m_doc->filePath());
    return tree && !tree->printBusy();
}

void CHyosiView::printCover(bool preview)
{
    if (!m_doc)
        return;
    if (m_doc->mode() == CHyosiDoc::CoverMaster) {
        if (preview)
            PreviewDesign();
        else
            PrintDesign();
        return;
    }
    if (m_doc->mode() != CHyosiDoc::EstimateCover)
        return;
    // Comes before the settings and the layout are read, so that the field still open in the
    // editor is committed first.
    CommitInPlaceEdit();
    const settings::PrtParamData& block = m_doc->estimateSettings().PrintParam;
    BandChoices choices;
    choices.discountPrint = block.PrtDiscount != 0;
    choices.discountText = block.Discount;
    choices.taxPrint = block.PrtTax != 0;
    // The command object is made at the first print and kept, so the cover's name is handed over
    // again each time in case it has changed since.
    if (!m_print)
        m_print =
            std::make_unique<CoverPrintCommands>(m_services, m_doc->filePath(), m_doc->coverName(), this);
    m_print->setCoverName(m_doc->coverName());
    if (preview)
        m_print->OnCoverPreview(choices);
    else
        m_print->OnCoverPrint(choices);
}

// Prints the master's page on the current printer. Returns true once the page is drawn and the
// painter ended; false without a document, after a cancelled file name, or when no printer can be
// opened, which the user is told.
bool CHyosiView::PrintDesign()
{
    if (!m_doc)
        return false;
    CommitInPlaceEdit();
    estdata::PrinterState& printers = m_services.printers;
    // The PDF printer standing in for none prints the master on its own paper; a real printer keeps
    // its setup.
    const CoverLayout& layout = m_doc->layout();
    printers.FitStandInToForm(layout.paperSize, layout.orientation);
    printers.UpdatePrinterMetrics(); // takes the default printer when none is chosen
    const std::optional<estdata::PrinterSettings>& chosen = printers.currentPrinter();
    // The stand-in writes a file the user names, as the estimate's print does.
    std::filesystem::path pdfFile;
    // The file name is asked for only when the printing goes to the system's devices; with
    // m_devices set, that object makes the printer and no file is named.
    if (!m_devices && chosen && estdata::IsPdfPrinter(*chosen)) {
        const std::optional<std::filesystem::path> named =
            print::AskPdfPrintFile(m_services, window(), m_doc->coverName());
        if (!named)
            return false; // cancelled, or the folder refused (told)
        pdfFile = *named;
    }
    print::NativePrintDevices system(pdfFile);
    print::PrintDevices& devices = m_devices ? *m_devices : static_cast<print::PrintDevices&>(system);
    std::unique_ptr<QPrinter> printer = chosen ? devices.makePrinter(*chosen) : nullptr;
    // Declared after the printer so that it is destroyed before it: a painter must not outlive the
    // device it paints on.
    QPainter painter;
    if (printer) {
        // Puts the origin at the corner of the paper instead of the printable area, matching page
        // coordinates that count from the paper's edge.
        printer->setFullPage(true);
        printer->setDocName(QString::fromStdString(m_doc->coverName()));
    }
    // begin fails when the device cannot be opened, so this one message covers both a missing and
    // an unusable printer.
    if (!printer || !painter.begin(printer.get())) {
        m_services.prompter.MessageBox(
            platform::Format(CHyosiPrintDlg::kPrinterUnusableText, chosen ? chosen->device.c_str() : ""),
            "印刷", framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    const double dpi = printer->resolution();
    print::QPainterCanvas canvas(painter, dpi, dpi);
    print::PageRenderer(print::RunMode::Paper(), pageMetrics())
        .Draw(print::CoverLayoutPage(m_doc->layout()), canvas);
    // Ending the painter finishes the print job, so the folder is remembered only after the file
    // has been handed over.
    painter.end();
    if (!pdfFile.empty())
        print::RememberExportFolder(m_services, pdfFile);
    return true;
}

print::CPrtPreview* CHyosiView::designPreview() const
{
    return m_preview.data();
}

void CHyosiView::PreviewDesign()
{
    if (!m_doc)
        return;
    // An open preview is only brought to the front and no new page is composed; to see later
    // changes of the layout, the user closes it and previews again.
    if (m_preview) {
        m_preview->raise();
        m_preview->activateWindow();
        return;
    }
    CommitInPlaceEdit();
    std::vector<print::ComposedPage> pages;
    pages.push_back(print::CoverLayoutPage(m_doc->layout()));
    print::CPrtPreview::Host host;
    host.records = &m_services.records;
    host.progress = &m_services.progress;
    host.workTypes = false; // the master's one page
    // The preview's print button: the master's page on the printer, from this view.
    const QPointer<CHyosiView> self(this);
    host.print = [self] {
        if (self)
            self->PrintDesign();
    };
    m_preview = new print::CPrtPreview(std::make_unique<print::PreviewJob>(std::move(pages)), pageMetrics(),
                                       std::move(host), window());
    m_preview->setWindowTitle(
        QString::fromStdString(platform::Format("表紙ﾏｽﾀｰ[%s] - 印刷ﾌﾟﾚﾋﾞｭｰ", m_doc->coverName().c_str())));
    m_preview->show();
    m_preview->GoToPage(1);
}

// --- Design host ---

CoverLayout& CHyosiView::designLayout()
{
    // The caller gets the document's own layout and changes it in place. m_doc must be set.
    return m_doc->layout();
}

// Searches by item number, which is not the position in the list. The pointer leads into the
// layout's own items, so look it up again after items are added or removed.
HCtrlData* CHyosiView::findItem(int itemNo)
{
    if (!m_doc || itemNo < 0)
        return nullptr;
    for (HCtrlData& item : m_doc->layout().items)
        if (item.m_ItemNo == itemNo)
            return &item;
    return nullptr;
}

bool CHyosiView::RefreshItemListEntry(int itemNo, bool deleteOnly, bool skipCheck)
{
    // Without an item list, as in an estimate's cover, there is nothing to refresh and the answer
    // is true.
    return m_itemList ? m_itemList->RefreshEntry(itemNo, deleteOnly, skipCheck) : true;
}

// The dialog works on a copy of the five form values, so Cancel leaves the layout as it was.
void CHyosiView::RunFormProperties()
{
    if (!m_doc)
        return;
    CoverLayout& layout = m_doc->layout();
    print::FormProperties properties;
    properties.PaperSize = layout.paperSize;
    properties.Orientation = layout.orientation;
    properties.ItemLine = layout.itemLine;
    properties.FormFlag = layout.formFlag;
    properties.Type = layout.type;
    print::CFormParaSetDlg dialog(properties, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const print::FormProperties& chosen = dialog.properties();
    layout.paperSize = chosen.PaperSize;
    layout.orientation = chosen.Orientation;
    layout.itemLine = chosen.ItemLine;
    layout.formFlag = chosen.FormFlag;
    layout.type = chosen.Type;
    // The new paper shows at once only where pageMetrics falls back on the layout; with a usable
    // printer the page stays the printer's.
    updateScrollRange();
    scheduleRepaint();
}

void CHyosiView::ApplyItemToMasters(int itemNo)
{
    const HCtrlData* item = findItem(itemNo);
    if (!item || !m_doc)
        return;
    CoverLayoutRepository repository = m_doc->repository();
    RunApplyItemToMasters(repository, m_doc->masterName(), *item, m_services.prompter, this);
}

void CHyosiView::StartContinuousSetting(const HCtrlData& templ, const ContinuousChoices& choices)
{
    // A new start replaces a setting still in progress; StopContinuousSetting empties the member
    // again.
    m_continuous = Continuous{templ, choices};
}

void CHyosiView::StopContinuousSetting()
{
    m_continuous.reset();
}

} // namespace cover
