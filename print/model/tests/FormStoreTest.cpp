// The form database: the shipped standard form set, the form group table of a job, a missing file
// made again, and the group deletion that takes the group's forms with it.
#include "cover/model/HyosiTablSet.h"
#include "data/SeedFiles.h"
#include "platform/db/Database.h"
#include "print/model/FormDataSet.h"
#include "print/model/FormLoader.h"
#include "print/model/FormTblSet.h"
#include "print/model/PrintException.h"
#include "print/model/tests/PrintFixture.h"

using namespace printtest;
using print::FormLoader;

namespace {

// Works on the form database in the fixture's temporary directory. The tests change its tables
// with plain SQL and then look at what the loader or the deletion makes of them.
class FormStoreTest : public PrintFixture
{
protected:
    std::string formDb() const { return (m_dir.path() / print::kFormDatabaseName).string(); }

    // Opens the database anew for each use, also after a test has removed the file and had it made
    // again. A caller that steps through a statement must keep the pointer, since a temporary one
    // ends with its expression.
    std::shared_ptr<platform::db::Database> db() { return platform::db::Database::open(formDb()); }
};

// A group's row names three forms per type without paper; the name plus the paper suffix must
// match a HyosiTable row. Each such form needs a positive line count and more than 50 cells, so a
// row without its cells is caught as well.
TEST_F(FormStoreTest, EveryShippedFormOfEveryGroupExistsOnItsPapersWithDetailLines)
{
    const char* papers[] = {"_A4_縦", "_A4_横", "_B5_縦", "_B5_横"};
    auto database = db();
    auto forms =
        database->prepare("SELECT t.FormSetName, f.Type, f.FormName_AllTop, f.FormName_Top, f.FormName_Def"
                          " FROM FormSet f JOIN FormSetTable t ON t.FormSetID = f.FormSetTableID");
    int rows = 0;
    while (forms.step()) {
        ++rows;
        const bool continuous = forms.columnText(0) == CFormTblSet::kContinuousGroup;
        for (int column = 2; column <= 4; ++column)
            for (const char* paper : papers) {
                // The continuous group is checked on B5 landscape alone, as its forms are not
                // looked for on other papers.
                if (continuous && std::string(paper) != "_B5_横")
                    continue;
                const std::string name = forms.columnText(column) + paper;
                auto lines = db()->queryValue("SELECT ItemLine FROM HyosiTable WHERE HyosiName = ?1", {name});
                // Ends the test here, because the next check reads the value.
                ASSERT_TRUE(lines.has_value()) << name;
                EXPECT_GT(lines->toInt64(), 0) << name;
                EXPECT_GT(db()->queryValue("SELECT COUNT(*) FROM HyosiData d JOIN HyosiTable t"
                                           " ON d.TableID = t.TableID WHERE t.HyosiName = ?1",
                                           {name})
                              ->toInt64(),
                          50)
                    << name;
            }
    }
    // Also keeps the test from passing when the join finds nothing and the loop never runs.
    EXPECT_EQ(rows, 10) << "form types 0-4 of both groups";
    for (const char* master : {"見積書表紙", "請求書表紙"})
        for (const char* paper : papers)
            EXPECT_TRUE(db()->queryValue("SELECT ItemLine FROM HyosiTable WHERE HyosiName = ?1",
                                         {std::string(master) + paper}))
                << master << paper;
}

// Paper and orientation are the Windows printer codes: 9 is A4, 12 B4 and 13 B5, with 1 for
// portrait and 2 for landscape. The number after them is the line count of a head cover, 0 for
// none. Each load writes its result into the same job's form table.
TEST_F(FormStoreTest, TheGroupResolvesIntoTheJobsFormTable)
{
    CEstPrtInfo job(m_host);
    job.m_formDatabasePath = formDb();
    FormLoader loader(m_host, job);
    EXPECT_EQ(loader.LoadFormGroup("標準ﾌｫｰﾑ", 9, 1, 0, true), FormLoader::kGroupFound);
    EXPECT_TRUE(m_host.m_messages.empty());
    EXPECT_EQ(job.m_forms[0].m_allTop.m_name, "見積内訳書");
    EXPECT_EQ(job.m_forms[0].m_allTop.m_lines, 26);
    EXPECT_EQ(job.m_forms[1].m_continuation.m_name, "原価明細書");
    // A type the group has no row for leaves its entry empty, and the load still counts as found.
    EXPECT_EQ(job.m_forms[5].m_allTop.m_name, "") << "no rows for type 5";

    // The continuous group's forms are its stationery's B5 landscape rows on every form size (the
    // settings give the group A4 only).
    for (const int paper : {9, 13})
        for (const int orientation : {1, 2}) {
            EXPECT_EQ(loader.LoadFormGroup("専用連続用紙ﾌｫｰﾑ", paper, orientation, 0, false),
                      FormLoader::kGroupFound);
            EXPECT_EQ(job.m_forms[0].m_top.m_row, "連続見積工種内訳書_B5_横") << paper << orientation;
            EXPECT_EQ(job.m_forms[0].m_top.m_lines, 14) << paper << orientation;
            EXPECT_EQ(job.m_forms[1].m_continuation.m_row, "連続原価明細書_B5_横");
        }
    // A form the database holds under its name alone is that row.
    db()->execute("UPDATE HyosiTable SET HyosiName = '連続見積明細書', ItemLine = 12"
                  " WHERE HyosiName = '連続見積明細書_B5_横'");
    EXPECT_EQ(loader.LoadFormGroup("専用連続用紙ﾌｫｰﾑ", 9, 2, 0, false), FormLoader::kGroupFound);
    // The lookup works form by form: this one is found by its bare name with its new 12 lines,
    // while the top form of the same group still resolves to its row with the paper suffix.
    EXPECT_EQ(job.m_forms[0].m_continuation.m_row, "連続見積明細書");
    EXPECT_EQ(job.m_forms[0].m_continuation.m_lines, 12);
    EXPECT_EQ(job.m_forms[0].m_top.m_row, "連続見積工種内訳書_B5_横");

    // The 5 lines go to the all-top form alone; the top form keeps the 14 lines of its B5
    // landscape row.
    EXPECT_EQ(loader.LoadFormGroup("標準ﾌｫｰﾑ", 13, 2, 5, false), FormLoader::kGroupFound);
    EXPECT_EQ(job.m_forms[0].m_allTop.m_lines, 5) << "a head cover's lines replace the all-top count";
    EXPECT_EQ(job.m_forms[0].m_top.m_lines, 14);
    EXPECT_EQ(job.m_forms[0].m_top.m_row, "") << "the other groups' rows carry the page's paper";
}

// There are two steps of failure. An unknown name loads the standard group for the same paper,
// here 14 lines on B5 landscape, and tells the user once. With no group left at all there is
// nothing to fall back on, and the caller learns it from the result.
TEST_F(FormStoreTest, AGroupThatIsGoneFallsBackOnTheStandardGroupWithAWarning)
{
    CEstPrtInfo job(m_host);
    job.m_formDatabasePath = formDb();
    FormLoader loader(m_host, job);
    EXPECT_EQ(loader.LoadFormGroup("消えたｸﾞﾙｰﾌﾟ", 13, 2, 0, true), FormLoader::kStandardGroupUsed);
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_EQ(m_host.m_messages[0].text,
              "指定のﾌｫｰﾑｸﾞﾙｰﾌﾟが見つかりませんでした。\n標準ﾌｫｰﾑｸﾞﾙｰﾌﾟで印刷します。");
    EXPECT_EQ(m_host.m_messages[0].caption, "ﾌｫｰﾑｸﾞﾙｰﾌﾟｴﾗｰ");
    EXPECT_EQ(job.m_forms[0].m_allTop.m_lines, 14);

    db()->execute("DELETE FROM FormSetTable");
    EXPECT_EQ(loader.LoadFormGroup("標準ﾌｫｰﾑ", 13, 2, 0, false), FormLoader::kNoGroups);
}

// Paper 12 has no name of its own, so its forms are looked up with the suffix 該当無し. Just the
// all-top form gets such a row here, so the top form stays at 0 lines, yet the group is reported
// as found.
TEST_F(FormStoreTest, APaperWithoutANameLooksForFormsOfThatName)
{
    db()->execute(
        "INSERT INTO HyosiTable (HyosiName, ItemLine, Type) VALUES ('見積内訳書_該当無し_縦', 30, 2)");
    CEstPrtInfo job(m_host);
    job.m_formDatabasePath = formDb();
    FormLoader loader(m_host, job);
    EXPECT_EQ(loader.LoadFormGroup("標準ﾌｫｰﾑ", 12, 1, 0, false), FormLoader::kGroupFound);
    EXPECT_EQ(job.m_forms[0].m_allTop.m_lines, 30) << "B4 portrait";
    EXPECT_EQ(job.m_forms[0].m_top.m_lines, 0);
}

// The second load of the same form is served from what the first one read, so the count stays at 1
// while both calls report success.
TEST_F(FormStoreTest, FormsAreReadOncePerJob)
{
    CEstPrtInfo job(m_host);
    job.m_formDatabasePath = formDb();
    FormLoader loader(m_host, job);
    // Both counts must be set before a form is loaded directly; with m_loadedFormLines at 0 the
    // load ends in an exception, as the next test shows.
    job.m_formLines = job.m_loadedFormLines = 14;
    EXPECT_EQ(loader.LoadPrintForm(formDb(), "見積明細書_B5_横", false), 1);
    EXPECT_EQ(loader.LoadPrintForm(formDb(), "見積明細書_B5_横", false), 1);
    EXPECT_EQ(loader.formsRead(), 1);
    ASSERT_TRUE(job.m_currentForm);
    EXPECT_EQ(job.m_currentForm->m_FormFlag, 5);
    EXPECT_EQ(job.m_currentForm->m_ItemLine, 14);
}

// Three ways a load fails: no such row, a row without cells, and a line count of 0. The first two
// share one message. FAIL ends the test if the load returns normally.
TEST_F(FormStoreTest, MissingAndEmptyFormsEndTheJobWithTheirMessage)
{
    CEstPrtInfo job(m_host);
    job.m_formDatabasePath = formDb();
    FormLoader loader(m_host, job);
    job.m_formLines = job.m_loadedFormLines = 14;
    try {
        loader.LoadPrintForm(formDb(), "_B5_横", false);
        FAIL() << "no exception";
    } catch (const CPrintException& e) {
        EXPECT_EQ(e.code(), -1);
        EXPECT_EQ(e.text(), "印刷ﾌｫｰﾑ[_B5_横]が見つかりませんでした。\n正常な印刷ができません。");
    }
    // The load marks the job as done as well as throwing, so the flag has to be cleared before the
    // next attempt.
    EXPECT_EQ(job.m_page.m_done, 1);

    // A form row without a single cell used to end the job silently after a blank page.
    db()->execute("INSERT INTO HyosiTable (HyosiName, ItemLine, Type) VALUES ('空_B5_横', 14, 2)");
    job.m_page.m_done = 0;
    try {
        loader.LoadPrintForm(formDb(), "空_B5_横", false);
        FAIL() << "no exception";
    } catch (const CPrintException& e) {
        EXPECT_EQ(e.text(), "印刷ﾌｫｰﾑ[空_B5_横]が見つかりませんでした。\n正常な印刷ができません。");
    }

    // This form exists and has cells, so the zero count alone causes the failure, and the message
    // speaks of the lines instead of a missing form.
    job.m_loadedFormLines = 0;
    try {
        loader.LoadPrintForm(formDb(), "見積明細書_A4_縦", false);
        FAIL() << "no exception";
    } catch (const CPrintException& e) {
        EXPECT_EQ(e.text(), "印刷ﾌｫｰﾑ[見積明細書_A4_縦]の行数が不正なため印刷ができません。");
    }
}

// The doubled quote is SQL's way to write one apostrophe. The deletion is asked for in lower case,
// so it must match the name without regard to case and cope with the apostrophe in it.
TEST_F(FormStoreTest, DeletingAGroupTakesItsFormRowsWithIt)
{
    db()->execute("INSERT INTO FormSetTable (FormSetName, Type) VALUES ('O''Brien様式', 1)");
    const auto id =
        db()->queryValue("SELECT FormSetID FROM FormSetTable WHERE FormSetName = 'O''Brien様式'")->toInt64();
    // Two rows under the new id, so the check below shows that all of the group's forms go, not
    // just the first.
    db()->execute("INSERT INTO FormSet VALUES (?1, 0, 'a', 'b', 'c')", {id});
    db()->execute("INSERT INTO FormSet VALUES (?1, 1, 'a', 'b', 'c')", {id});
    EXPECT_EQ(print::DeleteFormGroup(m_host, formDb(), "o'brien様式"), 1);
    EXPECT_EQ(db()->queryValue("SELECT COUNT(*) FROM FormSet WHERE FormSetTableID = ?1", {id})->toInt64(), 0);
    EXPECT_EQ(db()->queryValue("SELECT COUNT(*) FROM FormSetTable WHERE FormSetID = ?1", {id})->toInt64(), 0);
    // A new group never takes over the id (and so never the rows) of a deleted one.
    db()->execute("INSERT INTO FormSetTable (FormSetName, Type) VALUES ('新', 1)");
    EXPECT_GT(db()->queryValue("SELECT MAX(FormSetID) FROM FormSetTable")->toInt64(), id);

    // Both calls return 0 for nothing deleted, one for the protected group and one for an unknown
    // name. The standard group keeps its five rows, types 0 to 4.
    EXPECT_EQ(print::DeleteFormGroup(m_host, formDb(), "標準ﾌｫｰﾑ"), 0) << "the standard group stays";
    EXPECT_EQ(print::DeleteFormGroup(m_host, formDb(), "無い"), 0);
    EXPECT_EQ(db()->queryValue("SELECT COUNT(*) FROM FormSet WHERE FormSetTableID = 1")->toInt64(), 5);
}

// Made like every shared database: silently on the first run; a file lost later is made again with the
// standard form set, and the user is told the earlier forms are gone (the program goes on).
TEST_F(FormStoreTest, AMissingDatabaseIsMadeFromTheSeedAndALaterRunSaysSo)
{
    // The fixture has already put a database here, so it must go first, or the existing file would
    // simply be used.
    std::filesystem::remove(formDb());
    m_host.m_firstRun = true;
    EXPECT_TRUE(estdata::EnsureSharedDatabase(m_host, formDb(), print::kFormDatabaseSeed));
    EXPECT_TRUE(m_host.m_messages.empty()) << "the first run says nothing";
    EXPECT_TRUE(std::filesystem::exists(formDb()));

    std::filesystem::remove(formDb());
    m_host.m_firstRun = false;
    EXPECT_TRUE(estdata::EnsureSharedDatabase(m_host, formDb(), print::kFormDatabaseSeed));
    // The host keeps its messages for the whole test, so one entry here means the second call
    // spoke and the first did not. The same count after the third call shows that it added none.
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_EQ(m_host.m_messages[0].text,
              "FormMst.mdbが見つからなかったため、初期状態のFormMst.mdbを作成しました。\n"
              "以前の設定は引き継がれていません。");
    EXPECT_EQ(db()->queryValue("SELECT COUNT(*) FROM FormSetTable WHERE FormSetName = '標準ﾌｫｰﾑ'")->toInt64(),
              1);

    EXPECT_TRUE(estdata::EnsureSharedDatabase(m_host, formDb(), print::kFormDatabaseSeed));
    EXPECT_EQ(m_host.m_messages.size(), 1u) << "an existing file is used as it is";
}

// The job fails through its result: RunJob returns 0 and the composer holds code and text, while
// no exception gets out and nothing is reported to the host as fatal.
TEST_F(FormStoreTest, AMissingFormDatabaseDuringASessionEndsOnlyTheJob)
{
    auto built = build("W 工種\n  L 行 q=1 p=100\n");
    // Removed after the estimate is built and before the composer is made, so the loss is met
    // while the job runs.
    std::filesystem::remove(formDb());
    print::PageComposer composer(m_host, input(built));
    CollectSink sink;
    EXPECT_EQ(print::RunJob(composer, sink), 0);
    EXPECT_EQ(composer.Error().code, -1);
    EXPECT_EQ(composer.Error().text, "FormMst.mdbが見つからないため印刷(ﾌﾟﾚﾋﾞｭｰ)ができません。");
    EXPECT_TRUE(m_host.m_fatal.empty()) << "the program goes on";
}

} // namespace
