// The program-wide progress window most operations drive: shown, stepped and closed through the
// calls below, each of which does nothing while no window is shown.
#pragma once

#include "framework/core/ProgressSink.h"

#include <QPointer>
#include <functional>
#include <string>

class QWidget;

namespace framework {

class ProgressWindow;
class Prompter;

// Also a ProgressSink, so that engines can be handed the program-wide window.
class ProgressService : public ProgressSink
{
public:
    // parentOf gives the window a new progress window is modal over (may return null).
    explicit ProgressService(Prompter& prompter, std::function<QWidget*()> parentOf = {});
    ~ProgressService() override;
    ProgressService(const ProgressService&) = delete;
    ProgressService& operator=(const ProgressService&) = delete;

    // Without a window: makes one (bounds 0..max, step 1) and returns 1. With one: message, bounds
    // 0..max and position 0 anew, returns 0. The bar and percentage show when showBar is set.
    // cancellable false: no Cancel button. showDelayMs above 0: a new window shows only once the
    // operation has run that long (and is not nearly done), the wait cursor meanwhile; its steps and
    // cancel polls work from the start.
    int ShowProgressWindow(const std::string& text, int max, bool showBar, bool cancellable = true,
                           int showDelayMs = 0);
    void UpdateProgressWindow(const std::string& text, int pos, int lower, int upper);
    // Ends the operation and frees the window.
    void CloseProgressWindow();
    void SetProgressWindowVisible(bool show);
    void SetProgressText(const std::string& text);
    // With step 1 advances one step; then polls for a cancel. False when the user cancelled: the caller
    // ends the operation with its cancel exception. True also when no window exists.
    bool StepProgress(int step = 1);
    // The upper bound grows by count.
    void AddProgressRange(int count);
    // Dispatches every waiting event of the UI thread, progress window or not.
    static void PumpMessages();

    ProgressWindow* window() const { return m_window.data(); }

    // ProgressSink: the same calls on the current window.
    void setText(std::string_view text) override;
    void setRange(int lower, int upper) override;
    void addRange(int count) override;
    void step() override;
    bool isCancelled() override;
    // Closes the window (CloseProgressWindow); the caller's own close afterwards does nothing.
    void finish() override;

private:
    Prompter& m_prompter;
    std::function<QWidget*()> m_parentOf;
    // Child of its parent window when it has one, which may delete it first.
    QPointer<ProgressWindow> m_window;
};

} // namespace framework
