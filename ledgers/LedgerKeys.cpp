// The keys of a ledger window, taken before the shortcuts of the window around it.
#include "ledgers/LedgerKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ledgers {

LedgerKeys::LedgerKeys(QWidget& ledger) : QObject(&ledger), m_ledger(ledger)
{
    // On the application: a key reaches the shortcuts through the widget with the focus, which may be
    // made after the ledger (the word list's editor).
    qApp->installEventFilter(this);
}

LedgerKeys::~LedgerKeys()
{
    qApp->removeEventFilter(this);
}

void LedgerKeys::bind(const QKeySequence& keys, std::function<void()> run)
{
    for (auto& [bound, command] : m_keys)
        if (bound == keys) {
            command = std::move(run);
            return;
        }
    m_keys.emplace_back(keys, std::move(run));
}

const std::function<void()>* LedgerKeys::find(const QKeyEvent& event) const
{
    const QKeySequence typed(event.keyCombination());
    for (const auto& [keys, run] : m_keys)
        if (keys == typed)
            return &run;
    return nullptr;
}

bool LedgerKeys::inLedger(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && (widget == &m_ledger || m_ledger.isAncestorOf(widget));
}

bool LedgerKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    if (!inLedger(watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const std::function<void()>* run = find(*key);
    if (!run)
        return false;
    // Taken as the ledger's key: no shortcut sees it, and the widget with the focus does not use it
    // for itself (the fields, the list and its editor would copy their own text).
    event->accept();
    if (event->type() == QEvent::KeyPress && *run) {
        const std::function<void()> command = *run; // the command may rebind the keys
        command();
    }
    return true;
}

} // namespace ledgers
