// The tree model built from an estimate file: what each node shows, the node map, the change notices,
// the marks and the branch block, the expand state and the recalculation request; checked with Qt's
// own model tester.
#include "data/tests/EngineFixture.h"
#include "platform/db/Database.h"
#include "tree/model/EstTreeModel.h"
#include "tree/model/TreeFileState.h"
#include "tree/model/TreeLoader.h"

#include <QAbstractItemModelTester>
#include <functional>
#include <sstream>

namespace {

using tree::EstTreeModel;
using tree::TreeNode;

// Indentation nests the work types, so B lies below A. Quantity times price gives the two amounts:
// x is 200 / 160, s 10 / 7, y 15 / 12. The a=20 on w replaces 3 x 5 = 15, and with no second price
// w adds nothing there: the top comes to -190 + 15 + 20 = -155 and -153 + 12 = -141.
constexpr const char* kEstimate = R"(
W A
  W B m=6
    L x q=2 p=100 p2=80
  L s q=1 p=10 p2=7
W C
  L y q=3 p=5 p2=4
L w q=3 p=5 a=20
)";

class TreeModelTest : public EngineTest
{
protected:
    // Reads the file afresh and puts the new tree in place of the old one, so tests look their
    // nodes up again after each call. The amount digits are handed over here too: a test that
    // wants other digits sets them in m_settings beforehand.
    void load(framework::FileKind fileKind = framework::FileKind::Estimate)
    {
        auto db = platform::db::Database::open(m_path);
        m_model.reset(tree::LoadTree(*db, fileKind));
        m_model.setAmountDigits(m_settings.Est.Kingaku);
    }

    // Every node as "text|level|estimate|cost|expanded", depth first.
    static std::vector<std::string> dump(const EstTreeModel& model)
    {
        std::vector<std::string> out;
        // A std::function, because the lambda calls itself for the children.
        std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int level) {
            for (int row = 0; row < model.rowCount(parent); ++row) {
                const QModelIndex i = model.index(row, 0, parent);
                std::ostringstream line;
                line << i.data().toString().toStdString() << '|' << level << '|'
                     << model.index(row, 1, parent).data().toString().toStdString() << '|'
                     << model.index(row, 2, parent).data().toString().toStdString() << '|'
                     << (i.data(EstTreeModel::ExpandedRole).toBool() ? "+" : "-");
                // Written before the walk goes down, so a parent stands ahead of its children in
                // the list.
                out.push_back(line.str());
                walk(i, level + 1);
            }
        };
        walk({}, 0);
        return out;
    }

    // Only for names the builder gave an id. Covers and the summary are looked up with id 0 and
    // their text instead.
    TreeNode* node(const std::string& name) { return m_model.FindTreeMap(id(name)); }

    EstTreeModel m_model;
};

TEST_F(TreeModelTest, AnEstimateShowsItsNodesInOrderWithBothAmountsAndDiscountsNegated)
{
    build(kEstimate);
    {
        auto db = platform::db::Database::open(m_path);
        // Both low bits of the root row are set: they come back as the "+" of [表紙] and of the top
        // work type, while A, B and C stay collapsed.
        db->execute("UPDATE TreeData SET Flags = 3 WHERE Code = '_Top'");
        // 192 is 0xC0, which comes back as the cover's flags, and Type 1 comes back as the second
        // cover's coverType.
        db->execute("INSERT INTO HyosiTable (HyosiName, Type, FormFlag) VALUES ('見積表紙', 0, 192), "
                    "('請求書', 1, 0)");
    }
    load();
    // Stays attached while dump walks the model and reports broken model rules as Qt warnings.
    QAbstractItemModelTester tester(&m_model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // B's lines sum to 200 / 160, shown negated; A = -200 + 10, -160 + 7; the top adds C (15/12) and w.
    const std::vector<std::string> expected = {
        "概要|0|||-",
        "[表紙]|0|||+",
        "見積表紙|1|||-",
        "請求書|1|||-",
        "[] テスト見積|0|¥-155|¥-141|+",
        "A|1|¥-190|¥-153|-",
        "B|2|¥-200|¥-160|-",
        "C|1|¥15|¥12|-",
    };
    EXPECT_EQ(dump(m_model), expected);
    EXPECT_EQ(m_model.FindTreeMap(0, "見積表紙")->flags, 0xC0);
    EXPECT_EQ(m_model.FindTreeMap(0, "請求書")->coverType, 1);
    EXPECT_EQ(m_model.FindTreeMap(id("A"))->text, "A");
    EXPECT_EQ(m_model.FindTreeMap(0, "概要")->kind, tree::NodeKind::Summary);
    EXPECT_EQ(m_model.FindTreeMap(999), nullptr);
    // The eight rows listed above; the plain lines x, s, y and w are no nodes of the tree.
    EXPECT_EQ(m_model.nodeCount(), 8);
}

TEST_F(TreeModelTest, AMasterHasNoCoverNodeAndNoAmounts)
{
    build(kEstimate);
    // The same file as in the estimate test, so the missing [表紙] and the empty amounts come from
    // the file kind alone.
    load(framework::FileKind::Master);
    QAbstractItemModelTester tester(&m_model, QAbstractItemModelTester::FailureReportingMode::Warning);
    const std::vector<std::string> expected = {
        "概要|0|||-", "[] テスト見積|0|||-", "A|1|||-", "B|2|||-", "C|1|||-",
    };
    EXPECT_EQ(dump(m_model), expected);
    // A exists in this tree; the amounts are refused because a master shows none.
    EXPECT_FALSE(m_model.SetItemAmounts(id("A"), money("1"), money("2")));
}

TEST_F(TreeModelTest, TheDecimalsAndRoundingOfTheAmountColumnApply)
{
    // Set ahead of load(), which passes it to the model. The 2 shows as two decimals: 1.5 x 1000
    // gives 1,500.00, and the second amount, without a price, still reads 0.00.
    m_settings.Est.Kingaku = {13, 2, 1};
    build("W A\n  L x q=1.5 p=1000\n");
    load();
    EXPECT_EQ(m_model.AmountText(*node("A"), 0), "¥1,500.00");
    EXPECT_EQ(m_model.AmountText(*node("A"), 1), "¥0.00");
}

// A stored line's change notice alone brings the model to what a fresh build of the file shows.
TEST_F(TreeModelTest, AChangeNoticeUpdatesTheAmountsOfEveryLevelLikeARebuild)
{
    build(kEstimate);
    load();
    // x goes from 2 to 5, so B becomes 5 x 100 = 500, shown as -500. The edit also reaches the
    // file, which is what the second load compares against.
    edit("x", [&](CEstItemData& d) { d.m_Suryo1 = money("5"); });
    ASSERT_TRUE(m_result.ok());
    ASSERT_FALSE(m_host.m_notices.empty());
    // The model is not connected to the host here; it keeps the old amounts until the collected
    // notices are passed on by hand.
    for (const EstUpdateData& notice : m_host.m_notices)
        m_model.UpdateLevelAmounts(notice);
    // Taken before load(), which replaces the updated tree.
    const std::vector<std::string> updated = dump(m_model);
    load();
    EXPECT_EQ(updated, dump(m_model));
    EXPECT_EQ(m_model.AmountText(*node("B"), 0), "¥-500");
}

TEST_F(TreeModelTest, ARenameNoticeChangesOnlyThatNodesText)
{
    build(kEstimate);
    load();
    EXPECT_TRUE(m_model.UpdateNodeName(id("C"), "設備", "工事"));
    // The two name parts become one text with twenty spaces between them.
    EXPECT_EQ(node("C")->text, std::string("設備") + std::string(20, ' ') + "工事");
    // An id without a node is reported by false.
    EXPECT_FALSE(m_model.UpdateNodeName(4242, "x", "y"));
}

TEST_F(TreeModelTest, ExpandingIsWrittenWithoutMarkingTheFileModified)
{
    build(kEstimate);
    load();
    auto db = platform::db::Database::open(m_path);
    // The new state goes straight into the database and not through a record set; the next load()
    // has to bring it back.
    tree::SaveExpandState(*db, *node("A"), true);
    tree::SaveExpandState(*db, *m_model.FindSpecialRoot(1), true);
    EXPECT_FALSE(m_records.m_flags.isModified(m_path)); // only record sets raise the flag
    load();
    EXPECT_TRUE(node("A")->expanded);
    EXPECT_TRUE(m_model.FindSpecialRoot(1)->expanded);
    // The top work type keeps a state of its own: expanding the special root leaves it collapsed.
    EXPECT_FALSE(m_model.topWorkType()->expanded);
    // Collapsing A again must leave the special root's stored state alone, as the last check
    // shows.
    tree::SaveExpandState(*db, *node("A"), false);
    load();
    EXPECT_FALSE(node("A")->expanded);
    EXPECT_TRUE(m_model.FindSpecialRoot(1)->expanded);
}

TEST_F(TreeModelTest, ModeBitZeroAsksForOneRecalculationAndIsClearedAfterIt)
{
    build(kEstimate);
    auto db = platform::db::Database::open(m_path);
    // Queries the file on each call, so the checks see what was really written.
    const auto mode = [&] { return db->queryValue("SELECT Mode FROM EstData")->toInt64(); };
    // 3 is bit 0, the request, together with bit 1.
    db->execute("UPDATE EstData SET Mode = 3");
    bool changed = false;
    // The request stays until the recalculation has run.
    EXPECT_TRUE(tree::TakeRecalcRequest(*db, framework::FileKind::Estimate, &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(mode(), 3);
    // Clears the whole field, not just the request bit: Mode goes from 3 to 0.
    EXPECT_TRUE(tree::ClearRecalcRequest(*db));
    EXPECT_EQ(mode(), 0);
    // With Mode already 0 there is nothing to write, which both functions report by false.
    EXPECT_FALSE(tree::ClearRecalcRequest(*db));
    EXPECT_FALSE(tree::TakeRecalcRequest(*db, framework::FileKind::Estimate, &changed));
    EXPECT_FALSE(changed);
    db->execute("UPDATE EstData SET Mode = 1");
    EXPECT_FALSE(tree::TakeRecalcRequest(*db, framework::FileKind::Master,
                                         &changed)); // a master is never recalculated
    EXPECT_TRUE(changed);
    EXPECT_EQ(mode(), 0);
    db->execute("UPDATE EstData SET Mode = 2"); // no request: cleared at once
    EXPECT_FALSE(tree::TakeRecalcRequest(*db, framework::FileKind::Estimate, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(mode(), 0);
}

TEST_F(TreeModelTest, AnEmptyItemTableGetsExactlyTheRootRow)
{
    build(kEstimate);
    auto db = platform::db::Database::open(m_path);
    // The built file already has its root row, so nothing is added.
    EXPECT_FALSE(tree::EnsureTopRow(*db));
    db->execute("DELETE FROM EstItem");
    EXPECT_TRUE(tree::EnsureTopRow(*db));
    // The row added just before counts as present: a repeated call makes no second one.
    EXPECT_FALSE(tree::EnsureTopRow(*db));
    EXPECT_EQ(db->queryValue("SELECT COUNT(*) FROM EstItem")->toInt64(), 1);
    EXPECT_EQ(db->queryValue("SELECT Code || '/' || LowerCode FROM EstItem")->toText(), "_Top/0000");
}

TEST_F(TreeModelTest, UnchangedPrintFlagsWriteNothing)
{
    build(kEstimate);
    load();
    auto db = platform::db::Database::open(m_path);
    // The doubled quote is SQL's way to write O'Brien. A name with a quote must survive the save
    // as well.
    db->execute("INSERT INTO HyosiTable (HyosiName, FormFlag) VALUES ('O''Brien', 0)");
    load();
    EXPECT_FALSE(tree::SaveTreeState(*db, m_model));
    // 0x40 is 64, the bit the TreeData query below masks out. One cover and one work type change,
    // so the save has to reach both tables.
    m_model.FindTreeMap(0, "O'Brien")->flags = 0x40;
    node("C")->flags = 0;
    EXPECT_TRUE(tree::SaveTreeState(*db, m_model));
    EXPECT_EQ(db->queryValue("SELECT FormFlag FROM HyosiTable")->toInt64(), 0x40);
    EXPECT_EQ(db->queryValue("SELECT PrintFlag & 64 FROM TreeData WHERE KosyuID = ?1", {id("C")})->toInt64(),
              0);
    // After a save the model and the file agree again, so the next one finds no difference.
    EXPECT_FALSE(tree::SaveTreeState(*db, m_model));
}

// --- Marks and the branch block ---

constexpr const char* kBranches = R"(
W A
  W A1
    W A11
  W A2
W B
  W B1
W C
)";

TEST_F(TreeModelTest, CtrlMarkingABranchMarksItsSubtreeAndSpecialNodesRefuse)
{
    build(kBranches);
    load();
    EXPECT_EQ(m_model.ToggleMark(m_model.FindSpecialRoot(2)), 0);
    EXPECT_EQ(m_model.ToggleMark(m_model.FindSpecialRoot(1)), 0);
    EXPECT_EQ(m_model.CountAllMarked(), 0);

    // The result is 1 although A1 and A11 both get marked, so it is no count of the marked nodes.
    EXPECT_EQ(m_model.ToggleMark(node("A1")), 1);
    std::vector<long> ids;
    EXPECT_EQ(m_model.CountMarked(m_model.topWorkType(), &ids), 2);
    // The ids come in tree order, the parent ahead of its child.
    EXPECT_EQ(ids, (std::vector<long>{id("A1"), id("A11")}));
    EXPECT_TRUE(m_model.index(0, 0, m_model.indexOf(node("A"))).data(EstTreeModel::MarkedRole).toBool());

    m_model.MarkAll(EstTreeModel::Unmark);
    EXPECT_EQ(m_model.CountAllMarked(), 0);
}

TEST_F(TreeModelTest, ShiftMarksSiblingsOrAnAncestorChainButNothingElse)
{
    build(kBranches);
    load();
    // Siblings under one parent: the range from A to C takes in B, each with its subtree, 4 + 2 +
    // 1 nodes.
    EXPECT_TRUE(m_model.MarkRangeToAnchor(node("C"), node("A")));
    EXPECT_EQ(m_model.CountAllMarked(), 7); // A with its subtree, B with its subtree, C
    m_model.MarkAll(EstTreeModel::Unmark);
    EXPECT_FALSE(m_model.MarkRangeToAnchor(node("B1"), node("A11")));
    // Equal depth is not enough: B1 and A1 have different parents. A refused range leaves no marks
    // behind.
    EXPECT_FALSE(m_model.MarkRangeToAnchor(node("B1"), node("A1")));
    EXPECT_EQ(m_model.CountAllMarked(), 0);
    // Along an ancestor chain only the nodes on the path are marked, without their subtrees, so A2
    // stays out.
    EXPECT_TRUE(m_model.MarkRangeToAnchor(node("A11"), node("A")));
    EXPECT_EQ(m_model.CountAllMarked(), 3); // A, A1, A11: the run stops at A11
}

TEST_F(TreeModelTest, TheBranchBlockLinksTheMarkedNodesAndParsesBack)
{
    build(kBranches);
    load();
    // Without a mark there is no block at all.
    EXPECT_FALSE(m_model.BuildBranchBlock(m_path));
    // ApplyMark touches the one node and not its subtree; that lets A1 stay unmarked between A and
    // A11.
    m_model.ApplyMark(node("A"), EstTreeModel::Mark);
    m_model.ApplyMark(node("A11"), EstTreeModel::Mark);
    m_model.ApplyMark(node("A2"), EstTreeModel::Mark);
    m_model.ApplyMark(node("C"), EstTreeModel::Mark);
    const auto block = m_model.BuildBranchBlock(m_path);
    ASSERT_TRUE(block);
    using E = estdata::CopyEntry;
    // After the id come the positions in this list of parent, first child, previous and next
    // sibling, with -1 for none. A has its child at 1 and, as B is unmarked, its next sibling C at
    // 3; A11 has parent 0 and next sibling A2 at 2.
    const std::vector<E> expected = {
        {static_cast<std::int32_t>(id("A")), -1, 1, -1, 3},
        {static_cast<std::int32_t>(id("A11")), 0, -1, -1, 2}, // A1 is not marked: A11 hangs on A
        {static_cast<std::int32_t>(id("A2")), 0, -1, 1, -1},
        {static_cast<std::int32_t>(id("C")), -1, -1, 0, -1},
    };
    EXPECT_EQ(block->Entries(), expected);
    const auto bytes = block->Serialize();
    EXPECT_TRUE(estdata::CopyReference::Parse(bytes));
}

TEST_F(TreeModelTest, ACopyOfOneNodeIsOneRecordWithoutLinks)
{
    build(kBranches);
    load();
    // B is not marked, so B1 has no parent in the block and all four links stay -1.
    m_model.ApplyMark(node("B1"), EstTreeModel::Mark);
    const auto block = m_model.BuildBranchBlock(m_path);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Entries(),
              (std::vector<estdata::CopyEntry>{{static_cast<std::int32_t>(id("B1")), -1, -1, -1, -1}}));
}

TEST_F(TreeModelTest, ALoopingFileShowsEachNodeOnce)
{
    build(kBranches);
    auto db = platform::db::Database::open(m_path);
    // A's row claims to hang below its own grandchild.
    db->execute("INSERT INTO TreeData (KosyuID, Name1, UpperID, Order1) VALUES (?1, 'again', ?2, 5)",
                {id("A"), id("A11")});
    load();
    EXPECT_EQ(m_model.nodeCount(), 10); // 概要, [表紙], the top and its seven work types
}

} // namespace
