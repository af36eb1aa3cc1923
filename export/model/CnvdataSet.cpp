// CCnvdataSet: the items of the CSV item groups.
#include "export/model/CnvdataSet.h"

#include "platform/db/Database.h"

namespace estexport {

// Maps the item rows to members for reading through the record set, while saving and deleting run
// SQL directly on the database. An item's position in the table is kept in NO, which SaveItems()
// numbers afresh and ReadItems() sorts by.
CCnvdataSet::CCnvdataSet(estdata::RecordsetHost& host, const std::filesystem::path& path)
    : BoundRecordset(host)
{
    BindLong("DATANO", &m_DATANO);
    BindLong("NO", &m_NO);
    BindLong("ID", &m_ID);
    BindText("DATANAME", &m_DATANAME);
    RememberDefaults();
    SetDefaultDBName(path.string());
}

CsvItemTable CCnvdataSet::ReadItems(long id)
{
    // A set that was open is closed so that the new filter and sort take effect; it is closed on
    // return either way.
    const bool wasOpen = IsOpen();
    if (wasOpen)
        Close();
    m_strFilter = "[ID] = " + std::to_string(id);
    m_strSort = "[NO]";
    Open();
    std::vector<CsvItem> items;
    for (; !IsEOF() && items.size() < CsvItemTable::kMaxItems; MoveNext())
        if (m_DATANO != -1)
            items.push_back({static_cast<int>(m_DATANO), m_DATANAME});
    Close();
    m_strFilter.clear();
    m_strSort.clear();
    CsvItemTable table;
    table.SetItems(items);
    return table;
}

int CCnvdataSet::SaveItems(long id, const CsvItemTable& table)
{
    auto db = openDatabase(GetDefaultDBName());
    db->execute("DELETE FROM MSTTBL WHERE ID = ?1", {id});
    long no = 0;
    for (const CsvItem& item : table.items())
        db->execute("INSERT INTO MSTTBL (DATANO, \"NO\", ID, DATANAME) VALUES (?1, ?2, ?3, ?4)",
                    {item.id, no++, id, item.caption});
    return 1;
}

int CCnvdataSet::DeleteItems(long id)
{
    openDatabase(GetDefaultDBName())->execute("DELETE FROM MSTTBL WHERE ID = ?1", {id});
    return 1;
}

} // namespace estexport
