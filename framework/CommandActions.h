// QActions bound to command ids: built from a command table, run through the CommandRouter, and kept
// up to date by the update handlers before a menu opens and on an idle timer for toolbars.
#pragma once

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <span>
#include <string>

class QAction;
class QIcon;
class QMenu;
class QObject;
class QTimer;

namespace framework {

class CommandRouter;

// One row of a command table. Texts are UTF-8; null or empty fields are left unset. shortcut is in
// Qt's portable form ("Ctrl+O"); icon is a name for the icon resolver.
struct CommandSpec
{
    int id = 0;
    const char* text = nullptr;
    const char* shortcut = nullptr;
    const char* icon = nullptr;
    const char* tooltip = nullptr;
};

class CommandActions
{
public:
    // The actions are children of owner (normally the main window), which must outlive this object.
    CommandActions(CommandRouter& router, QObject* owner);
    ~CommandActions();
    CommandActions(const CommandActions&) = delete;
    CommandActions& operator=(const CommandActions&) = delete;

    // Turns an icon name of the table into an icon; by default QIcon::fromTheme.
    void setIconResolver(std::function<QIcon(const std::string&)> resolver);

    // Creates the action of spec.id, or returns the one already there unchanged.
    QAction* add(const CommandSpec& spec);
    void addTable(std::span<const CommandSpec> table);

    QAction* action(int id) const;
    // The command id of action; 0 when it is not one of ours.
    int idOf(const QAction* action) const;

    // Applies the route's current state to one action, to the actions of one menu, or to all.
    void updateAction(QAction* action) const;
    void updateMenu(QMenu* menu) const;
    void updateAll() const;

    // Updates menu's items each time it is about to show.
    void watchMenu(QMenu* menu);
    // Updates all actions every intervalMs while the event loop runs (for toolbar buttons).
    void startIdleUpdates(int intervalMs = 200);
    void stopIdleUpdates();

private:
    CommandRouter& m_router;
    QPointer<QObject> m_owner;
    std::function<QIcon(const std::string&)> m_iconResolver;
    QHash<int, QAction*> m_byId;
    QHash<const QAction*, int> m_ids;
    // Receiver of every connection made here, so that none outlives this object.
    std::unique_ptr<QObject> m_context;
    QTimer* m_idleTimer = nullptr; // child of m_context
};

} // namespace framework
