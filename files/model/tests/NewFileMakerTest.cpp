// New estimates and masters from the template or a source: the cleared figures, the header, the
// settings and the standard printer.
#include "files/model/NewFileMaker.h"

#include "data/EstSettingsFile.h"
#include "data/SeedFiles.h"
#include "files/model/FileHeader.h"
#include "files/model/FormGroups.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "print/model/FormDatabase.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using platform::db::Database;

// The outline BuildEstimate turns into a file: a work type (W) with two lines (L) under it. The
// tests check stored figures in units of 1/10000, so q=10 of 足場 is 100000 in Suryo1 and p=1200 is
// 12000000 in Tanka1. 足場 needs both quantities and both prices, since the case with no flags
// expects all six of its columns to be non-zero.
constexpr const char* kSource = R"(
W 仮設工事
  L 足場 q=10 q2=10 p=1200 p2=1000
  L 養生 q=2 p=500 p2=300
)";

// Returns the single value of a query as an integer. Currency columns come back in their raw
// units, 10000 for 1, and SQL comparisons come back as 1 or 0.
std::int64_t value(Database& db, const std::string& sql)
{
    return db.queryValue(sql)->toInt64();
}

// Gives each test a folder of its own, with a host working on that folder and settings at their
// defaults. A test fills a param(), reserves a target(), runs the maker and then opens the target
// to look at the result.
class NewFileMakerTest : public ::testing::Test
{
protected:
    // The body runs after the members are built, so m_dir already exists when the printer database
    // is put into it.
    NewFileMakerTest() { estdata::CreateFromSeed(m_dir.file("Printer.mdb"), "Printer.sql"); }

    // The least a test needs. The source fields keep their defaults, which gives a blank file; a
    // test that copies sets sourceKind, sourceFolder and sourceFileName itself.
    files::NewMakeParam param(framework::FileKind kind) const
    {
        files::NewMakeParam p;
        p.kind = kind;
        p.code = "A-1";
        p.name = "本社改修";
        p.date = {2024, 5, 1};
        return p;
    }
    fs::path target(const std::string& name)
    {
        const fs::path t = m_dir.file(name);
        // The temporary stream closes at the end of this statement, so the maker finds a closed
        // file. Opening it also truncates, so a name used twice in one test starts empty again.
        std::ofstream(t).flush(); // reserved by the caller, empty
        return t;
    }

    // Must stay before m_host, which is built from its path; members are destroyed in reverse, so
    // the folder also outlives the host.
    testsupport::TempDir m_dir;
    FakeRecordsetHost m_host{m_dir.path()};
    settings::SysSetData m_live;
};

// The flags add up: 1 empties both quantities, 2 the estimate price, 4 the cost price. An amount
// goes as soon as one of its factors does: flags 2 empty Tanka1 and with it Kingaku1, while Tanka2
// and Kingaku2 stay; flags 3 empty the quantities too, so both amounts go and only Tanka2 is left.
TEST(ClearSourceAmounts, EachFlagEmptiesItsColumns)
{
    testsupport::TempDir dir;
    constexpr auto E = framework::FileKind::Estimate;
    constexpr auto M = framework::FileKind::Master;
    const struct
    {
        int flags;
        framework::FileKind targetKind;
        // Matters as well as the target: flags 2 for a master empty the quantities when the source
        // is an estimate, but keep them when it is a master.
        files::SourceKind source;
        // Which of Suryo1, Suryo2, Tanka1, Tanka2, Kingaku1, Kingaku2 of the line 足場 are 0 afterwards.
        std::array<bool, 6> zero;
        bool topPriceZero; // the work type's estimate unit price
    } cases[] = {
        {0, E, files::SourceKind::Estimate, {false, false, false, false, false, false}, false},
        {1, E, files::SourceKind::Estimate, {true, true, false, false, true, true}, false},
        {2, E, files::SourceKind::Estimate, {false, false, true, false, true, false}, true},
        {4, E, files::SourceKind::Estimate, {false, false, false, true, false, true}, false},
        {6, E, files::SourceKind::Estimate, {false, false, true, true, true, true}, true},
        {3, E, files::SourceKind::Estimate, {true, true, true, false, true, true}, true},
        {7, E, files::SourceKind::Estimate, {true, true, true, true, true, true}, true},
        // A master made from an estimate: clear flags 0 keep every figure ...
        {0, M, files::SourceKind::Estimate, {false, false, false, false, false, false}, false},
        // ... any flag also empties the work types' and "_Top"'s prices and every quantity.
        {2, M, files::SourceKind::Estimate, {true, true, true, false, true, true}, true},
        {2, M, files::SourceKind::Master, {false, false, true, false, true, false}, true},
        {4, M, files::SourceKind::Master, {false, false, false, true, false, true}, false},
    };
    for (const auto& c : cases) {
        // Packs the flags and the target kind into one number for the failure text: flags 6 show
        // as 60 plus the value of the kind.
        SCOPED_TRACE(c.flags * 10 + static_cast<int>(c.targetKind));
        const fs::path path = dir.file("c.QV1");
        const testsupport::BuiltEstimate built = testsupport::BuildEstimate(path, kSource);
        auto db = Database::open(path);
        files::ClearSourceAmounts(*db, c.flags, c.source, c.targetKind);
        const char* columns[] = {"Suryo1", "Suryo2", "Tanka1", "Tanka2", "Kingaku1", "Kingaku2"};
        // The comparison is made in SQL with IFNULL, so a column emptied to NULL and one set to 0
        // both count as cleared.
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(value(*db, std::string("SELECT IFNULL(") + columns[i] +
                                     ", 0) = 0 FROM EstItem WHERE ListID = " +
                                     std::to_string(built.id("足場"))) == 1,
                      c.zero[i])
                << columns[i];
        // The W line of kSource states no price, yet the cases that keep it expect one here, so
        // they rely on BuildEstimate storing a price on the work type.
        EXPECT_EQ(value(*db, "SELECT IFNULL(Tanka1, 0) = 0 FROM EstItem WHERE ListID = " +
                                 std::to_string(built.id("仮設工事"))) == 1,
                  c.topPriceZero);
        // Bit 0 of Mode asks for a recalculation. Any flag must set it; with flags 0 it must stay
        // clear.
        EXPECT_EQ(value(*db, "SELECT IFNULL(Mode, 0) & 1 FROM EstData"), c.flags ? 1 : 0);
        // The database is closed before its file is removed, as every case builds its estimate
        // anew under the same path.
        db.reset();
        fs::remove(path);
    }
}

TEST(SetWorkTypeQuantities, WorkTypesGetQuantityOneInCurrencyUnits)
{
    testsupport::TempDir dir;
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(dir.file("m.QV1"), kSource);
    auto db = Database::open(dir.file("m.QV1"));
    files::SetWorkTypeQuantities(*db);
    // 1 is 10000 units of a Currency field; the cost side gets 0.
    EXPECT_EQ(value(*db, "SELECT Suryo1 FROM EstItem WHERE ListID = " + std::to_string(built.id("仮設工事"))),
              10000);
    EXPECT_EQ(value(*db, "SELECT Suryo2 FROM EstItem WHERE ListID = " + std::to_string(built.id("仮設工事"))),
              0);
    // The line keeps its own quantity, 10 times 10000: only work types are set to 1.
    EXPECT_EQ(value(*db, "SELECT Suryo1 FROM EstItem WHERE ListID = " + std::to_string(built.id("足場"))),
              100000);
    EXPECT_EQ(value(*db, "SELECT Mode & 1 FROM EstData"), 1); // the opened estimate recalculates
}

// The two paths are CreateFileHeader, which fills a file fresh from the seed, and
// UpdateFileHeader, which rewrites the header of a copied estimate. Both must store kNoDate as the
// same date in the year 100.
TEST(FileHeader, NoDateStaysNoDateOnBothPaths)
{
    testsupport::TempDir dir;
    estdata::CreateFromSeed(dir.file("blank.QV1"), "EstData.sql");
    auto blank = Database::open(dir.file("blank.QV1"));
    const long root = files::CreateFileHeader(*blank, files::HeaderDefaultsOf(settings::SysSetData()), "",
                                              "名称", files::kNoDate);
    // The returned id has to be the ListID of the "_Top" item, and the "_Top" row of TreeData has
    // to point to the same id through KosyuID.
    EXPECT_EQ(value(*blank, "SELECT ListID FROM EstItem WHERE Code = '_Top'"), root);
    EXPECT_EQ(value(*blank, "SELECT KosyuID FROM TreeData WHERE Code = '_Top'"), root);
    EXPECT_EQ(value(*blank, "SELECT PrintFlag FROM TreeData"), 1351);
    EXPECT_EQ(blank->queryValue("SELECT Date FROM EstData")->toText(), "0100-01-01T00:00:00");
    EXPECT_EQ(blank->queryValue("SELECT Code FROM EstData")->toText(), " "); // an empty code is one blank

    testsupport::BuildEstimate(dir.file("copy.QV1"), kSource);
    auto copy = Database::open(dir.file("copy.QV1"));
    // Moves the stored view position in every row away from its start, so that the check below can
    // see the update put TopDispNo back to 0 and CurPos_x to 2.
    copy->execute("UPDATE TreeData SET TopDispNo = 5, CurPos_x = 7");
    files::UpdateFileHeader(*copy, "B", "写し", files::kNoDate);
    EXPECT_EQ(copy->queryValue("SELECT Date FROM EstData")->toText(), "0100-01-01T00:00:00");
    EXPECT_EQ(copy->queryValue("SELECT Code || '/' || Name FROM EstData")->toText(), "B/写し");
    EXPECT_EQ(value(*copy, "SELECT COUNT(*) FROM TreeData WHERE TopDispNo <> 0 OR CurPos_x <> 2"), 0);
    // A code of blanks only is treated like an empty one and stored as a single blank. The real
    // date also replaces the "no date" stored by the update before.
    files::UpdateFileHeader(*copy, "  ", "写し", {2018, 4, 1});
    EXPECT_EQ(copy->queryValue("SELECT Date FROM EstData")->toText(), "2018-04-01T00:00:00");
    EXPECT_EQ(copy->queryValue("SELECT Code FROM EstData")->toText(), " ");
}

TEST_F(NewFileMakerTest, ABlankEstimateCarriesTheWizardsChoicesAndTheStandardPrinter)
{
    files::NewMakeParam p = param(framework::FileKind::Estimate);
    p.formGroup = "専用連続用紙ﾌｫｰﾑ";
    p.formSize = 9;
    p.formOrient = 1;
    p.simpleMode = 1;
    const fs::path t = target("new.QV1");
    files::NewFileMaker maker(m_host, m_live);
    ASSERT_TRUE(maker.Create(p, t));
    auto db = Database::open(t);
    EXPECT_EQ(db->queryValue("SELECT Code || '/' || Name || '/' || Date FROM EstData")->toText(),
              "A-1/本社改修/2024-05-01T00:00:00");
    EXPECT_EQ(db->queryValue("SELECT DefFormGrpName FROM EstData")->toText(), "専用連続用紙ﾌｫｰﾑ");
    // Checks three columns with one number: size 9 gives 900, orientation 1 gives 10 and
    // Set_AllPrint 1 gives 1, together 911.
    EXPECT_EQ(value(*db, "SELECT Set_FormSize * 100 + Set_FormOrient * 10 + Set_AllPrint FROM EstData"), 911);
    EXPECT_EQ(value(*db, "SELECT COUNT(*) FROM PrintData WHERE Name = '見積書'"), 1);
    EXPECT_EQ(value(*db, "SELECT COUNT(*) FROM AtMarume"), 16);
    EXPECT_TRUE(m_host.m_messages.empty());
}

// Follows a master through the maker: copied, its cost prices cleared, its work types given
// quantity 1 and its header replaced by the wizard's entries.
TEST_F(NewFileMakerTest, AnEstimateFromAMasterHasQuantityOneOnItsWorkTypes)
{
    testsupport::BuildEstimate(m_dir.file("原本.QM2"), kSource);
    files::NewMakeParam p = param(framework::FileKind::Estimate);
    p.sourceKind = files::SourceKind::Master;
    p.sourceFolder = m_dir.path().string() + "/";
    p.sourceFileName = "原本.QM2";
    // Clearing one side only lets the checks tell the sides apart: every Tanka2 must be empty,
    // while 足場 keeps its estimate price of 1200, stored as 12000000.
    p.clearFlags = files::kClearCostPrice;
    const fs::path t = target("from-master.QV1");
    ASSERT_TRUE(files::NewFileMaker(m_host, m_live).Create(p, t));
    auto db = Database::open(t);
    EXPECT_EQ(value(*db, "SELECT Suryo1 FROM EstItem WHERE Name1 = '仮設工事'"), 10000);
    EXPECT_EQ(value(*db, "SELECT COUNT(*) FROM EstItem WHERE IFNULL(Tanka2, 0) <> 0"), 0);
    EXPECT_EQ(value(*db, "SELECT Tanka1 FROM EstItem WHERE Name1 = '足場'"), 12000000);
    EXPECT_EQ(value(*db, "SELECT Mode & 1 FROM EstData"), 1);
    EXPECT_EQ(db->queryValue("SELECT Name FROM EstData")->toText(), "本社改修");
    // The source is untouched.
    auto source = Database::open(m_dir.file("原本.QM2"), platform::db::OpenMode::ReadOnly);
    EXPECT_GT(value(*source, "SELECT COUNT(*) FROM EstItem WHERE IFNULL(Tanka2, 0) <> 0"), 0);
}

// A source whose writer (another program) was killed in the middle of a transaction: the new file
// takes the source's last committed content, and neither the source nor its journal is written.
TEST_F(NewFileMakerTest, ASourceLeftWithAKilledWritersJournalGivesItsLastCommittedContent)
{
    const fs::path source = m_dir.file("元.QV1");
    testsupport::BuildEstimate(source, kSource);
    // Comes after the estimate is built and closed, so kSource is the committed content. The bytes
    // are read only after this call, because it changes what lies in the folder.
    testsupport::LeaveKilledWritersJournal(source);
    const auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string sourceBefore = bytes(source);
    const std::string journalBefore = bytes(source.string() + "-journal");

    files::NewMakeParam p = param(framework::FileKind::Estimate);
    p.sourceKind = files::SourceKind::Estimate;
    p.sourceFolder = m_dir.path().string() + "/";
    p.sourceFileName = "元.QV1";
    const fs::path t = target("from-left.QV1");
    // The message is streamed only when the assertion fails, so at(0) is not reached on success,
    // when the list is empty.
    ASSERT_TRUE(files::NewFileMaker(m_host, m_live).Create(p, t)) << m_host.m_messages.at(0).text;
    EXPECT_TRUE(m_host.m_messages.empty());
    {
        auto db = Database::open(t, platform::db::OpenMode::ReadOnly);
        // The three names are the committed rows of kSource; a Filler table in the new file would
        // mean that uncommitted content came along.
        EXPECT_EQ(value(*db, "SELECT COUNT(*) FROM EstItem WHERE Name1 IN ('仮設工事', '足場', '養生')"), 3);
        EXPECT_FALSE(db->tableExists("Filler"));
        EXPECT_EQ(db->queryValue("SELECT Name FROM EstData")->toText(), "本社改修");
    }
    // Opening the source for writing would make SQLite roll the journal back into it and then
    // remove the journal, so comparing the bytes of both files shows that this did not happen.
    EXPECT_EQ(bytes(source), sourceBefore);
    EXPECT_EQ(bytes(source.string() + "-journal"), journalBefore);
    // The pattern ends in "-", so it passes over the new file itself and finds only side files
    // such as its journal.
    for (const auto& e : fs::directory_iterator(m_dir.path()))
        EXPECT_EQ(e.path().filename().string().find("from-left.QV1-"), std::string::npos) << e.path();
}

// The header of a source left with a killed writer's journal: read from its last committed state
// through a snapshot in the work folder (gone afterwards); without a work folder a reader cannot roll
// the journal back and says so. The file and its journal are never written.
TEST_F(NewFileMakerTest, TheHeaderOfASourceLeftWithAJournalComesFromItsCommittedState)
{
    const fs::path source = m_dir.file("元.QV1");
    testsupport::BuildEstimate(source, kSource);
    // The temporary connection closes at the end of the statement, so these values are committed
    // before the journal is left behind.
    Database::open(source)->execute(
        "UPDATE EstData SET Code = 'K-12', Name = '改修工事', Date = '2023-04-05'");
    testsupport::LeaveKilledWritersJournal(source);
    const auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string sourceBefore = bytes(source);
    const std::string journalBefore = bytes(source.string() + "-journal");
    const fs::path work = m_dir.file("TEMP/user");

    const std::optional<files::FileHeaderInfo> header = files::ReadEstimateHeader(source.string(), work);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->code, "K-12");
    EXPECT_EQ(header->name, "改修工事");
    // Month and day are padded with a blank to two places: 04 becomes " 4" and 05 becomes " 5".
    EXPECT_EQ(header->date, "2023年 4月 5日");
    // is_empty throws for a missing folder, so the work folder itself must still be there, with
    // the snapshot gone from it.
    EXPECT_TRUE(fs::is_empty(work));
    // The failure is an exception, not an empty result, and is caught by hand because its number
    // is checked too: SQLite cannot roll a journal back through a read-only connection.
    try {
        files::ReadEstimateHeader(source.string());
        ADD_FAILURE() << "read without rolling the journal back";
    } catch (const platform::db::DbException& e) {
        EXPECT_EQ(e.number(), platform::db::DbError::ReadOnly);
    }
    // Compared after both reads, so this covers the one that succeeded and the one that was
    // refused.
    EXPECT_EQ(bytes(source), sourceBefore);
    EXPECT_EQ(bytes(source.string() + "-journal"), journalBefore);
}

// Two ways to fail: a source that does not exist, and one that exists but is no database. Each
// must give exactly one message that names the file.
TEST_F(NewFileMakerTest, ASourceThatCannotBeCopiedStopsWithAMessage)
{
    files::NewMakeParam p = param(framework::FileKind::Estimate);
    p.sourceKind = files::SourceKind::Estimate;
    p.sourceFolder = m_dir.path().string();
    for (const char* name : {"missing.QV1", "text.QV1"}) {
        SCOPED_TRACE(name);
        // The host is shared by both passes, so without this the count of one message below would
        // include the message of the first pass.
        m_host.m_messages.clear();
        if (std::string(name) == "text.QV1")
            std::ofstream(m_dir.file(name)) << "no database";
        p.sourceFileName = name;
        const fs::path t = target("fail.QV1");
        EXPECT_FALSE(files::NewFileMaker(m_host, m_live).Create(p, t));
        ASSERT_EQ(m_host.m_messages.size(), 1u);
        EXPECT_NE(m_host.m_messages[0].text.find(name), std::string::npos);
        EXPECT_EQ(fs::file_size(t), 0u); // nothing was written into the new file
    }
}

TEST_F(NewFileMakerTest, TheWizardOffersTheNormalEditionsFormGroups)
{
    m_host.m_firstRun = true;
    ASSERT_TRUE(
        estdata::EnsureSharedDatabase(m_host, print::FormDatabasePath(m_host), print::kFormDatabaseSeed));
    const std::vector<files::FormGroup> groups =
        files::ReadFormGroups(m_host, print::FormDatabasePath(m_host).string());
    // Stops here on an empty list, because front() below needs an element.
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front().name, "標準ﾌｫｰﾑ");
    auto db = Database::open(print::FormDatabasePath(m_host));
    // The expected number comes from the table itself: the groups whose Type has bit 0 set,
    // whatever other bits they carry.
    EXPECT_EQ(static_cast<std::int64_t>(groups.size()),
              value(*db, "SELECT COUNT(*) FROM FormSetTable WHERE Type & 1"));
    // A missing form database gives an empty list, not an exception.
    EXPECT_TRUE(files::ReadFormGroups(m_host, m_dir.file("none.mdb").string()).empty());
}

} // namespace
