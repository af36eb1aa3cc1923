// The estimate document's open, save and close.
#include "app/EstTreeDoc.h"

#include "app/Qvxm4WApp.h"
#include "framework/core/Prompter.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/text/Format.h"

#include <filesystem>

CEstTreeDoc::CEstTreeDoc(CQvxm4WApp& app) : m_app(app)
{
}

CEstTreeDoc::~CEstTreeDoc()
{
    if (m_inCrashList)
        m_app.RemoveCrashRecoveryEntry(m_workPath);
}

bool CEstTreeDoc::OnOpenDocument(const std::string& path)
{
    m_workPath = path;
    m_direct = m_app.m_bOpenDirect;
    m_realPath = m_direct ? path : m_app.m_strOpenPath;
    const std::string shownPath = m_app.m_strOpenPath.empty() ? path : m_app.m_strOpenPath;
    const auto fail = [&] {
        m_app.prompter().MessageBox(
            platform::Format("エラーのため[%s]が開けませんでした。", shownPath.c_str()));
        return false;
    };
    try {
        m_db = platform::db::Database::open(path);
        if (!m_db->tableExists("EstItem") || !m_db->tableExists("TreeData"))
            return fail();
    } catch (const platform::db::DbException&) {
        return fail();
    }

    using Result = platform::OpenFileTable::RegisterResult;
    switch (m_app.RegisterOpenFile(m_realPath.empty() ? m_workPath : m_realPath, m_workPath)) {
    case Result::Registered:
        break;
    case Result::Full:
        m_app.prompter().MessageBox("これ以上ファイルを開けません", {}, framework::MB_ICONWARNING);
        return false;
    case Result::HeldElsewhere:
        // Another instance took the file a moment ago: it is brought to the front, as when it had
        // held the file before the open began.
        m_app.m_bOpenedElsewhere =
            m_app.ActivateInstanceHolding(m_realPath.empty() ? m_workPath : m_realPath);
        return false;
    case Result::Unwritable:
        return fail();
    }
    m_registered = true;
    if (!m_direct && !m_realPath.empty())
        m_app.AddRecentFile(m_realPath);
    if (m_app.m_bOpenAsEstimate) {
        m_app.AddCrashRecoveryEntry(m_workPath);
        m_inCrashList = true;
    }
    Document::OnOpenDocument(path);
    if (m_app.m_bCrashReopen && m_direct)
        SetModifiedFlag(true); // a reopened crash copy holds changes nobody saved
    return true;
}

bool CEstTreeDoc::OnSaveDocument(const std::string& path)
{
    if (!m_db)
        return false;
    const bool toWorkPath = path == m_workPath;
    const std::string target = toWorkPath ? m_realPath : path;
    if (!(toWorkPath && m_direct) && !target.empty()) {
        try {
            m_db->copyTo(target);
        } catch (const platform::db::DbException& e) {
            m_app.prompter().MessageBox(e.description(), {}, framework::MB_ICONWARNING);
            return false;
        }
    }
    return Document::OnSaveDocument(path);
}

void CEstTreeDoc::OnCloseDocument()
{
    if (m_registered) {
        m_registered = false;
        m_app.UnregisterOpenFile(m_realPath.empty() ? m_workPath : m_realPath);
    }
    Document::OnCloseDocument();
}

void CEstTreeDoc::SetPathName(const std::string& path)
{
    Document::SetPathName(path);
    if (!m_realPath.empty())
        SetTitle(std::filesystem::path(m_realPath).filename().string());
}
