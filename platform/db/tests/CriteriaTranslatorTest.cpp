// Jet criteria of any length and of the deepest nesting allowed translate to SQL that SQLite runs
// and that selects what the criteria say.
#include "platform/db/CriteriaTranslator.h"

#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "platform/db/tests/DbFixture.h"

#include <gtest/gtest.h>

using platform::db::CriteriaTranslator;
using platform::db::DbException;
using platform::db::Recordset;

namespace {

std::string repeat(std::string_view text, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

// "[Order1] = 100 OR [Order1] = 101 ... " with n terms, then the term that matches.
std::string longList(const char* op, int n, const std::string& last)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += "[Order1] <> " + std::to_string(100 + i) + " " + op + " ";
    return out + last;
}

struct CriteriaTranslatorTest : dbtest::DbFixture, ::testing::Test
{
    // Name1 of the rows the criteria find, in keyset order (UpperID, Order1).
    std::string findAll(const std::string& criteria)
    {
        Recordset rs;
        rs.open(db, "EstItem", "", "[UpperID],[Order1]");
        std::string out;
        for (bool found = rs.FindFirst(criteria); found; found = rs.FindNext(criteria))
            out += (out.empty() ? "" : ",") + rs.getText("Name1");
        return out;
    }
};

TEST_F(CriteriaTranslatorTest, LongAndDeeplyNestedCriteriaRun)
{
    // The translation once wrapped every OR and AND step around the whole left side in parentheses,
    // so 90 flat terms or 48 nested NOTs overflowed SQLite's parser stack (error 3000).
    const std::string notRun63 = repeat("NOT ", 63);
    const std::string nestedNot = repeat("NOT (", 31) + "[Order1] = 0" + repeat(")", 31);
    const std::string nestedParens = repeat("(", 63) + "[Order1] = 2" + repeat(")", 63);
    // Each level: a term, then an AND whose last term is NOT ( the next level ).
    std::string mixed = "[Order1] = 2";
    for (int level = 0; level < 31; ++level)
        mixed = "[Name1] = 'gamma' OR [UpperID] = 1 AND NOT (" + mixed + ")";
    struct Case
    {
        std::string criteria;
        const char* expected;
    };
    const Case cases[] = {
        {repeat("[Order1] = 7 OR ", 89) + "[Order1] = 2", "Beta"},
        {longList("AND", 89, "[UpperID] = 2"), "gamma,delta"},
        {notRun63 + "[Order1] = 0", "it's,Beta,50%_off,delta"},
        {"NOT " + notRun63.substr(4) + "[Order1] = 0", "it's,Beta,50%_off,delta"},
        {notRun63.substr(4) + "[Order1] = 0", "alpha,gamma"},
        {nestedNot, "it's,Beta,50%_off,delta"},
        {nestedParens, "Beta"},
        {mixed, "alpha,it's,50%_off,gamma"},
        {repeat("([Order1] = 1 OR ", 31) + "[Order1] = 3" + repeat(")", 31), "it's,50%_off,delta"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findAll(c.criteria), c.expected) << c.criteria.substr(0, 120);
    EXPECT_THROW(findAll(repeat("NOT ", 64) + "[Order1] = 0"), DbException); // beyond the documented 64
}

TEST_F(CriteriaTranslatorTest, TwentyThousandTermsTranslateAndRun)
{
    // SQLite's own planning of so many terms takes a second or two; the translation is linear
    // (platform_db_bench, TranslateLongCriteria).
    EXPECT_EQ(findAll(repeat("[Order1] = 7 OR ", 19999) + "[Name1] = 'delta'"), "delta");
}

TEST_F(CriteriaTranslatorTest, TermsWrittenInAnotherOrderKeepTheirLiterals)
{
    // The deepest term of a list is written first and a parenthesised right operand moves to the left
    // with its operator mirrored; the literals still go with their own terms.
    const std::pair<const char*, const char*> cases[] = {
        {"[Name1] = 'alpha' OR ([UpperID] = 2 AND [Order1] = 1)", "alpha,delta"},
        {"[Order1] = 3 AND ([UpperID] = 2 OR [Name1] = 'Beta' OR [Name1] = '50%_off')", "50%_off"},
        {"0 < ([Order1] = 1 OR [Order1] = 3)", "it's,50%_off,delta"},
        {"1 >= ([Order1] = 0)", "alpha,it's,Beta,50%_off,gamma,delta"},
        {"1 > ([Order1] = 0)", "it's,Beta,50%_off,delta"},
        {"([Suryo1] > 0) = True", "alpha,Beta,50%_off"},
        {"NOT ([Name1] Like '*a' OR [Suryo1] Is Null) AND [Order1] <> 1", "50%_off"},
    };
    for (const auto& [criteria, expected] : cases)
        EXPECT_EQ(findAll(criteria), expected) << criteria;
}

TEST_F(CriteriaTranslatorTest, SqlNestsOnlyWhereTheCriteriaNest)
{
    const CriteriaTranslator translator(db->columns("EstItem"));
    const std::pair<const char*, const char*> cases[] = {
        {"[Order1] = 1 OR [Order1] = 2 OR [Order1] = 3",
         R"("Order1" = ?1 OR "Order1" = ?2 OR "Order1" = ?3)"},
        {"[Order1] = 1 AND ([UpperID] = 2 OR [UpperID] = 3)",
         R"(("UpperID" = ?2 OR "UpperID" = ?3) AND "Order1" = ?1)"},
        {"NOT NOT NOT [Select]", R"(NOT "Select")"},
        {"NOT NOT NOT NOT [Select]", R"(NOT NOT "Select")"},
        {"((([Order1])))", R"("Order1")"},
        {"[Select] = True AND [Name1] Like 'a*'", R"("Select" <> 0 AND "Name1" LIKE ?1 ESCAPE '\')"},
    };
    for (const auto& [criteria, sql] : cases)
        EXPECT_EQ(translator.condition(criteria).sql, sql) << criteria;
}

} // namespace
