// The access keys of a window, page by page.
#include "testsupport/AccessKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWizard>
#include <map>

namespace testsupport {
namespace {

bool IsRichText(const QLabel& label)
{
    return label.textFormat() == Qt::RichText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

std::string Quoted(const QString& text)
{
    return "\"" + text.toStdString() + "\"";
}

// A window as a fault names it: its class and title.
std::string WindowName(const QWidget* window)
{
    return window ? std::string(window->metaObject()->className()) + " " + Quoted(window->windowTitle())
                  : std::string("none");
}

// Each fault (what is wrong) and where it was seen first.
using Faults = std::map<std::string, std::string>;

// A control that holds an access key: the widget and, for a tab bar, the tab.
struct Holder
{
    QString text;
    QWidget* widget = nullptr;
    int tab = -1;
};

// Whether the key of holder acts when pressed with Alt in window; what it did wrong otherwise.
std::string PressKey(QWidget& window, const Holder& holder, QChar key)
{
    QWidget* w = holder.widget;
    if (!w->isVisible() || !w->isEnabled())
        return {}; // an earlier key hid or disabled it: nothing to press
    if (QApplication::activeWindow() != &window) {
        window.raise();
        window.activateWindow();
        // The window itself: QWindow::isActive (qWaitForWindowActive) counts any window of its
        // family, a window it keeps beside itself or the window that opened it.
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }))
            return "the window could not be made active to press the key (the active window is " +
                   WindowName(QApplication::activeWindow()) + ", the modal one " +
                   WindowName(QApplication::activeModalWidget()) + ")";
    }
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != &window)
        target = &window;
    // A window the key opens (a check box's own dialog) is the key acting: it is closed as Esc does,
    // from a timer of its own, since it runs its own loop.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&window] {
        QWidget* opened = QApplication::activeModalWidget();
        if (!opened || opened == &window || opened->isAncestorOf(&window))
            return;
        if (auto* dialog = qobject_cast<QDialog*>(opened))
            dialog->reject();
        else
            opened->close();
    });
    closer.start();
    const auto press = [&] { QTest::keyClick(target, Qt::Key(key.unicode()), Qt::AltModifier); };
    const auto focusIn = [](const QWidget* box) {
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == box || box->isAncestorOf(focus));
    };
    // A push button pressed by its key: its click is held back, so that what it starts does not run.
    const auto pressHeldBack = [&](QAbstractButton* button) {
        const bool blocked = button->blockSignals(true);
        press();
        const bool down = button->isDown();
        // Its click comes 100 ms later, its signals still held back.
        const bool released = QTest::qWaitFor([&] { return !button->isDown(); });
        button->blockSignals(blocked);
        return down && released;
    };

    if (holder.tab >= 0) {
        auto* tabs = static_cast<QTabBar*>(w);
        const int before = tabs->currentIndex();
        press();
        const bool shown = QTest::qWaitFor([&] { return tabs->currentIndex() == holder.tab; });
        tabs->setCurrentIndex(before);
        return shown ? std::string() : "does not show its tab";
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        QWidget* buddy = label->buddy();
        if (!buddy || !buddy->isVisible() || !buddy->isEnabled() || buddy->focusPolicy() == Qt::NoFocus)
            return {};
        if (auto* button = qobject_cast<QAbstractButton*>(buddy); button && !button->isCheckable())
            return pressHeldBack(button) ? std::string() : "does not press its buddy";
        press();
        return QTest::qWaitFor([&] { return focusIn(buddy); }) ? std::string()
                                                               : "does not put the focus in its buddy";
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        if (group->isCheckable()) {
            const bool before = group->isChecked();
            press();
            return QTest::qWaitFor([&] { return group->isChecked() != before; }) ? std::string()
                                                                                 : "does not turn its check";
        }
        press();
        return QTest::qWaitFor([&] { return focusIn(group); }) ? std::string()
                                                               : "does not put the focus in the box";
    }
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!button)
        return {};
    if (!button->isCheckable())
        return pressHeldBack(button) ? std::string() : "does not press the button";
    const bool before = button->isChecked();
    const bool radio = button->autoExclusive() || qobject_cast<QRadioButton*>(button);
    press();
    const bool acted = QTest::qWaitFor(
        [&] { return !button->isDown() && (radio ? button->isChecked() : button->isChecked() != before); });
    if (!acted)
        return radio ? "does not check the button" : "does not turn its check";
    return {};
}

// The faults of what window shows now; where names the page. With pressKeys, each key held once is
// pressed and must act.
void CheckShown(QWidget& window, const std::string& where, Faults& faults, bool pressKeys)
{
    std::map<QChar, std::vector<Holder>> holders;
    const auto hold = [&](const QString& text, QWidget* widget, int tab = -1) {
        const QChar shown = BracketedLetterOf(text);
        if (!shown.isNull())
            faults.emplace(Quoted(text) + " shows (" + QString(shown).toStdString() +
                               ") but has no access key (\"(&" + QString(shown).toStdString() + ")\")",
                           where);
        const QChar key = AccessKeyOf(text);
        if (!key.isNull())
            holders[key].push_back({text, widget, tab});
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || !w->isVisibleTo(&window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (IsRichText(*label))
                continue;
            if (AccessKeyOf(label->text()).isNull()) {
                hold(label->text(), label); // only for a letter shown in brackets
                continue;
            }
            if (!label->buddy())
                faults.emplace("label " + Quoted(label->text()) + " has no buddy", where);
            else
                hold(label->text(), label);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            hold(button->text(), button);
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            hold(group->title(), group);
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    hold(tabs->tabText(i), tabs, i);
        }
    }
    for (const auto& [key, held] : holders) {
        if (held.size() < 2)
            continue;
        std::string what = "key " + QString(key).toStdString() + " on";
        for (const Holder& holder : held)
            what += " " + Quoted(holder.text);
        faults.emplace(what, where);
    }
    if (!pressKeys)
        return;
    // The tabs last: showing another tab hides the controls of this one.
    for (const bool tabs : {false, true})
        for (const auto& [key, held] : holders)
            if (held.size() == 1 && (held.front().tab >= 0) == tabs)
                if (const std::string wrong = PressKey(window, held.front(), key); !wrong.empty())
                    faults.emplace("Alt+" + QString(key).toStdString() + " on " + Quoted(held.front().text) +
                                       " " + wrong,
                                   where);
}

// Turns the stacked widgets between window and stack to the pages that hold stack.
void Reveal(QWidget& window, QWidget& stack)
{
    QWidget* child = &stack;
    for (QWidget* parent = child->parentWidget(); parent && child != &window;
         child = parent, parent = parent->parentWidget())
        if (auto* outer = qobject_cast<QStackedWidget*>(parent))
            outer->setCurrentWidget(child);
}

} // namespace

QChar BracketedLetterOf(const QString& text)
{
    // At the end of the caption, before a colon, an ellipsis or an arrow (and a menu's key text).
    static const QRegularExpression kShown(
        QStringLiteral("\\(([A-Za-z0-9])\\)\\s*(:|：|\\.\\.\\.|…|>|＞)?\\s*(\\t.*)?$"));
    const QRegularExpressionMatch match = kShown.match(text);
    return match.hasMatch() ? match.captured(1).at(0).toUpper() : QChar();
}

QChar AccessKeyOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toUpper();
        ++i; // "&&": a plain ampersand
    }
    return {};
}

std::vector<std::string> AccessKeyFaults(QWidget& window, bool pressKeys)
{
    const bool wasShown = window.isVisible();
    if (!wasShown)
        window.show();
    const std::string name =
        std::string(window.metaObject()->className()) + " " + Quoted(window.windowTitle());
    Faults faults;
    CheckShown(window, name, faults, pressKeys);

    const QList<QStackedWidget*> stacks = window.findChildren<QStackedWidget*>();
    std::vector<int> before;
    for (QStackedWidget* stack : stacks)
        before.push_back(stack->currentIndex());
    for (QStackedWidget* stack : stacks) {
        if (stack->window() != &window)
            continue;
        Reveal(window, *stack);
        for (int i = 0; i < stack->count(); ++i) {
            stack->setCurrentIndex(i);
            CheckShown(window, name + " page " + std::to_string(i + 1), faults, pressKeys);
        }
    }
    for (std::size_t i = 0; i < before.size(); ++i)
        stacks[static_cast<qsizetype>(i)]->setCurrentIndex(before[i]);

    if (auto* wizard = qobject_cast<QWizard*>(&window)) {
        const int start = wizard->startId();
        for (const int id : wizard->pageIds()) {
            wizard->setStartId(id);
            wizard->restart();
            CheckShown(window, name + " page " + std::to_string(id), faults, pressKeys);
        }
        wizard->setStartId(start);
        wizard->restart();
    }
    if (!wasShown)
        window.hide();
    std::vector<std::string> lines;
    for (const auto& [what, where] : faults)
        lines.push_back(where + ": " + what);
    return lines;
}

std::vector<std::string> MenuAccessKeyFaults(QMenu& menu, const std::string& name)
{
    std::vector<std::string> faults;
    emit menu.aboutToShow();
    std::map<QChar, std::vector<QString>> holders;
    for (QAction* action : menu.actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        const QString text = action->text();
        const QChar key = AccessKeyOf(text);
        if (key.isNull())
            faults.push_back(name + ": " + Quoted(text) + " has no access key");
        else
            holders[key].push_back(text);
        if (QMenu* sub = action->menu())
            for (std::string& fault : MenuAccessKeyFaults(*sub, name + " > " + text.toStdString()))
                faults.push_back(std::move(fault));
    }
    for (const auto& [key, texts] : holders) {
        if (texts.size() < 2)
            continue;
        std::string what = name + ": key " + QString(key).toStdString() + " on";
        for (const QString& text : texts)
            what += " " + Quoted(text);
        faults.push_back(what);
    }
    return faults;
}

} // namespace testsupport
