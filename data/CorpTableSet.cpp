// CCorpTableSet: the settings table of CorpName.mdb.
#include "data/CorpTableSet.h"

#include "data/SeedFiles.h"

// Binds the two columns of the settings table and opens it from CorpName.mdb once
// EnsureSharedDatabase succeeds.
CCorpTableSet::CCorpTableSet(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    BindLong("CorpID", &m_CorpID, true);
    BindText("Name", &m_Name);
    RememberDefaults();
}

void CCorpTableSet::OpenFile()
{
    std::string file = (host().dataFolder() / "CorpName.mdb").string();
    SetDefaultDBName(file);
    // On failure the set stays unopened, which callers detect with IsOpen.
    if (!estdata::EnsureSharedDatabase(host(), file, "CorpName.sql"))
        return;
    Open();
}
