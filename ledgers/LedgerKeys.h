// The keys of a ledger window: while the focus is anywhere in the ledger, its keys do what the ledger
// says, before any shortcut of the window around it. A ledger docked in the main window shares that
// window's shortcuts, and a ledger window of its own (a tool window of the main window) still reaches
// them: a key bound both there and in the ledger would be ambiguous, and Qt would run neither.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <functional>
#include <utility>
#include <vector>

class QKeyEvent;
class QWidget;

namespace ledgers {

class LedgerKeys : public QObject
{
public:
    // Watches the keys typed into ledger and its widgets (also those made later, a list's editor);
    // belongs to ledger.
    explicit LedgerKeys(QWidget& ledger);
    ~LedgerKeys() override;
    LedgerKeys(const LedgerKeys&) = delete;
    LedgerKeys& operator=(const LedgerKeys&) = delete;

    // keys runs run while the focus is in the ledger; a key bound again runs the later command.
    void bind(const QKeySequence& keys, std::function<void()> run);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const std::function<void()>* find(const QKeyEvent& event) const;
    bool inLedger(QObject* watched) const;

    QWidget& m_ledger;
    std::vector<std::pair<QKeySequence, std::function<void()>>> m_keys;
};

} // namespace ledgers
