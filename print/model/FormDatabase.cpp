// FormMst.mdb: location, group deletion.
#include "print/model/FormDatabase.h"

#include "data/BoundRecordset.h"
#include "platform/db/Database.h"
#include "print/model/FormTblSet.h"

namespace print {

std::filesystem::path FormDatabasePath(const estdata::RecordsetHost& host)
{
    return host.dataFolder() / kFormDatabaseName;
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
