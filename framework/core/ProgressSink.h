// What a long operation reports its progress to and asks whether the user cancelled it.
// Header only and free of Qt, so that headless code (the line engine) can use it without linking.
#pragma once

#include <string_view>

namespace framework {

// Positions are ints within [lower, upper]. All calls happen on the UI thread. An implementation
// that shows a window keeps the screen painted during these calls; it never runs the caller's
// other commands (the operation may be inside a transaction).
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;

    // The message line (UTF-8).
    virtual void setText(std::string_view text) = 0;
    // New bounds; the position goes back to lower.
    virtual void setRange(int lower, int upper) = 0;
    // The upper bound grows by count (more work was found).
    virtual void addRange(int count) = 0;
    // One unit of work is done. Steps beyond the upper bound change nothing.
    virtual void step() = 0;
    // Polls for a cancel request; when the user asked to cancel and confirmed it, true, and true again
    // on every later poll of this operation. The caller then ends the operation (and rolls back).
    virtual bool isCancelled() = 0;
    // The operation is over; only the message that says how it ended is to come. A window that shows
    // the progress goes now, so that it does not stay behind that message. Later calls of the sink do
    // nothing or are ignored. Nothing by default.
    virtual void finish() {}

    // One unit of work done and a poll: false when the operation is to end (cancelled).
    bool stepProgress()
    {
        step();
        return !isCancelled();
    }
};

} // namespace framework
