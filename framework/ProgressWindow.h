// The small window shown while a long operation runs on the UI thread: a message line, an optional
// bar with a percentage and, for operations that can be cancelled, a Cancel button.
#pragma once

#include "framework/core/Message.h"
#include "framework/core/ProgressSink.h"

#include <QDialog>
#include <QPointer>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace framework {

class Prompter;

// While an operation runs the window is application-modal, so no other command can start inside
// the operation's transaction. The operation calls stepIt/checkCancel (or the ProgressSink calls)
// once per unit of work; these keep the window and all windows painted and let its Cancel button
// work, but run no other window's timers and hold back posted window messages until the operation
// has returned to the event loop. The Cancel button, Escape and the close box request a cancel;
// the next checkCancel asks "ｷｬﾝｾﾙしますか?" and reports true only for Yes. The window never hides
// itself while the operation runs.
class ProgressWindow : public QDialog, public ProgressSink
{
public:
    static constexpr const char* kDefaultCaption = "作業中です、お待ちください。";

    explicit ProgressWindow(Prompter& prompter, QWidget* parent = nullptr,
                            const std::string& caption = kDefaultCaption);
    ~ProgressWindow() override;

    // Starts an operation: message text, bounds, step size per stepIt. showDelayMs 0 shows the window
    // at once; otherwise it shows after that delay unless the operation is 70 % done by then, and the
    // wait cursor shows meanwhile. cancellable false: no Cancel button, Escape and close do nothing.
    void start(const std::string& text, int lower, int upper, int step, int showDelayMs = 0,
               bool cancellable = true);
    // Ends the operation: hides the window, ends the wait cursor. Posted messages held back are
    // delivered once the caller returns to the event loop. (As a ProgressSink: before the message that
    // ends the operation.)
    void finish() override;
    bool isRunning() const { return m_running; }

    // Sets the message line; returns the number of message changes so far.
    int setMessage(const std::string& text);
    void setPos(int pos);
    // Advances by the step size; returns the previous position, or 0 and changes nothing when the
    // step would pass the upper bound.
    int stepIt();
    void extendRange(int addLower, int addUpper);
    // Message, bounds and position at once (position and counter both become pos).
    void updateProgress(const std::string& text, int pos, int lower, int upper);
    void setBarVisible(bool visible);
    void setCancellable(bool cancellable);
    // Pumps, then asks the user when a cancel was requested; true once the user confirmed.
    bool checkCancel();
    // Keeps the screen painted and the window's own controls working (see the class comment).
    void pumpMessages();
    // What the Cancel button, Escape and the close box do.
    void requestCancel();

    // ProgressSink
    void setText(std::string_view text) override;
    void setRange(int lower, int upper) override;
    void addRange(int count) override;
    void step() override;
    bool isCancelled() override;

    int lower() const { return m_lower; }
    int upper() const { return m_upper; }
    int position() const { return m_position; }
    QString messageText() const;
    QString percentText() const;
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Hold;
    bool isOwnObject(const QObject* object) const;
    void applyRange();
    void showPercent(int pos);
    void onShowDelayEnded();

    Prompter& m_prompter;
    QLabel* m_message;
    QProgressBar* m_bar;
    QLabel* m_percent;
    QPushButton* m_cancel;
    QTimer* m_showDelay;

    std::string m_text;
    int m_messageCount = 0;
    int m_lower = 0;
    int m_upper = 100;
    int m_step = 10;
    int m_counter = 0;
    int m_position = 0;
    int m_lastPercent = 0;
    bool m_running = false;
    bool m_cancellable = true;
    bool m_cancelPressed = false;
    bool m_cancelConfirmed = false;
    bool m_waitCursor = false;
    int m_holdDepth = 0;
    // Posted messages caught while pumping, posted again when the pump ends.
    std::vector<std::pair<QPointer<QObject>, Message>> m_heldMessages;
};

} // namespace framework
