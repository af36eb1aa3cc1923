// QActions bound to command ids, run through the CommandRouter and updated by the update handlers.
#include "framework/CommandActions.h"

#include "framework/CommandRouter.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>
#include <utility>

namespace framework {
namespace {

// Turns command table rows into QActions and ties each to its id in both directions. A trigger
// travels from the action through its id to the router's execute; a refresh asks the router's
// update for the id's state and writes the answer back to the action. The two hashes hold this
// mapping and are filled and emptied together. Refreshes come from a watched menu about to show or
// from a repeating timer. A custom icon resolver has to be set before add, which resolves the icon
// just once.
bool isSet(const char* text)
{
    return text && *text;
}

} // namespace

CommandActions::CommandActions(CommandRouter& router, QObject* owner)
    : m_router(router), m_owner(owner),
      m_iconResolver([](const std::string& name) { return QIcon::fromTheme(QString::fromStdString(name)); }),
      m_context(std::make_unique<QObject>())
{
}

CommandActions::~CommandActions() = default;

void CommandActions::setIconResolver(std::function<QIcon(const std::string&)> resolver)
{
    m_iconResolver = std::move(resolver);
}

QAction* CommandActions::add(const CommandSpec& spec)
{
    if (QAction* existing = m_byId.value(spec.id))
        return existing;
    auto* action = new QAction(m_owner);
    if (isSet(spec.text))
        action->setText(QString::fromUtf8(spec.text));
    if (isSet(spec.shortcut))
        action->setShortcut(QKeySequence(QString::fromUtf8(spec.shortcut), QKeySequence::PortableText));
    if (isSet(spec.icon))
        action->setIcon(m_iconResolver(spec.icon));
    if (isSet(spec.tooltip))
        action->setToolTip(QString::fromUtf8(spec.tooltip));
    const int id = spec.id;
    // The id is captured by value, so the table row need not outlive this call.
    QObject::connect(action, &QAction::triggered, m_context.get(), [this, id] { m_router.execute(id); });
    // The action is already being destroyed here, so its pointer serves only as a hash key;
    // without this removal updateAll would reach a deleted action.
    QObject::connect(action, &QObject::destroyed, m_context.get(), [this, id, action] {
        m_byId.remove(id);
        m_ids.remove(action);
    });
    m_byId.insert(id, action);
    m_ids.insert(action, id);
    return action;
}

void CommandActions::addTable(std::span<const CommandSpec> table)
{
    for (const CommandSpec& spec : table)
        add(spec);
}

QAction* CommandActions::action(int id) const
{
    return m_byId.value(id);
}

int CommandActions::idOf(const QAction* action) const
{
    return m_ids.value(action, 0);
}

void CommandActions::updateAction(QAction* action) const
{
    const int id = idOf(action);
    // Separators and actions made elsewhere yield 0 and are left as they are.
    if (id == 0)
        return;
    const CommandUi ui = m_router.update(id);
    // Only states the handler has set are written; the others keep their last value.
    if (ui.enabled())
        action->setEnabled(*ui.enabled());
    if (ui.check()) {
        // Checkable comes first because Qt ignores setChecked on an action that is not checkable.
        action->setCheckable(true);
        action->setChecked(*ui.check() != 0);
    }
    if (ui.text())
        action->setText(QString::fromStdString(*ui.text()));
}

void CommandActions::updateMenu(QMenu* menu) const
{
    for (QAction* action : menu->actions())
        updateAction(action);
}

void CommandActions::updateAll() const
{
    // A handler may add or remove actions: work on a copy of the list.
    const QList<QAction*> actions = m_byId.values();
    for (QAction* action : actions)
        updateAction(action);
}

void CommandActions::watchMenu(QMenu* menu)
{
    QObject::connect(menu, &QMenu::aboutToShow, m_context.get(), [this, menu] { updateMenu(menu); });
}

void CommandActions::startIdleUpdates(int intervalMs)
{
    // Later calls reuse the timer and restart it with the new interval.
    if (!m_idleTimer) {
        m_idleTimer = new QTimer(m_context.get());
        QObject::connect(m_idleTimer, &QTimer::timeout, m_context.get(), [this] { updateAll(); });
    }
    m_idleTimer->start(intervalMs);
}

void CommandActions::stopIdleUpdates()
{
    if (m_idleTimer)
        m_idleTimer->stop();
}

} // namespace framework
