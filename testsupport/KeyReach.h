// The keys a user reaches where the keyboard focus is, as Qt's shortcut map finds them, and the keys
// bound twice within that reach: Qt runs neither of two shortcuts that can both fire (it only writes
// "Ambiguous shortcut overload" to standard error), so such a key silently does nothing.
#pragma once

#include <QKeySequence>
#include <string>
#include <vector>

class QObject;
class QWidget;

namespace testsupport {

struct KeyBinding
{
    QKeySequence keys;
    const QObject* owner = nullptr; // the action, the QShortcut or the widget with an access key
    std::string what;               // its kind and text, for messages
};

// Every key bound within reach of the widget with the focus, in the active window: the shortcuts of
// actions (through the widgets and menus that show them), QShortcut objects, and the access keys of menu
// bars, buttons, labels with a buddy, group boxes and tab bars. A tool window of another window (a
// floating pane, a ledger's own window) reaches that window's shortcuts too, and a widget in an MDI
// child reaches only the child that has the focus, as Qt has it. Actions count whether enabled or not
// (the command route enables them as the user goes), as long as they are visible.
std::vector<KeyBinding> KeysInReach();

// The keys bound twice within reach of the widget with the focus, one line each naming the holders.
// A key the focus widget (or a filter of the application) takes for itself before the shortcuts do
// (Qt's shortcut override) is no fault: no shortcut sees it.
std::vector<std::string> KeyCollisions();

// Puts the focus in each widget of window (the active window) that takes it and gathers the collisions
// there, each line naming the widget; the focus is left in the last one.
std::vector<std::string> KeyCollisionsIn(QWidget& window);

} // namespace testsupport
