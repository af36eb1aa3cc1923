// The job records: print lines, the position's start values, the print error, loaded cells.
#include "cover/model/HyosiDataSet.h"
#include "platform/db/Database.h"
#include "platform/text/Cp932.h"
#include "print/model/CtrlData.h"
#include "print/model/EstPrtInfo.h"
#include "print/model/PrintException.h"
#include "print/model/tests/PrintFixture.h"

#include <gtest/gtest.h>

using namespace printtest;

namespace {

TEST(PrintRecords, PrintLinesCountFromOne)
{
    testsupport::TempDir dir;
    Host host(dir.path());
    CEstPrtInfo job(host);
    PrtListData line;
    line.m_Name1 = "一";
    // The job keeps its own copy, so the same object can be changed and added again. The result is
    // the line's number, counted from 1, which GetPrtLine takes; 0 and numbers past the end give
    // null.
    EXPECT_EQ(job.AddPrtLineCopy(line), 1);
    line.m_Name1 = "二";
    EXPECT_EQ(job.AddPrtLineCopy(line), 2);
    EXPECT_EQ(job.GetPrtLine(0), nullptr);
    EXPECT_EQ(job.GetPrtLine(3), nullptr);
    ASSERT_NE(job.GetPrtLine(2), nullptr);
    EXPECT_EQ(job.GetPrtLine(2)->m_Name1, "二");
}

TEST(PrintRecords, ResetPutsThePositionBackButKeepsTheCachedForms)
{
    testsupport::TempDir dir;
    Host host(dir.path());
    CEstPrtInfo job(host);
    // All of these are moved off their start values first, or a Reset that did nothing would pass.
    job.m_page.m_workTypeId = 42;
    job.m_page.m_nodeKind = 0;
    job.m_page.m_pageKind = 3;
    job.m_page.m_lineOwner = 7;
    job.m_copy = 3;
    job.m_errorCode = -1;
    // Forms don't depend on the position, so the cache outlives Reset and a later run need not
    // load them again.
    job.m_formCache["f_form"] = std::make_shared<FormCObList>();
    job.AddPrtLineCopy(PrtListData{});
    job.Reset();
    EXPECT_EQ(job.m_page.m_workTypeId, -1);
    EXPECT_EQ(job.m_page.m_nodeKind, CEstPrtData::kCover);
    EXPECT_EQ(job.m_page.m_pageKind, CEstPrtData::kRootFirstPage);
    EXPECT_EQ(job.m_page.m_nextOrder, 0);
    EXPECT_EQ(job.m_page.m_lineOwner, 7) << "kept";
    EXPECT_EQ(job.m_copy, 1);
    EXPECT_EQ(job.m_errorCode, 0);
    EXPECT_EQ(job.m_lines.size(), 0u);
    EXPECT_EQ(job.m_formCache.size(), 1u);
}

TEST(PrintRecords, ClearedLineHasItsStartValues)
{
    PrtListData line;
    line.m_Name1 = "x";
    line.m_SyokeiListID = 5;
    line.m_markPlacement = 2;
    line.Clear();
    EXPECT_EQ(line.m_Name1, "");
    EXPECT_EQ(line.m_SyokeiListID, -1);
    // The flag goes back to a blank, not to a zero character; the ids and the placement go back to
    // -1, and the amount stays a valid number.
    EXPECT_EQ(line.m_KakeFlag1, ' ');
    EXPECT_EQ(line.m_markPlacement, -1);
    EXPECT_TRUE(line.m_Kingaku1.isValid());
}

TEST(PrintRecords, PrintExceptionTexts)
{
    EXPECT_EQ(CPrintException(0).text(), "ｴﾗｰ無し");
    EXPECT_EQ(CPrintException(1).text(), "ﾌｫｰﾑｸﾞﾙｰﾌﾟの設定が不正なため印刷(ﾌﾟﾚﾋﾞｭｰ)ができません。");
    // A message passed in is cut at 255 bytes, so 300 letters leave 255. An empty one stays empty
    // and is not replaced by a standard text.
    EXPECT_EQ(CPrintException(-1, std::string(300, 'a')).text(), std::string(255, 'a'));
    EXPECT_EQ(CPrintException(-1, "").text(), "");
    // 200 double-byte characters are 400 bytes: 127 whole characters fit.
    std::string wide;
    for (int i = 0; i < 200; ++i)
        wide += "印";
    // The limit counts CP932 bytes, not the UTF-8 bytes of the string: 127 x 2 = 254. The one byte
    // left is not filled, as it would split the 128th character.
    EXPECT_EQ(platform::cp932::byteLength(CPrintException(-1, wide).text()), 254u);
}

TEST(PrintRecords, CellsReadOrderOnlyForInputCellsAndTheColourRuleOfTheirLoader)
{
    testsupport::TempDir dir;
    Host host(dir.path());
    InstallFormDatabase(dir.path());
    const std::string path = (dir.path() / print::kFormDatabaseName).string();
    {
        // The inner block closes this connection before the record set opens the same file. Table
        // 9999 keeps the two rows apart from the shipped ones.
        auto db = platform::db::Database::open(path);
        db->execute(
            "INSERT INTO HyosiData (Type, \"Order\", TableID, StrCol, FillCol) VALUES (2, 5, 9999, 0, 0)");
        db->execute("INSERT INTO HyosiData (Type, \"Order\", TableID, StrCol, FillCol)"
                    " VALUES (1, 6, 9999, 16777216, 33554432)");
    }
    cover::CHyosiDataSet rows(host);
    rows.SetTableFilter(9999);
    rows.OpenFile(path);
    const CtrlData line = CtrlData::FromRow(rows, CtrlData::ColorRule::Print);
    EXPECT_EQ(line.m_Type, kCtrlLine);
    EXPECT_EQ(line.m_Order, -1) << "a line cell stored with Order 5";
    rows.MoveNext();
    const CtrlData input = CtrlData::FromRow(rows, CtrlData::ColorRule::Print);
    EXPECT_EQ(input.m_Order, 6);
    // 16777216 is 0x1000000, whose low 24 bits are 0, so the text colour comes out as 0.
    EXPECT_EQ(input.m_StrCol, 0);
    // The cast through a 32-bit integer makes the expected value negative also where long has 64
    // bits; 0xFF000000 widened directly would be positive there and not match.
    EXPECT_EQ(input.m_FillCol, static_cast<long>(static_cast<std::int32_t>(0xFF000000u)));
    // The same row read again under the other rule, without moving on, so the rule alone makes the
    // difference.
    const CtrlData exported = CtrlData::FromRow(rows, CtrlData::ColorRule::Export);
    EXPECT_EQ(exported.m_StrCol, 0x1000000) << "the export keeps stored colours";
    EXPECT_EQ(exported.m_FillCol, 0x2000000);
}

} // namespace
