// The cover of the benchmarks: the shipped estimate-cover master grown to 120 items as the layout view
// would save them (input items, some linked, and linked texts), and a cover "表紙1" of the estimate
// made from it as the tree makes covers (a row naming the master, then a copy of its items).
#pragma once

#include "cover/model/CoverLayoutRepository.h"
#include "cover/model/CoverMasters.h"
#include "cover/model/HyosiTablSet.h"

#include <string>

namespace coverbench {

inline constexpr const char* kMasterRow = "見積書表紙_B5_横";
inline constexpr const char* kCoverName = "表紙1";

// The TableID of the cover made in the estimate at path.
inline long MakeBenchCover(estdata::RecordsetHost& host, framework::Prompter& prompter,
                           const std::string& formDb, const std::string& path)
{
    cover::CoverLayoutRepository repository(host, prompter, formDb);
    cover::CoverLayout master = repository.LoadStoredLayout(formDb, kMasterRow);
    int order = 2;
    for (int n = 0; master.items.size() < 120; ++n) {
        cover::HCtrlData item;
        item.m_Type = n % 3 == 2 ? 0 : 1;
        item.m_Name = item.m_Type == 1 ? "入力" + std::to_string(n) : std::string();
        item.m_Order = item.m_Type == 1 ? ++order : -1;
        item.m_ItemNo = 200 + n;
        item.m_StrLength = 40;
        item.m_LinkItemNo = n % 5 == 0 ? 1 + n % 21 : 0;
        item.m_LinkMode = item.m_LinkItemNo != 0 ? 2 + n % 2 : 0;
        item.m_Mask = n % 4 == 0 ? "?様" : "";
        master.items.push_back(item);
    }
    repository.SaveLayout(formDb, master);
    cover::CHyosiTablSet source(host);
    source.OpenFile(formDb);
    source.FindName(kMasterRow);
    cover::CHyosiTablSet own(host);
    own.OpenFile(path);
    own.AddNew();
    own.m_HyosiName = kCoverName;
    own.m_MstPath = "見積書表紙";
    own.m_Type = source.m_Type;
    own.m_PaperSize = source.m_PaperSize;
    own.m_Orientation = source.m_Orientation;
    own.m_FormFlag = 0xC0;
    own.Update();
    own.FindName(kCoverName);
    const long tableId = own.m_TableID;
    cover::CopyCoverCells(host, formDb, source.m_TableID, path, tableId);
    return tableId;
}

} // namespace coverbench
