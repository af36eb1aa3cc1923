// How a document is to be opened, and what came of the open: handed to DocTemplate::OpenDocumentFile,
// kept by the document for its life (Document::openContext), read by its views.
#pragma once

#include <string>

namespace framework {

// The defaults are an ordinary open for editing, in a window of its own.
struct OpenContext
{
    // The user's file (UTF-8, the user's spelling). A work copy is opened in its place unless direct;
    // empty: the opened path is the file itself.
    std::string realPath;
    // The opened path is the file itself (a file just made in the work folder, a work copy reopened
    // after a crash): no work copy was made and there is no separate real path.
    bool direct = false;
    // An ordinary open; false while a master is opened for the master-ledger pane (no check for
    // other instances holding it, no crash-recovery entry).
    bool normal = true;
    // Opened for editing (the file enters the table of open estimates); false: opened for reference.
    bool forEdit = true;
    // The view is hosted in a docking pane of the main window; its own frame stays hidden.
    bool inPane = false;
    // The file may be looked at but not saved over (saving goes through Save As).
    bool readOnly = false;
    // A work copy left by an instance that ended without saving: it opens marked modified.
    bool recovered = false;

    // The outcome, written by the document (or the opener) while opening: another instance holds
    // the file and was brought to the front instead; nothing was opened here and nothing needs telling.
    bool openedElsewhere = false;
    // The outcome of a failed open: the user was already told why; nothing more needs telling.
    bool failureShown = false;
};

} // namespace framework
