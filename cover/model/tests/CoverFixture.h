// Files for the cover tests, made as the program makes them: the form database from its seed, an
// estimate file by the estimate builder, and covers in it made from a master as the estimate tree
// makes them (a row naming the master, then a copy of the master's items).
#pragma once

#include "cover/model/CoverLayoutRepository.h"
#include "cover/model/CoverMasters.h"
#include "cover/model/HyosiTablSet.h"
#include "data/SeedFiles.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace covertest {

inline constexpr const char* kMasterRow = "見積書表紙_B5_横"; // the paper of the default settings

class CoverFixture : public ::testing::Test
{
protected:
    CoverFixture() : m_host(m_dir.path())
    {
        estdata::CreateFromSeed(m_formDb, "FormMst.sql");
        testsupport::BuildEstimate(m_est, "L a q=1 p=100000 q2=1 p2=50000\n");
    }

    long tableIdOf(const std::string& path, const std::string& name)
    {
        cover::CHyosiTablSet rows(m_host);
        rows.OpenFile(path);
        EXPECT_TRUE(rows.FindName(name)) << name;
        return rows.m_TableID;
    }

    // A new cover of the estimate made from a master row of the form database.
    long makeCover(const std::string& name, const std::string& masterRow = kMasterRow)
    {
        cover::CHyosiTablSet master(m_host);
        master.OpenFile(m_formDb);
        EXPECT_TRUE(master.FindName(masterRow)) << masterRow;
        cover::CHyosiTablSet own(m_host);
        own.OpenFile(m_est);
        own.AddNew();
        own.m_HyosiName = name;
        own.m_MstPath = masterRow.substr(0, masterRow.find('_'));
        own.Update();
        EXPECT_TRUE(own.FindName(name));
        own.Edit();
        own.m_Order = master.m_Order;
        own.m_Type = master.m_Type;
        own.m_PaperSize = master.m_PaperSize;
        own.m_Orientation = master.m_Orientation;
        own.m_CopNameID = master.m_CopNameID;
        own.Update();
        EXPECT_TRUE(cover::CopyCoverCells(m_host, m_formDb, master.m_TableID, m_est, own.m_TableID));
        return own.m_TableID;
    }

    // Every column of the layout's rows, one text per row, by CtrlID.
    std::vector<std::string> dump(const std::string& path, long tableId)
    {
        auto db = platform::db::Database::open(path);
        auto st = db->prepare("SELECT * FROM HyosiData WHERE TableID = ?1 ORDER BY CtrlID");
        st.bindAll({static_cast<std::int64_t>(tableId)});
        std::vector<std::string> rows;
        while (st.step()) {
            std::string row;
            for (int c = 0; c < st.columnCount(); ++c)
                row += st.columnText(c) + "|";
            rows.push_back(row);
        }
        return rows;
    }

    const cover::HCtrlData* named(const cover::CoverLayout& layout, const std::string& name)
    {
        for (const cover::HCtrlData& item : layout.items)
            if (item.m_Name == name)
                return &item;
        return nullptr;
    }

    testsupport::TempDir m_dir;
    FakeRecordsetHost m_host;
    std::string m_formDb = (m_dir.path() / "FormMst.mdb").string();
    std::string m_est = (m_dir.path() / "est.QV1").string();
    settings::EstSetData m_settings;
    cover::CoverLayoutRepository m_repo{m_host, m_host, m_formDb};
};

} // namespace covertest
