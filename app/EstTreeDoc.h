// The document of an open estimate or master file, as far as the start-up needs it: it opens the
// work copy as a database, registers the file with the other instances, the recent files and the
// crash-recovery list as its open context says, and saves the work copy back over the user's file.
#pragma once

#include "framework/Document.h"

#include <memory>
#include <string>

namespace platform::db {
class Database;
class DbException;
} // namespace platform::db

namespace services {
struct WindowServices;
}

class CEstTreeDoc : public framework::Document
{
public:
    explicit CEstTreeDoc(services::WindowServices& services);
    // Takes the work copy out of the crash-recovery list.
    ~CEstTreeDoc() override;

    // path is the work copy of openContext().realPath, or the file itself when the context is direct.
    // Opened for editing, the file enters the table of open estimates; an ordinary open enters the
    // work copy in the crash-recovery list; a recovered copy opens marked modified. Fails (after
    // telling the user, with openContext().failureShown set, unregistering and leaving no trace in
    // the lists) when the file is no estimate database or the table of open estimates is full, and
    // when another instance holds it (openContext().openedElsewhere tells when that instance came to
    // the front instead: no message).
    bool OnOpenDocument(const std::string& path) override;
    // Saving to the work path copies the work copy over the user's file (atomically); another path
    // gets a copy. The user's file is untouched when the copy fails.
    bool OnSaveDocument(const std::string& path) override;
    // Leaves the table of open estimates, then closes.
    void OnCloseDocument() override;
    // The title is the user's file name, not the work copy's.
    void SetPathName(const std::string& path) override;

    const std::string& workPath() const { return m_workPath; }
    // The user's file ("" for a file made in the work folder that has no user path yet).
    const std::string& realPath() const { return m_realPath; }
    // The path the document was opened from: the work copy, or the file itself when opened directly.
    const std::string& openedPath() const { return m_workPath; }
    bool openedDirectly() const { return m_direct; }
    std::shared_ptr<platform::db::Database> database() const { return m_db; }

    // The second line of the open-failure message: why path (shown to the user as shownPath) could
    // not be opened: an empty file, a damaged database, a file that is no estimate (or master), or
    // the database error's own text.
    static std::string OpenFailureCause(const std::string& path, const std::string& shownPath,
                                        const platform::db::DbException& error);
    static std::string NotOurFileText(const std::string& shownPath);

private:
    services::WindowServices& m_services;
    std::shared_ptr<platform::db::Database> m_db;
    std::string m_workPath;
    std::string m_realPath;
    bool m_direct = false;
    bool m_registered = false;
    bool m_inCrashList = false;
};
