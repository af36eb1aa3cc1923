// The commit rules of the in-place editor, column by column: what a typed text writes, how figures
// reach the totals through the engine in one transaction, and that a refused figure leaves the file
// and the line buffer as they were.
#include "detail/model/CellCommit.h"

#include "data/CurrencyHelpers.h"
#include "data/EstLineEngine.h"
#include "detail/model/EstColumnData.h"
#include "detail/model/tests/DetailFixture.h"
#include "platform/db/Database.h"

namespace detail {
namespace {

using platform::Currency;

TEST(CellCommitRules, CutsAndComparisons)
{
    // 11 double-byte characters, one single-byte, then one more double-byte one: 25 bytes. The cut at
    // 24 bytes would split the last character: it keeps 23.
    const std::string name = "あいうえおかきくけこさAし";
    EXPECT_EQ(CutToBytes(name, 24), "あいうえおかきくけこさA");
    EXPECT_EQ(CutToBytes("あいうえおかきくけこさしす", 24), "あいうえおかきくけこさし");
    EXPECT_EQ(CutToBytes("m2", 6), "m2");

    struct Same
    {
        Currency stored;
        const char* text;
        bool same;
    };
    const Currency nullValue = Currency::null();
    const Same cases[] = {
        {Currency::fromWhole(3), "3", true},
        {Currency::fromWhole(3), "3.00", true},
        {Currency::fromUnits(12345), "1.2345", true},
        {Currency::fromWhole(3), "4", false},
        {nullValue, "0", false},             // a typed zero fills an empty cell
        {nullValue, "", true},               // nothing typed into an empty cell
        {Currency::fromWhole(0), "", false}, // clearing a cell that holds 0
        {Currency::fromWhole(0), "0", true},
        {Currency::fromWhole(-500), "-500", true},
    };
    for (const Same& c : cases)
        EXPECT_EQ(IsSameNumber(c.stored, c.text), c.same) << c.text;

    EXPECT_EQ(QuantityText(" 1.234567 "), "1.2345");
    EXPECT_EQ(QuantityText("12"), "12");
    EXPECT_EQ(DiscountSigned("500", true), "-500");
    EXPECT_EQ(DiscountSigned("-500", true), "-500");
    EXPECT_EQ(DiscountSigned("", true), "");
    EXPECT_EQ(DiscountSigned("500", false), "500");
}

struct ScriptedQuestions : CommitQuestions
{
    bool askUnitPriceFromAmount() override
    {
        ++asked;
        return answer;
    }
    bool answer = true;
    int asked = 0;
};

constexpr const char* kEstimate = R"(
W A
  W B
    L x q=2 p=100 p2=80
    L d q=1 p=50 m=6
    L z q=0
  L y q=1 p=3000
L w q=3 p=5
)";

class CellCommitTest : public DetailFixture
{
protected:
    void SetUp() override { m_settings.Est.Suryo.MKeta = 4; }

    // Types text into a cell of the list of node, as the view commits it on leaving the cell.
    CellCommitter::Result type(long order1, int column, int sub, const std::string& text)
    {
        CEstDoc& doc = *m_doc;
        doc.FetchLine(&m_docView.m_buffer, order1, true);
        CellCommitter committer(doc, m_docView.m_buffer, m_questions);
        EstUpdateData chain;
        chain.m_nodeIds[0] = id("_Top");
        return committer.Store(column, sub, order1, text, chain, m_level);
    }

    ScriptedQuestions m_questions;
    int m_level = 2;
};

TEST_F(CellCommitTest, FiguresReachTheTotalsAtOnce)
{
    build(kEstimate);
    open("B");
    const Currency node = line("B").m_Tanka1;
    const Currency top = line("_Top").m_Kingaku1;
    EXPECT_EQ(type(order("x"), kColQuantity, 0, "3").outcome, CellCommitter::Outcome::Stored);
    EXPECT_EQ(line("x").m_Kingaku1, money("300"));
    EXPECT_EQ(line("B").m_Tanka1, node + money("100"));
    EXPECT_EQ(line("_Top").m_Kingaku1, top + money("100"));
    EXPECT_EQ(m_docView.m_buffer.m_Kingaku1, money("300")); // the buffer holds the stored line
    ASSERT_EQ(m_host.m_notices.size(), 1u);
    EXPECT_EQ(m_host.m_notices[0].m_flags & EstUpdateData::TotalsChanged, EstUpdateData::TotalsChanged);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // Typed again: the same figure stores nothing and posts nothing.
    m_host.m_notices.clear();
    EXPECT_EQ(type(order("x"), kColQuantity, 0, "3.00").outcome, CellCommitter::Outcome::Unchanged);
    EXPECT_TRUE(m_host.m_notices.empty());

    // More than four decimals are cut, not rounded.
    EXPECT_EQ(type(order("x"), kColQuantity, 0, "1.234567").outcome, CellCommitter::Outcome::Stored);
    EXPECT_EQ(line("x").m_Suryo1, money("1.2345"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(CellCommitTest, ClearingAndZeroAreChanges)
{
    build(kEstimate);
    platform::db::Database::open(m_path)->execute("UPDATE EstItem SET Suryo2 = NULL WHERE ListID = " +
                                                  std::to_string(id("z")));
    open("B");
    // The cost quantity is empty (NULL): nothing typed leaves it so; a typed 0 fills it.
    EXPECT_EQ(type(order("z"), kColQuantity, 1, "").outcome, CellCommitter::Outcome::Unchanged);
    EXPECT_EQ(type(order("z"), kColQuantity, 1, "0").outcome, CellCommitter::Outcome::Stored);
    EXPECT_EQ(line("z").m_Suryo2.status(), Currency::Status::Valid);
    // Clearing a cell that holds 0 stores 0 again.
    EXPECT_EQ(type(order("z"), kColQuantity, 0, "").outcome, CellCommitter::Outcome::Stored);
    EXPECT_EQ(line("z").m_Suryo1, money("0"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(CellCommitTest, UnitPricesAndAmountsByTheirRules)
{
    build(kEstimate);
    open("B");
    // A discount line takes a typed price as a discount.
    type(order("d"), kColUnitPrice, 0, "500");
    EXPECT_EQ(line("d").m_Tanka1, money("-500"));
    type(order("d"), kColUnitPrice, 0, "-400");
    EXPECT_EQ(line("d").m_Tanka1, money("-400"));

    // An amount on a line without quantity: no question, the amount stays as typed.
    type(order("z"), kColAmount, 0, "700");
    EXPECT_EQ(m_questions.asked, 0);
    EXPECT_EQ(line("z").m_Kingaku1, money("700"));
    EXPECT_EQ(line("z").m_Tanka1, money("0"));
    EXPECT_EQ(line("z").m_LineFlag3 & 0x400, 0x400);

    // An amount on a line with quantity, answered はい: the unit price is derived and rounded, the
    // amount follows from it.
    type(order("x"), kColQuantity, 0, "3");
    m_questions.answer = true;
    type(order("x"), kColAmount, 0, "1000");
    EXPECT_EQ(m_questions.asked, 1);
    EXPECT_EQ(line("x").m_Tanka1, money("333"));
    EXPECT_EQ(line("x").m_Kingaku1, money("999"));
    EXPECT_EQ(line("x").m_LineFlag3 & 0x400, 0);

    // Answered いいえ: the amount is kept as typed and marked typed.
    m_questions.answer = false;
    type(order("x"), kColAmount, 0, "1000");
    EXPECT_EQ(line("x").m_Kingaku1, money("1000"));
    EXPECT_EQ(line("x").m_Tanka1, money("0"));
    EXPECT_EQ(line("x").m_LineFlag3 & 0x400, 0x400);

    // The cost row without a cost quantity divides by the estimate quantity.
    m_questions.answer = true;
    type(order("x"), kColAmount, 1, "600");
    EXPECT_EQ(line("x").m_Tanka2, money("200"));
    EXPECT_EQ(line("x").m_Kingaku2, money("600"));

    // A typed cost amount, then a typed estimate unit price: only the estimate side's bit goes.
    m_questions.answer = false;
    type(order("x"), kColAmount, 1, "650");
    EXPECT_EQ(line("x").m_LineFlag3 & 0xC00, 0xC00);
    type(order("x"), kColUnitPrice, 0, "120");
    EXPECT_EQ(line("x").m_LineFlag3 & 0xC00, 0x800);
    EXPECT_EQ(line("x").m_Kingaku1, money("360"));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(CellCommitTest, TextsAreCutOnCharacterBoundaries)
{
    build(kEstimate);
    open("B");
    struct Case
    {
        int column;
        int sub;
        const char* typed;
        const char* stored;
        std::string CEstItemData::*field;
    };
    const Case cases[] = {
        {kColName, 0, "あいうえおかきくけこさAし", "あいうえおかきくけこさA", &CEstItemData::m_Name1},
        {kColName, 1, "下の名称", "下の名称", &CEstItemData::m_Name2},
        {kColSpec, 0, "あいうえおかきくけこさ", "あいうえおかきくけこ", &CEstItemData::m_Type1},
        {kColUnit, 1, "ｍ２ｍ２", "ｍ２ｍ", &CEstItemData::m_Tani2},
        {kColRemarks, 0, "備考です備考", "備考です備", &CEstItemData::m_Bikou1},
        {kColNo, 0, "A-1", "A-1", &CEstItemData::m_Kigou},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(type(order("x"), c.column, c.sub, c.typed).outcome, CellCommitter::Outcome::Stored)
            << c.typed;
        EXPECT_EQ(line("x").*c.field, c.stored) << c.typed;
    }
    // The calculation class: one character, a blank when emptied.
    type(order("x"), kColCalcClass, 1, "Ｋ");
    EXPECT_EQ(line("x").m_KakeFlag2, 'K');
    type(order("x"), kColCalcClass, 1, "");
    EXPECT_EQ(line("x").m_KakeFlag2, ' ');
    EXPECT_TRUE(m_host.m_notices.empty()); // texts post no totals
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(CellCommitTest, RenamingAWorkTypeLinePostsItsNotice)
{
    build(kEstimate);
    open("A");
    m_level = 1;
    const CellCommitter::Result renamed = type(order("B"), kColName, 0, "基礎工事");
    EXPECT_TRUE(renamed.namePosted);
    ASSERT_EQ(m_host.m_notices.size(), 1u);
    const EstUpdateData& notice = m_host.m_notices[0];
    EXPECT_EQ(notice.m_flags, EstUpdateData::NameChanged);
    EXPECT_EQ(notice.m_currentLevel, 2);
    EXPECT_EQ(notice.m_nodeIds[2], id("B"));
    EXPECT_EQ(notice.m_filePath, m_path);

    m_host.m_notices.clear();
    EXPECT_FALSE(type(order("y"), kColName, 0, "仮設").namePosted);
    EXPECT_TRUE(m_host.m_notices.empty());
}

TEST_F(CellCommitTest, TypingBeyondTheLastLineAppendsLinesUpToIt)
{
    build(kEstimate);
    open("B");
    EXPECT_EQ(type(5, kColQuantity, 0, "4").outcome, CellCommitter::Outcome::Stored);
    EXPECT_EQ(m_doc->CountItems(), 6);
    EXPECT_EQ(lineAt("B", 5).m_Suryo1, money("4"));
    EXPECT_EQ(CurrencySign(lineAt("B", 4).m_Suryo1), 0);
    EXPECT_EQ(type(7, kColName, 1, "新しい行").outcome, CellCommitter::Outcome::Stored);
    EXPECT_EQ(lineAt("B", 7).m_Name2, "新しい行");
    EXPECT_EQ(m_doc->CountItems(), 8);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(CellCommitTest, AnOverflowIsRolledBackAndTheBufferReloaded)
{
    build(R"(
W A
  L x q=2 p=100000000
  L y q=1 p=10
)");
    open("A");
    m_level = 1;
    const CEstItemData before = line("x");
    const CEstItemData topBefore = line("_Top");
    EXPECT_EQ(type(order("x"), kColQuantity, 0, "999999").outcome, CellCommitter::Outcome::Failed);
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_EQ(m_host.m_messages[0].text, "金額がｵｰﾊﾞｰﾌﾛｰしました。");
    EXPECT_EQ(line("x").m_Suryo1, before.m_Suryo1);
    EXPECT_EQ(line("x").m_Kingaku1, before.m_Kingaku1);
    EXPECT_EQ(line("_Top").m_Kingaku1, topBefore.m_Kingaku1);
    EXPECT_EQ(m_docView.m_buffer.m_Suryo1, before.m_Suryo1); // no half-changed value in the buffer
    EXPECT_TRUE(m_host.m_notices.empty());

    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);

    // A unit price derived from a typed amount that overflows: nothing is stored.
    m_questions.answer = true;
    EXPECT_EQ(type(order("x"), kColAmount, 0, "-9999999999999").outcome, CellCommitter::Outcome::Failed);
    ASSERT_EQ(m_host.m_messages.size(), 2u);
    EXPECT_EQ(m_host.m_messages[1].text, "単価がｵｰﾊﾞｰﾌﾛｰしました。");
    EXPECT_EQ(line("x").m_Tanka1, before.m_Tanka1);
    EXPECT_EQ(m_docView.m_buffer.m_Tanka1, before.m_Tanka1);
    EXPECT_EQ(m_docView.m_buffer.m_Kingaku1, before.m_Kingaku1);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

} // namespace
} // namespace detail
