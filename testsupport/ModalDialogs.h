// Acting on the program's modal dialogs from a window test: each action runs, once, on the next modal
// dialog of its type that the program shows (looked for every 10 ms while the program waits in the
// dialog's event loop). The actions run in the order they were queued.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class ModalDialogs
{
public:
    template <class Dialog> void then(std::function<void(Dialog*)> action)
    {
        m_steps.push_back([action](QWidget* w) {
            auto* dialog = dynamic_cast<Dialog*>(w);
            if (!dialog)
                return false;
            action(dialog);
            return true;
        });
        if (!m_timer) {
            m_timer = std::make_unique<QTimer>();
            m_timer->setInterval(10);
            QObject::connect(m_timer.get(), &QTimer::timeout, [this] { poll(); });
            m_timer->start();
        }
    }
    bool done() const { return m_steps.empty(); }
    ~ModalDialogs() { EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " dialogs never came"; }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A dialog that was never acted on would keep the test waiting for ever: after a minute it is
        // rejected and the test fails.
        if (modal && modal == m_last && ++m_stalled > 6000) {
            ADD_FAILURE() << "a dialog stayed open: " << modal->metaObject()->className();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            m_stalled = 0;
            return;
        }
        if (m_steps.empty() || !modal || modal == m_last)
            return;
        if (m_steps.front()(modal)) {
            m_last = modal;
            m_stalled = 0;
            m_steps.pop_front();
        }
    }

    std::deque<std::function<bool(QWidget*)>> m_steps;
    std::unique_ptr<QTimer> m_timer;
    QPointer<QWidget> m_last; // the dialog acted on last (null once it is gone)
    int m_stalled = 0;        // polls that found that dialog still open
};

} // namespace testsupport
