// The calculation types shared by the engine and its callers.
#include "data/AmountDelta.h"
#include "data/CalcException.h"
#include "data/EstUpdateData.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using platform::Currency;

// Throws each known index and checks that the exception gives back both the index and its fixed
// text.
TEST(CalcTypesTest, CalcExceptionTexts)
{
    // The place in this array is the index handed to the constructor, so reordering the texts
    // changes which message an error shows.
    const char* expected[] = {
        "入力された数量がｵｰﾊﾞｰﾌﾛｰしました。",       // 0
        "入力された単価がｵｰﾊﾞｰﾌﾛｰしました。",       // 1
        "入力された金額がｵｰﾊﾞｰﾌﾛｰしました。",       // 2
        "処理がｷｬﾝｾﾙされました。",                  // 3
        "階層が深くなりすぎるので処理できません。", // 4
    };
    for (int index = 0; index < 5; ++index) {
        try {
            throw CCalcException(index);
        } catch (const CCalcException& e) {
            EXPECT_EQ(e.index(), index);
            EXPECT_STREQ(e.what(), expected[index]);
        }
    }
    // The named constant has to stay tied to index 2, the amount text.
    EXPECT_STREQ(CCalcException(CCalcException::AmountOverflow).what(), expected[2]);
    // An index past the table or below zero gives an empty text instead of reading outside the
    // table.
    EXPECT_STREQ(CCalcException(6).what(), "");
    EXPECT_STREQ(CCalcException(-1).what(), "");
}

TEST(CalcTypesTest, AmountDeltaAddsPositionByPosition)
{
    // Fills four of the six figures and leaves m_new2 and m_old1 at their default, so an Add that
    // mixed up positions would show in the two that must stay zero.
    auto line = [](std::int64_t change1, std::int64_t change2) {
        AmountDelta d;
        d.m_change1 = Currency::fromWhole(change1);
        d.m_change2 = Currency::fromWhole(change2);
        d.m_new1 = Currency::fromWhole(change1 * 10);
        d.m_old2 = Currency::fromWhole(-change2);
        return d;
    };
    AmountDelta total;
    EXPECT_EQ(total.m_change1, Currency());
    for (const AmountDelta& d : {line(100, 60), line(-30, 5), line(7, -1)})
        total.Add(d);
    // 100 - 30 + 7 = 77 and 60 + 5 - 1 = 64; m_new1 is ten times the first sum, 770, and m_old2
    // the second negated.
    EXPECT_EQ(total.m_change1, Currency::fromWhole(77));
    EXPECT_EQ(total.m_change2, Currency::fromWhole(64));
    EXPECT_EQ(total.m_new1, Currency::fromWhole(770));
    EXPECT_EQ(total.m_new2, Currency());
    EXPECT_EQ(total.m_old1, Currency());
    EXPECT_EQ(total.m_old2, Currency::fromWhole(-64));

    total.Clear();
    EXPECT_EQ(total.m_change1, Currency());
    EXPECT_EQ(total.m_old2, Currency());
}

TEST(CalcTypesTest, UpdateNoticeOwnsItsDataAfterTheSenderIsGone)
{
    std::unique_ptr<EstUpdateData> posted;
    {
        EstUpdateData notice;
        // The path is long enough to need its own heap storage, so a copy that merely pointed at
        // the sender's text would be caught.
        notice.m_filePath = std::string("/home/user/見積/") + std::string(64, 'x') + ".QV1";
        notice.m_nodeIds[2] = 42;
        notice.m_estimateTotals[2] = Currency::fromWhole(1500);
        notice.m_flags = EstUpdateData::TotalsChanged | EstUpdateData::NameChanged;
        notice.m_currentLevel = 2;
        posted = std::make_unique<EstUpdateData>(notice);
        notice.m_filePath.assign(80, 'y'); // the sender reuses its notice
    }
    EXPECT_EQ(posted->m_filePath, std::string("/home/user/見積/") + std::string(64, 'x') + ".QV1");
    EXPECT_EQ(posted->m_nodeIds[2], 42);
    EXPECT_EQ(posted->m_estimateTotals[2], Currency::fromWhole(1500));
    EXPECT_EQ(posted->m_costTotals[8], Currency());
    // The two flags together are pinned as a number, so moving either bit breaks the test.
    EXPECT_EQ(posted->m_flags, 0x30);
}
