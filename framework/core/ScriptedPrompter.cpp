// A Prompter for tests: answers from a queue and records every box it was asked to show.
#include "framework/core/ScriptedPrompter.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace framework {

// Each box is recorded first, then given the front answer of the queue, which must be among the
// buttons that prompterButtons derives from the flags. An empty queue or an answer that does not
// fit goes to the failure handler; the default one aborts, so a fallback is returned only when a
// supplied handler comes back.
ScriptedPrompter::ScriptedPrompter(FailureHandler onFailure) : m_onFailure(std::move(onFailure))
{
    if (!m_onFailure) {
        m_onFailure = [](const std::string& what) {
            std::fprintf(stderr, "ScriptedPrompter: %s\n", what.c_str());
            std::fflush(stderr);
            std::abort();
        };
    }
}

void ScriptedPrompter::answer(int id)
{
    m_answers.push_back(id);
}

void ScriptedPrompter::answer(std::initializer_list<int> ids)
{
    m_answers.insert(m_answers.end(), ids.begin(), ids.end());
}

int ScriptedPrompter::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    m_shown.push_back({text, caption, flags});
    const PrompterButtons buttons = prompterButtons(flags);
    // MB_YESNO has no Cancel button, so its fallback is ids[0], IDYES.
    const int fallback = buttons.contains(IDCANCEL) ? IDCANCEL : buttons.ids[0];
    if (m_answers.empty()) {
        m_onFailure("unexpected message box [" + caption + "] " + text);
        return fallback;
    }
    const int id = m_answers.front();
    // Removed before the check, so an answer that does not fit is used up as well.
    m_answers.pop_front();
    if (!buttons.contains(id)) {
        m_onFailure("answer " + std::to_string(id) + " is not a button of the box [" + caption + "] " + text);
        return fallback;
    }
    return id;
}

} // namespace framework
