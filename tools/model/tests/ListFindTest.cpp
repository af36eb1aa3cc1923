// The find in a work type's lines: literal matching (quotes, wildcards), both rows of a column, the
// chosen columns, the direction without wrapping, and a start past the last line.
#include "tools/model/ListFind.h"

#include "platform/db/Database.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

using tools::ListFindData;

TEST(ListFind, LiteralTextColumnsAndDirection)
{
    testsupport::TempDir dir;
    const auto path = dir.file("find.qvl");
    const testsupport::BuiltEstimate est = testsupport::BuildEstimate(path, "W A\n"
                                                                            "  L a0\n"
                                                                            "  L a1\n"
                                                                            "  L a2\n"
                                                                            "  L a3\n"
                                                                            "  L a4\n");
    auto db = platform::db::Database::open(path);
    const auto set = [&](const char* field, const char* name, const char* value) {
        db->execute(std::string("UPDATE EstItem SET ") + field + " = ?1 WHERE ListID = ?2",
                    {value, est.id(name)});
    };
    set("Name1", "a1", "鉄骨'柱");
    set("Name2", "a2", "ｺﾝｸﾘｰﾄ 5*5");
    set("Type1", "a3", "50角");
    set("Bikou2", "a4", "Steel frame");
    set("Tani1", "a0", "m2");

    ListFindData data;
    data.listId = est.id("A");
    data.columns = ListFindData::Name;
    struct Case
    {
        const char* text;
        int columns;
        int direction;
        long start;
        long want;
    };
    const Case cases[] = {
        {"'柱", ListFindData::Name, 1, 0, 1},          // a quote is a character like any other
        {"5*", ListFindData::Name, 1, 0, 2},           // a literal "*", found in the lower row
        {"5*", ListFindData::Specification, 1, 0, -1}, // "50角" does not match "5*"
        {"50", ListFindData::Specification, 1, 0, 3},
        {"STEEL", ListFindData::Remarks, 1, 0, 4}, // letters in either case
        {"STEEL", ListFindData::Name | ListFindData::Unit, 1, 0, -1},
        {"m2", ListFindData::Unit, 1, 0, -1}, // downward starts after the cursor line
        {"m2", ListFindData::Unit, 0, 3, 0},  // upward
        {"5", ListFindData::Name | ListFindData::Specification, 1, 2, 3},
        {"5", ListFindData::Name | ListFindData::Specification, 1, 3, -1}, // no wrap-around
        {"5", 0, 1, 0, -1},                                                // no column chosen
        {"Steel", ListFindData::Remarks, 0, 99, 4},                        // from past the last line upward
        {"Steel", ListFindData::Remarks, 1, 99, -1},
        {"", ListFindData::Name, 1, 0, -1},
    };
    for (const Case& c : cases) {
        data.text = c.text;
        data.columns = c.columns;
        data.direction = c.direction;
        data.startLine = c.start;
        EXPECT_EQ(tools::FindListLine(*db, data), c.want) << c.text << " from " << c.start;
    }
}

} // namespace
