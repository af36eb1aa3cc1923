// Offers a command to the active view, its document, its frame, the main frame and the application.
#include "framework/CommandRouter.h"

#include "framework/ChildFrame.h"
#include "framework/CommandTarget.h"
#include "framework/Document.h"
#include "framework/View.h"

#include <algorithm>

namespace framework {

std::vector<CommandTarget*> CommandRouter::route() const
{
    std::vector<CommandTarget*> targets;
    auto add = [&targets](CommandTarget* target) {
        if (target && std::find(targets.begin(), targets.end(), target) == targets.end())
            targets.push_back(target);
    };
    if (ChildFrame* frame = m_activeFrame ? m_activeFrame() : nullptr) {
        if (View* view = frame->GetActiveView()) {
            add(view);
            add(view->GetDocument());
        }
        add(frame);
    }
    add(m_mainFrame);
    add(m_application);
    return targets;
}

bool CommandRouter::execute(int id) const
{
    if (!isEnabled(id))
        return false;
    for (CommandTarget* target : route())
        if (target->onCommand(id))
            return true; // the handler may have destroyed targets further on: stop at once
    return false;
}

CommandUi CommandRouter::update(int id) const
{
    CommandUi ui(id);
    const std::vector<CommandTarget*> targets = route();
    for (CommandTarget* target : targets)
        if (target->onUpdateCommand(ui))
            return ui;
    const bool handled = std::any_of(targets.begin(), targets.end(), [id](const CommandTarget* target) {
        return target->hasCommandHandler(id);
    });
    ui.enable(handled);
    return ui;
}

bool CommandRouter::isEnabled(int id) const
{
    // An update handler that leaves the state alone leaves the command runnable.
    return update(id).enabled().value_or(true);
}

} // namespace framework
