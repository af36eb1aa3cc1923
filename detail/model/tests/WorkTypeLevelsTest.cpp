// A list's level chain and totals, the title, and a line turned into a new work type with its
// TreeData row as one edit: refused where the hierarchy ends, undone whole when the row cannot be
// added.
#include "detail/model/WorkTypeLevels.h"

#include "data/EstLineEngine.h"
#include "data/LineMarkTable.h"
#include "data/TreeDataSet.h"
#include "detail/model/tests/DetailFixture.h"
#include "platform/db/Database.h"

namespace detail {
namespace {

// Drives the work type rules against a small estimate file built from text, then reads the file
// back to see what was really stored. Tests that edit follow one order: build the file, open a
// list as a document, note the old total, make the change, compare. The figures rest on this tree:
// B holds 2 x 100 and is a discount, so it counts as -200; A is -200 + 3000 = 2800; w adds 15,
// giving 2815 at the top.
constexpr const char* kEstimate = R"(
W A
  W B m=6
    L x q=2 p=100 p2=80
  L y q=1 p=3000
L w q=3 p=5
)";

// Adds nothing to its base; it gives the file-based tests their suite name. Tests that need no
// file use other suite names, because GoogleTest does not allow TEST and TEST_F in one suite.
class WorkTypeLevelsTest : public DetailFixture
{
};

TEST_F(WorkTypeLevelsTest, TheChainFromTopWithItsTotals)
{
    build(kEstimate);
    CEstDoc& doc = open("B");
    // Levels count from 0 at _Top, so A is 1 and B is 2. The same number indexes the record's
    // arrays, and the slot past the current level stays 0.
    const int level = doc.GetEngine().GetNodeLevel(m_path, id("B"));
    EXPECT_EQ(level, 2);
    const EstUpdateData record =
        WorkTypeLevels::LevelInfo(*doc.GetFileItemSet(), doc.GetEngine(), id("B"), level);
    EXPECT_EQ(record.m_currentLevel, 2);
    EXPECT_EQ(record.m_nodeIds[0], id("_Top"));
    EXPECT_EQ(record.m_nodeIds[1], id("A"));
    EXPECT_EQ(record.m_nodeIds[2], id("B"));
    EXPECT_EQ(record.m_nodeIds[3], 0);
    EXPECT_EQ(record.m_estimateTotals[0], line("_Top").m_Kingaku1);
    // A work type's subtotal is read from m_Tanka1, while the estimate's total on _Top is in
    // m_Kingaku1.
    EXPECT_EQ(record.m_estimateTotals[1], line("A").m_Tanka1);
    // B is a discount work type with lower lines: its total shows as the sum of its lines.
    EXPECT_EQ(line("B").m_LineFlag1, kMarkDiscount);
    // Shown as +200 (2 x 100) although B takes 200 off the total above it; the cost is 2 x 80 =
    // 160.
    EXPECT_EQ(record.m_estimateTotals[2], money("200"));
    EXPECT_EQ(record.m_costTotals[2], money("160"));
    EXPECT_EQ(record.m_frameId, m_view.m_frame);
}

TEST(WorkTypeLevelsTitle, NamesTheEstimateOrTheWorkType)
{
    EXPECT_EQ(WorkTypeLevels::Title(false, 0, "山田邸新築工事", "A", "B"), " 山田邸新築工事");
    EXPECT_EQ(WorkTypeLevels::Title(true, 2, "山田邸", "基礎", "工事"), "*基礎 工事");
}

TEST(WorkTypeLevelsRefusal, WhereNoLowerLevelCanBeMade)
{
    using R = WorkTypeLevels::Refusal;
    EXPECT_EQ(WorkTypeLevels::CheckLowerLevel(false, 7, 0), R::None);
    // Level 7 is the deepest list that may still get a level below it; 8 is the first refused.
    EXPECT_EQ(WorkTypeLevels::CheckLowerLevel(false, 8, 0), R::TooDeep);
    EXPECT_EQ(WorkTypeLevels::CheckLowerLevel(true, 1, 0), R::ReadOnly);
    EXPECT_EQ(WorkTypeLevels::CheckLowerLevel(false, 1, kMarkSubtotalEnd), R::RangeEnd);
    EXPECT_EQ(WorkTypeLevels::CheckLowerLevel(false, 1, kMarkUnitPriceEnd), R::RangeEnd);
    EXPECT_EQ(WorkTypeLevels::CheckLowerLevel(false, 1, kMarkDiscount), R::None);
}

TEST_F(WorkTypeLevelsTest, ALineBecomesAWorkTypeWithItsTreeRow)
{
    build(kEstimate);
    CEstDoc& doc = open("A");
    const platform::Currency top = line("_Top").m_Kingaku1;
    // y stands in A's list, hence level 1. The last argument, 4, is expected back in the tree
    // row's m_EstHSBarPos.
    const auto result = WorkTypeLevels::CreateLowerLevel(doc, order("y"), 1, m_settings.Est, 4);
    ASSERT_TRUE(result.ok()) << result.message;
    const CEstItemData y = line("y");
    EXPECT_EQ(y.m_LowerCode, "Yes");
    EXPECT_EQ(y.m_LineFlag3 & kMarkHasDetails, kMarkHasDetails);
    EXPECT_EQ(y.m_Tani1, "  式");
    // The new work type has no lines yet, so y's 3000 goes: 2815 becomes -185, which is w's 15
    // less B's 200.
    EXPECT_EQ(line("_Top").m_Kingaku1, top - money("3000")); // its old amount left every total

    CTreeDataSet rows(m_records);
    rows.SetDefaultDBName(m_path);
    rows.m_strFilter = "[KosyuID] = " + std::to_string(id("y"));
    rows.Open();
    ASSERT_FALSE(rows.IsEOF());
    EXPECT_EQ(rows.m_UpperID, id("A"));
    EXPECT_EQ(rows.m_PrintFlag, 0x547);
    EXPECT_EQ(rows.m_EstHSBarPos, 4);
    EXPECT_EQ(rows.m_CurPos_x, 2);
    EXPECT_EQ(rows.m_TotalStr, m_settings.Est.TotalStr[1].Text);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // One notice with the new totals that also rebuilds the tree.
    ASSERT_EQ(m_host.m_notices.size(), 1u);
    // Masking with both flags demands that the single notice carries both, whatever other flags it
    // has.
    EXPECT_EQ(m_host.m_notices[0].m_flags & (EstUpdateData::TotalsChanged | EstUpdateData::NodeChanged),
              EstUpdateData::TotalsChanged | EstUpdateData::NodeChanged);
}

TEST_F(WorkTypeLevelsTest, AFailedTreeRowLeavesTheLineAsItWas)
{
    build(kEstimate);
    {
        // The trigger is added after the build and the connection closes with this block. In
        // SQLite, ABORT backs out only the failing statement, so earlier writes of the same edit
        // vanish only if the edit rolls back.
        auto db = platform::db::Database::open(m_path);
        db->execute(
            "CREATE TRIGGER refuse BEFORE INSERT ON TreeData BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    CEstDoc& doc = open("A");
    const CEstItemData before = line("y");
    const platform::Currency top = line("_Top").m_Kingaku1;
    const auto result = WorkTypeLevels::CreateLowerLevel(doc, order("y"), 1, m_settings.Est, 3);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.outcome, estdata::EditRunner::Result::Outcome::DatabaseError);
    ASSERT_EQ(m_host.m_messages.size(), 1u); // the database's reason, once
    const CEstItemData after = line("y");
    EXPECT_EQ(after.m_LowerCode, before.m_LowerCode);
    EXPECT_EQ(after.m_LineFlag3, before.m_LineFlag3);
    EXPECT_EQ(after.m_Kingaku1, before.m_Kingaku1);
    EXPECT_EQ(line("_Top").m_Kingaku1, top);
    // A notice here would announce totals that the file does not hold.
    EXPECT_TRUE(m_host.m_notices.empty());
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

} // namespace
} // namespace detail

namespace detail {
namespace {

// Counts through its own connection, so it sees what is committed to the file. COUNT(*) yields a
// row even for no match, so the result of step() is not needed.
long treeRows(const std::string& path, long kosyuId)
{
    auto db = platform::db::Database::open(path);
    auto statement = db->prepare("SELECT COUNT(*) FROM TreeData WHERE KosyuID=" + std::to_string(kosyuId));
    statement.step();
    return static_cast<long>(statement.columnInt64(0));
}

TEST_F(WorkTypeLevelsTest, AWorkTypeMadeFromTheTreeAndDeletedAgain)
{
    build(kEstimate);
    CEstDoc& doc = open("A");
    const platform::Currency top = line("_Top").m_Kingaku1;
    long place = -1;
    const auto made = WorkTypeLevels::CreateWorkTypeLine(doc, id("B"), false, false, "基礎", "工事", 1,
                                                         m_settings.Est, 4, &place);
    ASSERT_TRUE(made.ok()) << made.message;
    EXPECT_EQ(place, 1); // after B
    // Found by its place, since the new line has no name in kEstimate. The copy keeps m_ListID
    // usable after the line is deleted.
    const CEstItemData created = lineAt("A", 1);
    EXPECT_EQ(created.m_Name1, "基礎");
    EXPECT_EQ(created.m_Name2, "工事");
    EXPECT_EQ(created.m_LowerCode, "Yes");
    EXPECT_EQ(treeRows(m_path, created.m_ListID), 1);
    // An empty work type adds nothing to the total.
    EXPECT_EQ(line("_Top").m_Kingaku1, top);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    long inside = -1;
    // With the fourth argument true the line goes into B's own list, at place 0, instead of after
    // B.
    ASSERT_TRUE(WorkTypeLevels::CreateWorkTypeLine(doc, id("B"), false, true, "a", "b", 1, m_settings.Est, 4,
                                                   &inside));
    EXPECT_EQ(inside, 0);

    ASSERT_TRUE(WorkTypeLevels::DeleteWorkTypeLine(doc, created.m_ListID));
    EXPECT_EQ(treeRows(m_path, created.m_ListID), 0);
    EXPECT_FALSE(WorkTypeLevels::DeleteWorkTypeLine(doc, created.m_ListID)); // gone: nothing happens
    ASSERT_TRUE(WorkTypeLevels::DeleteWorkTypeLine(doc, id("B")));
    // Removing B's -200 raises the total from 2815 to 3015.
    EXPECT_EQ(line("_Top").m_Kingaku1, top + money("200")); // B was a discount
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

} // namespace
} // namespace detail
