// CCnvgrpSet: the record set on GRP of Cnvfrm.mdb, one row per CSV item group, with the operations
// that load, save, add and delete a whole group (its GRP row and its MSTTBL items together).
#pragma once

#include "data/BoundRecordset.h"
#include "export/model/CsvItemTable.h"

#include <filesystem>
#include <string>

namespace estexport {

inline constexpr const char* kItemGroupDatabaseName = "Cnvfrm.mdb";
inline constexpr const char* kItemGroupDatabaseSeed = "Cnvfrm.sql";
// The groups the export looks up: cost sheets only ("原価書") use the cost group, every other choice
// the estimate group, or group 11 when no group has that name.
inline constexpr const char* kEstimateGroupName = "標準見積";
inline constexpr const char* kCostGroupName = "標準原価";
inline constexpr long kEstimateGroupId = 11;

// The data folder's Cnvfrm.mdb.
std::filesystem::path ItemGroupDatabasePath(const estdata::RecordsetHost& host);

// Every operation opens the set when it is not open and closes it again when it opened it. Names are
// matched as bound parameters (never pasted into SQL). Database errors propagate as DbException.
class CCnvgrpSet : public estdata::BoundRecordset
{
public:
    CCnvgrpSet(estdata::RecordsetHost& host, const std::filesystem::path& path);

    std::string GetDefaultSQL() const override { return "[GRP]"; }

    // Fills group from the group's rows (at most 50 items, in the order written); 1. A group without
    // a GRP row keeps the options it had; its items are read all the same.
    int LoadGroup(long id, CsvItemGroup& group);
    // Loads the group of that name; a name that no row has leaves group as it was. 1 when found.
    int LoadGroupByName(const std::string& name, CsvItemGroup& group);
    // Writes the options into the group's GRP row and replaces its items, in one transaction.
    int SaveGroup(long id, const CsvItemGroup& group);
    // Deletes the group's items and its GRP row, in one transaction.
    void DeleteGroup(long id);
    // Appends a group of that name with NO 0 and the new-row defaults; its ID.
    long AddGroup(const std::string& name);

    std::string m_GRPNAME;
    long m_ID = 0;
    short m_NO = 0;
    int m_ETC_SET = 0;
    short m_PAGELINE = 50;
    short m_PAGESPC = 0;
    int m_SAIMOKU_CNV = 0;
    int m_UCHIWAKE_CNV = 0;

private:
    class Opened;
};

} // namespace estexport
