// The page composition end to end: estimates built from text, printed on the shipped forms.
#include "platform/db/Database.h"
#include "print/model/PageRenderer.h"
#include "print/model/PrintSession.h"
#include "print/model/tests/PrintFixture.h"

using namespace printtest;
using print::PageComposer;

namespace {

// Runs PageComposer over estimates written as short texts and checks the pages it produces. A test
// creates the estimate file with build, makes a JobInput with input, often with changed print
// settings, and calls run, which drives the job into a CollectSink and returns the pages. rows
// reduces a page to one summary per line, so that expectations can name a row's mark, name,
// caption and amount. Where a count, a drawing or a failure matters, the test uses another sink or
// keeps the composer itself. Changes to the form or estimate database must come before the job
// runs.
class ComposerTest : public PrintFixture
{
protected:
    std::string formDb() const { return (m_dir.path() / print::kFormDatabaseName).string(); }

    // Gives every B5 landscape form the detail-line count (the layouts keep their cells).
    void setFormLines(int lines)
    {
        // Tests that call this with 20 get round row numbers; those that leave it out expect 14
        // rows on a full page.
        platform::db::Database::open(formDb())->execute(
            "UPDATE HyosiTable SET ItemLine = ?1 WHERE HyosiName LIKE '%_B5_横' AND Type = 2", {lines});
    }

    std::vector<print::ComposedPage> run(const print::JobInput& in)
    {
        PageComposer composer(m_host, in);
        CollectSink sink;
        print::RunJob(composer, sink);
        // A non-fatal check, because GoogleTest's ASSERT macros need a function that returns void;
        // the pages collected so far are returned even after an error.
        EXPECT_EQ(composer.Error().code, 0) << composer.Error().text;
        return sink.pages;
    }

    static std::vector<std::string> rows(const print::ComposedPage& page)
    {
        std::vector<std::string> out;
        for (const PrtListData& l : page.lines)
            out.push_back(LineSummary(l));
        return out;
    }

    static std::string lines(std::string_view prefix, int from, int to, std::string_view extra = "")
    {
        std::string text;
        for (int i = from; i <= to; ++i)
            text += std::string(prefix) + std::to_string(i) + " q=1 p=" + std::to_string(100 * i) +
                    std::string(extra) + "\n";
        return text;
    }
};

TEST_F(ComposerTest, ThePageCountIsThePagesDrawn)
{
    // One short page, work types that nest and run over several pages, and an empty work type
    // beside one with a negative line.
    const std::string estimates[] = {
        "W 基礎\n  L 掘削 q=10 p=1000\n",
        "W 基礎\n" + lines("  L a", 1, 40) + "W 躯体\n  W 型枠\n" + lines("    L b", 1, 30) +
            "  L 鉄筋 q=2 p=500\n",
        "W 空\nW 値引工種\n  L 行 q=1 p=100\n  L 値引 a=-50 m=6\n",
    };
    for (const std::string& text : estimates)
        for (int type : {0, 1, 2}) {
            auto built = build(text);
            settings::SysSetData settings = TestSettings();
            settings.Est.PrintParam.PrtType = type;
            print::JobInput in = input(built, settings, print::RunMode::Count());
            PageComposer counter(m_host, in);
            print::CountSink count;
            print::RunJob(counter, count);

            // Only the mode changes between the two jobs, so a difference in pages can come only
            // from the mode or the sink.
            in.mode = print::RunMode::Paper();
            PageComposer printer(m_host, in);
            print::RecordingCanvas canvas;
            print::RenderSink paper(canvas, in.mode, print::PageMetrics::ForPaper(13, 2));
            print::RunJob(printer, paper);
            // Without this, two jobs that gave no page at all would agree as well.
            EXPECT_GT(count.pages(), 0);
            EXPECT_EQ(count.pages(), canvas.pages()) << "type " << type << ":\n" << text;
            EXPECT_EQ(count.pages(), paper.pages());
        }
}

TEST_F(ComposerTest, DetailLinesFlowOntoTheRowsOfThePagesWithTheHeadLinesFirst)
{
    // On 20 rows the 44 lines split into 18 below the two head lines, then 20, then 6, which
    // leaves room on the third page for the line of 子, blank rows and the total.
    setFormLines(20);
    auto built = build("W 親\n" + lines("  L l", 1, 44) + "  W 子\n    L c q=1 p=7\n");
    const auto pages = run(input(built));
    ASSERT_EQ(pages.size(), 5u) << "root, three pages of 親, 子";
    const auto p1 = rows(pages[1]);
    ASSERT_EQ(p1.size(), 20u);
    EXPECT_EQ(p1[0], "A|親||0") << "the name line with the mark its parent's line got";
    EXPECT_EQ(p1[1], "||" + std::string(settings::kUchiwakeDefaults[1].Text) + "|0")
        << "the breakdown caption";
    EXPECT_EQ(p1[2], "|l1||100");
    EXPECT_EQ(p1[19], "|l18||1800");
    const auto p2 = rows(pages[2]);
    EXPECT_EQ(p2[0], "|l19||1900");
    EXPECT_EQ(p2[19], "|l38||3800");
    const auto p3 = rows(pages[3]);
    EXPECT_EQ(p3[0], "|l39||3900");
    EXPECT_EQ(p3[5], "|l44||4400");
    EXPECT_EQ(p3[6], "1|子||7") << "a line leading down is marked (level 2 numbers in digits)";
    EXPECT_EQ(p3[7], "|||0");
    // The total is 99000 for the 44 lines plus 7 from the lower work type.
    EXPECT_EQ(p3[19], "||" + std::string(settings::kTotalDefaults[1].Text) + "|99007")
        << "level 2's total on the last row";
    EXPECT_EQ(pages[3].number, 4);
    // Pages 1 and 2 belong to the same work type: the breakdown form serves its first page, and
    // the detail form takes over on the next.
    EXPECT_EQ(pages[1].formKey, "見積工種内訳書_B5_横") << "a work type with lower work types";
    EXPECT_EQ(pages[2].formKey, "見積明細書_B5_横");
    EXPECT_EQ(pages[4].formKey, "見積明細書_B5_横") << "a lowest-level work type";
}

// A work type's lines print in its record set's order: by Order1, then Order2, then as stored (the
// lines are read by the line index, and again sorted where lines of one Order1 differ in Order2).
TEST_F(ComposerTest, LinesPrintByOrder1ThenOrder2ThenAsStored)
{
    setFormLines(20);
    auto built = build("W 並\n" + lines("  L a", 1, 4) + "W 逆\n" + lines("  L b", 1, 3));
    const auto db = platform::db::Database::open(built.path);
    const auto place = [&](const char* line, int order1, int order2) {
        db->execute("UPDATE EstItem SET Order1 = ?1, Order2 = ?2 WHERE ListID = ?3",
                    {order1, order2, static_cast<std::int64_t>(built.id(line))});
    };
    // a2 and a4 tie in both keys, so the stored order decides between them; a1 is stored first but
    // its Order2 of 5 puts it behind both, and a3 comes last by Order1.
    place("a1", 0, 5);
    place("a2", 0, 1);
    place("a3", 1, 0);
    place("a4", 0, 1); // as a2: stored after it
    // Order2 is equal throughout, so Order1 alone reverses these three.
    place("b1", 2, 0);
    place("b2", 1, 0);
    place("b3", 0, 0);
    const auto pages = run(input(built));
    ASSERT_EQ(pages.size(), 3u);
    // Work type names, captions and totals fall out by the prefix test. The two bytes after the
    // bar are the whole name, so line names here must stay two bytes long.
    const auto names = [](const print::ComposedPage& page) {
        std::string out;
        for (const std::string& row : rows(page))
            if (row.starts_with("|a") || row.starts_with("|b"))
                out += row.substr(1, 2) + " ";
        return out;
    };
    EXPECT_EQ(names(pages[1]), "a2 a4 a1 a3 ");
    EXPECT_EQ(names(pages[2]), "b3 b2 b1 ");
}

TEST_F(ComposerTest, GrandTotalBlock)
{
    setFormLines(20);
    std::string nine;
    // Nine work types of 1000 each give the 9000 that the subtotals start from.
    for (int i = 1; i <= 9; ++i)
        nine += "W w" + std::to_string(i) + "\n  L x q=1 p=1000\n";
    struct Case
    {
        const char* name;
        int discount, tax;
        std::string text;
        // Index from 0 of the page on which the block is expected.
        int page;
        std::vector<std::pair<int, std::string>> expect; // row (from 1), summary
    };
    const std::string sub = settings::kTotalDefaults[0].Text, disc = settings::kTotalDefaults[10].Text,
                      after = settings::kTotalDefaults[11].Text, tax = settings::kTotalDefaults[12].Text,
                      grand = settings::kTotalDefaults[13].Text;
    // With discount and tax the block takes six rows, 15 to 20: 9000 - 500 = 8500, plus 10 percent
    // tax of 850 gives 9350. Tax alone takes three rows, neither takes one. Fifteen work types
    // below the head line reach row 16 and would run into the block, which therefore moves to the
    // next page; there 9006 - 500 = 8506 and the tax of 850.6 is rounded to 851, giving 9357. The
    // held line of -300 stands on row 19, not on row 11 where the work types end.
    const Case cases[] = {
        {"discount and tax",
         1,
         1,
         nine,
         0,
         {{10, "I|w9||1000"},
          {11, "|||0"},
          {14, "|||0"},
          {15, "||" + sub + "|9000"},
          {16, "||" + disc + "|-500"},
          {17, "||" + after + "|8500"},
          {18, "|||0"},
          {19, "||" + tax + "|850"},
          {20, "||" + grand + "|9350"}}},
        {"tax only",
         0,
         1,
         nine,
         0,
         {{17, "|||0"}, {18, "||" + sub + "|9000"}, {19, "||" + tax + "|900"}, {20, "||" + grand + "|9900"}}},
        {"neither", 0, 0, nine, 0, {{19, "|||0"}, {20, "||" + grand + "|9000"}}},
        {"no room: the block goes to the next page",
         1,
         1,
         nine + "W w10\n  L x q=1 p=1\nW w11\n  L x q=1 p=1\nW w12\n  L x q=1 p=1\nW w13\n  L x q=1 p=1\n"
                "W w14\n  L x q=1 p=1\nW w15\n  L x q=1 p=1\n",
         1,
         {{14, "|||0"}, {15, "||" + sub + "|9006"}, {20, "||" + grand + "|9357"}}},
        {"a held discount line prints above the block",
         0,
         0,
         nine + "L 値引 a=-300 m=6\n",
         0,
         {{11, "|||0"}, {18, "|||0"}, {19, "|値引||-300"}, {20, "||" + grand + "|8700"}}},
    };
    for (const Case& c : cases) {
        settings::SysSetData settings = TestSettings();
        settings.Est.PrintParam.PrtDiscount = c.discount;
        settings.Est.PrintParam.PrtTax = c.tax;
        // Set in each case, but it is taken off only where PrtDiscount is 1: the case with neither
        // option still ends at 9000.
        settings.Est.PrintParam.Discount = "500";
        settings.Est.Tax = 10;
        const auto pages = run(input(build(c.text), settings));
        ASSERT_GT(pages.size(), static_cast<std::size_t>(c.page)) << c.name;
        const auto r = rows(pages[static_cast<std::size_t>(c.page)]);
        ASSERT_EQ(r.size(), 20u) << c.name;
        for (const auto& [row, summary] : c.expect)
            EXPECT_EQ(r[static_cast<std::size_t>(row - 1)], summary) << c.name << " row " << row;
    }
}

TEST_F(ComposerTest, TheDiscountLineOfTheBlockPrintsWithATriangle)
{
    settings::SysSetData settings = TestSettings();
    settings.Est.PrintParam.PrtDiscount = 1;
    settings.Est.PrintParam.Discount = "500";
    const auto pages = run(input(build("W w\n  L x q=1 p=1000\n"), settings));
    ASSERT_EQ(pages[0].lines.size(), 14u);
    // Index 12 counts from 0, while m_EstLineY below counts rows from 1; both mean the discount
    // row.
    EXPECT_EQ(pages[0].lines[12].m_LineFlag1, 6) << "row 13 of 14: subtotal, discount, final line";
    int found = 0;
    for (const CtrlData& cell : pages[0].form.m_cells) {
        if (cell.m_LinkItemNo == 64 && cell.m_EstLineY == 13) {
            EXPECT_EQ(cell.m_Str, "△500");
            ++found;
        }
    }
    // Guards the loop: if no cell matched, its check on the text would never run.
    EXPECT_EQ(found, 1);
}

TEST_F(ComposerTest, LowerWorkTypeTotals)
{
    setFormLines(20);
    auto built = build("W 工種\n" + lines("  L l", 1, 5));
    auto db = platform::db::Database::open(built.path);
    db->execute("UPDATE TreeData SET TotalStr = '工事計', TotalStrFlag = 20 WHERE KosyuID = ?1",
                {built.id("工種")});
    const auto pages = run(input(built));
    ASSERT_EQ(pages.size(), 2u);
    const auto r = rows(pages[1]);
    // A lowest-level work type has only its name line on top, so l5 stands on row 6, without the
    // breakdown caption that a work type with lower ones gets.
    EXPECT_EQ(r[5], "|l5||500");
    EXPECT_EQ(r[6], "|||0");
    EXPECT_EQ(r[18], "|||0");
    EXPECT_EQ(r[19], "|工事計||1500") << "the work type's own total caption in the name column";
}

TEST_F(ComposerTest, CostFormsWithoutTheBlockBitPrintOnlyTheFinalLine)
{
    setFormLines(20);
    settings::SysSetData settings = TestSettings();
    settings.Est.PrintParam.PrtType = 2;
    // Both options are switched on, yet the final line stays at 1000 with a blank row above it:
    // this form takes neither discount nor tax. The cost of 700 travels separately in m_Kingaku2.
    settings.Est.PrintParam.PrtDiscount = 1;
    settings.Est.PrintParam.PrtTax = 1;
    const auto pages = run(input(build("W w\n  L x q=1 p=1000 p2=700\n"), settings));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].formKey, "原価内訳書_B5_横");
    const auto r = rows(pages[0]);
    EXPECT_EQ(r[18], "|||0");
    EXPECT_EQ(r[19], "||" + std::string(settings::kTotalDefaults[13].Text) + "|1000");
    EXPECT_EQ(pages[0].lines[19].m_Kingaku2, platform::Currency::fromWhole(700));
}

TEST_F(ComposerTest, APageRangeIsTestedOnThePrintedNumberAtBothEnds)
{
    // Five pages in all: the root's and one for each work type.
    auto built = build("W a\n  L x q=1 p=1\nW b\n  L x q=1 p=1\nW c\n  L x q=1 p=1\nW d\n  L x q=1 p=1\n");
    settings::SysSetData settings = TestSettings();
    settings.Est.PrintParam.PageRange = 1;
    settings.Est.PrintParam.StPage = 2;
    settings.Est.PrintParam.EdPage = 3;
    {
        // Composed by hand instead of through run, because the number of composed pages is read
        // from the composer afterwards. Page 1 is composed but not output, and pages 4 and 5 are
        // not reached.
        PageComposer composer(m_host, input(built, settings));
        CollectSink sink;
        print::RunJob(composer, sink);
        ASSERT_EQ(sink.pages.size(), 2u);
        EXPECT_EQ(sink.pages[0].number, 2);
        EXPECT_EQ(sink.pages[1].number, 3);
        EXPECT_EQ(composer.Job().m_page.m_composedPages, 3) << "the job ends after page 3";
    }
    // With a first page number of -2 the printed 1 is the fourth page; the end of the range used to be
    // tested on the count, which ended the job after the first page with nothing printed.
    settings.Est.PrintParam.PageNo = -2;
    settings.Est.PrintParam.StPage = 1;
    settings.Est.PrintParam.EdPage = 1;
    const auto pages = run(input(built, settings));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].number, 1);
    // The numbers run -2 for the root, -1 for a, 0 for b and 1 for c.
    EXPECT_EQ(pages[0].formKey, "見積明細書_B5_横") << "the page of the third work type";
}

TEST_F(ComposerTest, UnmarkedWorkTypesAreComposedAndCountedButNotPrinted)
{
    // On 14 rows, a needs two pages: its name line with 13 lines, then 7 lines and the total.
    auto built = build("W a\n" + lines("  L x", 1, 20) + "W b\n  L y q=1 p=1\nW c\n  L z q=1 p=1\n");
    settings::SysSetData settings = TestSettings();
    settings.Est.PrintParam.KosyuSelect = 1;
    print::JobInput in = input(built, settings);
    in.selection.markAll(false);
    in.selection.nodes()[static_cast<std::size_t>(in.selection.findWorkType(built.id("b")))].marked = true;
    auto pages = run(in);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].number, 4) << "root, two pages of a, then b";

    // With this order only pages that are output take a number, so the same page of b changes from
    // 4 to 1.
    in.settings.Est.PrintParam.PageNoOrder = 1;
    pages = run(in);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].number, 1) << "numbered in print order";
}

TEST_F(ComposerTest, APrintFromADetailWindowEndsAfterItsWorkType)
{
    auto built = build("W a\n  L x q=1 p=1\nW b\n  L y q=1 p=1\nW c\n  L z q=1 p=1\n");
    settings::SysSetData settings = TestSettings();
    settings.Est.PrintParam.PrtOrigin = 1;
    settings.Est.PrintParam.KosyuID = built.id("b");
    print::JobInput in = input(built, settings);
    in.selection = print::PrintSelection::FromFile(m_host, built.path, {true, false, built.id("b")});
    // c is marked too, yet only the page of b comes out, so it is the job's origin and not the
    // marks that ends it there.
    in.selection.nodes()[static_cast<std::size_t>(in.selection.findWorkType(built.id("c")))].marked = true;
    const auto pages = run(in);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lines[0].m_Name1, "b");
    EXPECT_EQ(in.settings.Est.PrintParam.KosyuSelect, 0) << "the window's record is never changed";
}

TEST_F(ComposerTest, EstimateSheetsThenCostSheetsNumberedAnew)
{
    auto built = build("W a\n  L x q=1 p=10 p2=7\n");
    settings::SysSetData settings = TestSettings();
    settings.Est.PrintParam.PrtType = 0;
    auto pages = run(input(built, settings));
    // Two estimate pages, then two cost pages whose numbering starts again at 1.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].formKey, "見積内訳書_B5_横");
    EXPECT_EQ(pages[2].formKey, "原価内訳書_B5_横");
    EXPECT_EQ(pages[2].number, 1);
    EXPECT_EQ(pages[3].formType, 1);

    // PrtType is still 0, so the drop from four pages to two comes from the form group alone.
    settings.Est.DefFormGrpName = "専用連続用紙ﾌｫｰﾑ";
    settings.Est.FormSize = 9; // the size the settings demand for the group
    pages = run(input(built, settings));
    ASSERT_EQ(pages.size(), 2u) << "the continuous group prints the estimate sheets only";
    EXPECT_EQ(pages[0].formKey, "連続見積内訳書_B5_横") << "the stationery's forms on A4";
    EXPECT_EQ(pages[0].style.hideMask, 3) << "its stationery carries the lines and fixed texts";

    settings.Est.PrintParam.PrtType = 3;
    EXPECT_EQ(run(input(built, settings)).size(), 4u) << "continuous printing prints both on any group";
}

TEST_F(ComposerTest, AWorkTypeWithoutPrintableLinesGivesNoPage)
{
    // With quantity and price both 0 this line does not print, which leaves its work type nothing
    // to show.
    auto built = build("W 空\n  L 注記 q=0 p=0\nW b\n  L y q=1 p=1\n");
    const auto pages = run(input(built));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].lines[0].m_Name1, "b");
    EXPECT_EQ(pages[1].number, 2) << "the empty work type counted no page";
}

// A line's page break (改ページ) comes before it: the line starts the next page, in the normal and the
// simple mode, and the count and the drawing follow.
TEST_F(ComposerTest, ALinesPageBreakStartsANewPageWithTheLine)
{
    struct Case
    {
        const char* name;
        std::string lines;
        // With prtChk 1 a line of quantity 0 and price 0 is left out, with 2 it prints; the two
        // cases with 空行 differ in this alone.
        int allPrint, prtChk;
        std::vector<std::vector<std::string>> pages; // the work type's pages: the names of their lines
    };
    // In normal mode the work type's name line opens its first page, so 基礎 leads each of those
    // lists; simple mode has no such line. A break on the very first line must not leave a page
    // holding the name line alone.
    const Case cases[] = {
        {"a break before the third line",
         "  L l1 q=1 p=1\n  L l2 q=1 p=2\n  L l3 q=1 p=3 pb=1\n",
         0,
         2,
         {{"基礎", "l1", "l2"}, {"l3"}}},
        {"two breaks",
         "  L l1 q=1 p=1\n  L l2 q=1 p=2 pb=1\n  L l3 q=1 p=3 pb=1\n",
         0,
         2,
         {{"基礎", "l1"}, {"l2"}, {"l3"}}},
        {"a break before the first line changes nothing",
         "  L l1 q=1 p=1 pb=1\n  L l2 q=1 p=2\n",
         0,
         2,
         {{"基礎", "l1", "l2"}}},
        {"a line left out carries its break to the next line printed",
         "  L l1 q=1 p=1\n  L 空行 q=0 p=0 pb=1\n  L l3 q=1 p=3\n",
         0,
         1,
         {{"基礎", "l1"}, {"l3"}}},
        {"the same line printed starts the page itself",
         "  L l1 q=1 p=1\n  L 空行 q=0 p=0 pb=1\n  L l3 q=1 p=3\n",
         0,
         2,
         {{"基礎", "l1"}, {"空行", "l3"}}},
        {"simple mode", "  L l1 q=1 p=1\n  L l2 q=1 p=2 pb=1\n", 1, 2, {{"l1"}, {"l2"}}},
    };
    for (const Case& c : cases) {
        settings::SysSetData settings = TestSettings();
        settings.Est.AllPrint = c.allPrint;
        settings.Est.PrintParam.PrtChk = c.prtChk;
        auto built = build("W 基礎\n" + c.lines, settings);
        print::JobInput in = input(built, settings);
        std::vector<std::vector<std::string>> got;
        for (const print::ComposedPage& page : run(in)) {
            if (page.workTypeId != built.id("基礎"))
                continue;
            std::vector<std::string> names;
            // Drops the rows without a name, such as fillers and captions, and those carrying a
            // line flag.
            for (const PrtListData& l : page.lines)
                if (l.m_LineFlag1 == 0 && !l.m_Name1.empty())
                    names.push_back(l.m_Name1);
            got.push_back(names);
        }
        EXPECT_EQ(got, c.pages) << c.name;

        // The count is the pages drawn, and the preview composes the page after a break again alike.
        in.mode = print::RunMode::Count();
        PageComposer counter(m_host, in);
        print::CountSink count;
        print::RunJob(counter, count);
        in.mode = print::RunMode::Paper();
        PageComposer printer(m_host, in);
        print::RecordingCanvas canvas;
        print::RenderSink paper(canvas, in.mode, print::PageMetrics::ForPaper(13, 2));
        print::RunJob(printer, paper);
        EXPECT_EQ(count.pages(), static_cast<int>(c.pages.size()) + 1) << c.name << ": the root's page too";
        EXPECT_EQ(canvas.pages(), count.pages()) << c.name;
        in.mode = print::RunMode::Preview();
        PageComposer preview(m_host, in);
        CollectSink first;
        print::RunJob(preview, first);
        CollectSink again;
        // Asks for the last page by its number from 1. In the cases with a break in force that
        // page begins at the break, so composing it again has to resume exactly there.
        ASSERT_TRUE(preview.ComposePage(static_cast<int>(first.pages.size()), again)) << c.name;
        EXPECT_EQ(rows(again.pages.at(0)), rows(first.pages.back())) << c.name;
    }
}

TEST_F(ComposerTest, SimpleModeUsesTheLinesOwnMarksAndNoEndBlocks)
{
    settings::SysSetData settings = TestSettings();
    settings.Est.AllPrint = 1;
    auto built = build("W 工種\n  L x q=1 p=1\n", settings);
    const auto pages = run(input(built, settings));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].formType, 2);
    EXPECT_EQ(pages[0].formKey, "見積内訳書_B5_横");
    EXPECT_EQ(pages[0].lines.size(), 1u);
    EXPECT_EQ(pages[0].lines[0].m_markPlacement, -1);
    // The one detail line is all that is left; normal mode would fill this page to its last row.
    EXPECT_EQ(pages[1].lines.size(), 1u) << "no name line, no caption, no total";
    for (const CtrlData& cell : pages[1].form.m_cells) {
        if (cell.m_LinkItemNo == 50) {
            EXPECT_EQ(cell.m_Str, "工種 ") << "the work-type cells still show the work type (Name1, Name2)";
        }
    }
}

TEST_F(ComposerTest, APreviewRecomposesAPageFromItsStart)
{
    // a fills three pages with 13, 14 and 3 lines; with the root and b that makes five.
    auto built = build("W a\n" + lines("  L x", 1, 30) + "W b\n  L y q=1 p=1\n");
    print::JobInput in = input(built, TestSettings(), print::RunMode::Preview());
    PageComposer composer(m_host, in);
    CollectSink sink;
    print::RunJob(composer, sink);
    ASSERT_EQ(sink.pages.size(), 5u);
    CollectSink again;
    // Page 3 is requested before page 2, so the composer has to go back as well as forward. The
    // collected pages follow the order of the requests, which is why index 0 is compared with
    // original page 3.
    ASSERT_TRUE(composer.ComposePage(3, again));
    ASSERT_TRUE(composer.ComposePage(2, again));
    ASSERT_EQ(again.pages.size(), 2u);
    for (const auto& [page, original] :
         {std::pair{again.pages[0], sink.pages[2]}, {again.pages[1], sink.pages[1]}}) {
        EXPECT_EQ(page.sequence, original.sequence);
        EXPECT_EQ(rows(page), rows(original));
        ASSERT_EQ(page.form.m_cells.size(), original.form.m_cells.size());
        for (std::size_t i = 0; i < page.form.m_cells.size(); ++i)
            EXPECT_EQ(page.form.m_cells[i].m_Str, original.form.m_cells[i].m_Str) << i;
    }
    EXPECT_FALSE(composer.ComposePage(9, again));
    EXPECT_EQ(composer.FormsRead(), 2) << "the root's and the continuation form, once each";
}

TEST_F(ComposerTest, ACalculationErrorEndsTheJobAndLeavesTheSessionFree)
{
    settings::SysSetData settings = TestSettings();
    settings.Est.PrintParam.PrtTax = 1;
    settings.Est.Tax = 200;
    // The line comes to 9,999,989,000,001, and 200 percent tax would add 19,999,978,000,002. The
    // job fails with the tax and passes without it, as the second run on the same estimate shows.
    auto built = build("W w\n  L x q=9999999 p=999999\n");
    print::PrintSession session;
    {
        PageComposer composer(m_host, input(built, settings));
        CollectSink sink;
        // Run returns 0 for a job that failed and the number of pages for one that went through,
        // such as the 2 at the end of this test.
        EXPECT_EQ(session.Run(print::PrintSession::Kind::Printing, composer, sink), 0);
        EXPECT_EQ(composer.Error().code, -2);
        EXPECT_TRUE(composer.Error().shown);
        EXPECT_TRUE(composer.Done());
        ASSERT_EQ(m_host.m_messages.size(), 1u);
        EXPECT_EQ(m_host.m_messages[0].text, "金額がｵｰﾊﾞｰﾌﾛｰしました。");
        // The error is already marked as shown, so reporting it again must add no second message.
        print::ReportJobError(m_host, composer.Error());
        EXPECT_EQ(m_host.m_messages.size(), 1u) << "shown once";
    }
    EXPECT_EQ(session.kind(), print::PrintSession::Kind::Idle);
    EXPECT_EQ(session.BusyMessage(), "");
    settings.Est.PrintParam.PrtTax = 0;
    PageComposer composer(m_host, input(built, settings));
    CollectSink sink;
    EXPECT_EQ(session.Run(print::PrintSession::Kind::Preview, composer, sink), 2);
}

TEST_F(ComposerTest, OneJobAtATime)
{
    print::PrintSession session;
    // job is held in a variable through the whole test, so the second Begin and the Run both meet
    // a session that is taken.
    auto job = session.Begin(print::PrintSession::Kind::Preview);
    ASSERT_TRUE(job);
    EXPECT_FALSE(session.Begin(print::PrintSession::Kind::Printing));
    // The text speaks of a preview, the kind that holds the session, although the refused Begin
    // asked for printing.
    EXPECT_EQ(session.BusyMessage(), "現在他のｳｲﾝﾄﾞｳでﾌﾟﾚﾋﾞｭｰ中なのでﾌﾟﾚﾋﾞｭｰできません。");
    auto built = build("W w\n  L x q=1 p=1\n");
    PageComposer composer(m_host, input(built));
    CollectSink sink;
    // A refused job gives -1, which keeps it apart from a failed one with 0.
    EXPECT_EQ(session.Run(print::PrintSession::Kind::Printing, composer, sink), -1);
}

TEST_F(ComposerTest, ThrowingSinkEndsTheJob)
{
    struct Throwing : print::PageSink
    {
        void outputPage(const print::ComposedPage&) override
        {
            throw std::runtime_error("ディスクがいっぱいです");
        }
    } sink;
    auto built = build("W w\n  L x q=1 p=1\n");
    print::PrintSession session;
    PageComposer composer(m_host, input(built));
    // The exception must not leave Run: its text becomes the job's error, and the session has to
    // be idle again afterwards.
    EXPECT_EQ(session.Run(print::PrintSession::Kind::Printing, composer, sink), 0);
    EXPECT_EQ(composer.Error().code, -4);
    EXPECT_EQ(composer.Error().text, "ディスクがいっぱいです");
    EXPECT_EQ(session.kind(), print::PrintSession::Kind::Idle);
}

TEST_F(ComposerTest, CollatedCopiesPrintTheWholeJobEachTime)
{
    auto built = build("W a\n  L x q=1 p=1\n");
    settings::SysSetData settings = TestSettings();
    settings.Est.PrintParam.Collate = 1;
    settings.Est.PrintParam.PrintCnt = 3;
    PageComposer composer(m_host, input(built, settings));
    CollectSink sink;
    // Two pages per copy, root and a, times three copies. Index 2 is therefore the first page of
    // the second copy.
    EXPECT_EQ(print::RunJob(composer, sink), 6);
    EXPECT_EQ(sink.pages[2].copy, 2);
    EXPECT_EQ(sink.pages[2].number, 1) << "every copy starts at the first page number";
    EXPECT_EQ(composer.FormsRead(), 2) << "the forms stay cached over the copies";
}

} // namespace

namespace {

// What the CSV writer takes from a page: where a work type ends, and each detail item's text.
TEST_F(ComposerTest, PagesSayWhereTheirWorkTypeEndsAndGiveTheTextsOfTheirItems)
{
    auto built = build("W a\n" + lines("  L x", 1, 20) + "W b\n  L y q=2 p=300\n");
    const auto pages = run(input(built, TestSettings(), print::RunMode::Csv(false)));
    ASSERT_EQ(pages.size(), 4u) << "root, two pages of a, b";
    std::vector<bool> ends;
    for (const auto& page : pages)
        ends.push_back(page.endsWorkType);
    // Only the first of a's two pages is false, because the work type goes on behind it.
    EXPECT_EQ(ends, (std::vector<bool>{true, false, true, true}));

    struct ValueSink : print::PageSink
    {
        void outputPage(const print::ComposedPage& page) override
        {
            // Once texts is filled, later pages are ignored, so the values come from the first
            // page with a work type id, here the root's.
            if (page.workTypeId > 0 && texts.empty())
                for (int item : {54, 58, 60, 62, 64})
                    texts.push_back(page.itemValue(item, 2));
        }
        std::vector<std::string> texts;
    } values;
    PageComposer composer(m_host, input(built));
    print::RunJob(composer, values);
    // Row 1 is the head line, so a stands on row 2; 21,000 is the sum of its 20 lines.
    EXPECT_EQ(values.texts, (std::vector<std::string>{"a", "1   ", "  式", "", "21,000"}))
        << "row 2 of the root page: work type a as the form's cells show it";
}

TEST_F(ComposerTest, CsvWithoutPageSeparationPutsOneBlankLineBeforeTheEndBlock)
{
    auto built = build("W w\n  L x q=1 p=1\n  L y q=1 p=2\n");
    const auto paper = run(input(built));
    const auto csv = run(input(built, TestSettings(), print::RunMode::Csv(false)));
    ASSERT_EQ(csv.size(), paper.size());
    // Paper shows the name line, two lines, ten blank rows and the total. CSV without separation
    // puts a single blank row in place of the ten, and with separation it fills the page again
    // like paper.
    EXPECT_EQ(paper[1].lines.size(), 14u) << "blank lines fill the page";
    ASSERT_EQ(csv[1].lines.size(), 5u) << "name line, two lines, one blank line, total";
    EXPECT_EQ(rows(csv[1])[3], "|||0");
    EXPECT_EQ(rows(csv[1])[4], "||" + std::string(settings::kTotalDefaults[9].Text) + "|3");
    EXPECT_EQ(run(input(built, TestSettings(), print::RunMode::Csv(true)))[1].lines.size(), 14u);
}

} // namespace

namespace {

// The firm edition ("TARNEX_CUSTOM_FLAG") keeps the last row of the last work type's pages for the
// estimate's grand total.
TEST_F(ComposerTest, TheFirmEditionPrintsTheGrandTotalOnTheLastPage)
{
    // b runs over two pages: its name line with 13 lines, then the other 7. On the second page
    // rows 8 to 12 stay blank, b's total of 21000 moves up to row 13, and row 14 takes 21000 + 100
    // from a.
    auto built = build("W a\n  L x q=1 p=100\nW b\n" + lines("  L y", 1, 20));
    print::JobInput in = input(built);
    in.customVariant = true;
    const auto pages = run(in);
    ASSERT_EQ(pages.size(), 4u) << "root, a, two pages of b";
    const auto last = rows(pages[3]);
    ASSERT_EQ(last.size(), 14u);
    EXPECT_EQ(last[12], "||" + std::string(settings::kTotalDefaults[9].Text) + "|21000")
        << "b's total one row higher";
    EXPECT_EQ(last[13], "||" + std::string(settings::kTotalDefaults[14].Text) + "|21100")
        << "the estimate's grand total";

    // Only the last work type gives up its last row; a still has its total on row 14.
    EXPECT_EQ(rows(pages[1]).back(), "||" + std::string(settings::kTotalDefaults[9].Text) + "|100")
        << "a's total on its last row";
    EXPECT_EQ(rows(pages[1]).size(), 14u);
}

} // namespace
