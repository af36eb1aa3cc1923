// A window's table of command handlers and update handlers, searched in the order written.
#include "framework/CommandMap.h"

#include <utility>

namespace framework {

CommandMap& CommandMap::on(int id, std::function<void()> handler)
{
    m_commands.push_back({id, id, [h = std::move(handler)](int) { h(); }});
    return *this;
}

CommandMap& CommandMap::onRange(int first, int last, std::function<void(int id)> handler)
{
    m_commands.push_back({first, last, std::move(handler)});
    return *this;
}

CommandMap& CommandMap::onUpdate(int id, std::function<void(CommandUi&)> handler)
{
    m_updates.push_back({id, id, std::move(handler)});
    return *this;
}

CommandMap& CommandMap::onUpdateRange(int first, int last, std::function<void(CommandUi&)> handler)
{
    m_updates.push_back({first, last, std::move(handler)});
    return *this;
}

bool CommandMap::execute(int id) const
{
    for (const CommandEntry& entry : m_commands) {
        if (id >= entry.first && id <= entry.last) {
            // A copy, because a handler may close the window (and so destroy this map) it belongs to.
            const std::function<void(int)> handler = entry.handler;
            handler(id);
            return true;
        }
    }
    return false;
}

bool CommandMap::update(CommandUi& ui) const
{
    for (const UpdateEntry& entry : m_updates) {
        if (ui.id() >= entry.first && ui.id() <= entry.last) {
            entry.handler(ui);
            return true;
        }
    }
    return false;
}

bool CommandMap::hasCommand(int id) const
{
    for (const CommandEntry& entry : m_commands)
        if (id >= entry.first && id <= entry.last)
            return true;
    return false;
}

} // namespace framework
