// Something a command can be offered to: a view, a document, a frame, the main frame, the application.
#pragma once

#include "framework/CommandMap.h"
#include "framework/core/CommandUi.h"

namespace framework {

// By default a target answers from its own CommandMap, filled in its constructor. A target may also
// override the three functions; one that handles commands by hand should say so in hasCommandHandler,
// or its items are disabled when no update handler speaks for them.
class CommandTarget
{
public:
    virtual ~CommandTarget() = default;

    // Runs the command; true when this target handled it (the route stops there).
    virtual bool onCommand(int id) { return m_commandMap.execute(id); }
    // Sets the item's state; true when this target has an update handler for ui.id().
    virtual bool onUpdateCommand(CommandUi& ui) { return m_commandMap.update(ui); }
    virtual bool hasCommandHandler(int id) const { return m_commandMap.hasCommand(id); }

protected:
    CommandMap& commandMap() { return m_commandMap; }

private:
    CommandMap m_commandMap;
};

} // namespace framework
