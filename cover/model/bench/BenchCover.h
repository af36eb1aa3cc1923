// The cover of the benchmarks: the shipped estimate-cover master grown to 120 items as the layout view
// would save them (input items, some linked, and linked texts), and a cover "表紙1" of the estimate
// made from it as the tree makes covers (a row naming the master, then a copy of its items).
#pragma once

#include "cover/model/CoverDesign.h"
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

// The master of the designer's benchmarks: 300 items on A4 portrait as the designer makes them (texts,
// input fields, lines and rectangles in a 12 x 25 grid over the page, a little off the grid as the
// mouse leaves items, every fifth placed on the item before it), stored under name in formDb.
inline constexpr const char* kDesignMaster = "設計300_A4_縦";
inline constexpr int kDesignItems = 300;

inline cover::CoverLayout MakeDesignMaster(estdata::RecordsetHost& host, framework::Prompter& prompter,
                                           const std::string& formDb)
{
    cover::CreateMaster(host, formDb, kDesignMaster);
    cover::CoverLayoutRepository repository(host, prompter, formDb);
    cover::CoverLayout layout = repository.LoadStoredLayout(formDb, kDesignMaster);
    const cover::LayoutRect frame = cover::PageFrame({});
    const int kinds[] = {cover::kItemText, cover::kItemInput, cover::kItemLine, cover::kItemRect};
    for (int n = 0; n < kDesignItems; ++n) {
        const cover::LayoutPoint p{400 + (n % 12) * 930 + n % 7, -(400 + (n / 12) * 640 + n % 5)};
        cover::HCtrlData item = cover::NewItem(kinds[n % 4], p);
        item.m_ItemNo = cover::NextItemNo(layout.items);
        if (item.m_Type == cover::kItemInput) {
            item.m_Order = n / 4 + 1;
            item.m_Name = "入力" + std::to_string(n);
        } else if (item.m_Type == cover::kItemText && n % 8 == 0) {
            item.m_Name = "文字" + std::to_string(n);
        }
        if (n % 5 == 4) // on the item before it, 100 twips right and below
            cover::ChangePosition(item, 2, 0, layout.items.back().m_ItemNo, layout.items, frame);
        layout.items.push_back(item);
    }
    repository.SaveLayout(formDb, layout);
    return layout;
}

} // namespace coverbench
