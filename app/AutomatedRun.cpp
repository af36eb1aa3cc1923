// Unattended runs for the start-up smoke test.
#include "app/AutomatedRun.h"

#include "framework/QtPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace app {

namespace {

// Gives -1 for a variable that is unset, empty or not a usable number; callers take a negative
// value as "this part is off".
int millisecondsOf(const char* variable)
{
    const char* text = std::getenv(variable);
    if (!text || !*text)
        return -1;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be the number: "250" gives 250, "250ms" gives -1. Zero is valid, 599999
    // is the highest value taken, and an overflowing number fails the range check because strtol
    // clamps it.
    return *end == '\0' && value >= 0 && value < 600000 ? static_cast<int>(value) : -1;
}

} // namespace

void AutomatedRun::Say(const QString& line)
{
    QString oneLine = line;
    oneLine.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::fprintf(stderr, "qvx5: %s\n", oneLine.toUtf8().constData());
    std::fflush(stderr);
}

std::unique_ptr<AutomatedRun> AutomatedRun::FromEnvironment()
{
    const int answer = millisecondsOf(kAnswerVariable);
    const int exit = millisecondsOf(kExitVariable);
    // One variable is enough; the other delay stays -1 and its part does nothing.
    if (answer < 0 && exit < 0)
        return nullptr;
    return std::make_unique<AutomatedRun>(answer, exit);
}

AutomatedRun::AutomatedRun(int answerMs, int exitMs) : m_answerMs(answerMs), m_exitMs(exitMs)
{
    // Without the timer poll() never runs, so boxes wait for a user while the exit delay still
    // works.
    if (m_answerMs < 0)
        return;
    m_poll.setInterval(50);
    QObject::connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
    m_poll.start();
}

void AutomatedRun::poll()
{
    // Message boxes, and the dialogs that hold up the whole program (the exit question); a sheet
    // that is modal to its window only is left to the run.
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (!box && dialog && dialog->windowModality() != Qt::ApplicationModal)
        dialog = nullptr;
    if (!dialog) {
        m_box = nullptr;
        return;
    }
    // A dialog is announced once, when a poll first sees it, and its delay counts from then. Even
    // with a delay of 0 the answer comes at a later poll, about 50 ms on.
    if (dialog != m_box) {
        m_box = dialog;
        m_boxSince = std::chrono::steady_clock::now();
        if (box)
            Say(QStringLiteral("box: ") + box->windowTitle() + QStringLiteral(": ") +
                framework::PlainBoxText(box->text()));
        else
            Say(QStringLiteral("dialog: ") + dialog->windowTitle());
        return;
    }
    if (std::chrono::steady_clock::now() - m_boxSince < std::chrono::milliseconds(m_answerMs))
        return;
    // A box without a set default button is answered with the first of its buttons; another dialog
    // without a visible default button is accepted.
    QAbstractButton* button = box ? box->defaultButton() : nullptr;
    if (box && !button && !box->buttons().isEmpty())
        button = box->buttons().front();
    if (!box)
        for (QPushButton* push : dialog->findChildren<QPushButton*>())
            if (push->isDefault() && push->isVisible())
                button = push;
    Say(QStringLiteral("answer: ") + (button ? button->text() : QString()));
    // Forgotten before the click: if the dialog stays open, the next poll announces it again and
    // gives it a full new delay.
    m_box = nullptr;
    if (button)
        button->click();
    else if (!box)
        dialog->accept();
}

void AutomatedRun::StartupFinished(std::function<void()> exit)
{
    QTimer::singleShot(0, this, [this, exit = std::move(exit)] {
        Say(QStringLiteral("idle"));
        // What the user sees of the main window: the panes shown, in front of their tab groups.
        QStringList panes;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<QMainWindow*>(window); main && main->isVisible())
                for (QDockWidget* pane : main->findChildren<QDockWidget*>())
                    if (pane->isVisible() && !pane->visibleRegion().isEmpty())
                        panes << pane->windowTitle();
        // Sorted, so that the line does not depend on the order in which the panes were created.
        panes.sort();
        Say(QStringLiteral("panes: ") + panes.join(QStringLiteral(", ")));
        if (m_exitMs < 0)
            return;
        // The delay starts at the idle line, not at program start.
        QTimer::singleShot(m_exitMs, this, [exit] {
            Say(QStringLiteral("exit command"));
            exit();
        });
    });
}

} // namespace app
