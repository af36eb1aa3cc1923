// Koumoku.mdb as a file: where it lives, the open-with-repair protocol (the backup copy Koumoku.mdb.Edt
// first, then the installed copy), the backup after an editing run, and the caption sets as the
// per-estimate settings load reads them. Like every shared database it is made from its seed by
// estdata::EnsureSharedDatabase (at every start, when missing).
#pragma once

#include "data/CaptionSetSource.h"
#include "data/RecordsetHost.h"
#include "print/model/FormKoumoku.h"

#include <filesystem>
#include <memory>

namespace print {

inline constexpr const char* kCaptionDatabaseName = "Koumoku.mdb";
inline constexpr const char* kCaptionDatabaseSeed = "Koumoku.sql";

// The data folder's Koumoku.mdb, its backup Koumoku.mdb.Edt and the installed copy Koumoku.org.
std::filesystem::path CaptionDatabasePath(const estdata::RecordsetHost& host);
std::filesystem::path CaptionBackupPath(const estdata::RecordsetHost& host);
std::filesystem::path CaptionOriginalPath(const estdata::RecordsetHost& host);

// Copies Koumoku.mdb to Koumoku.mdb.Edt (replacing it whole). False after the message
// "項目設定ファイルのバックアップに失敗しました。" (caption "設定"); the live file is unchanged.
bool BackupCaptionDatabase(estdata::RecordsetHost& host);

// The caption sets as the per-estimate settings load and the caption-set editor open them.
class CaptionSetFile : public estdata::CaptionSetSource
{
public:
    explicit CaptionSetFile(estdata::RecordsetHost& host);
    ~CaptionSetFile() override;

    // Opens the whole table. A missing file or a damaged one throws DbException (3024, 3049 ...).
    void OpenFile() override;
    // After a failed open: the file is replaced by Koumoku.mdb.Edt (0), or when that is missing or
    // cannot be opened by the installed copy, Koumoku.org or else the shipped seed (1: the user's sets
    // are lost). -1 when the file is missing (never made again during a session) or no copy opens.
    // The set is closed on return; the caller opens it again.
    int RestoreFile() override;
    std::optional<estdata::CaptionSet> FindSet(const std::string& name) override;
    std::optional<estdata::CaptionSet> FirstSet() override;
    void Close() override;

    // The open set (OpenFile first).
    CFormKoumoku& set() { return *m_set; }

private:
    bool replaceWith(const std::filesystem::path& copy);
    bool replaceWithSeed();
    bool opens();

    estdata::RecordsetHost& m_host;
    std::unique_ptr<CFormKoumoku> m_set;
};

} // namespace print
