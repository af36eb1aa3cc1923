// The ledger windows' tooltips.
#include "ledgers/LedgerToolTips.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <algorithm>

namespace ledgers {

namespace {

class ToolTipGate : public QObject
{
public:
    ToolTipGate(std::function<bool()> enabled, QObject* parent)
        : QObject(parent), m_enabled(std::move(enabled))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip && m_enabled && !m_enabled())
            return true; // swallowed: no tooltip
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_enabled;
};

// Qt's own time for a text of this length (QToolTip::showText), tripled.
int TripledDuration(const QString& text)
{
    return 3 * (10000 + 40 * std::max(0, static_cast<int>(text.size()) - 100));
}

} // namespace

void SetLedgerToolTips(std::initializer_list<std::pair<QWidget*, QString>> tips,
                       std::function<bool()> enabled)
{
    if (tips.size() == 0)
        return;
    auto* gate = new ToolTipGate(std::move(enabled), tips.begin()->first);
    for (const auto& [widget, text] : tips) {
        widget->setToolTip(text);
        widget->setToolTipDuration(TripledDuration(text));
        widget->setAttribute(Qt::WA_AlwaysShowToolTips); // also while the window is not active
        widget->installEventFilter(gate);
        // A list's tooltip events arrive at its viewport.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            area->viewport()->installEventFilter(gate);
    }
}

} // namespace ledgers
