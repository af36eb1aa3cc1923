// The small window shown while a long operation runs on the UI thread.
#include "framework/ProgressWindow.h"

#include "framework/MessageEvent.h"
#include "framework/core/Prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace framework {

// While a Hold lives, the window filters the application's events: timers of other objects wait
// (a Qt timer keeps running and fires again), and posted messages are kept and posted again when
// the outermost Hold ends.
class ProgressWindow::Hold
{
public:
    // Holds nest, as when an event handled during a pump pumps again; only the step from depth 0
    // to 1 installs the filter.
    explicit Hold(ProgressWindow& window) : m_window(window)
    {
        if (m_window.m_holdDepth++ == 0)
            qApp->installEventFilter(&m_window);
    }
    ~Hold()
    {
        if (--m_window.m_holdDepth != 0)
            return;
        qApp->removeEventFilter(&m_window);
        // Moved to a local first, so the member is empty while the messages are queued again in
        // the order they were caught. A receiver deleted meanwhile reads as null and its message
        // is dropped.
        std::vector<std::pair<QPointer<QObject>, Message>> held = std::move(m_window.m_heldMessages);
        m_window.m_heldMessages.clear();
        for (auto& [receiver, message] : held)
            if (receiver)
                postMessage(receiver.data(), std::move(message));
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    ProgressWindow& m_window;
};

ProgressWindow::ProgressWindow(Prompter& prompter, QWidget* parent, const std::string& caption)
    : QDialog(parent), m_prompter(prompter), m_message(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_percent(new QLabel(this)), m_cancel(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this)),
      m_showDelay(new QTimer(this))
{
    setWindowTitle(QString::fromStdString(caption));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(324, 122);

    m_message->setTextFormat(Qt::PlainText);
    m_bar->setTextVisible(false);
    m_percent->setText(QStringLiteral(" 0 %"));
    m_percent->setMinimumWidth(40);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Otherwise a push button in a QDialog is auto-default, and Enter could press Cancel.
    m_cancel->setAutoDefault(false);

    auto* barRow = new QHBoxLayout;
    barRow->addWidget(m_bar, 1);
    barRow->addWidget(m_percent);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_cancel);
    buttonRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addLayout(barRow);
    layout->addLayout(buttonRow);

    setBarVisible(false);
    m_showDelay->setSingleShot(true);
    connect(m_showDelay, &QTimer::timeout, this, [this] { onShowDelayEnded(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { requestCancel(); });
}

// Needed for a window deleted in mid-operation: the wait cursor belongs to the whole application
// and would outlive it.
ProgressWindow::~ProgressWindow()
{
    finish();
}

void ProgressWindow::start(const std::string& text, int lower, int upper, int step, int showDelayMs,
                           bool cancellable)
{
    m_running = true;
    m_counter = 0;
    m_messageCount = 0;
    m_lower = lower;
    m_upper = upper;
    m_step = step;
    m_position = lower;
    m_lastPercent = 0;
    m_cancelPressed = false;
    m_cancelConfirmed = false;
    applyRange();
    m_bar->setValue(std::clamp(lower, m_bar->minimum(), m_bar->maximum()));
    setCancellable(cancellable);
    setMessage(text);
    if (showDelayMs > 0) {
        // Override cursors stack, so the flag keeps this window to one push, matched by the one
        // restore in finish.
        if (!m_waitCursor) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_waitCursor = true;
        }
        m_showDelay->start(showDelayMs);
    } else {
        show();
    }
}

void ProgressWindow::finish()
{
    m_showDelay->stop();
    if (m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
    m_running = false;
    m_cancelPressed = false;
    hide();
}

int ProgressWindow::setMessage(const std::string& text)
{
    m_text = text;
    m_message->setText(QString::fromStdString(text));
    m_message->setEnabled(true);
    return ++m_messageCount;
}

// Leaves m_counter alone, which is what stepIt tests against the upper bound; updateProgress
// therefore sets the counter itself.
void ProgressWindow::setPos(int pos)
{
    pumpMessages();
    m_position = pos;
    // QProgressBar ignores a value outside its range, so an overshoot is clamped to the end
    // instead of leaving the bar where it was.
    m_bar->setValue(std::clamp(pos, m_bar->minimum(), m_bar->maximum()));
    showPercent(pos);
}

int ProgressWindow::stepIt()
{
    pumpMessages();
    // With bounds 0..10 and step 3 the position goes 3, 6, 9; a fourth step would need 12 and is
    // refused. The sum is taken in 64 bits so that it cannot overflow near the largest int.
    if (static_cast<long long>(m_upper) < static_cast<long long>(m_counter) + m_step)
        return 0;
    const int previous = m_position;
    m_position = previous + m_step;
    m_counter += m_step;
    m_bar->setValue(std::clamp(m_position, m_bar->minimum(), m_bar->maximum()));
    showPercent(m_position);
    return previous;
}

void ProgressWindow::extendRange(int addLower, int addUpper)
{
    m_lower += addLower;
    m_upper += addUpper;
    // The percentage label follows only at the next step: at 50 of 0..100, adding 100 leaves "50%"
    // until a step of 1 makes it 51 of 200, "25%".
    applyRange();
}

void ProgressWindow::updateProgress(const std::string& text, int pos, int lower, int upper)
{
    setMessage(text);
    m_lower = lower;
    m_upper = upper;
    // The bar needs its new bounds before setPos, which clamps to them.
    applyRange();
    m_counter = pos;
    setPos(pos);
}

void ProgressWindow::setBarVisible(bool visible)
{
    m_bar->setVisible(visible);
    m_percent->setVisible(visible);
}

void ProgressWindow::setCancellable(bool cancellable)
{
    m_cancellable = cancellable;
    m_cancel->setVisible(cancellable);
}

bool ProgressWindow::checkCancel()
{
    pumpMessages();
    // A confirmed cancel stays true until start, so repeated polls do not ask again.
    if (m_cancelConfirmed)
        return true;
    if (!m_cancelPressed)
        return false;
    // Cleared before asking, so after No the question returns only on a new request.
    m_cancelPressed = false;
    // The pump's own Hold has ended; this one covers the event loop of the question, so other
    // timers and posted messages wait for the answer too.
    Hold hold(*this);
    m_cancelConfirmed = m_prompter.MessageBox("ｷｬﾝｾﾙしますか?", {}, MB_YESNO | MB_ICONQUESTION) == IDYES;
    return m_cancelConfirmed;
}

void ProgressWindow::pumpMessages()
{
    // Messages caught here go back to the queue when the Hold ends, after processEvents has
    // returned. The next pump catches them again, so they reach their receivers only once events
    // run without a Hold.
    Hold hold(*this);
    // While hidden (show delay) the window cannot take input, so none is dispatched anywhere.
    QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::requestCancel()
{
    // Only sets a flag, since this runs inside event handling; the question waits for the
    // operation's next checkCancel.
    if (m_running && m_cancellable)
        m_cancelPressed = true;
}

void ProgressWindow::setText(std::string_view text)
{
    setMessage(std::string(text));
}

void ProgressWindow::setRange(int lower, int upper)
{
    // Goes back to the lower bound and keeps the current message.
    updateProgress(m_text, lower, lower, upper);
}

void ProgressWindow::addRange(int count)
{
    extendRange(0, count);
}

void ProgressWindow::step()
{
    stepIt();
}

bool ProgressWindow::isCancelled()
{
    return checkCancel();
}

QString ProgressWindow::messageText() const
{
    return m_message->text();
}

QString ProgressWindow::percentText() const
{
    return m_percent->text();
}

void ProgressWindow::reject()
{
    requestCancel(); // Escape: never closes the window itself
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        requestCancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Installed on the application, so it sees events before their receivers do; returning true keeps
// an event from its receiver.
bool ProgressWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Timer && !isOwnObject(watched))
        return true; // fires again later: Qt timers keep running
    if (event->type() == MessageEvent::eventType() && !isOwnObject(watched)) {
        // Qt deletes the event after dispatch, so the message is moved out to keep its payload
        // alive.
        m_heldMessages.emplace_back(watched, std::move(static_cast<MessageEvent*>(event)->message()));
        return true;
    }
    return false;
}

// Walks up the parent chain, so the window's children count as its own; this lets m_showDelay fire
// while other timers wait.
bool ProgressWindow::isOwnObject(const QObject* object) const
{
    for (; object; object = object->parent())
        if (object == this)
            return true;
    return false;
}

void ProgressWindow::applyRange()
{
    // Bounds 5 and 3 give the bar 5..5, while m_upper stays 3 for stepIt and showPercent.
    m_bar->setRange(m_lower, std::max(m_lower, m_upper));
}

void ProgressWindow::showPercent(int pos)
{
    const long long span = static_cast<long long>(m_upper) - m_lower;
    // Rounds toward zero: position 2 in 0..3 gives 200 / 3 = 66. Equal bounds count as done, which
    // also avoids dividing by zero.
    const int percent =
        span == 0 ? 100 : static_cast<int>((static_cast<long long>(pos) - m_lower) * 100 / span);
    m_lastPercent = percent;
    const QString text = QStringLiteral("%1%").arg(percent);
    if (m_percent->text() != text)
        m_percent->setText(text);
}

void ProgressWindow::onShowDelayEnded()
{
    // The timer is single-shot, so an operation at 70 % or more by now is not shown by it later
    // either.
    if (m_running && m_lastPercent < 70)
        show();
}

} // namespace framework
