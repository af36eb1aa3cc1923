// Reading the form groups.
#include "files/model/FormGroups.h"

#include "print/model/FormTblSet.h"

namespace files {

// Walks the form table read-only in FormSetID order and keeps the rows whose lowest Type bit is
// set: Type 1 and 3 pass, 2 does not.
std::vector<FormGroup> ReadFormGroups(estdata::RecordsetHost& host, const std::string& formDatabasePath)
{
    std::vector<FormGroup> groups;
    CFormTblSet set(host);
    set.m_strSort = "[FormSetID]";
    set.SetReadOnly(true);
    if (!set.OpenFile(formDatabasePath))
        return groups;
    for (; !set.IsEOF(); set.MoveNext())
        if (set.m_Type & 1)
            groups.push_back({set.m_FormSetID, set.m_FormSetName});
    set.Close();
    return groups;
}

} // namespace files
