// Moving views between their frames and the docking panes that show them.
#include "widgets/PaneViewHosting.h"

#include "framework/ChildFrame.h"
#include "framework/View.h"
#include "framework/core/CommandUi.h"

#include <QBoxLayout>
#include <QMdiArea>
#include <QPointer>

namespace widgets {

// Lends a view to a pane and returns it, working on widget parentage alone. GiveViewBack relies on
// GetParentFrame() still naming the view's own frame while the view sits in the pane, so it can
// find the way home. The two command helpers pass a pane's commands on to the view it shows.
void MoveViewIntoPane(QObject* context, framework::View* view, QBoxLayout* layout)
{
    framework::ChildFrame* frame = view->GetParentFrame();
    if (frame && frame->widget() == view)
        frame->setWidget(nullptr);
    if (frame && frame->mdiArea()) {
        const QPointer<framework::ChildFrame> emptied(frame);
        const QPointer<framework::View> moved(view);
        QMetaObject::invokeMethod(
            context,
            [emptied, moved] {
                // By the time the queued call runs, the frame or the view may be gone, or the view
                // may be back in its frame; the frame then stays in the MDI area.
                if (emptied && moved && moved->parentWidget() != emptied && emptied->mdiArea())
                    emptied->mdiArea()->removeSubWindow(emptied.data());
            },
            Qt::QueuedConnection);
    }
    view->setParent(layout->parentWidget());
    layout->addWidget(view, 1);
}

bool GiveViewBack(framework::View* view, QBoxLayout* layout)
{
    if (!view)
        return false;
    framework::ChildFrame* frame = view->GetParentFrame();
    if (!frame || view->parentWidget() == frame)
        return false;
    // Out of the layout first, so that the pane no longer manages the geometry of a widget the
    // frame takes over.
    layout->removeWidget(view);
    frame->setWidget(view);
    return true;
}

void OfferCommand(framework::View* view, int id)
{
    if (view)
        view->onCommand(id);
}

void OfferCommandUpdate(framework::View* view, framework::CommandUi& ui)
{
    if (!view) {
        ui.enable(false);
        return;
    }
    if (!view->onUpdateCommand(ui))
        ui.enable(view->hasCommandHandler(ui.id()));
}

} // namespace widgets
