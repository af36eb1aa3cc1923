// Offers a command to the active view, its document, its frame, the main frame and the application,
// in that order, and works out the state of a command's items the same way.
#pragma once

#include "framework/core/CommandUi.h"

#include <functional>
#include <vector>

namespace framework {

class ChildFrame;
class CommandTarget;

class CommandRouter
{
public:
    // Gives the active child frame (null when there is none); its active view and that view's
    // document lead the route.
    using FrameSource = std::function<ChildFrame*()>;

    void setActiveFrameSource(FrameSource source) { m_activeFrame = std::move(source); }
    void setMainFrame(CommandTarget* mainFrame) { m_mainFrame = mainFrame; }
    void setApplication(CommandTarget* application) { m_application = application; }

    // The targets in the order they are offered a command; no target twice, no null.
    std::vector<CommandTarget*> route() const;

    // Offers the command along the route until one target handles it. A command whose items are
    // disabled is not run (its state may have changed since the items were last updated).
    // True when a target handled it.
    bool execute(int id) const;

    // The state of the command's items: the first update handler on the route decides; without one,
    // the items are enabled exactly when some target on the route has a handler for the command.
    CommandUi update(int id) const;
    bool isEnabled(int id) const;

private:
    FrameSource m_activeFrame;
    CommandTarget* m_mainFrame = nullptr;
    CommandTarget* m_application = nullptr;
};

} // namespace framework
