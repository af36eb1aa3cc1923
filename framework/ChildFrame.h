// An MDI child window that holds one view of a document.
#pragma once

#include "framework/CommandTarget.h"
#include "framework/MessageReceiver.h"
#include "platform/window/WindowPlacement.h"

#include <QMdiSubWindow>
#include <QPointer>

namespace framework {

class Document;
class View;

// The frame owns its view and deletes itself when closed. Closing asks the document's CanCloseFrame;
// closing the last frame of a document closes the document (see Document).
class ChildFrame : public MessageWindow<QMdiSubWindow>, public CommandTarget
{
public:
    explicit ChildFrame(QWidget* parent = nullptr);
    // Destroys the view first, while the frame is still whole.
    ~ChildFrame() override;

    // Makes view the frame's content and active view; the frame owns it from now on.
    void setView(View* view);
    // A further view the frame shows in its content (a page beside its own view, made and owned by the
    // frame's content): it names this frame as its frame, so that the document counts it among the
    // frame's views.
    void addPageView(View* view);
    View* view() const { return m_view.data(); }

    // The view commands go to first: the frame's own view unless another was made active.
    View* GetActiveView() const;
    void SetActiveView(View* view);
    Document* GetActiveDocument() const;

    // Sets the window title from the document's title, with ":n" when several frames show it.
    virtual void OnUpdateFrameTitle();

    // The frame's place as a file stores it: the normal rectangle (right and bottom one past the
    // corner) and the show command (3 maximised, 2 minimised, else 1).
    platform::WindowPlacement CurrentPlacement() const;
    // Takes a stored place: the rectangle when it is larger than 50 x 50 pixels and, with
    // showCommand, maximised or minimised as stored.
    void ApplyPlacement(const platform::WindowPlacement& placement, bool showCommand = true);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class Document;
    // Called by the closing document: a frame inside its own close only loses its view (it deletes
    // itself when the close ends); any other frame is deleted now.
    void destroyForDocument();
    // Before the view goes: when this is the active frame, activates the one used before it (or none),
    // so that the view hears it is no longer active while its document still exists.
    void handOverActivation();

    QPointer<View> m_view;
    QPointer<View> m_activeView;
    bool m_closing = false;
};

} // namespace framework
