// An MDI child window that holds one view of a document.
#include "framework/ChildFrame.h"

#include "framework/Document.h"
#include "framework/View.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <vector>

namespace framework {

// Keeps an MDI subwindow, its view and the view's document consistent while they are torn down,
// whichever side starts. A user's close enters at closeEvent, which asks the document, passes
// activation on, then destroys either the view alone or the whole document; a close begun by the
// document enters at destroyForDocument. m_closing tells the two paths apart, so that the frame is
// deleted once. Both views are held in QPointers, which read null after deletion, so titles and
// command lookup cope with a frame that has lost its view.
ChildFrame::ChildFrame(QWidget* parent) : MessageWindow<QMdiSubWindow>(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

ChildFrame::~ChildFrame()
{
    // Does nothing when closeEvent or the document has already deleted the view, since the pointer
    // is null by then.
    delete m_view.data();
}

void ChildFrame::setView(View* view)
{
    setWidget(view);
    view->m_frame = this;
    m_view = view;
    m_activeView = view;
}

void ChildFrame::addPageView(View* view)
{
    view->m_frame = this;
}

View* ChildFrame::GetActiveView() const
{
    return m_activeView ? m_activeView.data() : m_view.data();
}

void ChildFrame::SetActiveView(View* view)
{
    m_activeView = view;
}

Document* ChildFrame::GetActiveDocument() const
{
    View* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void ChildFrame::OnUpdateFrameTitle()
{
    Document* document = m_view ? m_view->GetDocument() : nullptr;
    if (!document)
        return;
    QString title = QString::fromStdString(document->GetTitle());
    const std::vector<ChildFrame*> frames = document->frames();
    if (frames.size() > 1) {
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i] == this)
                title += QStringLiteral(":%1").arg(i + 1);
    }
    setWindowTitle(title);
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    Document* document = m_view ? m_view->GetDocument() : nullptr;
    // A frame without a document, or one already closing, is not asked about again.
    if (!document || m_closing) {
        MessageWindow<QMdiSubWindow>::closeEvent(event);
        return;
    }
    if (!document->CanCloseFrame(this)) {
        event->ignore();
        return;
    }
    // Must be set before OnCloseDocument: destroyForDocument would otherwise delete this frame in
    // the middle of its own event handler.
    m_closing = true;
    handOverActivation();
    bool otherFrame = false;
    for (View* view : document->views())
        if (view->GetParentFrame() != this)
            otherFrame = true;
    if (!otherFrame && document->autoDelete())
        document->OnCloseDocument(); // destroys our view and the document
    else
        delete m_view.data();
    MessageWindow<QMdiSubWindow>::closeEvent(event);
}

void ChildFrame::destroyForDocument()
{
    if (m_closing) {
        delete m_view.data();
    } else {
        handOverActivation();
        delete this;
    }
}

void ChildFrame::handOverActivation()
{
    QMdiArea* area = mdiArea();
    if (!area || area->activeSubWindow() != this)
        return;
    QMdiSubWindow* next = nullptr;
    for (QMdiSubWindow* window : area->subWindowList(QMdiArea::ActivationHistoryOrder))
        if (window != this && window->isVisible())
            next = window; // the list ends with the most recently active
    // A null next leaves no subwindow active.
    area->setActiveSubWindow(next);
}

platform::WindowPlacement ChildFrame::CurrentPlacement() const
{
    const QRect g = geometry();
    platform::WindowPlacement placement;
    placement.length = 44;
    placement.flags = 0;
    placement.showCmd = isMaximized() ? 3 : isMinimized() ? 2 : 1;
    placement.rcNormalPosition_left = g.left();
    placement.rcNormalPosition_top = g.top();
    // QRect::right() is left + width - 1, hence the added one: left 10 and width 200 give 209,
    // stored as 210, and ApplyPlacement gets 210 - 10 = 200 back.
    placement.rcNormalPosition_right = g.right() + 1;
    placement.rcNormalPosition_bottom = g.bottom() + 1;
    return placement;
}

void ChildFrame::ApplyPlacement(const platform::WindowPlacement& placement, bool showCommand)
{
    const QRect rect(placement.rcNormalPosition_left, placement.rcNormalPosition_top,
                     placement.rcNormalPosition_right - placement.rcNormalPosition_left,
                     placement.rcNormalPosition_bottom - placement.rcNormalPosition_top);
    if (rect.width() > 50 && rect.height() > 50)
        setGeometry(rect);
    if (!showCommand)
        return;
    if (placement.showCmd == 3)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (placement.showCmd == 2)
        setWindowState(windowState() | Qt::WindowMinimized);
}

} // namespace framework
