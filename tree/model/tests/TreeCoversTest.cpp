// What the tree's cover commands write into an estimate: a cover made from a master of the shipped
// form database, its print rows, delete, paste and rename, and the undo step and transaction around
// each command.
#include "tree/model/TreeCovers.h"

#include "cover/model/CoverMasters.h"
#include "data/EstItemSet.h"
#include "data/EstUndoBuf.h"
#include "data/FixedPrinterCatalog.h"
#include "data/PrintParamProfile.h"
#include "data/PrinterState.h"
#include "data/PrtParamSet.h"
#include "data/SeedFiles.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kEstimate = R"(
W 仮設工事
  L 足場 q=10 p=1200 p2=1000
)";

// An estimate and the data folder's form database and printer database, each made from its seed as
// the program makes them.
class TreeCoversTest : public ::testing::Test
{
protected:
    TreeCoversTest() : m_host(m_dir.file("data"))
    {
        std::filesystem::create_directories(m_dir.file("data"));
        estdata::CreateFromSeed(m_formDb, "FormMst.sql");
        estdata::CreateFromSeed(m_dir.file("data") / "Printer.mdb", "Printer.sql");
        testsupport::BuildEstimate(m_path, kEstimate);
    }

    std::shared_ptr<platform::db::Database> db() { return platform::db::Database::open(m_path); }
    long count(const std::string& sql, std::initializer_list<platform::db::Value> params = {})
    {
        return static_cast<long>(db()->queryValue(sql, params)->toInt64());
    }
    long masterItems(const std::string& layout)
    {
        auto form = platform::db::Database::open(m_formDb, platform::db::OpenMode::ReadOnly);
        return static_cast<long>(form->queryValue("SELECT count(*) FROM HyosiData d JOIN HyosiTable t ON "
                                                  "t.TableID = d.TableID WHERE t.HyosiName = ?1",
                                                  {layout})
                                     ->toInt64());
    }
    long coverItems(const std::string& cover)
    {
        return count("SELECT count(*) FROM HyosiData d JOIN HyosiTable t ON t.TableID = d.TableID "
                     "WHERE t.HyosiName = ?1",
                     {cover});
    }
    long add(const std::string& name, const std::string& form = "見積書表紙_B5_横")
    {
        return tree::AddCoverRows(m_host, m_path, name, form, m_formDb.string());
    }

    testsupport::TempDir m_dir;
    FakeRecordsetHost m_host;
    const std::filesystem::path m_formDb = m_dir.file("data") / "FormMst.mdb";
    const std::string m_path = m_dir.file("見積.QV1").string();
};

TEST(CoverMasterForm, ThePaperOfTheFileOrB5LandscapeForUnnamedPaperInEveryGroup)
{
    struct Case
    {
        int size;
        int orient;
        const char* group;
        const char* form;
    };
    const Case cases[] = {
        {13, 2, "標準ﾌｫｰﾑ", "見積書表紙_B5_横"},
        {13, 1, "標準ﾌｫｰﾑ", "見積書表紙_B5_縦"},
        {9, 1, "標準ﾌｫｰﾑ", "見積書表紙_A4_縦"},
        {9, 2, "標準ﾌｫｰﾑ", "見積書表紙_A4_横"},
        {70, 1, "標準ﾌｫｰﾑ", "見積書表紙_B5_横"}, // a paper without a name
        // The continuous stationery's covers are laid out for its own paper (JIS B5 landscape), which
        // its print takes too.
        {9, 1, "専用連続用紙ﾌｫｰﾑ", "見積書表紙_B5_横"},
    };
    for (const Case& c : cases) {
        settings::EstSetData s;
        s.FormSize = c.size;
        s.FormOrient = c.orient;
        s.DefFormGrpName = c.group;
        EXPECT_EQ(tree::CoverMasterForm(s, "見積書表紙"), c.form)
            << c.size << "/" << c.orient << " " << c.group;
    }
}

TEST_F(TreeCoversTest, OnlyAnEstimateCoverLayoutCountsAsACoverMaster)
{
    EXPECT_TRUE(tree::HasCoverMasters(m_host, m_formDb.string()));
    platform::db::Database::open(m_formDb)->execute("DELETE FROM HyosiTable WHERE Type = 0");
    EXPECT_FALSE(tree::HasCoverMasters(m_host, m_formDb.string())) << "invoice covers and print forms only";
}

// The row takes the master's kind, paper and orientation, its MstPath names the master, and the
// master's items are copied; a layout the form database lacks gives an empty cover.
TEST_F(TreeCoversTest, ANewCoverTakesTheMastersColumnsAndItems)
{
    struct Case
    {
        const char* name;
        const char* form;
        int type;
        int paper;
        int orient;
    };
    const Case cases[] = {
        {"見積A", "見積書表紙_B5_横", 0, 13, 2},
        {"請求A", "請求書表紙_A4_縦", 1, 9, 1},
        {"無地", "無い表紙_B5_横", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long id = add(c.name, c.form);
        auto st = db()->prepare("SELECT TableID, MstPath, Type, PaperSize, Orientation FROM HyosiTable "
                                "WHERE HyosiName = ?1");
        st.bindAll({c.name});
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.columnInt64(0), id);
        EXPECT_EQ(st.columnText(1), std::string(c.form).substr(0, std::string(c.form).find('_')));
        EXPECT_EQ(st.columnInt64(2), c.type);
        EXPECT_EQ(st.columnInt64(3), c.paper);
        EXPECT_EQ(st.columnInt64(4), c.orient);
        st.reset();
        EXPECT_EQ(coverItems(c.name), masterItems(c.form));
    }
    EXPECT_GT(coverItems("見積A"), 0);
    EXPECT_TRUE(m_host.m_flags.isModified(m_path));
}

// "表紙" gets the estimate's printer and the file's block with the profile's cover parameters.
TEST_F(TreeCoversTest, TheCoverPrintRowTakesTheEstimatesPrinterAndTheProfilesCoverParameters)
{
    estdata::FixedPrinterCatalog catalog;
    estdata::PrinterState printers(catalog);
    estdata::PrinterSettings estimatePrinter = *catalog.defaultPrinter();
    estimatePrinter.paperSize = estdata::kPaperJisB5;
    estimatePrinter.orientation = 2;
    CPrtParamSet print(m_host);
    print.SavePrinter(m_path, "見積書", estimatePrinter, 1);

    platform::RegistryStore store(m_dir.file("config"));
    platform::Profile profile(store, "Norvane", "Qvx5L");
    settings::PrtParamData cover;
    cover.PrtType = 2;
    cover.HyosiMode = 1;
    estdata::WritePrintParams(profile, cover, "表紙");
    settings::PrtParamData block;
    block.PrtType = 1;
    block.PrintOffsetX = 7; // no profile key carries it: the file's block keeps it

    tree::SaveCoverPrintRows(m_host, m_path, printers, profile, block);
    tree::SaveCoverPrintRows(m_host, m_path, printers, profile, block); // overwrites, no second row
    EXPECT_EQ(count("SELECT count(*) FROM PrintData WHERE Name = '表紙'"), 1);
    settings::PrtParamData stored;
    ASSERT_EQ(print.LoadParam(m_path, "表紙", &stored), 1);
    EXPECT_EQ(stored.PrtType, 2);
    EXPECT_EQ(stored.HyosiMode, 1);
    EXPECT_EQ(stored.PrintOffsetX, 7);
    ASSERT_EQ(print.LoadPrinter(m_path, "表紙", printers), 1);
    EXPECT_EQ(printers.currentPrinter(), estimatePrinter);
}

TEST_F(TreeCoversTest, DeleteTakesTheRowItsItemsAndItsOwnPrintRowOnly)
{
    add("見積A");
    add("見積B");
    CPrtParamSet print(m_host);
    print.SaveParam(m_path, "表紙", settings::PrtParamData(), 1);
    print.SaveParam(m_path, "表紙_見積A", settings::PrtParamData(), 1);
    const long itemsB = coverItems("見積B");

    EXPECT_TRUE(tree::DeleteCoverRows(m_host, m_path, "見積A"));
    EXPECT_EQ(count("SELECT count(*) FROM HyosiTable WHERE HyosiName = '見積A'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM HyosiData WHERE TableID NOT IN (SELECT TableID FROM HyosiTable)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM PrintData WHERE Name = '表紙_見積A'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM PrintData WHERE Name = '表紙'"), 1);
    EXPECT_EQ(coverItems("見積B"), itemsB);
    EXPECT_FALSE(tree::DeleteCoverRows(m_host, m_path, "見積A")) << "gone already";
}

// A paste copies the row and the items; from the form database the master's name is kept as it is
// there (empty), from an estimate its master. A standard cover pastes as an ordinary one of its kind.
TEST_F(TreeCoversTest, PasteCopiesRowAndItemsAndNeverMakesASecondStandardCover)
{
    const std::optional<long> fromMaster =
        tree::PasteCoverRows(m_host, m_formDb.string(), "請求書表紙_B5_横", m_path, "請求X");
    ASSERT_TRUE(fromMaster);
    EXPECT_EQ(coverItems("請求X"), masterItems("請求書表紙_B5_横"));
    EXPECT_EQ(db()->queryValue("SELECT MstPath FROM HyosiTable WHERE HyosiName = '請求X'")->toText(),
              "請求書表紙")
        << "a master names itself: the cover finds its layout again";
    EXPECT_EQ(count("SELECT Type FROM HyosiTable WHERE HyosiName = '請求X'"), 1);

    add("見積A");
    db()->execute("UPDATE HyosiTable SET FormFlag = 192, Grid_X = 72 WHERE HyosiName = '見積A'");
    const std::optional<long> again = tree::PasteCoverRows(m_host, m_path, "見積A", m_path, "見積A2");
    ASSERT_TRUE(again);
    EXPECT_EQ(count("SELECT FormFlag FROM HyosiTable WHERE HyosiName = '見積A2'"), 0x40);
    EXPECT_EQ(count("SELECT Grid_X FROM HyosiTable WHERE HyosiName = '見積A2'"), 72);
    EXPECT_EQ(db()->queryValue("SELECT MstPath FROM HyosiTable WHERE HyosiName = '見積A2'")->toText(),
              "見積書表紙");
    EXPECT_EQ(coverItems("見積A2"), coverItems("見積A"));
    EXPECT_EQ(count("SELECT FormFlag FROM HyosiTable WHERE HyosiName = '見積A'"), 192);

    EXPECT_FALSE(tree::PasteCoverRows(m_host, m_path, "無い表紙", m_path, "X"));
}

TEST_F(TreeCoversTest, RenameCarriesTheCoversPrintRowAndDropsAStrayRowOfTheNewName)
{
    add("見積A");
    CPrtParamSet print(m_host);
    settings::PrtParamData own;
    own.PrtType = 2;
    print.SaveParam(m_path, "表紙_見積A", own, 1);
    print.SaveParam(m_path, "表紙_新表紙", settings::PrtParamData(), 1); // left by a cover long gone
    const long items = coverItems("見積A");

    EXPECT_TRUE(tree::RenameCoverRows(m_host, m_path, "見積A", "新表紙"));
    EXPECT_EQ(count("SELECT count(*) FROM HyosiTable WHERE HyosiName = '見積A'"), 0);
    EXPECT_EQ(coverItems("新表紙"), items);
    EXPECT_EQ(count("SELECT count(*) FROM PrintData WHERE Name LIKE '表紙_%'"), 1);
    settings::PrtParamData stored;
    ASSERT_EQ(print.LoadParam(m_path, "表紙_新表紙", &stored), 1);
    EXPECT_EQ(stored.PrtType, 2);
    EXPECT_FALSE(tree::RenameCoverRows(m_host, m_path, "見積A", "X"));
}

// One command is one undo step; a command that fails half-way, by a database error or by finding
// nothing to do, leaves the file as it was and no undo step behind.
TEST_F(TreeCoversTest, ACommandIsOneUndoStepAndAFailureRollsBackAndDropsIt)
{
    CEstUndoBuf undo(m_host, nullptr);
    int kind = 0;
    int step = 0;
    const tree::CoverEditResult made = tree::RunCoverEdit(&undo, m_host, m_path, tree::kUndoCoverCreate, [&] {
        add("見積A");
        return true;
    });
    EXPECT_TRUE(made.ok);
    ASSERT_EQ(undo.GetLastUndoStep(m_path, "_Tree", &kind, &step), 1);
    EXPECT_EQ(kind, tree::kUndoCoverCreate);
    const int madeStep = step;
    const long covers = count("SELECT count(*) FROM HyosiTable");
    const long items = count("SELECT count(*) FROM HyosiData");

    struct Case
    {
        const char* what;
        bool throws;
    };
    for (const Case c : {Case{"database error", true}, Case{"nothing to do", false}}) {
        SCOPED_TRACE(c.what);
        const tree::CoverEditResult failed =
            tree::RunCoverEdit(&undo, m_host, m_path, tree::kUndoCoverPaste, [&]() -> bool {
                add("見積B");
                tree::DeleteCoverRows(m_host, m_path, "見積A");
                if (c.throws)
                    throw platform::db::DbException(platform::db::DbError::DiskFull,
                                                    "ディスクがいっぱいです。");
                return false;
            });
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.error, c.throws ? "ディスクがいっぱいです。 No.3026" : "");
        EXPECT_EQ(count("SELECT count(*) FROM HyosiTable"), covers);
        EXPECT_EQ(count("SELECT count(*) FROM HyosiData"), items);
        EXPECT_EQ(count("SELECT count(*) FROM HyosiTable WHERE HyosiName = '見積A'"), 1);
        EXPECT_EQ(db()->transactionDepth(), 0);
        ASSERT_EQ(undo.GetLastUndoStep(m_path, "_Tree", &kind, &step), 1);
        EXPECT_EQ(kind, tree::kUndoCoverCreate) << "the failed command's step is gone";
        EXPECT_EQ(step, madeStep);
    }

    // Undo of the step that was kept takes the cover away again.
    CEstItemSet target(m_host);
    target.SetDefaultDBName(m_path);
    undo.Undo(&target, m_path, "_ALL");
    EXPECT_EQ(count("SELECT count(*) FROM HyosiTable"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM HyosiData"), 0);
}

} // namespace
