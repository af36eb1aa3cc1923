// The per-work-type settings: what is shown for the standard and own strings and marks at each level,
// the choices applied on OK, and the TreeData row read and written with its text limits.
#include "tools/model/KosyuSetData.h"

#include "platform/db/Database.h"
#include "platform/text/Cp932.h"
#include "settings/SysSetData.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

using tools::KosyuSetData;

TEST(KosyuSetData, StandardRowsByLevel)
{
    settings::EstSetData s;
    // In these flags, 1 prints the caption above the lowest level, 2 suppresses it at the lowest
    // level and 4 puts it in the name column, as the expected values below show.
    s.UchiwakeStr[0] = {"内訳0", 1 | 4};
    s.UchiwakeStr[1] = {"内訳1", 1 | 2};
    s.UchiwakeStr[2] = {"内訳2", 0};
    s.TotalStr[1] = {"合計1", 1 | 4};
    s.TotalStr[8] = {"合計8", 1};
    s.TotalStr[9] = {"小計", 4};
    s.LineNoFlag = 0x100 | 0x200;
    s.LineNoStr[2] = {"(?)", 2, 1};
    KosyuSetData data;
    // With this bit set the line marks come from the standard settings; clearing it further down
    // switches to the record's own marks.
    data.printFlag = KosyuSetData::kStandardMarks;

    struct Case
    {
        int level;
        bool lowest;
        const char* text;
        bool nameColumn;
        bool printed;
    };
    const Case inner[] = {
        {0, false, "内訳0", true, true},  {1, false, "内訳1", false, true},
        {1, true, "内訳1", false, false}, // flag 2: not printed at the lowest level
        {2, true, "内訳2", false, true},  // flag 2 clear: printed at the lowest level
        {3, false, "", true, false},      // only three levels have a row
        {7, true, "", true, false},
    };
    // The data has no own caption yet, so each result comes from the standard rows. A level past
    // the third row gives an empty, unprinted caption in the name column.
    for (const Case& c : inner) {
        const tools::CaptionDisplay d = tools::DeriveUchiwakeDisplay(data, s, c.level, c.lowest);
        EXPECT_FALSE(d.own);
        EXPECT_EQ(d.text, c.text) << c.level;
        EXPECT_EQ(d.nameColumn, c.nameColumn) << c.level;
        EXPECT_EQ(d.printed, c.printed) << c.level << " lowest " << c.lowest;
    }
    // Totals differ from the inner captions: the lowest level takes text and column from row 9,
    // and levels past 8 use row 8. At level 1, lowest, row 9 has bit 1 clear, yet the caption is
    // printed because row 1 has it set.
    const Case total[] = {
        {1, false, "合計1", true, true},
        {1, true, "小計", true,
         true}, // text and column of the lowest-level row, printed state of the level's
        {12, false, "合計8", false, true},
    };
    for (const Case& c : total) {
        const tools::CaptionDisplay d = tools::DeriveTotalDisplay(data, s, c.level, c.lowest);
        EXPECT_EQ(d.text, c.text) << c.level;
        EXPECT_EQ(d.nameColumn, c.nameColumn) << c.level;
        EXPECT_EQ(d.printed, c.printed) << c.level;
    }
    // Level 5 is beyond the entries filled above and still gets LineNoStr[2], so deep levels share
    // that entry.
    const tools::LineMarkDisplay marks = tools::DeriveLineMarkDisplay(data, s, 5);
    EXPECT_FALSE(marks.own);
    EXPECT_TRUE(marks.automatic);
    EXPECT_TRUE(marks.serial);
    EXPECT_EQ(marks.format, "(?)");
    EXPECT_EQ(marks.kind, 2);

    // Own settings.
    data.uchiwakeStrFlag = KosyuSetData::kOwnSetting | KosyuSetData::kSpecColumn;
    data.uchiwakeStr = "自前";
    data.printFlag = KosyuSetData::kSerialNumbers; // serial numbers without automatic marks count for nothing
    // The kind sits in the low byte and the placement in the high byte: 2 << 8 | 3 is read back as
    // placement 2 and kind 3.
    data.lineNoFlag = static_cast<std::int16_t>(2 << 8 | 3);
    // Level 9 has no standard row, so the text can only come from the own setting. Without
    // kPrinted in the flags it is not printed, and kSpecColumn takes it out of the name column.
    const tools::CaptionDisplay own = tools::DeriveUchiwakeDisplay(data, s, 9, true);
    EXPECT_TRUE(own.own);
    EXPECT_EQ(own.text, "自前");
    EXPECT_FALSE(own.nameColumn);
    EXPECT_FALSE(own.printed);
    const tools::LineMarkDisplay ownMarks = tools::DeriveLineMarkDisplay(data, s, 0);
    EXPECT_TRUE(ownMarks.own);
    EXPECT_FALSE(ownMarks.serial);
    EXPECT_EQ(ownMarks.kind, 3);
    EXPECT_EQ(ownMarks.placement, 2);
}

TEST(KosyuSetData, ChoicesAppliedOnOk)
{
    KosyuSetData data;
    // kStandardMarks is left out, which is why ownLineMarks is expected to be true.
    data.printFlag = KosyuSetData::kEstimatePrint | KosyuSetData::kNeededLines | KosyuSetData::kAutoMarks;
    tools::KosyuSetChoices c = tools::ChoicesOf(data);
    EXPECT_FALSE(c.allLines);
    EXPECT_TRUE(c.ownLineMarks);
    c.allLines = true;
    c.ownTotal = true;
    c.ownLineMarks = false;
    tools::ApplyKosyuSetChoices(data, c);
    // kAllLines replaces kNeededLines, and giving up own marks adds kStandardMarks while
    // kAutoMarks stays. The estimate print bit has no part in these choices and must survive.
    EXPECT_EQ(data.printFlag, KosyuSetData::kEstimatePrint | KosyuSetData::kAllLines |
                                  KosyuSetData::kAutoMarks | KosyuSetData::kStandardMarks);
    // Choosing an own total sets just the own-setting bit; kPrinted is not implied.
    EXPECT_EQ(data.totalStrFlag, KosyuSetData::kOwnSetting);
    EXPECT_EQ(data.uchiwakeStrFlag, 0);
}

TEST(KosyuSetData, TheRowIsReadAndWrittenWithinItsFieldLimits)
{
    testsupport::TempDir dir;
    const auto path = dir.file("kosyu.qvl");
    // A contains the work type B, so it is not a lowest level; B holds a plain line and is one.
    const testsupport::BuiltEstimate est = testsupport::BuildEstimate(path, "W A\n"
                                                                            "  W B\n"
                                                                            "    L b1\n"
                                                                            "  L a1\n");
    auto db = platform::db::Database::open(path);
    EXPECT_FALSE(tools::IsLowestLevel(*db, est.id("A")));
    EXPECT_TRUE(tools::IsLowestLevel(*db, est.id("B")));
    KosyuSetData data;
    ASSERT_TRUE(tools::LoadKosyuSetData(*db, est.id("B"), &data));
    // The text has 260 characters, so the limit of 255 keeps all 200 x and 55 of the y.
    data.totalStr = std::string(200, 'x') + std::string(60, 'y');
    std::string wide;
    for (int i = 0; i < 130; ++i)
        wide += "漢";
    data.uchiwakeStr = wide; // 260 bytes in CP932
    data.totalStrFlag = KosyuSetData::kOwnSetting | KosyuSetData::kPrinted;
    data.lineNoFlag = static_cast<std::int16_t>(1 << 8 | 2);
    ASSERT_TRUE(tools::SaveKosyuSetData(*db, est.id("B"), data));
    KosyuSetData again;
    ASSERT_TRUE(tools::LoadKosyuSetData(*db, est.id("B"), &again));
    EXPECT_EQ(again.totalStr.size(), 255u);
    // The limit counts CP932 bytes, two for each of these characters: 127 of them take 254 bytes,
    // and a 128th would need 256. Cutting at exactly 255 would split a character.
    EXPECT_EQ(platform::cp932::byteLength(again.uchiwakeStr), 254u); // no half character
    EXPECT_EQ(again.totalStrFlag, data.totalStrFlag);
    EXPECT_EQ(again.lineNoFlag, data.lineNoFlag);
    // No line has this id, so saving must report failure and not pass silently.
    EXPECT_FALSE(tools::SaveKosyuSetData(*db, 999999, data));
}

} // namespace
