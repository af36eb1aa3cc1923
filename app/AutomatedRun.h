// An unattended run of the program for the start-up smoke test: chosen by environment variables,
// it answers every message box, and every dialog that holds up the whole program, with its default
// button after a delay, and runs the program's exit command a while after the start-up reached the
// event loop. Everything it does is written to
// standard error, one "qvx5: " line each, so that the test can read what the user would have seen.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

class QDialog;

namespace app {

class AutomatedRun : public QObject
{
public:
    // QVX_AUTOTEST_ANSWER_MS: answer each box or dialog after this many milliseconds.
    // QVX_AUTOTEST_EXIT_MS: run the exit command this many milliseconds after the start-up.
    static constexpr const char* kAnswerVariable = "QVX_AUTOTEST_ANSWER_MS";
    static constexpr const char* kExitVariable = "QVX_AUTOTEST_EXIT_MS";

    // Null unless one of the two variables holds a number of milliseconds.
    static std::unique_ptr<AutomatedRun> FromEnvironment();

    // Writes "qvx5: <line>" to standard error, line ends shown as "\\n".
    static void Say(const QString& line);

    // Starts answering boxes at once (boxes of the start-up included).
    AutomatedRun(int answerMs, int exitMs);

    // The start-up is over and the event loop about to run: "qvx5: idle" once the loop runs and
    // "qvx5: panes: <titles>" of the panes shown, then the exit command after the delay (exit runs
    // the program's exit command).
    void StartupFinished(std::function<void()> exit);

private:
    void poll();

    int m_answerMs;
    int m_exitMs;
    QTimer m_poll;
    QPointer<QDialog> m_box;
    std::chrono::steady_clock::time_point m_boxSince;
};

} // namespace app
