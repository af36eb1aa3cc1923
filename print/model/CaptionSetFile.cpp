// Koumoku.mdb: location, repair and backup.
#include "print/model/CaptionSetFile.h"

#include "data/SeedFiles.h"
#include "framework/core/Prompter.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/shell/FileOperations.h"

namespace print {

// Keeps the caption database usable by putting another copy in its place when it will not open,
// and reads caption sets from it through one shared recordset, m_set. The path functions derive
// the live file and its copies from the host's data folder, so backup and repair agree on the
// names. OpenFile lets a failure out to the caller, who can then call RestoreFile and, unless that
// returns -1, OpenFile again; until the set is open, FindSet and FirstSet return nothing.
std::filesystem::path CaptionDatabasePath(const estdata::RecordsetHost& host)
{
    return host.dataFolder() / kCaptionDatabaseName;
}

std::filesystem::path CaptionBackupPath(const estdata::RecordsetHost& host)
{
    return host.dataFolder() / (std::string(kCaptionDatabaseName) + ".Edt");
}

std::filesystem::path CaptionOriginalPath(const estdata::RecordsetHost& host)
{
    return host.dataFolder() / "Koumoku.org";
}

bool BackupCaptionDatabase(estdata::RecordsetHost& host)
{
    if (platform::shell::copyFileChecked(CaptionDatabasePath(host), CaptionBackupPath(host), false) ==
        platform::shell::CopyResult::Copied)
        return true;
    host.messageBox("項目設定ファイルのバックアップに失敗しました。", "設定",
                    framework::MB_OK | framework::MB_ICONERROR);
    return false;
}

CaptionSetFile::CaptionSetFile(estdata::RecordsetHost& host)
    : m_host(host), m_set(std::make_unique<CFormKoumoku>(host))
{
}

CaptionSetFile::~CaptionSetFile() = default;

void CaptionSetFile::OpenFile()
{
    m_set->SetDefaultDBName(CaptionDatabasePath(m_host).string());
    m_set->Open();
}

void CaptionSetFile::Close()
{
    m_set->Close();
}

bool CaptionSetFile::opens()
{
    // A trial open on m_set itself: both outcomes close it again, which is why RestoreFile hands
    // back a closed set.
    try {
        OpenFile();
        Close();
        return true;
    } catch (const platform::db::DbException&) {
        Close();
        return false;
    }
}

bool CaptionSetFile::replaceWith(const std::filesystem::path& copy)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(copy, ec))
        return false;
    // The copy overwrites the live file before it is tried, so a copy that then fails to open
    // stays in place until the next candidate replaces it.
    if (platform::shell::copyFileChecked(copy, CaptionDatabasePath(m_host), false) !=
        platform::shell::CopyResult::Copied)
        return false;
    return opens();
}

bool CaptionSetFile::replaceWithSeed()
{
    try {
        estdata::CreateFromSeed(CaptionDatabasePath(m_host), kCaptionDatabaseSeed, true);
    } catch (const std::exception&) {
        return false;
    }
    return opens();
}

int CaptionSetFile::RestoreFile()
{
    // Must precede the isOpenInProcess test, which would otherwise refuse the repair because of
    // this set's own connection.
    Close();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(CaptionDatabasePath(m_host), ec))
        return -1;
    // A connection left on the damaged file would keep reading it after the copy.
    if (platform::db::Database::isOpenInProcess(CaptionDatabasePath(m_host)))
        return -1;
    if (replaceWith(CaptionBackupPath(m_host)))
        return 0;
    // Stops at the first copy that opens: with no backup but a good Koumoku.org, the result is 1
    // and the seed is not used.
    if (replaceWith(CaptionOriginalPath(m_host)) || replaceWithSeed())
        return 1;
    return -1;
}

std::optional<estdata::CaptionSet> CaptionSetFile::FindSet(const std::string& name)
{
    if (!m_set->IsOpen() || !m_set->FindName(name))
        return std::nullopt;
    return estdata::CaptionSet{m_set->m_KoumokuName, m_set->captions()};
}

std::optional<estdata::CaptionSet> CaptionSetFile::FirstSet()
{
    // BOF and EOF together mean an empty table, so MoveFirst is not tried on it.
    if (!m_set->IsOpen() || (m_set->IsBOF() && m_set->IsEOF()))
        return std::nullopt;
    m_set->MoveFirst();
    if (m_set->IsEOF())
        return std::nullopt;
    return estdata::CaptionSet{m_set->m_KoumokuName, m_set->captions()};
}

} // namespace print
