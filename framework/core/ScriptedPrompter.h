// A Prompter for tests: answers from a queue and records every box it was asked to show.
#pragma once

#include "framework/core/Prompter.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace framework {

class ScriptedPrompter : public Prompter
{
public:
    struct Shown
    {
        std::string text;
        std::string caption;
        unsigned flags = 0;
    };

    // Called with a description when a box is asked with no answer queued, or when the queued answer
    // is not one of the box's buttons. The default prints the description and aborts the process,
    // so a test can never pass on an unexpected question; tests may pass a handler that records a
    // failure instead (the box then answers IDCANCEL, or IDOK for MB_OK).
    using FailureHandler = std::function<void(const std::string&)>;

    explicit ScriptedPrompter(FailureHandler onFailure = {});

    // Queues answers, used in order.
    void answer(int id);
    void answer(std::initializer_list<int> ids);

    int MessageBox(const std::string& text, const std::string& caption = {}, unsigned flags = MB_OK) override;

    const std::vector<Shown>& shown() const { return m_shown; }
    std::size_t pendingAnswers() const { return m_answers.size(); }

private:
    FailureHandler m_onFailure;
    std::deque<int> m_answers;
    std::vector<Shown> m_shown;
};

} // namespace framework
