// What a settings change asks for, and the creation dates of the header dialogs.
#include "files/model/EstSettingsDiff.h"
#include "files/model/HeaderDate.h"

#include <gtest/gtest.h>

namespace {

using files::EstSettingsChange;
using files::HeaderDate;

// Each case changes one setting and names the three answers it expects. In these cases the first
// answer follows number formats and rounding, the second the form's size, orientation and group,
// and the third the tax caption and the era.
TEST(EstSettingsDiff, SaysWhatTheWindowsMustDo)
{
    const struct
    {
        const char* what;
        // Sets up the state that both sides share, for cases whose result depends on another
        // setting or on the direction of the change. The group name, for example, counts only when
        // AllPrint is on.
        void (*before)(settings::EstSetData&);
        // Applied on top of the shared state, and only to the new settings. The lambdas capture
        // nothing, which lets them convert to these plain function pointers.
        void (*after)(settings::EstSetData&);
        EstSettingsChange expected;
    } cases[] = {
        {"nothing", [](settings::EstSetData&) {}, [](settings::EstSetData&) {}, {false, false, false}},
        {"amount decimals",
         [](settings::EstSetData&) {},
         [](settings::EstSetData& s) { s.Kingaku.MKeta = 2; },
         {true, false, false}},
        {"quantity rounding",
         [](settings::EstSetData&) {},
         [](settings::EstSetData& s) { s.Suryo.Marume = 2; },
         {true, false, false}},
        {"price length",
         [](settings::EstSetData&) {},
         [](settings::EstSetData& s) { s.Tanka.Len = 10; },
         {true, false, false}},
        // Flag 0 is "automatic rounding on": switching it off recalculates, on does not.
        {"quantity auto rounding on -> off",
         [](settings::EstSetData& s) { s.SATRFlg = 0; },
         [](settings::EstSetData& s) { s.SATRFlg = 1; },
         {true, false, false}},
        {"quantity auto rounding off -> on",
         [](settings::EstSetData& s) { s.SATRFlg = 1; },
         [](settings::EstSetData& s) { s.SATRFlg = 0; },
         {false, false, false}},
        {"price auto rounding on -> off",
         [](settings::EstSetData& s) { s.TATRFlg = 0; },
         [](settings::EstSetData& s) { s.TATRFlg = 1; },
         {true, false, false}},
        {"price auto rounding off -> on",
         [](settings::EstSetData& s) { s.TATRFlg = 1; },
         [](settings::EstSetData& s) { s.TATRFlg = 0; },
         {false, false, false}},
        {"form size",
         [](settings::EstSetData&) {},
         [](settings::EstSetData& s) { s.FormSize = 9; },
         {false, true, false}},
        {"orientation",
         [](settings::EstSetData&) {},
         [](settings::EstSetData& s) { s.FormOrient = 1; },
         {false, true, false}},
        {"group, simple mode off",
         [](settings::EstSetData&) {},
         [](settings::EstSetData& s) { s.DefFormGrpName = "別"; },
         {false, false, false}},
        {"group, simple mode on",
         [](settings::EstSetData& s) { s.AllPrint = 1; },
         [](settings::EstSetData& s) {
             s.AllPrint = 1;
             s.DefFormGrpName = "別";
         },
         {false, true, false}},
        {"tax caption",
         [](settings::EstSetData&) {},
         [](settings::EstSetData& s) { s.TaxRSetStr2 = "税"; },
         {false, false, true}},
        {"era offset",
         [](settings::EstSetData&) {},
         [](settings::EstSetData& s) { s.Nengo.YearOffset = 1988; },
         {false, false, true}},
        {"era name",
         [](settings::EstSetData&) {},
         [](settings::EstSetData& s) { s.Nengo.EraName = "平成"; },
         {false, false, true}},
        {"tax rate only",
         [](settings::EstSetData&) {},
         [](settings::EstSetData& s) { s.Tax = 8; },
         {false, false, false}},
    };
    for (const auto& c : cases) {
        settings::EstSetData before;
        settings::EstSetData after;
        c.before(before);
        // The new settings get the same preparation as the old ones, so the two differ only by the
        // change under test. Without this, the case with AllPrint on would compare two changes at
        // once.
        c.before(after);
        c.after(after);
        EXPECT_EQ(files::DiffEstSettings(before, after), c.expected) << c.what;
    }
}

// Parsing has three outcomes: a valid date, kNoDate for a blank field, and nullopt for text that
// is no real date. Callers must keep the last two apart, because a blank field is accepted and a
// wrong one is reported.
TEST(HeaderDate, TheDateFieldReadsWesternAndEraYears)
{
    // EraType 1 takes the year as Western, and 0 adds the offset to it: 30 + 1988 gives 2018.
    settings::NengoInfo western;
    western.EraType = 1;
    settings::NengoInfo heisei;
    heisei.EraName = "平成";
    heisei.YearOffset = 1988;
    heisei.EraType = 0;
    const struct
    {
        const char* text;
        const settings::NengoInfo& era;
        // February is checked against the year, so the 29th passes in 2024 and fails in 2023. A
        // blank month beside a filled year and day, year 0, and a space inside the year's digits
        // are refused and not read as something near.
        std::optional<HeaderDate> expected;
    } cases[] = {
        {"2024年 5月 1日", western, HeaderDate{2024, 5, 1}},
        {"2024年05月01日", western, HeaderDate{2024, 5, 1}},
        {"  30年 4月 1日", heisei, HeaderDate{2018, 4, 1}}, // era year 30 is 2018
        {"    年  月  日", western, files::kNoDate},
        {"    年  月  日", heisei, files::kNoDate}, // no date is never shifted by the era
        {"", heisei, files::kNoDate},
        {"2024年 2月30日", western, std::nullopt},
        {"2023年 2月29日", western, std::nullopt},
        {"2024年 2月29日", western, HeaderDate{2024, 2, 29}},
        {"2024年13月 1日", western, std::nullopt},
        {"2024年  月 1日", western, std::nullopt},
        {"   0年 1月 1日", western, std::nullopt},
        {"20 4年 1月 1日", western, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files::ParseDateField(c.text, c.era), c.expected) << c.text;
    // The message names the calendar the user has to type in, so it follows the same setting as
    // the parser.
    EXPECT_STREQ(files::InvalidDateText(heisei), "作成日付が不正です。和暦で正しく入力してください。");
    EXPECT_STREQ(files::InvalidDateText(western), "作成日付が不正です。西暦で正しく入力してください。");
}

TEST(HeaderDate, TheFieldShowsTheDateInTheModeOfTheSettings)
{
    settings::NengoInfo reiwa; // 令和, offset 2018, era years shown
    settings::NengoInfo western;
    western.EraType = 1;
    // The digits fill eight places, four for the year and two each for month and day, padded with
    // spaces on the left. 2024 - 2018 = 6 therefore becomes three spaces and a 6.
    EXPECT_EQ(files::DateFieldDigits({2024, 5, 1}, reiwa), "   6 5 1");
    EXPECT_EQ(files::DateFieldDigits({2024, 5, 1}, western), "2024 5 1");
    EXPECT_EQ(files::DateFieldDigits(files::kNoDate, reiwa), "        ");
    EXPECT_EQ(files::DateFieldDigits(files::kNoDate, western), "        ");
    // kNoDate is really 1 January of the year 100. The field's text shows it as blanks, while this
    // function writes it out like any other date.
    EXPECT_EQ(files::DateDigits(files::kNoDate), " 100 1 1");
    // A date before the era shows a negative era year, and reads back as the same date.
    EXPECT_EQ(files::DateFieldDigits({2010, 1, 2}, reiwa), "  -8 1 2");
    // The year 2010 is 2010 - 2018 = -8 in this era, and reading adds the offset again. With
    // Western years there is no offset to add, so the same text is refused.
    EXPECT_EQ(files::ParseDateField("  -8年 1月 2日", reiwa), (HeaderDate{2010, 1, 2}));
    EXPECT_EQ(files::ParseDateField("  -8年 1月 2日", western), std::nullopt);
    EXPECT_EQ(files::SourceDateText({2024, 5, 1}), "2024年 5月 1日");
    // The date that means "no date" has to survive the conversion to the file's form and back, or
    // an estimate without a date would come back with one.
    EXPECT_EQ(files::FromFileDate(files::ToFileDate({100, 1, 1})), files::kNoDate);
    EXPECT_EQ(files::FromFileDate(files::ToFileDate({2024, 12, 31})), (HeaderDate{2024, 12, 31}));
}

} // namespace
