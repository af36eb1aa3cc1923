// Reading one pasted text row into a line: the paste-column table, CP932 byte cuts, number cleaning
// and column rounding.
#include "data/PasteColumnTable.h"

#include "data/tests/EngineFixture.h"

#include <optional>

namespace {

// Unset: not checked. A figure "" is the empty line's value.
struct Expected
{
    // The cases fill these members with designated initialisers, which must follow the declaration
    // order, so moving a member breaks the cases that name it.
    std::optional<std::string> name1 = std::nullopt;
    std::optional<std::string> name2 = std::nullopt;
    std::optional<std::string> type1 = std::nullopt;
    std::optional<std::string> type2 = std::nullopt;
    std::optional<std::string> tani1 = std::nullopt;
    std::optional<std::string> kigou = std::nullopt;
    std::optional<std::string> suryo1 = std::nullopt;
    std::optional<std::string> tanka1 = std::nullopt;
    std::optional<std::string> tanka2 = std::nullopt;
    std::optional<std::string> kingaku1 = std::nullopt;
    std::optional<std::string> kingaku2 = std::nullopt;
};

struct Case
{
    const char* what;
    std::string row;
    std::vector<std::pair<int, int>> columns; // item id -> column, on top of the initial table
    int centreUnits;
    Expected expected;
};

// The count n is of whole copies of s, not bytes: 漢 is three bytes in UTF-8 but two in CP932,
// where the cuts are made.
std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

TEST_F(EngineTest, ParseTextRowCutsTextsAndRoundsNumbersByTheTable)
{
    // Thirty of these are 60 bytes in CP932. Each name half holds 24, so 12 + 12 characters are
    // kept and the last 6 dropped. With "A" in front, 1 + 11 × 2 = 23 bytes go to the upper half,
    // because a twelfth 漢 would end at byte 25.
    const std::string kanji30 = repeat("漢", 30);
    // Columns count from 1, so 55 -> 2 reads "N2" from the second field, and -1 takes an item out
    // of the row. The byte limits are counted in CP932: あいうえ is 8 bytes and keeps 3 characters in
    // 6, and 式 is 2 bytes, so centring it in 6 puts two blanks on each side.
    const Case cases[] = {
        {"the six initial fields",
         "A\tB\t3\t式\t1,200\t3600",
         {},
         0,
         {.name1 = "A",
          .name2 = " ",
          .type1 = "B",
          .type2 = "",
          .tani1 = "式",
          .suryo1 = "3",
          .tanka1 = "0",
          .tanka2 = "1200",
          .kingaku1 = "0",
          .kingaku2 = "3600"}},
        {"30 double-byte characters: 12 + 12",
         kanji30,
         {},
         0,
         {.name1 = repeat("漢", 12), .name2 = repeat("漢", 12)}},
        {"a character straddling byte 24 goes to the lower half, not lost",
         "A" + kanji30,
         {},
         0,
         {.name1 = "A" + repeat("漢", 11), .name2 = repeat("漢", 12)}},
        {"number after a prefix, rounded half up to 2 decimals", "x\t\t約12.345", {}, 0, {.suryo1 = "12.35"}},
        {"separators, sign and blanks",
         "x\t\t -1,234.5 \t\t¥1,200",
         {},
         0,
         {.suryo1 = "-1234.5", .tanka2 = "1200"}},
        {"unreadable numbers are 0", "x\t\tabc\t\t--", {}, 0, {.suryo1 = "0", .tanka2 = "0"}},
        {"characters without a CP932 form become ?", "😀AB\té", {}, 0, {.name1 = "?AB", .type1 = "?"}},
        {"upper and lower name alone; empty gives a blank",
         "\tN2",
         {{100, -1}, {54, 1}, {55, 2}},
         0,
         {.name1 = " ", .name2 = "N2"}},
        {"No. cut to 6 bytes on a character boundary", "あいうえ", {{53, 1}}, 0, {.kigou = "あいう"}},
        {"unit centred in 6 bytes", "x\t\t\t式", {}, 1, {.tani1 = "  式  "}},
        {"summary cut 20 + 20",
         "x\t" + repeat("0123456789", 5),
         {},
         0,
         {.type1 = "01234567890123456789", .type2 = "01234567890123456789"}},
        {"missing fields leave the line's values", "only", {}, 0, {.name1 = "only", .suryo1 = ""}},
    };
    settings::ProgramWideSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the initial table; otherwise a column moved or switched off
        // by an earlier case would still apply to the next one.
        settings = settings::ProgramWideSettings();
        // Only entries already in the table are changed. An id that is not there is skipped
        // without an error, and the case then runs on the initial columns.
        for (auto [id, column] : c.columns)
            for (settings::PasteListEntry& e : settings.PasteList)
                if (e.Id == id)
                    e.Order = column;
        settings.PaetTaniFlag = c.centreUnits;
        m_engine.SetPasteSettings(&settings);
        CEstItemData line;
        // The line is set up afresh before parsing because a field missing from the row leaves its
        // value alone: the row "only" has no quantity, so m_Suryo1 must still be zero.
        line.InitNewLine(1, 0);
        m_engine.ParseTextRow(c.row, &line);
        const Expected& e = c.expected;
        // For texts an empty string is a real expectation: .type2 = "" demands an empty lower
        // half, and only an unset member skips the comparison.
        auto check = [](const std::optional<std::string>& want, const std::string& got) {
            if (want) {
                EXPECT_EQ(got, *want);
            }
        };
        // Figures have three outcomes: unset skips the check, "" demands a default Currency, and
        // other text is converted by money() first, so "1200" is compared as an amount and not as
        // a string.
        auto figure = [this](const std::optional<std::string>& want, const platform::Currency& got) {
            if (want && !want->empty()) {
                EXPECT_EQ(got, money(want->c_str())) << *want;
            } else if (want) {
                EXPECT_EQ(got, platform::Currency()) << "untouched";
            }
        };
        check(e.name1, line.m_Name1);
        check(e.name2, line.m_Name2);
        check(e.type1, line.m_Type1);
        check(e.type2, line.m_Type2);
        check(e.tani1, line.m_Tani1);
        check(e.kigou, line.m_Kigou);
        figure(e.suryo1, line.m_Suryo1);
        figure(e.tanka1, line.m_Tanka1);
        figure(e.tanka2, line.m_Tanka2);
        figure(e.kingaku1, line.m_Kingaku1);
        figure(e.kingaku2, line.m_Kingaku2);
    }
    // The settings are a local of this test while the engine belongs to the fixture, so the engine
    // is given nullptr before they go out of scope.
    m_engine.SetPasteSettings(nullptr);
}

// A row with n tabs gives n + 1 fields, empty ones included, which keeps later columns in place:
// the three tabs of "a\t\tb\t" give four fields with "b" still third, and an empty row is one
// empty field.
TEST(PasteColumnTableTest, SplitsFieldsAtEveryTab)
{
    using V = std::vector<std::string_view>;
    EXPECT_EQ(PasteColumnTable::SplitFields("a"), V({"a"}));
    EXPECT_EQ(PasteColumnTable::SplitFields("a\t\tb\t"), V({"a", "", "b", ""}));
    EXPECT_EQ(PasteColumnTable::SplitFields(""), V({""}));
}
