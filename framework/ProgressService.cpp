// The program-wide progress window most operations drive.
#include "framework/ProgressService.h"

#include "framework/ProgressWindow.h"

#include <QCoreApplication>
#include <utility>

namespace framework {

// Holds at most one ProgressWindow and passes progress calls on to it. ShowProgressWindow makes
// the window or relabels the current one, the step and update calls act on it, and
// CloseProgressWindow deletes it. The QPointer turns null when a parent deletes the window first,
// so later calls find no window. The ProgressSink overrides reach the same window, so an engine
// and its caller share one bar and one cancel state.
ProgressService::ProgressService(Prompter& prompter, std::function<QWidget*()> parentOf)
    : m_prompter(prompter), m_parentOf(std::move(parentOf))
{
}

ProgressService::~ProgressService()
{
    delete m_window.data();
}

int ProgressService::ShowProgressWindow(const std::string& text, int max, bool showBar, bool cancellable,
                                        int showDelayMs)
{
    int created = 0;
    if (!m_window) {
        m_window = new ProgressWindow(m_prompter, m_parentOf ? m_parentOf() : nullptr);
        m_window->start(text, 0, max, 1, showDelayMs, cancellable);
        created = 1;
    } else {
        // A reused window is not started again: its step size, a pending show delay and a cancel
        // already confirmed carry over.
        m_window->updateProgress(text, 0, 0, max);
        m_window->setCancellable(cancellable);
    }
    m_window->setBarVisible(showBar);
    return created;
}

void ProgressService::UpdateProgressWindow(const std::string& text, int pos, int lower, int upper)
{
    if (m_window)
        m_window->updateProgress(text, pos, lower, upper);
}

void ProgressService::CloseProgressWindow()
{
    if (!m_window)
        return;
    m_window->finish();
    // Deleting clears the QPointer, so the next ShowProgressWindow makes a fresh window.
    delete m_window.data();
}

void ProgressService::SetProgressWindowVisible(bool show)
{
    if (m_window)
        m_window->setVisible(show);
}

void ProgressService::SetProgressText(const std::string& text)
{
    if (m_window)
        m_window->setMessage(text);
}

bool ProgressService::StepProgress(int step)
{
    if (!m_window)
        return true;
    if (step == 1)
        m_window->stepIt();
    return !m_window->checkCancel();
}

void ProgressService::AddProgressRange(int count)
{
    if (m_window)
        m_window->extendRange(0, count);
}

void ProgressService::PumpMessages()
{
    // Sets up no Hold, unlike ProgressWindow::pumpMessages, so other windows' timers and posted
    // messages can run inside this call.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ProgressService::setText(std::string_view text)
{
    if (m_window)
        m_window->setText(text);
}

void ProgressService::setRange(int lower, int upper)
{
    if (m_window)
        m_window->setRange(lower, upper);
}

void ProgressService::addRange(int count)
{
    AddProgressRange(count);
}

void ProgressService::step()
{
    if (m_window)
        m_window->stepIt();
}

bool ProgressService::isCancelled()
{
    return m_window && m_window->checkCancel();
}

void ProgressService::finish()
{
    CloseProgressWindow();
}

} // namespace framework
