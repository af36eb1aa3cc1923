// The print job driver (copies, page range, cancel, errors) and the preview's pages.
#include "framework/core/ProgressSink.h"
#include "platform/db/Database.h"
#include "print/model/PreviewJob.h"
#include "print/model/PrintJobDriver.h"
#include "print/model/PrintSession.h"
#include "print/model/tests/PrintFixture.h"

using namespace printtest;

namespace {

// Records every sheet as "<copy>:<number>".
struct SheetRecorder : print::PageSink
{
    // The sink reads the copy and page number alone, so it declines the lines.
    bool wantsLines() const override { return false; }
    void outputPage(const print::ComposedPage& page) override
    {
        // The number is the page's own place in the estimate, not a count of sheets: a job over
        // pages 2 to 3 records "1:2" first.
        sheets.push_back(std::to_string(page.copy) + ":" + std::to_string(page.number));
    }
    std::vector<std::string> sheets;
};

// Cancels once `after` steps were made.
struct CancelAfter : framework::ProgressSink
{
    explicit CancelAfter(int after) : m_after(after) {}
    void setText(std::string_view) override {}
    void setRange(int, int) override {}
    void addRange(int) override {}
    void step() override { ++m_steps; }
    // With `>=` the answer stays true once the limit is reached, so the job sees the cancel
    // however late it asks after that step.
    bool isCancelled() override { return m_steps >= m_after; }
    int m_after;
    int m_steps = 0;
};

class JobDriverTest : public PrintFixture
{
protected:
    // An estimate of exactly three pages on 20-line forms: the root, and two pages of its work type.
    testsupport::BuiltEstimate threePages()
    {
        // The forms must be changed before a composer reads them. The fixture copies the database
        // into its own folder, so the change doesn't reach other tests. Twenty lines a form make
        // the 25 lines below overflow onto a second page.
        platform::db::Database::open((m_dir.path() / print::kFormDatabaseName).string())
            ->execute("UPDATE HyosiTable SET ItemLine = 20 WHERE HyosiName LIKE '%_B5_横' AND Type = 2");
        std::string text = "W 親\n";
        for (int i = 1; i <= 25; ++i)
            text += "  L l" + std::to_string(i) + " q=1 p=100\n";
        return build(text);
    }
};

TEST_F(JobDriverTest, CopiesAndPageRangesGiveExactlyTheseSheets)
{
    auto built = threePages();
    struct Case
    {
        bool collate;
        int copies;
        int from, to; // 0: every page
        std::vector<std::string> sheets;
    };
    // Collated copies run through the range and start again: three copies of pages 2 to 3 give 3 x
    // 2 = 6 sheets. Uncollated ones repeat a page before going on. A range ending at 9 stops at
    // the last page, 3, and one starting at 5 gives no sheet.
    const Case cases[] = {
        {true, 1, 0, 0, {"1:1", "1:2", "1:3"}},
        {true, 2, 0, 0, {"1:1", "1:2", "1:3", "2:1", "2:2", "2:3"}},
        {false, 2, 0, 0, {"1:1", "1:1", "1:2", "1:2", "1:3", "1:3"}},
        {true, 3, 2, 3, {"1:2", "1:3", "2:2", "2:3", "3:2", "3:3"}},
        {false, 3, 2, 2, {"1:2", "1:2", "1:2"}},
        {true, 2, 3, 9, {"1:3", "2:3"}},
        {false, 1, 1, 1, {"1:1"}},
        {true, 2, 5, 9, {}},
    };
    for (const Case& c : cases) {
        settings::SysSetData settings = TestSettings();
        settings::PrtParamData& p = settings.Est.PrintParam;
        p.Collate = c.collate ? 1 : 0;
        p.PrintCnt = c.copies;
        // A case's 0 switches the range off; the start and end then get their widest values, 1 and
        // 32767.
        p.PageRange = c.from ? 1 : 0;
        p.StPage = c.from ? c.from : 1;
        p.EdPage = c.to ? c.to : 32767;
        print::JobInput in = input(built, settings);
        print::PageComposer composer(m_host, in);
        const print::CopyPlan plan = print::CopyPlan::For(in.settings.Est.PrintParam, in.mode);
        EXPECT_EQ(plan.copies, c.copies);
        print::PrintJobDriver driver(composer, plan);
        SheetRecorder sink;
        // Run returns the sheets it put out. For the range 5 to 9 that is 0, and the state is
        // still Done: an empty range is no error.
        EXPECT_EQ(driver.Run(sink), static_cast<int>(c.sheets.size()));
        EXPECT_EQ(sink.sheets, c.sheets)
            << "collate " << c.collate << " copies " << c.copies << " pages " << c.from << "-" << c.to;
        EXPECT_EQ(driver.state(), print::PrintJobDriver::State::Done);
        // Asked after the sheets were compared: a finished driver puts out nothing more, so
        // another job needs a new driver, and a new composer as each case here makes.
        EXPECT_EQ(driver.Run(sink), 0) << "a job runs once";
    }
}

TEST_F(JobDriverTest, OnlyPaperPrintsCopiesAndTheDeviceAlwaysMakesOne)
{
    settings::PrtParamData p;
    p.PrintCnt = 4;
    p.Collate = 1;
    EXPECT_EQ(print::CopyPlan::For(p, print::RunMode::Paper()).copies, 4);
    // The count of 4 is still set in the parameters; the mode alone brings it down to one copy.
    for (const print::RunMode mode : {print::RunMode::Preview(), print::RunMode::Pdf(),
                                      print::RunMode::Csv(false), print::RunMode::Count()})
        EXPECT_EQ(print::CopyPlan::For(p, mode).copies, 1);
    // A stored count of 0 is raised to 1, so a paper job still prints.
    p.PrintCnt = 0;
    EXPECT_EQ(print::CopyPlan::For(p, print::RunMode::Paper()).copies, 1);
    // The driver puts out the sheets of all copies itself. A device that repeated them too would
    // multiply the two counts: 4 copies at a device count of 2 would make 8.
    static_assert(print::CopyPlan::kDeviceCopies == 1);
}

TEST_F(JobDriverTest, ACancelBetweenSheetsEndsTheJobAndTheSessionIsIdleAgain)
{
    auto built = threePages();
    settings::SysSetData settings = TestSettings();
    settings.Est.PrintParam.PrintCnt = 2;
    settings.Est.PrintParam.Collate = 1;
    print::PageComposer composer(m_host, input(built, settings));
    print::PrintSession session;
    SheetRecorder sink;
    {
        // The returned job holds the session until the end of this block, which is why the Idle
        // check stands after it. Keep the result in a variable: a temporary would give the session
        // up at once.
        auto job = session.Begin(print::PrintSession::Kind::Printing);
        ASSERT_TRUE(job);
        // The kind makes no difference: a preview is refused too while a print job holds the
        // session.
        EXPECT_FALSE(session.Begin(print::PrintSession::Kind::Preview)) << "one job at a time";
        print::PrintJobDriver driver(composer, {2, true});
        // Four steps are the three sheets of copy 1 and the first of copy 2, so the cancel falls
        // in the middle of a copy and "2:2" is not reached.
        CancelAfter cancel(4);
        EXPECT_EQ(driver.Run(sink, &cancel), 4);
        EXPECT_EQ(driver.state(), print::PrintJobDriver::State::Cancelled);
        EXPECT_EQ(driver.error().code, -5);
    }
    EXPECT_EQ(sink.sheets, (std::vector<std::string>{"1:1", "1:2", "1:3", "2:1"}));
    EXPECT_EQ(session.kind(), print::PrintSession::Kind::Idle);
}

TEST_F(JobDriverTest, AJobWhoseFormGroupCannotBeLoadedFailsWithItsMessageAndNoSheet)
{
    auto built = threePages();
    // Emptied after the estimate is built and before the composer exists, so the failure comes up
    // inside Run.
    platform::db::Database::open((m_dir.path() / print::kFormDatabaseName).string())
        ->execute("DELETE FROM FormSetTable");
    print::PageComposer composer(m_host, input(built));
    print::PrintJobDriver driver(composer, {2, true});
    SheetRecorder sink;
    // The failure does not leave Run as an exception. It returns 0, and the reason is read from
    // state() and error() afterwards.
    EXPECT_EQ(driver.Run(sink), 0);
    EXPECT_EQ(driver.state(), print::PrintJobDriver::State::Failed);
    EXPECT_EQ(driver.error().code, 1);
    EXPECT_NE(driver.error().text.find("ﾌｫｰﾑｸﾞﾙｰﾌﾟの設定が不正"), std::string::npos) << driver.error().text;
}

// The preview's pages: the count pass's total, pages from memory when paged back, pages beyond the
// cache composed again from their own start, the same as the first time.
TEST_F(JobDriverTest, ThePreviewComposesEachPageOnceAndAgainOnlyFromItsOwnStart)
{
    platform::db::Database::open((m_dir.path() / print::kFormDatabaseName).string())
        ->execute("UPDATE HyosiTable SET ItemLine = 20 WHERE HyosiName LIKE '%_B5_横' AND Type = 2");
    std::string text;
    // Thirty lines overflow a 20-line form, so each of the four work types takes at least two
    // pages, 4 x 2 = 8, which the check on the count below relies on. Names carry both numbers, so
    // a page composed from a wrong start shows different text.
    for (int w = 1; w <= 4; ++w) {
        text += "W w" + std::to_string(w) + "\n";
        for (int i = 1; i <= 30; ++i)
            text +=
                "  L l" + std::to_string(w) + "_" + std::to_string(i) + " q=1 p=" + std::to_string(i) + "\n";
    }
    auto built = build(text);
    print::PageComposer counter(m_host, input(built, TestSettings(), print::RunMode::Count()));
    print::CountSink count;
    print::RunJob(counter, count);
    ASSERT_GE(count.pages(), 8);

    // Two pages count as the same when form, page number and all cell texts agree; positions and
    // fonts are not compared.
    const auto textOf = [](const print::ComposedPage& page) {
        std::string all = page.formKey + "#" + std::to_string(page.number);
        for (const CtrlData& cell : page.form.m_cells)
            all += "|" + cell.m_Str;
        return all;
    };
    // Every page as a plain preview pass gives it.
    std::vector<std::string> expected;
    {
        print::PageComposer once(m_host, input(built, TestSettings(), print::RunMode::Preview()));
        CollectSink all;
        print::RunJob(once, all);
        // Checked before the list is indexed below: the count pass and the preview pass must break
        // pages alike, or the total given to the preview would be wrong.
        ASSERT_EQ(static_cast<int>(all.pages.size()), count.pages());
        for (const auto& page : all.pages)
            expected.push_back(textOf(page));
    }

    print::PreviewJob preview(std::make_unique<print::PageComposer>(
                                  m_host, input(built, TestSettings(), print::RunMode::Preview())),
                              count.pages(), 3);
    EXPECT_EQ(preview.PageCount(), count.pages());
    ASSERT_TRUE(preview.Page(1));
    EXPECT_EQ(preview.Compositions(), 1) << "the first page needs the first page only";
    ASSERT_TRUE(preview.Page(2));
    ASSERT_TRUE(preview.Page(1));
    EXPECT_EQ(preview.Compositions(), 2) << "a page shown before comes from memory";
    const print::ComposedPage* p6 = preview.Page(6);
    ASSERT_TRUE(p6);
    EXPECT_EQ(textOf(*p6), expected[5]);
    // Two pages were composed before; the jump from 2 to 6 has to pass 3, 4 and 5, so four more
    // make 6.
    EXPECT_EQ(preview.Compositions(), 6);
    // Page 1 left the cache of three: it is composed again from its own start, and only it.
    const print::ComposedPage* p1 = preview.Page(1);
    ASSERT_TRUE(p1);
    EXPECT_EQ(textOf(*p1), expected[0]);
    EXPECT_EQ(preview.Compositions(), 7);
    // Going on after a page composed again: back to the highest page reached, then forward.
    const print::ComposedPage* p7 = preview.Page(7);
    ASSERT_TRUE(p7);
    EXPECT_EQ(textOf(*p7), expected[6]);
    // An upper bound: 7 compositions so far, one for page 7 itself, and at most one more to get
    // back to where page 6 ended.
    EXPECT_LE(preview.Compositions(), 9);
    const print::ComposedPage* p3 = preview.Page(3);
    ASSERT_TRUE(p3);
    EXPECT_EQ(textOf(*p3), expected[2]);

    preview.LoadAll();
    EXPECT_EQ(preview.loadState(), print::PreviewJob::LoadState::Complete);
    EXPECT_EQ(preview.PageCount(), count.pages());
    // Asking past the end gives nothing but is no failure, as failed() still shows false at the
    // end.
    EXPECT_FALSE(preview.Page(count.pages() + 1));
    const print::ComposedPage* last = preview.Page(count.pages());
    ASSERT_TRUE(last);
    EXPECT_EQ(textOf(*last), expected.back());
    EXPECT_FALSE(preview.failed());
}

TEST_F(JobDriverTest, APreviewOfAPageRangeShowsTheRangeAndGoesBackToItsFirstPage)
{
    auto built = threePages();
    settings::SysSetData settings = TestSettings();
    settings.Est.PrintParam.PageRange = 1;
    settings.Est.PrintParam.StPage = 2;
    settings.Est.PrintParam.EdPage = 3;
    print::PreviewJob preview(
        std::make_unique<print::PageComposer>(m_host, input(built, settings, print::RunMode::Preview())), 2,
        1);
    ASSERT_TRUE(preview.Page(1));
    // The preview counts its pages from 1 within the range, while the page keeps its number in the
    // estimate: preview page 1 is page 2 here.
    EXPECT_EQ(preview.Page(1)->number, 2);
    ASSERT_TRUE(preview.Page(2));
    EXPECT_EQ(preview.Page(2)->number, 3);
    const int before = preview.Compositions();
    ASSERT_TRUE(preview.Page(1));
    EXPECT_EQ(preview.Page(1)->number, 2);
    // The cache holds one page, so page 3 had pushed page 2 out. Two calls of Page(1) add a single
    // composition because the second finds it in memory.
    EXPECT_EQ(preview.Compositions(), before + 1) << "only the page itself is composed again";
    EXPECT_FALSE(preview.Page(3));
    EXPECT_EQ(preview.PageCount(), 2);
}

} // namespace
