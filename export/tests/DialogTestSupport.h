// Helpers of the export dialog tests: a prompter that answers plain messages itself, typing into
// fields, and acting on a modal dialog once it has opened (the dialogs run nested ones).
#pragma once

#include "framework/core/ScriptedPrompter.h"
#include "widgets/DialogControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace exporttest {

// Answers every plain message (MB_OK) itself; questions need queued answers.
struct Prompter : framework::ScriptedPrompter
{
    Prompter() : ScriptedPrompter([](const std::string& what) { ADD_FAILURE() << what; }) {}
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        if ((flags & framework::MB_TYPEMASK) == framework::MB_OK)
            answer(framework::IDOK);
        return ScriptedPrompter::MessageBox(text, caption, flags);
    }
    std::string last() const { return shown().empty() ? std::string() : shown().back().text; }
};

// Types the text key by key (also characters no key of the keyboard makes, as an input method would).
inline void Type(QLineEdit* field, const QString& text)
{
    field->clear();
    field->setFocus();
    for (int i = 0; i < text.size(); ++i) {
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, n);
        i += n - 1;
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, character, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, character, Qt::NoModifier);
    }
}

// Clicks the control (a check box on its box, where a click toggles it whatever its width).
inline void Click(QWidget* dialog, int id)
{
    QWidget* control = dialogs::findControl(dialog, id);
    ASSERT_NE(control, nullptr) << "control " << id;
    if (dynamic_cast<QAbstractButton*>(control) && !dynamic_cast<QPushButton*>(control))
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
    else
        QTest::mouseClick(control, Qt::LeftButton);
}

// Runs action on the next modal dialog of type T to open (polled from the event loop that runs it).
template <typename T> void WhenModal(std::function<void(T*)> action)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

} // namespace exporttest
