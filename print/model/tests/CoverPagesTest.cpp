// Covers in the page walk and the selection built from a file: which covers print, with the layout of
// their master and the values typed into them, and a cover that carries the estimate's top lines.
#include "cover/model/CoverLayoutRepository.h"
#include "cover/model/CoverMasters.h"
#include "platform/db/Database.h"
#include "print/model/CoverJob.h"
#include "print/model/CoverLayoutPage.h"
#include "print/model/PageRenderer.h"
#include "print/model/tests/PrintFixture.h"

using namespace printtest;
using print::PageComposer;
using print::PrintSelection;
using print::SelectionNode;

namespace {

// Builds an estimate file, adds cover rows to it and checks what the page walk makes of them. A
// test calls build() for the file, addCover() for its covers, and then run() to get the composed
// pages or draw() to get a recording of them; both feed a PageComposer to RunJob. The host and the
// temporary folder come from PrintFixture, and that folder also holds the form database with the
// cover masters. Changes to either database have to be made before run() or draw(), since the job
// reads them then.
class CoverPagesTest : public PrintFixture
{
protected:
    // Adds a cover made from a master to the estimate, with flags (0x40 marked, 0x80 standard).
    void addCover(const std::string& path, const std::string& name, const std::string& master, int type,
                  int flags, int order, const std::string& addressee = "")
    {
        auto db = platform::db::Database::open(path);
        // ItemLine is stored as 0 here, so a detail area on a cover comes from its master. MstPath
        // takes the master's name without the paper: 見積書表紙 is matched to 見積書表紙_B5_横 in the form
        // database.
        db->execute("INSERT INTO HyosiTable (HyosiName, MstPath, \"Order\", Type, ItemLine, FormFlag) VALUES "
                    "(?1, ?2, ?3, ?4, 0, ?5)",
                    {name, master, order, type, flags});
        // Read before the next INSERT, which would replace the last row id; the typed value is
        // tied to its cover by this TableID.
        const auto id = db->lastInsertRowId();
        // Without an addressee the cover gets no item rows at all, so whatever it prints comes
        // from the master.
        if (!addressee.empty())
            db->execute("INSERT INTO HyosiData (Str, Type, Name, \"Order\", TableID, LinkItemNo, LinkMode)"
                        " VALUES (?1, 1, '宛先', 1, ?2, 0, 0)",
                        {addressee, id});
    }

    std::vector<print::ComposedPage> run(const print::JobInput& in)
    {
        PageComposer composer(m_host, in);
        CollectSink sink;
        print::RunJob(composer, sink);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void. The
        // pages are returned after an error too, so callers check the page count before indexing.
        EXPECT_EQ(composer.Error().code, 0) << composer.Error().text;
        return sink.pages;
    }

    // The job drawn on a recording canvas of a B5 landscape page.
    print::RecordingCanvas draw(const print::JobInput& in)
    {
        PageComposer composer(m_host, in);
        print::RecordingCanvas canvas;
        print::RenderSink sink(canvas, in.mode, print::PageMetrics::ForPaper(13, 2));
        print::RunJob(composer, sink);
        EXPECT_EQ(composer.Error().code, 0) << composer.Error().text;
        return canvas;
    }

    static std::string textOf(const print::ComposedPage& page, int link, const std::string& name = "")
    {
        for (const CtrlData& cell : page.form.m_cells)
            if (cell.m_LinkItemNo == link && (name.empty() || cell.m_Name == name))
                return cell.m_Str;
        return "<none>";
    }
};

// The tree offered for printing: covers under their own root, then the estimate's work types, with
// the marks read from the file or replaced by the caller's choice.
TEST_F(CoverPagesTest, TheSelectionOfAFile)
{
    auto built = build("W 基礎\n  W 杭\n    L x q=1 p=1\nW 躯体\n  L y q=1 p=1\n");
    // Inserted first but with order 2, so the expected list shows that covers are sorted by Order
    // and not by row.
    addCover(built.path, "請求表紙", "請求書表紙", 1, 0x80, 2);
    addCover(built.path, "見積表紙", "見積書表紙", 0, 0xC0, 1);
    // Rewrites bit 64 on each row: cleared everywhere, then set for 杭 alone, so exactly one work
    // type is marked whatever build() stored.
    platform::db::Database::open(built.path)
        ->execute(
            "UPDATE TreeData SET PrintFlag = (PrintFlag & ~64) | (CASE WHEN KosyuID = ?1 THEN 64 ELSE 0 END)",
            {built.id("杭")});
    const PrintSelection s = PrintSelection::FromFile(m_host, built.path, {});
    std::vector<std::string> names;
    for (const SelectionNode& n : s.nodes())
        names.push_back(std::string(n.level, ' ') + n.name + (n.marked ? "*" : "") + (n.standard ? "!" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"[表紙]", " 見積表紙*!", " 請求表紙!", "[]テスト見積", " 基礎",
                                               "  杭*", " 躯体"}));
    EXPECT_EQ(s.node(1).coverKind, 0);
    EXPECT_EQ(s.node(2).coverKind, 1);
    // Indexes follow the list above: 5 is 杭 under 4, 基礎. Node 3, the estimate, is a second root
    // beside the covers node, hence parent -1.
    EXPECT_EQ(s.parent(5), 4);
    EXPECT_EQ(s.parent(3), -1);
    EXPECT_EQ(s.firstChild(0), 1);

    EXPECT_EQ(PrintSelection::FromFile(m_host, built.path, {false, false, 0}).node(0).name, "[]テスト見積")
        << "a master file or the continuous group: no covers";
    const PrintSelection csv = PrintSelection::FromFile(m_host, built.path, {true, true, 0});
    EXPECT_EQ(csv.node(0).kind, SelectionNode::Kind::CoverRoot);
    EXPECT_EQ(csv.node(1).kind, SelectionNode::Kind::WorkType) << "CSV keeps the covers node only";
    // A work type given by id replaces the stored marks: 杭 has its bit set in the file and the
    // cover at node 1 has 0x40, yet both come out unmarked.
    const PrintSelection one = PrintSelection::FromFile(m_host, built.path, {true, false, built.id("躯体")});
    EXPECT_TRUE(one.node(one.findWorkType(built.id("躯体"))).marked);
    EXPECT_FALSE(one.node(one.findWorkType(built.id("杭"))).marked);
    EXPECT_FALSE(one.node(1).marked);
}

// HyosiMode picks the cover by its Type, and the printed cover joins the master's layout, the
// typed values and the estimate's figures.
TEST_F(CoverPagesTest, TheStandardCoverOfTheChosenKindPrintsFirstWithItsMastersLayout)
{
    auto built = build("W 基礎\n  L x q=1 p=1000\n");
    // Both covers are marked and standard, so HyosiMode is the only thing that can decide between
    // them.
    addCover(built.path, "見積表紙", "見積書表紙", 0, 0xC0, 1, "山田太郎");
    addCover(built.path, "請求表紙", "請求書表紙", 1, 0xC0, 2, "鈴木花子");
    settings::SysSetData settings = TestSettings();
    settings.Est.PrintParam.HyosiMode = 0;
    settings.Est.PrintParam.PrtTax = 1;
    settings.Est.Tax = 10;
    auto pages = run(input(built, settings));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(pages[0].cover);
    EXPECT_EQ(pages[0].formKey, "見積表紙");
    EXPECT_EQ(textOf(pages[0], 0, "宛先"), "山田太郎") << "the value typed into the cover";
    // One line of 1 x 1000 plus 10 % tax gives 1100.
    EXPECT_EQ(textOf(pages[0], 18), "￥１，１００-") << "total with tax, full width";
    EXPECT_EQ(textOf(pages[0], 4), "テスト見積");
    EXPECT_EQ(pages[1].number, 1) << "covers are not numbered";

    settings.Est.PrintParam.HyosiMode = 1;
    pages = run(input(built, settings));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(textOf(pages[0], 0, "宛先"), "鈴木花子");

    // -1 matches neither cover type; the two pages left are the estimate's own, so the cover
    // accounted for exactly one of the three.
    settings.Est.PrintParam.HyosiMode = -1;
    EXPECT_EQ(run(input(built, settings)).size(), 2u) << "no covers";
}

// Input items the designer left without a name print the values typed into each of them (each has a
// row of its own, found by its number), not the first unnamed row's value or nothing.
TEST_F(CoverPagesTest, UnnamedInputItemsPrintTheirOwnValues)
{
    auto built = build("W 基礎\n  L x q=1 p=1000\n");
    const std::string formDb = (m_dir.path() / print::kFormDatabaseName).string();
    auto form = platform::db::Database::open(formDb);
    const auto master =
        form->queryValue("SELECT TableID FROM HyosiTable WHERE HyosiName = '見積書表紙_B5_横'")->toInt64();
    // The names are cleared in the master before its items are copied, so the cover's rows are
    // nameless too and the name can't be used to pair them.
    form->execute("UPDATE HyosiData SET Name = '' WHERE Type = 1 AND TableID = ?1", {master});
    // Made as the tree makes a cover: its row, then a copy of the master's items; then typed into.
    addCover(built.path, "見積表紙", "見積書表紙", 0, 0xC0, 1);
    auto db = platform::db::Database::open(built.path);
    const auto id = db->queryValue("SELECT TableID FROM HyosiTable WHERE HyosiName = '見積表紙'")->toInt64();
    ASSERT_TRUE(
        cover::CopyCoverCells(m_host, formDb, static_cast<long>(master), built.path, static_cast<long>(id)));
    // Each value carries its own item number, for example 値3 for item 3, so a value landing in the
    // wrong item shows up.
    db->execute("UPDATE HyosiData SET Str = '値' || ItemNo WHERE TableID = ?1 AND Type = 1", {id});

    const auto pages = run(input(built));
    ASSERT_FALSE(pages.empty());
    int inputs = 0;
    for (const CtrlData& cell : pages[0].form.m_cells)
        if (cell.m_Type == kCtrlInput) {
            ++inputs;
            EXPECT_EQ(cell.m_Str, "値" + std::to_string(cell.m_ItemNo));
        }
    // Without this count the test would pass on a page that has no input items.
    EXPECT_EQ(inputs, 2);
}

// When no master matches, the rows stored with the cover itself serve as its layout, and their
// links are still filled in.
TEST_F(CoverPagesTest, ACoverWithoutAMasterForThePaperPrintsItsOwnItems)
{
    auto built = build("W 基礎\n  L x q=1 p=1000\n");
    addCover(built.path, "自作表紙", "無いマスター", 0, 0xC0, 1);
    auto db = platform::db::Database::open(built.path);
    const auto id = db->queryValue("SELECT TableID FROM HyosiTable WHERE HyosiName = '自作表紙'")->toInt64();
    // The text is stored empty with link 4, so the estimate's name found below can only have come
    // from the link.
    db->execute("INSERT INTO HyosiData (Str, Type, Pos_x, Pos_y, Pos_x1, Pos_y1, \"Order\", TableID, "
                "LinkItemNo, LinkMode)"
                " VALUES ('', 0, 1000, -1000, 5000, -1400, -1, ?1, 4, 3)",
                {id});
    const auto pages = run(input(built));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].form.m_cells.size(), 1u);
    EXPECT_EQ(pages[0].form.m_cells[0].m_Str, "テスト見積");
}

// Figures no designer writes (a damaged or foreign file) are read within what a page can use: the
// layout view and the print of the cover draw them without overflowing.
TEST_F(CoverPagesTest, HostileFiguresOfACoversItemsDrawOnScreenAndPaper)
{
    auto built = build("W 基礎\n  L x q=1 p=1000\n");
    addCover(built.path, "壊れた表紙", "無いマスター", 0, 0xC0, 1);
    auto db = platform::db::Database::open(built.path);
    const auto id =
        db->queryValue("SELECT TableID FROM HyosiTable WHERE HyosiName = '壊れた表紙'")->toInt64();
    // 400 characters; the row stores them twice with a line break between.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "見積";
    // One text item and one input item at the limits: the rectangle spans 65535 units, more than a
    // signed 16-bit value holds, the font size is the lowest 32-bit integer, which has no positive
    // counterpart, and the weight does not fit 32 bits.
    for (const int type : {0, 1})
        db->execute("INSERT INTO HyosiData (Str, Type, Pos_x, Pos_y, Pos_x1, Pos_y1, lfHeight, lfWidth, "
                    "lfWeight, lfFaceName, FontSpace, Flag, StrLength, \"Order\", ItemNo, TableID) VALUES "
                    "(?1, ?2, -32768, 32767, 32767, -32768, -2147483648, -2147483648, 99999999999, "
                    "'ＭＳ 明朝', 32767, 1, 32767, ?2, ?3, ?4)",
                    {text + "\n" + text, type, type + 1, id});

    cover::CoverLayoutRepository repository(m_host, m_host,
                                            (m_dir.path() / print::kFormDatabaseName).string());
    const cover::CoverLayout layout = repository.LoadStoredLayout(built.path, "壊れた表紙");
    ASSERT_EQ(layout.items.size(), 2u);
    // Sizes are limited but keep their sign; the weight stops at 1000.
    EXPECT_EQ(layout.items[0].m_font.width, -cover::kMaxFontExtent);
    EXPECT_EQ(layout.items[0].m_font.height, -cover::kMaxFontExtent);
    EXPECT_EQ(layout.items[0].m_font.weight, 1000);
    for (const print::RunMode& mode : {print::RunMode::Design(), print::RunMode{}}) {
        print::RecordingCanvas screen;
        print::PageRenderer(mode, print::PageMetrics::ForPaper(13, 2))
            .Draw(print::CoverLayoutPage(layout), screen);
        EXPECT_EQ(screen.pages(), 1);
    }

    // The same cover again through the whole print job, which reads the rows by way of the
    // composer and not the repository call above.
    const print::RecordingCanvas paper = draw(input(built));
    EXPECT_GE(paper.pages(), 2);
}

// PrtType 0 prints the estimate and then the cost sheets. Each pass has a cover and two pages, so
// index 3 is the second cover and index 4 the first cost page.
TEST_F(CoverPagesTest, CoversPrintInTheCostPassToo)
{
    auto built = build("W 基礎\n  L x q=1 p=1000 p2=800\n");
    addCover(built.path, "見積表紙", "見積書表紙", 0, 0xC0, 1);
    settings::SysSetData settings = TestSettings();
    settings.Est.PrintParam.PrtType = 0;
    const auto pages = run(input(built, settings));
    ASSERT_EQ(pages.size(), 6u);
    EXPECT_TRUE(pages[3].cover);
    EXPECT_EQ(pages[4].formKey, "原価内訳書_B5_横");
}

// With a detail area in its master, the cover is no separate page: the root's first page takes it
// as its form, so the three pages are the root and the two work types.
TEST_F(CoverPagesTest, ACoverCarryingTheTopLinesBecomesTheFormOfTheRootsFirstPage)
{
    auto built = build("W 基礎\n  L x q=1 p=1000\nW 躯体\n  L y q=1 p=500\n");
    addCover(built.path, "明細表紙", "見積書表紙", 0, 0xC0, 1);
    // A master with a detail area of five lines.
    platform::db::Database::open((m_dir.path() / print::kFormDatabaseName).string())
        ->execute("UPDATE HyosiTable SET ItemLine = 5 WHERE HyosiName = '見積書表紙_B5_横'");
    const auto pages = run(input(built));
    ASSERT_EQ(pages.size(), 3u) << "no page of its own";
    EXPECT_FALSE(pages[0].cover);
    EXPECT_EQ(pages[0].formKey, "明細表紙");
    ASSERT_EQ(pages[0].lines.size(), 5u) << "the cover's five lines";
    EXPECT_EQ(pages[0].lines[1].m_Name1, "基礎");
}

// Printing one cover alone must give the same drawing as page 1 of the full estimate, with
// offsets, discount and tax included.
TEST_F(CoverPagesTest, ACoverPrintedByItselfDrawsTheEstimatesPageOfThatCover)
{
    auto built = build("W 基礎\n  L x q=1 p=10000\nW 躯体\n  L y q=1 p=500\n");
    addCover(built.path, "見積表紙", "見積書表紙", 0, 0xC0, 1, "山田太郎");
    addCover(built.path, "請求表紙", "請求書表紙", 1, 0x80, 2, "鈴木花子");
    struct Case
    {
        const char* cover;
        int kind;
    };
    for (const Case c : {Case{"見積表紙", 0}, Case{"請求表紙", 1}}) {
        SCOPED_TRACE(c.cover);
        // The cover's own parameters and the band's discount and tax.
        settings::SysSetData withCover = TestSettings();
        withCover.Est.Tax = 10;
        settings::PrtParamData& p = withCover.Est.PrintParam;
        p.PrtType = 0; // estimate and cost sheets: the estimate prints each cover twice
        p.HyosiMode = c.kind;
        p.PrtHyosi = 1;
        p.PrintOffsetX = 55;
        p.PrintOffsetY = -30;
        p.PrtDiscount = 1;
        p.Discount = "1000";
        p.PrtTax = 1;
        const print::RecordingCanvas estimate = draw(input(built, withCover));
        ASSERT_GE(estimate.pages(), 3);

        // The estimate window's own parameters differ: the cover job takes the cover's.
        settings::SysSetData window = TestSettings();
        // Offset 300 and three collated copies would change the drawing or the page count if the
        // window's parameters got through.
        window.Est.Tax = 10;
        window.Est.PrintParam.PrintOffsetX = 300;
        window.Est.PrintParam.PrintCnt = 3;
        window.Est.PrintParam.Collate = 1;
        print::CoverJobRequest request;
        request.coverName = c.cover;
        request.params = p;
        // Both switches are turned off in the parameters and on in the request, so the pages only
        // match if the request's values win. The text "1,000" must also read as the same amount as
        // "1000".
        request.params.PrtDiscount = 0; // the band decides discount and tax
        request.params.PrtTax = 0;
        request.discountPrint = true;
        request.discountText = "1,000"; // as the band's field shows it
        request.taxPrint = true;
        const print::JobInput job = print::MakeCoverJob(
            input(built, window), print::CoverSelection(m_host, built.path, c.cover), request);
        EXPECT_EQ(job.settings.Est.PrintParam.PrtOrigin, print::kPrintOriginCover);
        const print::RecordingCanvas cover = draw(job);
        EXPECT_EQ(cover.pages(), 1) << "a cover is one page, one copy";
        EXPECT_EQ(cover.pageText(1), estimate.pageText(1));
        // Equal pages could both show the wrong cover; the addressee proves it is the requested
        // one.
        EXPECT_NE(cover.pageText(1).find(c.kind == 0 ? "山田太郎" : "鈴木花子"), std::string::npos);
    }
}

// The job for a single cover keeps it a page even with a detail area of five lines. Flags 0x00
// show that naming the cover is enough: it is neither marked nor standard.
TEST_F(CoverPagesTest, ACoverCarryingTheTopLinesIsAPageOfItsOwnWhenPrintedByItself)
{
    auto built = build("W 基礎\n  L x q=1 p=1000\n");
    addCover(built.path, "明細表紙", "見積書表紙", 0, 0x00, 1);
    platform::db::Database::open((m_dir.path() / print::kFormDatabaseName).string())
        ->execute("UPDATE HyosiTable SET ItemLine = 5 WHERE HyosiName = '見積書表紙_B5_横'");
    print::CoverJobRequest request;
    request.coverName = "明細表紙";
    request.params = TestSettings().Est.PrintParam;
    const auto pages = run(
        print::MakeCoverJob(input(built), print::CoverSelection(m_host, built.path, "明細表紙"), request));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].cover);
    EXPECT_EQ(pages[0].formKey, "明細表紙");
    EXPECT_EQ(textOf(pages[0], 4), "テスト見積");
}

} // namespace
