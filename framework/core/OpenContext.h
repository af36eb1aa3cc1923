// How a document is to be opened: made by the open road (files/model/OpenRoad.h), handed to
// DocTemplate::OpenDocumentFile, kept by the document for its life (Document::openContext), read by its
// views. What came of an open is the road's answer (files::OpenOutcome), not part of the context.
#pragma once

#include "framework/core/FileKind.h"

#include <string>

namespace framework {

// The defaults are an ordinary open for editing, in a window of its own.
struct OpenContext
{
    // The user's file as the user spelled it (UTF-8): what messages and titles name and what Save
    // writes. The open road fills it. A work copy is opened in its place unless direct; for a direct
    // open it is the opened file itself (empty: the opened path stands for it).
    std::string shownPath;
    // The file's kind as the open road decided it from the name.
    FileKind kind = FileKind::Estimate;
    // The opened path is the file itself (a file just made in the work folder, a work copy reopened
    // after a crash): no work copy was made, and the file has no place of its own to save to.
    bool direct = false;
    // An ordinary open; false while a master is opened for the master-ledger pane (no check for
    // other instances holding it, no crash-recovery entry). An ordinary open entered the work copy in
    // the crash-recovery list; the document takes the entry out when it goes.
    bool normal = true;
    // Opened for editing: the open road entered the file in the table of open estimates, and the
    // document takes the entry out when it closes; false: opened for reference.
    bool forEdit = true;
    // The view is hosted in a docking pane of the main window; its own frame stays hidden.
    bool inPane = false;
    // The file may be looked at but not saved over (saving goes through Save As).
    bool readOnly = false;
    // A work copy left by an instance that ended without saving: it opens marked modified.
    bool recovered = false;
};

} // namespace framework
