// The detail document: editing an estimate line by line with exact totals, storing beyond the last
// line, fetching a new line, making a work-type line, change notices.
#include "data/EstDoc.h"

#include "data/EstDoc_pane.h"
#include "data/tests/EngineFixture.h"

using platform::Currency;

namespace {

constexpr const char* kEstimate = R"(
W A
  W B
    L x q=2 p=100
    L y q=1 p=50
  L z q=1 p=3000
L w q=3 p=5
)";

class EstDocTest : public EngineTest
{
protected:
    std::unique_ptr<CEstDoc> open(const std::string& nodeName)
    {
        auto doc = std::make_unique<CEstDoc>(m_host.services(m_records),
                                             estdata::DetailOpenContext{m_path, nodeName, id(nodeName)});
        doc->SetView(&m_docView);
        doc->AttachEngine(&m_view, m_settings.Est);
        EXPECT_TRUE(doc->OnNewDocument());
        return doc;
    }

    // The view's edit of one figure: fetch, change, store through the engine on the edit runner of the
    // document's whole-file set.
    template <typename Change>
    estdata::EditRunner::Result editThrough(CEstDoc& doc, long order1, Change change)
    {
        CEstItemData buffer;
        doc.FetchLine(&buffer, order1, true);
        change(buffer);
        CEstItemSet* set = doc.GetFileItemSet();
        estdata::EditRunner runner(doc.GetEngine(), *set);
        return runner.run({}, [&](AmountDelta*) {
            EXPECT_TRUE(set->FindFirst("[ListID]=" + std::to_string(buffer.m_ListID)));
            AmountDelta delta;
            doc.GetEngine().StoreRow(set, &buffer, &delta, CEstLineEngine::Propagate::ToTop);
        });
    }

    testsupport::FakeDocView m_docView;
};

TEST_F(EstDocTest, EditingLineByLineKeepsExactTotals)
{
    build(kEstimate);
    auto doc = open("B");
    EXPECT_EQ(doc->CountItems(), 2);
    EXPECT_EQ(m_docView.m_selectedNode, id("B"));
    editThrough(*doc, 0, [&](CEstItemData& l) { l.m_Suryo1 = money("2.345"); }); // 2.35 x 100
    editThrough(*doc, 1, [&](CEstItemData& l) { l.m_Tanka2 = money("33.5"); });  // cost side: 34
    EXPECT_EQ(line("x").m_Kingaku1, money("235"));
    EXPECT_EQ(line("B").m_Kingaku1, money("285"));
    EXPECT_EQ(line("_Top").m_Kingaku1, money("3300"));
    EXPECT_EQ(line("_Top").m_Kingaku2, money("34"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    EXPECT_EQ(editThrough(*doc, 1, [&](CEstItemData& l) { l.m_Tanka1 = money("9999999999999"); }).code,
              CCalcException::UnitPriceOverflow);
    EXPECT_EQ(line("_Top").m_Kingaku1, money("3300"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // The notice of the last good edit updates the frame's totals and repaints the changed line.
    ASSERT_FALSE(m_host.m_notices.empty());
    m_docView.m_level = 2;
    const EstUpdateData notice = m_host.m_notices.front();
    EXPECT_EQ(doc->OnLineUpdated(&notice), 1);
    ASSERT_EQ(m_docView.m_totals.size(), 4u);
    EXPECT_EQ(m_docView.m_totals[2], notice.m_estimateTotals[2]);
    // Slot 3 is empty (0): no line of this list, so only the totals changed.
    EXPECT_TRUE(m_docView.m_invalidated.empty());
    // A's window repaints B, its changed line.
    auto docA = open("A");
    m_docView.m_level = 1;
    docA->OnLineUpdated(&notice);
    ASSERT_EQ(m_docView.m_invalidated.size(), 1u);
    EXPECT_EQ(m_docView.m_invalidated[0].first, order("B"));
}

TEST_F(EstDocTest, StoringBeyondTheLastLineFillsTheGap)
{
    build(kEstimate);
    auto doc = open("B");
    CEstItemData buffer;
    doc->FetchLine(&buffer, 2, false);
    EXPECT_EQ(doc->GetLineState(), 1);
    EXPECT_EQ(buffer.m_UpperID, id("B"));
    EXPECT_EQ(doc->CountItems(), 2); // the database is not touched

    doc->FetchLine(&buffer, 5, false);
    buffer.m_Name1 = "追加";
    buffer.SetDirty(1);
    doc->StoreLine(&buffer, 5);
    EXPECT_EQ(doc->CountItems(), 6);
    EXPECT_EQ(m_docView.m_scrollCount, 6);
    EXPECT_EQ(m_docView.m_treeFrameState, 0);
    EXPECT_EQ(doc->GetLineState(), 0);
    EXPECT_EQ(doc->GetItemSet()->m_Name1, "追加");
    EXPECT_TRUE(m_records.m_flags.isModified(m_path));
    doc->FetchLine(&buffer, 3, true);
    EXPECT_EQ(buffer.m_Code, "    ");
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    m_docView.m_buffer.m_Name1 = "kept";
    EXPECT_EQ(doc->AppendEmptyLines(3), 0);
    EXPECT_EQ(doc->AppendEmptyLines(7), 1);
    EXPECT_EQ(doc->CountItems(), 8);
    EXPECT_EQ(m_docView.m_buffer.m_Name1, "kept");
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(EstDocTest, MakeLowerLevelLineTakesItsAmountOutOfEveryTotal)
{
    build(kEstimate);
    auto doc = open("A");
    const long zOrder = order("z");
    doc->MakeLowerLevelLine(zOrder);
    const CEstItemData z = line("z");
    EXPECT_EQ(z.m_Tani1, "  式");
    EXPECT_EQ(z.m_Suryo1, money("1"));
    EXPECT_EQ(z.m_Kingaku1, money("0"));
    EXPECT_EQ(z.m_LowerCode, "Yes");
    EXPECT_EQ(line("A").m_Kingaku1, money("250"));
    EXPECT_EQ(line("_Top").m_Kingaku1, money("265"));
    testsupport::AddTreeDataRow(m_path, id("z")); // the view adds the tree row
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(EstDocTest, PaneDocumentLeavesTheTreeAloneAndHiddenFramesStay)
{
    build(kEstimate);
    CEstDoc_pane pane(m_host.services(m_records), estdata::DetailOpenContext{m_path, "B", id("B")});
    pane.SetView(&m_docView);
    pane.OnNewDocument();
    EXPECT_EQ(m_docView.m_selectedNode, 0);
    EXPECT_EQ(pane.CountItems(), 2);
    EXPECT_TRUE(pane.CanCloseFrame());
    m_docView.m_hideOnClose = true;
    EXPECT_FALSE(pane.CanCloseFrame());
    EXPECT_TRUE(m_docView.m_hidden);
}

} // namespace
