// The Alt key released alone in a ledger's field or list.
#include "ledgers/AltRelease.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace ledgers {

namespace {

class AltWatch : public QObject
{
public:
    AltWatch(std::function<void(QWidget*)> released, QObject* parent)
        : QObject(parent), m_released(std::move(released))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            m_altAlone = key->key() == Qt::Key_Alt && !key->isAutoRepeat();
            break;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Alt && !key->isAutoRepeat()) {
                const bool alone = m_altAlone;
                m_altAlone = false;
                if (alone && m_released)
                    m_released(static_cast<QWidget*>(watched));
            } else {
                // Another key came up meanwhile: Alt went with it (its press may have been taken
                // before the field saw it, a ledger's key such as Alt+T).
                m_altAlone = false;
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::FocusOut:
            m_altAlone = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QWidget*)> m_released;
    bool m_altAlone = false;
};

} // namespace

void WatchAltRelease(std::initializer_list<QWidget*> widgets, std::function<void(QWidget* from)> released)
{
    if (widgets.size() == 0)
        return;
    auto* watch = new AltWatch(std::move(released), *widgets.begin());
    for (QWidget* widget : widgets)
        widget->installEventFilter(watch);
}

} // namespace ledgers
