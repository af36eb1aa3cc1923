// A window's table of command handlers and update handlers, searched in the order written.
#pragma once

#include "framework/core/CommandUi.h"

#include <functional>
#include <vector>

namespace framework {

// Entries are matched in the order they were added, so the first entry for an id wins, as in a
// message map. Ranges cover first..last inclusive.
class CommandMap
{
public:
    CommandMap& on(int id, std::function<void()> handler);
    CommandMap& onRange(int first, int last, std::function<void(int id)> handler);
    CommandMap& onUpdate(int id, std::function<void(CommandUi&)> handler);
    CommandMap& onUpdateRange(int first, int last, std::function<void(CommandUi&)> handler);

    // Runs the command handler of id; false when there is none.
    bool execute(int id) const;
    // Runs the update handler of ui.id(); false when there is none.
    bool update(CommandUi& ui) const;
    bool hasCommand(int id) const;

private:
    struct CommandEntry
    {
        int first;
        int last;
        std::function<void(int)> handler;
    };
    struct UpdateEntry
    {
        int first;
        int last;
        std::function<void(CommandUi&)> handler;
    };
    std::vector<CommandEntry> m_commands;
    std::vector<UpdateEntry> m_updates;
};

} // namespace framework
