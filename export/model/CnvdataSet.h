// CCnvdataSet: the record set on MSTTBL of Cnvfrm.mdb, one row per item of a CSV item group.
#pragma once

#include "data/BoundRecordset.h"
#include "export/model/CsvItemTable.h"

#include <filesystem>
#include <string>

namespace estexport {

class CCnvdataSet : public estdata::BoundRecordset
{
public:
    CCnvdataSet(estdata::RecordsetHost& host, const std::filesystem::path& path);

    std::string GetDefaultSQL() const override { return "[MSTTBL]"; }

    // The group's items by NO (at most CsvItemTable::kMaxItems).
    CsvItemTable ReadItems(long id);
    // Replaces the group's rows by the table's items, NO 0, 1, 2 ... in table order; 1. The caller
    // holds the transaction.
    int SaveItems(long id, const CsvItemTable& table);
    // Deletes the group's rows; 1.
    int DeleteItems(long id);

    long m_DATANO = 0;
    long m_NO = 0;
    long m_ID = 0;
    std::string m_DATANAME;
};

} // namespace estexport
