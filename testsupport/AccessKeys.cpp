// The access keys of a window, page by page.
#include "testsupport/AccessKeys.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextDocument>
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

// Each fault (what is wrong) and where it was seen first.
using Faults = std::map<std::string, std::string>;

// The faults of what window shows now; where names the page.
void CheckShown(QWidget& window, const std::string& where, Faults& faults)
{
    std::map<QChar, std::vector<QString>> holders;
    const auto hold = [&](const QString& text) {
        const QChar key = AccessKeyOf(text);
        if (!key.isNull())
            holders[key].push_back(text);
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || !w->isVisibleTo(&window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (IsRichText(*label) || AccessKeyOf(label->text()).isNull())
                continue;
            if (!label->buddy())
                faults.emplace("label " + Quoted(label->text()) + " has no buddy", where);
            else
                hold(label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            hold(button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            hold(group->title());
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    hold(tabs->tabText(i));
        }
    }
    for (const auto& [key, texts] : holders) {
        if (texts.size() < 2)
            continue;
        std::string what = "key " + QString(key).toStdString() + " on";
        for (const QString& text : texts)
            what += " " + Quoted(text);
        faults.emplace(what, where);
    }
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

std::vector<std::string> AccessKeyFaults(QWidget& window)
{
    const bool wasShown = window.isVisible();
    if (!wasShown)
        window.show();
    const std::string name =
        std::string(window.metaObject()->className()) + " " + Quoted(window.windowTitle());
    Faults faults;
    CheckShown(window, name, faults);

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
            CheckShown(window, name + " page " + std::to_string(i + 1), faults);
        }
    }
    for (std::size_t i = 0; i < before.size(); ++i)
        stacks[static_cast<qsizetype>(i)]->setCurrentIndex(before[i]);

    if (auto* wizard = qobject_cast<QWizard*>(&window)) {
        const int start = wizard->startId();
        for (const int id : wizard->pageIds()) {
            wizard->setStartId(id);
            wizard->restart();
            CheckShown(window, name + " page " + std::to_string(id), faults);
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

} // namespace testsupport
