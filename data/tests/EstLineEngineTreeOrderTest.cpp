// The work types of a list stand in one order in the list (EstItem Order1) and in the tree (TreeData
// Order1, which the tree window and the print's pages read): every line operation that changes the
// places of a list's lines keeps both, and undo puts both back.
#include "data/CopyReference.h"
#include "data/LineMarkTable.h"
#include "data/tests/TableDump.h"
#include "data/tests/UndoFixture.h"

#include <functional>

namespace {

using Names = std::vector<std::string>;

constexpr const char* kFiveWorkTypes = R"(
W A
  L a q=1 p=1
W B
  L b q=1 p=2
W C
  L c q=1 p=4
W D
  L d q=1 p=8
W E
  L e q=1 p=16
)";

constexpr int kLineMoveKind = 5; // "行移動"

Names query(const std::string& path, const std::string& sql, long node)
{
    Names names;
    auto db = platform::db::Database::open(path);
    auto statement = db->prepare(sql);
    statement.bindAll({node});
    while (statement.step())
        names.push_back(statement.columnText(0));
    statement.reset();
    return names;
}

// The work types of node `node` in the order of their lines.
Names ListOrder(const std::string& path, long node)
{
    return query(path,
                 "SELECT Name1 FROM EstItem WHERE UpperID = ?1 AND (LineFlag3 & " +
                     std::to_string(kMarkHasDetails) + ") = " + std::to_string(kMarkHasDetails) +
                     " ORDER BY Order1",
                 node);
}

// The work types below node `node` as the tree and the print read them.
Names TreeOrder(const std::string& path, long node)
{
    return query(path,
                 "SELECT e.Name1 FROM TreeData t JOIN EstItem e ON e.ListID = t.KosyuID WHERE t.UpperID = ?1"
                 " ORDER BY t.Order1, t.Order2, t.ListID",
                 node);
}

// Work types whose tree row does not hold the place of their line: harmless until the next line
// lands between them, then out of order.
Names Misplaced(const std::string& path, long node)
{
    return query(path,
                 "SELECT e.Name1 FROM TreeData t JOIN EstItem e ON e.ListID = t.KosyuID"
                 " WHERE e.UpperID = ?1 AND t.Order1 IS NOT e.Order1",
                 node);
}

class TreeOrderTest : public UndoEngineTest
{
protected:
    long top() const { return m_est.topId; }

    // A work type X (one line of 32) copied from another file, pasted as the detail view pastes a
    // branch copied in the tree.
    void pasteWorkType(long position, int options)
    {
        const testsupport::BuiltEstimate source =
            testsupport::BuildEstimate(m_dir.file("source.qvl"), "W X\n  L x q=1 p=32\n", m_settings.Est);
        const estdata::CopyReference block = estdata::CopyReference::ForNodes(
            source.path, {{static_cast<std::int32_t>(source.id("X")), -1, -1, -1, -1}});
        runCommand(
            [&] { EXPECT_EQ(m_engine.PasteCopiedRows(m_set.get(), top(), block, position, options), 1); });
    }

    void expectOrder(const Names& workTypes)
    {
        EXPECT_EQ(ListOrder(m_path, top()), workTypes);
        EXPECT_EQ(TreeOrder(m_path, top()), workTypes);
        EXPECT_EQ(Misplaced(m_path, top()), Names());
        EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    }
};

TEST_F(TreeOrderTest, EveryLineOperationKeepsTheTreeInTheOrderOfTheList)
{
    struct Case
    {
        const char* name;
        std::function<void()> operation;
        Names workTypes;
    };
    const Case cases[] = {
        {"move up (行移動)",
         [this] { runCommand([&] { EXPECT_EQ(m_engine.MoveRows(m_set.get(), top(), 3, 3, 1), 1); }); },
         {"A", "D", "B", "C", "E"}},
        {"move down",
         [this] { runCommand([&] { EXPECT_EQ(m_engine.MoveRows(m_set.get(), top(), 0, 1, 4), 1); }); },
         {"C", "D", "A", "B", "E"}},
        {"delete (and the delete half of cut)",
         [this] { runCommand([&] { EXPECT_EQ(m_engine.DeleteRows(m_set.get(), top(), 1, 2), 1); }); },
         {"A", "D", "E"}},
        {"insert",
         [this] { runCommand([&] { EXPECT_EQ(m_engine.InsertRows(m_set.get(), top(), 1, 2), 1); }); },
         {"A", "B", "C", "D", "E"}},
        {"insert a line, then paste a branch between two work types (drop, branch copy)",
         [this] {
             runCommand([&] { EXPECT_EQ(m_engine.InsertRows(m_set.get(), top(), 0, 1), 1); });
             pasteWorkType(3, CEstLineEngine::PasteInsert);
         },
         {"A", "B", "X", "C", "D", "E"}},
        {"paste a branch over a work type", [this] { pasteWorkType(1, 0); }, {"A", "X", "C", "D", "E"}},
        {"delete, insert, then paste a branch",
         [this] {
             runCommand([&] { EXPECT_EQ(m_engine.DeleteRows(m_set.get(), top(), 0, 0), 1); });
             runCommand([&] { EXPECT_EQ(m_engine.InsertRows(m_set.get(), top(), 0, 2), 1); });
             pasteWorkType(3, CEstLineEngine::PasteInsert);
         },
         {"B", "X", "C", "D", "E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_set.reset(); // the file is made anew
        build(kFiveWorkTypes);
        c.operation();
        ASSERT_TRUE(m_result.ok());
        expectOrder(c.workTypes);
    }
}

TEST_F(TreeOrderTest, UndoingAMovePutsBothOrdersBack)
{
    build(kFiveWorkTypes);
    const auto before = DumpUndoTables(m_path);
    estdata::EditRunner::Edit move;
    move.undo = estdata::EditRunner::UndoStep{std::to_string(top()), kLineMoveKind};
    m_result = runner().run(move, [&](AmountDelta*) { m_engine.MoveRows(m_set.get(), top(), 3, 3, 1); });
    ASSERT_TRUE(m_result.ok());
    expectOrder({"A", "D", "B", "C", "E"});

    m_undo.UndoById(m_set.get(), m_path, top());
    EXPECT_EQ(DumpUndoTables(m_path), before);
    expectOrder({"A", "B", "C", "D", "E"});
}

} // namespace
