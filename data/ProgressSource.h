// Role: the progress window of the running operation, for steps and cancel polls.
#pragma once

namespace framework {
class ProgressSink;
}

namespace estdata {

// Implemented by the application (its progress service while a progress window is shown); tests
// hand out a fake sink that can cancel.
class ProgressSource
{
public:
    virtual ~ProgressSource() = default;
    // The progress window of the running operation, or nullptr when none is shown.
    virtual framework::ProgressSink* progress() = 0;
};

} // namespace estdata
