// What the file commands need of an open estimate or master; its document implements it. The work
// copy (workPath) is the file the windows edit; the user's file (shownPath) is written only by a save.
#pragma once

#include "files/model/SafeSave.h"
#include "framework/core/FileKind.h"
#include "platform/window/WindowPlacement.h"

#include <string>

namespace files {

class EstimateDocument
{
public:
    virtual ~EstimateDocument() = default;

    virtual const std::string& workPath() const = 0;
    // The user's file a Save writes; empty while the file has no place of its own (made new in the
    // work folder, or a work copy recovered after a crash): Save then asks for one.
    virtual std::string savedPath() const = 0;
    // 0 estimate, 1 master.
    virtual framework::FileKind fileKind() const = 0;
    // The estimate's name from its header (the proposed file name of a first save; may be empty).
    virtual std::string estimateName() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    // False when the user's file could not be written when it was opened: Save goes through Save As.
    virtual bool canOverwrite() const = 0;
    virtual bool IsFileModified() const = 0;

    // Stores what the windows hold into the work copy before it is written: the main window's
    // placement with the divider, the tree's state. False when that failed (the user was told).
    virtual bool PrepareSave(const platform::WindowPlacement& mainWindow) = 0;
    // Writes the work copy to target through a temporary file renamed over it; target is untouched
    // when it fails.
    virtual SaveOutcome WriteCopy(const std::string& target) = 0;
    // After a successful write: the same file (Save) takes the lock again and clears the modified
    // flag; a new one (Save As) becomes the document's shownPath: the table of open
    // estimates, the lock, the recent files (estimates), the new-file state and, for a read-only
    // view, writing again.
    virtual void Saved(const std::string& target) = 0;
};

} // namespace files
