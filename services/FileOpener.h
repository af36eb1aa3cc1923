// Opening a file the way the program opens one: the instance that holds it comes to the front, a
// second estimate goes to a new instance, otherwise the file opens here through a work copy.
// Implemented by the application.
#pragma once

#include "framework/OpenContext.h"

#include <string>

namespace framework {
class Document;
}

namespace services {

class FileOpener
{
public:
    virtual ~FileOpener() = default;

    // Opens path (the user's file) as context describes; the opener fills context.realPath with
    // path. The document when it was opened here, else null; context.openedElsewhere tells a file
    // another instance shows (nothing to report) from a failure (the user was told).
    virtual framework::Document* OpenDocumentFile(const std::string& path,
                                                  framework::OpenContext& context) = 0;
    // True while an open runs (the main window refuses to close meanwhile).
    virtual bool IsOpening() const = 0;

    // A file the user picked (the open dialog, the recent files): an ordinary open for editing
    // whose view goes into the main window's tree pane.
    static framework::OpenContext UserOpen()
    {
        framework::OpenContext context;
        context.inPane = true;
        return context;
    }
};

} // namespace services
