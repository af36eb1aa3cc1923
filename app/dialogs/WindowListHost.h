// What the window list dialog needs of the main frame: its open child windows, each with a stable
// reference, and a way to activate or close one.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

namespace app {

struct WindowListRow
{
    enum class Kind {
        EstimateTree, // the tree window of an estimate or master file
        Detail,       // a detail window
        Cover,        // a cover-sheet window
        Other,
    };

    QString title; // the window's title as shown in its caption
    Kind kind = Kind::Other;
    std::string filePath;     // tree and detail windows: the path of their estimate tree view
    QPointer<QWidget> window; // the child frame itself; rows act on this, never on the title
};

class WindowListHost
{
public:
    virtual ~WindowListHost() = default;

    // The visible MDI child windows, in window order starting at the first sibling of the active
    // child. Empty when there is no active child. Docking panes and ledger windows are not listed.
    virtual std::vector<WindowListRow> WindowRows() const = 0;
    // Brings window to the front as the active MDI child.
    virtual void ActivateWindow(QWidget* window) = 0;
    // Closes window at once; its document may ask to save and may refuse.
    virtual void CloseWindow(QWidget* window) = 0;
};

} // namespace app
