// CoverEditorHost: what the editor laid over a cover's input item asks of the view that floats it
// (the list form or the page): its keys, the mode the status bar shows, its context menu, the focus.
#pragma once

class QMenu;
class QWidget;

namespace cover {

class CoverEditorHost
{
public:
    virtual ~CoverEditorHost() = default;
    // False: the key was handled by the view (the editor drops it).
    virtual bool OnEditorKey(unsigned virtualKey, unsigned modifiers) = 0;
    // The mode the status bar shows for the editor (-1: none).
    virtual int EditorMode(int mode) const = 0;
    // The view's entries of the editor's context menu.
    virtual void AddEditorMenuEntries(QMenu* menu) = 0;
    virtual void OnEditorKillFocus(QWidget*) {}
};

} // namespace cover
