// The keys within reach of the focus, found the way Qt's shortcut map finds a shortcut's context.
#include "testsupport/KeyReach.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <QTextDocument>
#include <map>
#include <set>

namespace testsupport {
namespace {

std::string Quoted(const QString& text)
{
    return "\"" + text.toStdString() + "\"";
}

// The meta object gives the run-time class, so a line edit named amount reads `QLineEdit amount`.
// The widget must not be null.
std::string Describe(const QWidget* widget)
{
    std::string text = widget->metaObject()->className();
    if (!widget->objectName().isEmpty())
        text += " " + widget->objectName().toStdString();
    return text;
}

// A snapshot of the focus that FocusNow takes and the reach tests share, so one pass judges every
// binding against the same state. Either pointer may be null.
struct Where
{
    QWidget* focus = nullptr;
    QWidget* active = nullptr;
};

// Whether a shortcut of widget w with context reaches the focus (Qt's widget context rule).
bool WidgetInReach(const QWidget* w, Qt::ShortcutContext context, const Where& where)
{
    // Applies to every context, the application-wide one included. Null gets here when a
    // QShortcut's parent is not a widget. Visibility and enabling take in the ancestors, so a
    // widget on a hidden page is out of reach too.
    if (!w || !w->isVisible() || !w->isEnabled())
        return false;
    switch (context) {
    case Qt::ApplicationShortcut:
        return true;
    case Qt::WidgetShortcut:
        return w == where.focus;
    case Qt::WidgetWithChildrenShortcut: {
        // Climbs from the focus towards w and stops at a real window such as a dialog. A shortcut
        // of a main window with this context is therefore not reached from a dialog, even one that
        // is its child. Without a focus the result is false.
        const QWidget* tw = where.focus;
        while (tw && tw != w &&
               (tw->windowType() == Qt::Widget || tw->windowType() == Qt::Popup ||
                tw->windowType() == Qt::SubWindow))
            tw = tw->parentWidget();
        return tw == w;
    }
    case Qt::WindowShortcut:
        break;
    }
    const QWidget* tlw = w->window();
    const QWidget* active = where.active;
    // A tool window of another window keeps that window's shortcuts working.
    if (active && active != tlw && active->windowType() == Qt::Tool && active->parentWidget())
        active = active->parentWidget()->window();
    if (active != tlw)
        return false;
    // In an MDI child: only while the focus is in that child.
    const QWidget* sub = w;
    // Ends at the MDI child that holds w, or at w's window when there is none. A toolbar of the
    // main window ends at the window and stays in reach whichever child has the focus.
    while (sub && sub->windowType() != Qt::SubWindow && !sub->isWindow())
        sub = sub->parentWidget();
    if (sub && sub->windowType() == Qt::SubWindow) {
        const QWidget* f = where.focus;
        while (f && f != sub)
            f = f->parentWidget();
        return f == sub;
    }
    return true;
}

// A menu is closed most of the time, so it is judged by the action that opens it and not by its
// own visibility. For an entry in File > Export, the recursion goes to the action of Export, then
// to that of File, then to the menu bar, which WidgetInReach tests. The context stays that of the
// entry all the way, and a hidden or disabled menu cuts the path. An action shown nowhere is out
// of reach.
bool ActionInReach(const QAction* action, Qt::ShortcutContext context, const Where& where)
{
    for (const QObject* object : action->associatedObjects()) {
        if (const auto* menu = qobject_cast<const QMenu*>(object)) {
            const QAction* opens = menu->menuAction();
            if (opens->isVisible() && opens->isEnabled() && ActionInReach(opens, context, where))
                return true;
        } else if (const auto* widget = qobject_cast<const QWidget*>(object)) {
            if (WidgetInReach(widget, context, where))
                return true;
        }
    }
    return false;
}

// AutoText is settled by Qt::mightBeRichText, the same test the label applies when it shows its
// text.
bool IsRichText(const QLabel& label)
{
    return label.textFormat() == Qt::RichText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

std::vector<KeyBinding> BindingsInReach(const Where& where)
{
    std::vector<KeyBinding> found;
    // Text without an access key gives an empty sequence and is dropped here: `&File` yields
    // Alt+F, `File` nothing. Callers need not check.
    const auto add = [&](const QKeySequence& keys, const QObject* owner, const std::string& what) {
        if (!keys.isEmpty())
            found.push_back({keys, owner, what});
    };
    // A dialog with a parent is a top-level widget and also a descendant of its parent's window.
    // Without this set its bindings would be found twice and look like collisions.
    std::set<const QObject*> seen;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // The search is recursive but leaves out top itself, which is why it is put in front.
        QList<QObject*> objects = top->findChildren<QObject*>();
        objects.prepend(top);
        for (QObject* object : objects) {
            if (!seen.insert(object).second)
                continue;
            if (auto* action = qobject_cast<QAction*>(object)) {
                if (!action->isVisible() || !ActionInReach(action, action->shortcutContext(), where))
                    continue;
                // An action with several shortcuts gives one binding for each.
                for (const QKeySequence& keys : action->shortcuts())
                    add(keys, action, "action " + Quoted(action->text()));
            } else if (auto* shortcut = qobject_cast<QShortcut*>(object)) {
                const auto* owner = qobject_cast<const QWidget*>(shortcut->parent());
                if (!shortcut->isEnabled() || !WidgetInReach(owner, shortcut->context(), where))
                    continue;
                for (const QKeySequence& keys : shortcut->keys())
                    add(keys, shortcut, "shortcut of " + Describe(owner));
            } else if (auto* bar = qobject_cast<QMenuBar*>(object)) {
                if (!WidgetInReach(bar, Qt::WindowShortcut, where))
                    continue;
                for (const QAction* menu : bar->actions())
                    if (menu->isVisible())
                        add(QKeySequence::mnemonic(menu->text()), bar, "menu " + Quoted(menu->text()));
            } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
                // The button's own shortcut is read, not its text: it holds the access key taken
                // from the text as well as a key set directly.
                if (WidgetInReach(button, Qt::WindowShortcut, where))
                    add(button->shortcut(), button, "button " + Quoted(button->text()));
            } else if (auto* label = qobject_cast<QLabel*>(object)) {
                if (label->buddy() && !IsRichText(*label) && WidgetInReach(label, Qt::WindowShortcut, where))
                    add(QKeySequence::mnemonic(label->text()), label, "label " + Quoted(label->text()));
            } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
                if (WidgetInReach(group, Qt::WindowShortcut, where))
                    add(QKeySequence::mnemonic(group->title()), group, "group " + Quoted(group->title()));
            } else if (auto* tabs = qobject_cast<QTabBar*>(object)) {
                if (!WidgetInReach(tabs, Qt::WindowShortcut, where))
                    continue;
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->isTabVisible(i) && tabs->isTabEnabled(i))
                        add(QKeySequence::mnemonic(tabs->tabText(i)), tabs,
                            "tab " + Quoted(tabs->tabText(i)));
            }
        }
    }
    return found;
}

// An open popup stands in for the active window, so window shortcuts of the window beneath it drop
// out of reach. With neither, the window of the focus widget serves.
Where FocusNow()
{
    Where where;
    where.focus = QApplication::focusWidget();
    where.active = QApplication::activeWindow();
    if (QWidget* popup = QApplication::activePopupWidget())
        where.active = popup;
    if (!where.active && where.focus)
        where.active = where.focus->window();
    return where;
}

// Whether the focus widget (or a filter of the application) takes the key before the shortcuts.
bool TakenByFocus(QWidget* focus, const QKeySequence& keys)
{
    // The override event carries a single key, so a sequence such as Ctrl+K, Ctrl+S is never
    // counted as taken.
    if (!focus || keys.count() != 1)
        return false;
    const QKeyCombination key = keys[0];
    QKeyEvent probe(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
    // A key event starts out accepted. Without this, every key would seem taken by the focus
    // widget.
    probe.ignore();
    QApplication::sendEvent(focus, &probe);
    return probe.isAccepted();
}

} // namespace

std::vector<KeyBinding> KeysInReach()
{
    return BindingsInReach(FocusNow());
}

// Bindings are grouped by the portable text of their keys, so an action and a QShortcut on Ctrl+S
// share one entry and give `key Ctrl+S bound 2 times:` followed by both holders. The map keeps the
// lines in order of that text.
std::vector<std::string> KeyCollisions()
{
    const Where where = FocusNow();
    std::map<QString, std::vector<KeyBinding>> byKey;
    for (KeyBinding& binding : BindingsInReach(where))
        byKey[binding.keys.toString(QKeySequence::PortableText)].push_back(std::move(binding));
    std::vector<std::string> faults;
    for (const auto& [text, holders] : byKey) {
        // All holders of an entry have the same keys, so probing with the first is enough.
        if (holders.size() < 2 || TakenByFocus(where.focus, holders.front().keys))
            continue;
        std::string line =
            "key " + text.toStdString() + " bound " + std::to_string(holders.size()) + " times:";
        for (const KeyBinding& holder : holders)
            line += " [" + holder.what + "]";
        faults.push_back(std::move(line));
    }
    return faults;
}

std::vector<std::string> KeyCollisionsIn(QWidget& window)
{
    std::vector<std::string> faults;
    const std::string title = Quoted(window.windowTitle()) + " (" + Describe(&window) + ")";
    // Window shortcuts of an inactive window are out of reach, so their collisions would go
    // unseen. This is reported as a fault instead of returning an empty list.
    if (QApplication::activeWindow() != &window) {
        const QWidget* active = QApplication::activeWindow();
        faults.push_back(
            title + ": not the active window (" +
            (active ? Quoted(active->windowTitle()) + " " + Describe(active) : std::string("none")) + " is)");
        return faults;
    }
    // Guarded: a widget may go while another takes the focus (a list's editor closes).
    QList<QPointer<QWidget>> widgets{&window};
    for (QWidget* child : window.findChildren<QWidget*>())
        widgets.push_back(child);
    // Holds the widgets that really got the focus. A focus proxy can lead several widgets to the
    // same one, which is then examined once.
    std::set<const QWidget*> visited;
    for (const QPointer<QWidget>& widget : widgets) {
        // Tested at each turn, since moving the focus can hide, disable or delete widgets listed
        // earlier. Children that live in a window of their own are skipped.
        if (!widget || widget->window() != &window || !widget->isVisible() || !widget->isEnabled() ||
            widget->focusPolicy() == Qt::NoFocus)
            continue;
        widget->setFocus(Qt::OtherFocusReason);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !visited.insert(focus).second)
            continue;
        // Takes a new snapshot for the focus just set. A collision in reach of two fields is
        // listed twice, once under each.
        for (const std::string& fault : KeyCollisions())
            faults.push_back(title + ", focus in " + Describe(focus) + ": " + fault);
    }
    return faults;
}

} // namespace testsupport
