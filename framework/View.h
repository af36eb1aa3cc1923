// A window that shows (part of) a document: the base of every view of the program.
#pragma once

#include "framework/CommandTarget.h"
#include "framework/MessageReceiver.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>

namespace framework {

class ChildFrame;
class Document;
class UpdateHint;

class View : public MessageWindow<QWidget>, public CommandTarget
{
public:
    explicit View(QWidget* parent = nullptr);
    // Leaves its document (which closes when this was its last view and it deletes itself).
    ~View() override;

    // Null once the document has closed.
    Document* GetDocument() const { return m_document; }
    // The frame that created and owns this view, also while the view is shown elsewhere (in a pane).
    ChildFrame* GetParentFrame() const;

    // Called once, after the document has been opened or made new and before the frame shows.
    // By default: OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // The document changed; sender is the view that caused it (or null), hint and hintObject say what
    // changed. By default the view repaints.
    virtual void OnUpdate(View* sender, std::intptr_t hint, UpdateHint* hintObject);
    // The view became (activate true) or stopped being the active view.
    virtual void OnActivateView(bool activate, View* activateView, View* deactiveView);
    // The widget that takes the keyboard when the user is to work in the view (a list's cell editor);
    // by default the view itself, which hands it to its focus proxy where it has one (a tree).
    virtual QWidget* keyboardTarget() { return this; }

private:
    friend class ChildFrame;
    friend class Document;
    Document* m_document = nullptr;
    QPointer<ChildFrame> m_frame;
};

} // namespace framework
