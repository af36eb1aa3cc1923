// FormMst.mdb: location, start-up check, group deletion.
#include "print/model/FormDatabase.h"

#include "data/BoundRecordset.h"
#include "data/SeedFiles.h"
#include "framework/core/Prompter.h"
#include "platform/db/Database.h"
#include "print/model/FormTblSet.h"

namespace print {

std::filesystem::path FormDatabasePath(const estdata::RecordsetHost& host)
{
    return host.dataFolder() / kFormDatabaseName;
}

bool CheckFormDatabaseAtStartup(estdata::RecordsetHost& host)
{
    const std::filesystem::path path = FormDatabasePath(host);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
        return true;
    if (host.isFirstRun()) {
        try {
            std::filesystem::create_directories(path.parent_path(), ec);
            estdata::CreateFromSeed(path, kFormDatabaseSeed);
            return true;
        } catch (const std::exception&) {
            // Another instance starting at the same moment may have made it first.
            if (std::filesystem::is_regular_file(path, ec))
                return true;
        }
    }
    host.messageBox("FormMst.mdbがないため、プログラムを開始できません、この問題を解決するには、"
                    "プログラムを再インストールしてみてください",
                    "", framework::MB_OK | framework::MB_ICONERROR);
    return false;
}

int DeleteFormGroup(estdata::RecordsetHost& host, const std::string& path, const std::string& name)
{
    CFormTblSet groups(host);
    if (!groups.OpenFile(path))
        return 0;
    if (!groups.FindName(name) || groups.m_FormSetName == CFormTblSet::kStandardGroup)
        return 0;
    const long id = groups.m_FormSetID;
    groups.Close();
    auto db = estdata::BoundRecordset::openDatabase(path);
    db->BeginTrans();
    try {
        db->execute("DELETE FROM FormSet WHERE FormSetTableID = ?1", {id});
        db->execute("DELETE FROM FormSetTable WHERE FormSetID = ?1", {id});
        db->CommitTrans();
    } catch (...) {
        db->Rollback();
        throw;
    }
    return 1;
}

} // namespace print
