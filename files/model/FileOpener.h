// Opening a file the way the program opens one, as every opener asks for it (the open dialog, the
// recent files, the command line, dropped files, the saved window state, new and converted files):
// the instance that holds it comes to the front, a second estimate goes to a new instance, otherwise
// the file opens here through a work copy. Implemented by files::OpenRoad; window tests fake it.
#pragma once

#include "framework/core/OpenContext.h"

#include <string>

namespace files {

// What came of an open.
enum class OpenOutcome {
    Opened,        // the file is open here
    HeldElsewhere, // an instance that holds it (this one included) came to the front; nothing to tell
    HandedOn,      // a new instance was started for it (this instance shows another estimate)
    NotOpened,     // nothing happened and nobody was told (the caller may say why)
    Failed,        // it did not open; the user was told why
};

class FileOpener
{
public:
    virtual ~FileOpener() = default;

    // Opens shownPath (the user's file, in the user's spelling) as context describes; the road fills
    // context.shownPath and context.kind, and a new file (direct) is never read-only.
    virtual OpenOutcome Open(const std::string& shownPath, framework::OpenContext context) = 0;
    // True while an open runs (the main window refuses to close meanwhile).
    virtual bool IsOpening() const = 0;

    // A file the user picked (the open dialog, the recent files): an ordinary open for editing
    // whose view goes into the main window's tree pane (an estimate's; a master's tree gets a window
    // of its own, OpenRoad::Open).
    static framework::OpenContext UserOpen()
    {
        framework::OpenContext context;
        context.inPane = true;
        return context;
    }
};

} // namespace files
