// CKosyuWinDt: window placements by node and by cover name.
#include "data/KosyuWinDt.h"

#include "data/tests/EstFileTest.h"

namespace {

// Placements made here differ only in their left and right edges, so comparing the whole struct
// shows which saved row a load returned: placement(21) spans 21 to 321, placement(20) spans 20 to
// 320.
platform::WindowPlacement placement(int left)
{
    platform::WindowPlacement wp;
    wp.length = 44;
    wp.showCmd = 1;
    wp.ptMinPosition_x = -1;
    wp.rcNormalPosition_left = left;
    wp.rcNormalPosition_top = 20;
    wp.rcNormalPosition_right = left + 300;
    wp.rcNormalPosition_bottom = 400;
    return wp;
}

// SavePlacement has to return 1 both for a new row and for an overwritten one, since the repeated
// save of node 0 comes through here too.
void save(CKosyuWinDt& set, long kosyuId, const platform::WindowPlacement& wp, double* ratio,
          const std::string& name)
{
    EXPECT_EQ(set.SavePlacement(kosyuId, &wp, ratio, name), 1);
}

} // namespace

TEST_F(EstFileTest, TreeWindowPlacementNeverOverwritesACoversRow)
{
    CKosyuWinDt set(m_host);
    set.SetDefaultDBName(m_path);
    set.Open();
    platform::WindowPlacement wp = placement(99);
    double ratio = 0.5;
    EXPECT_EQ(set.LoadPlacement(0, &wp, &ratio, ""), 0); // empty table: defaults kept
    EXPECT_EQ(wp, placement(99));
    EXPECT_EQ(ratio, 0.5);

    double coverRatio = 0.33;
    save(set, 0, placement(10), &coverRatio, "見積'表紙");
    EXPECT_EQ(set.LoadPlacement(0, &wp, &ratio, ""), 0); // only the cover's row exists
    EXPECT_EQ(set.m_NameID, "見積'表紙");                // ...and the set stands on the first row

    double treeRatio = 0.705;
    save(set, 0, placement(20), &treeRatio, "");
    save(set, 12, placement(30), &treeRatio, "");
    save(set, 0, placement(21), &treeRatio, ""); // overwrites the tree's own row
    set.Close();

    // A second set on the same path, opened after the first is closed, reads what reached the
    // file.
    CKosyuWinDt again(m_host);
    again.SetDefaultDBName(m_path);
    again.Open();
    // Four saves leave three rows, because placement(21) replaced placement(20) under node 0 with
    // a blank name.
    EXPECT_EQ(again.GetRecordCount(), 3);
    EXPECT_EQ(again.LoadPlacement(0, &wp, &ratio, ""), 1);
    EXPECT_EQ(wp, placement(21));
    // The ratio loses its third decimal when stored: 0.705 comes back as 0.70, while 0.33 below is
    // unchanged.
    EXPECT_DOUBLE_EQ(ratio, 0.70);
    EXPECT_EQ(again.LoadPlacement(0, &wp, &ratio, "見積'表紙"), 1);
    EXPECT_EQ(wp, placement(10));
    EXPECT_DOUBLE_EQ(ratio, 0.33);
    EXPECT_EQ(again.LoadPlacement(12, &wp, &ratio, ""), 1);
    EXPECT_EQ(wp, placement(30));
    // Saving window placements must not mark the estimate itself as modified.
    EXPECT_FALSE(m_host.m_flags.isModified(m_path));
}
