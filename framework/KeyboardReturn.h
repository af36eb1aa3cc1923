// Gives the keyboard back to the window a command ran from once the command's dialogs and boxes have
// gone: closing a dialog leaves no window of the program active, and the window system does not always
// hand the activation back to the window behind it, so the user's keys would go nowhere until a click.
#pragma once

#include <QList>
#include <QPointer>
#include <functional>

class QWidget;

namespace framework {

class KeyboardReturn
{
public:
    // Notes the widget with the keyboard now. view: the window the command works in (a tree, a list),
    // or null; take: puts the keyboard into it as its own keys would find it (the list's cell editor
    // where its cursor now stands), false when it cannot (the view is not shown).
    explicit KeyboardReturn(QWidget* view = nullptr, std::function<bool()> take = {});
    // When the command left no window active (or nothing with the keyboard) and no modal window is
    // open: the view takes the keyboard when it had it before (or nothing had), otherwise the widget
    // that had it does; its window is made active again. Where that widget has gone (the list closed
    // with the step the command took back), its window is made active and gives the keyboard to what
    // it holds it for now. A command that left a window active (one it opened, or none closed) keeps
    // the keyboard where that put it. A command that opened a window of its own (a preview) leaves the
    // keyboard to it, whose activation the window system may have yet to deliver, and gives it back as
    // above once that window has gone.
    ~KeyboardReturn();
    KeyboardReturn(const KeyboardReturn&) = delete;
    KeyboardReturn& operator=(const KeyboardReturn&) = delete;

private:
    KeyboardReturn(KeyboardReturn&&) = default; // handed on to the window the command opened
    QWidget* openedWindow() const;              // a window shown since the command began, or null

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_focus;
    QPointer<QWidget> m_window;       // the window m_focus is in
    QList<QPointer<QWidget>> m_shown; // the windows shown when the command began
    std::function<bool()> m_take;
};

} // namespace framework
