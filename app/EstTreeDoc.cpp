// The estimate document's open, save and close.
#include "app/EstTreeDoc.h"

#include "framework/core/Prompter.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/text/Format.h"
#include "services/OpenFileRegistry.h"
#include "services/RecentFiles.h"
#include "services/WindowServices.h"
#include "settings/HelperFunctions.h"

#include <cstring>
#include <filesystem>
#include <fstream>

// Opens an estimate or master file as a database, usually through a work copy, and writes that
// copy back over the user's file on save. OnOpenDocument stores the paths first, then checks the
// tables, registers the file and only after that touches the recent and crash-recovery lists, so a
// refused open adds nothing to them. m_registered and m_inCrashList record what was entered, and
// OnCloseDocument and the destructor take back just that. Saving, closing and titling rely on the
// paths the open stored.
CEstTreeDoc::CEstTreeDoc(services::WindowServices& services) : m_services(services)
{
}

std::string CEstTreeDoc::NotOurFileText(const std::string& shownPath)
{
    return GetEstFileType(shownPath) == 1 ? "原本ファイルではありません。" : "見積書ファイルではありません。";
}

std::string CEstTreeDoc::OpenFailureCause(const std::string& path, const std::string& shownPath,
                                          const platform::db::DbException& error)
{
    std::error_code ec;
    // A path that cannot be examined is not called empty: on an error file_size returns its
    // largest value and sets ec, so the test fails and the database error decides.
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec)
        return "空のファイルです。";
    if (error.number() != platform::db::DbError::NotADatabase)
        return error.description();
    // A database file that cannot be read is damaged; anything else is no file of ours.
    static constexpr char kDatabaseHeader[] = "SQLite format 3";
    // The array counts the literal's terminating NUL, 15 characters and 1 make 16 bytes, as the
    // file header does. It starts zeroed, so a short or unreadable file simply compares unequal.
    char header[sizeof kDatabaseHeader] = {};
    std::ifstream(path, std::ios::binary).read(header, sizeof header);
    if (std::memcmp(header, kDatabaseHeader, sizeof kDatabaseHeader) == 0)
        return "ファイルが壊れています。";
    return NotOurFileText(shownPath);
}

CEstTreeDoc::~CEstTreeDoc()
{
    if (m_inCrashList)
        m_services.openFiles.RemoveCrashRecoveryEntry(m_workPath);
}

bool CEstTreeDoc::OnOpenDocument(const std::string& path)
{
    framework::OpenContext& context = openContext();
    m_workPath = path;
    m_direct = context.direct;
    m_realPath = m_direct ? path : context.realPath;
    const std::string shownPath = context.realPath.empty() ? path : context.realPath;
    // The message names the file and, on a second line, why it cannot be opened.
    const auto fail = [&](const std::string& cause) {
        m_services.prompter.MessageBox(
            platform::Format("エラーのため[%s]が開けませんでした。", shownPath.c_str()) + "\n" + cause, {},
            framework::MB_ICONWARNING);
        context.failureShown = true;
        return false;
    };
    try {
        m_db = platform::db::Database::open(path);
        // Opening as a database proves only the format; both tables must be there for the file to
        // count as an estimate or master.
        if (!m_db->tableExists("EstItem") || !m_db->tableExists("TreeData"))
            return fail(NotOurFileText(shownPath));
    } catch (const platform::db::DbException& e) {
        m_db.reset();
        return fail(OpenFailureCause(path, shownPath, e));
    }

    services::OpenFileRegistry& openFiles = m_services.openFiles;
    if (context.forEdit) {
        using Result = platform::OpenFileTable::RegisterResult;
        // The key is the user's file where there is one, since each instance has its own work path
        // for it. OnCloseDocument must build the same key to release the entry.
        switch (openFiles.RegisterOpenFile(m_realPath.empty() ? m_workPath : m_realPath, m_workPath)) {
        case Result::Registered:
            break;
        case Result::Full:
            m_services.prompter.MessageBox("これ以上ファイルを開けません", {}, framework::MB_ICONWARNING);
            context.failureShown = true;
            return false;
        case Result::HeldElsewhere:
            // Another instance took the file a moment ago: it is brought to the front, as when it had
            // held the file before the open began.
            context.openedElsewhere =
                openFiles.ActivateInstanceHolding(m_realPath.empty() ? m_workPath : m_realPath);
            return false;
        case Result::Unwritable:
            return fail("開いているファイルの一覧に書き込めません。");
        }
        m_registered = true;
    }
    if (!m_direct && !m_realPath.empty())
        m_services.recentFiles.AddRecentFile(m_realPath);
    if (context.normal) {
        openFiles.AddCrashRecoveryEntry(m_workPath);
        m_inCrashList = true;
    }
    Document::OnOpenDocument(path);
    if (context.recovered)
        SetModifiedFlag(true); // a recovered work copy holds changes nobody saved
    return true;
}

bool CEstTreeDoc::OnSaveDocument(const std::string& path)
{
    if (!m_db)
        return false;
    // With work copy /w/a and user file /h/b, saving to /w/a copies to /h/b, while saving to /t/c
    // copies to /t/c.
    const bool toWorkPath = path == m_workPath;
    const std::string target = toWorkPath ? m_realPath : path;
    // Nothing is copied when the database already is the user's file, or when the file has no user
    // path yet.
    if (!(toWorkPath && m_direct) && !target.empty()) {
        try {
            m_db->copyTo(target);
        } catch (const platform::db::DbException& e) {
            m_services.prompter.MessageBox(e.description(), {}, framework::MB_ICONWARNING);
            // Leaving here keeps the base class from treating the document as saved.
            return false;
        }
    }
    return Document::OnSaveDocument(path);
}

void CEstTreeDoc::OnCloseDocument()
{
    if (m_registered) {
        // Cleared first, so a second close does not unregister again.
        m_registered = false;
        m_services.openFiles.UnregisterOpenFile(m_realPath.empty() ? m_workPath : m_realPath);
    }
    Document::OnCloseDocument();
}

void CEstTreeDoc::SetPathName(const std::string& path)
{
    Document::SetPathName(path);
    if (!m_realPath.empty())
        SetTitle(std::filesystem::path(m_realPath).filename().string());
}
