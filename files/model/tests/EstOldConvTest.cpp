// The old-version converter on small files written in the old 128-byte format.
#include "files/model/EstOldConv.h"

#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/LineFlagData.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp932.h"
#include "settings/FileKinds.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::db::Value;

// One 128-byte record: blanks with the given fields (UTF-8, written as CP932) at their offsets.
std::string record(std::initializer_list<std::pair<std::size_t, std::string>> fields)
{
    std::string r(128, ' ');
    for (const auto& [offset, text] : fields) {
        const std::string bytes = platform::cp932::fromUtf8(text);
        r.replace(offset, bytes.size(), bytes);
    }
    return r;
}

std::string header(const std::string& shortName, const std::string& longName = {})
{
    return record(
        {{0, "2019"}, {4, "04"}, {6, "01"}, {8, shortName}, {28, "1000"}, {40, "800"}, {64, longName}});
}

// A line: name, estimate quantity and unit price, cost unit price, kind character.
std::string line(const std::string& name, const std::string& q, const std::string& p, char kind = ' ',
                 const std::string& p2 = {})
{
    std::string r = record({{0, name}, {40, "m"}, {48, p}, {59, p2}, {103, q}});
    r[70] = kind;
    return r;
}

std::string workType(const std::string& name, int first, int count, const std::string& amount = "0")
{
    char index[8], n[8];
    std::snprintf(index, sizeof index, "%5d", first);
    std::snprintf(n, sizeof n, "%4d", count);
    return record({{0, name}, {23, index}, {28, n}, {32, amount}, {44, amount}});
}

void write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class EstOldConvTest : public ::testing::Test
{
protected:
    bool convertSingle(const std::string& bytes)
    {
        write(m_dir.file("old.QVS"), bytes);
        files::CEstOldConv conv(m_host.services(m_records), m_settings, &m_progress);
        return conv.ConvertSingleFile(m_dir.file("old.QVS").string(), m_dest.string());
    }
    bool convertSet(const std::string& h, const std::string& l1, const std::string& l2,
                    const std::string& lines, framework::FileKind kind)
    {
        const std::string chosen = m_dir.file("set.QVO").string();
        write(chosen, "");
        const std::string parts[] = {h, l1, l2, lines};
        for (int n = 0; n < 4; ++n)
            write(files::CEstOldConv::SetFilePath(chosen, n), parts[n]);
        files::CEstOldConv conv(m_host.services(m_records), m_settings, &m_progress);
        return conv.ConvertFileSet(chosen, m_dest.string(), kind);
    }
    // What opening the converted estimate does (header Mode 1): recalculate, then check.
    void expectConsistentAfterOpen()
    {
        auto db = platform::db::Database::open(m_dest);
        EXPECT_EQ(db->queryValue("SELECT Mode FROM EstData")->toInt64(), 1);
        db.reset();
        settings::EstSetData est = m_settings.Est;
        est.WorkPath = m_dest.string();
        CEstLineEngine engine(m_host.services(m_records), nullptr, est);
        engine.RecalcAll();
        EXPECT_ESTIMATE_CONSISTENT(m_dest, est);
    }
    std::vector<std::vector<std::string>> rows(const std::string& sql)
    {
        auto db = platform::db::Database::open(m_dest, platform::db::OpenMode::ReadOnly);
        auto st = db->prepare(sql);
        std::vector<std::vector<std::string>> out;
        while (st.step()) {
            std::vector<std::string> row;
            for (int c = 0; c < st.columnCount(); ++c)
                row.push_back(st.columnText(c));
            out.push_back(row);
        }
        return out;
    }

    testsupport::TempDir m_dir;
    FakeRecordsetHost m_records{m_dir.path()};
    testsupport::FakeEngineHost m_host;
    testsupport::FakeProgress m_progress;
    settings::SysSetData m_settings;
    fs::path m_dest = m_dir.file("new.QV1");
};

TEST_F(EstOldConvTest, AHeaderOnlyFileGivesTheRootRowsAndTheHeader)
{
    ASSERT_TRUE(convertSingle(header("工事A")));
    EXPECT_EQ(rows("SELECT Code, LowerCode FROM EstItem").size(), 1u);
    EXPECT_EQ(rows("SELECT Code FROM TreeData"), (std::vector<std::vector<std::string>>{{"_Top"}}));
    EXPECT_EQ(rows("SELECT Code, Name, substr(Date, 1, 10) FROM EstData"),
              (std::vector<std::vector<std::string>>{{"00000old", "工事A", "2019-04-01"}}));
    expectConsistentAfterOpen();
}

TEST_F(EstOldConvTest, LinesKindsAndDiscountOfASingleFile)
{
    std::string bytes = header("見積");
    bytes += line("材料", "3", "100");
    bytes += line("注釈", "", "", 'F');
    bytes += line("開始", "1", "10", 'S');
    bytes += line("中", "2", "20");
    bytes += line("終了", "", "", 'E');
    bytes += line("値引", "2", "100", 'N', "50");
    bytes += line("", "1", "1").substr(0, 60); // a truncated last record is left out
    ASSERT_TRUE(convertSingle(bytes));
    const auto lines = rows("SELECT Name1, LineFlag1, Suryo1, Tanka1, Kingaku1, Kingaku2, LineFlag3, Tani1"
                            " FROM EstItem WHERE UpperID <> 0 ORDER BY Order1");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0][0], "材料");
    EXPECT_EQ(lines[0][2], "30000");
    EXPECT_EQ(lines[0][7], " m");
    EXPECT_EQ(lines[1][1], "1");
    EXPECT_EQ(lines[2][1], "2"); // the remembered marks became a sub-subtotal range
    EXPECT_EQ(lines[4][1], "3");
    // The discount: 2 x 100 = 200 taken off, cost 2 x 50; quantity and price zeroed, amounts entered
    // directly.
    EXPECT_EQ(lines[5],
              (std::vector<std::string>{"値引", "6", "0", "0", "-2000000", "-1000000", "3072", ""}));
    expectConsistentAfterOpen();
}

TEST_F(EstOldConvTest, ASetWithOneLevelOneRecordPutsItsChildrenUnderTheRoot)
{
    const std::string l1 = workType("大", 1, 2);
    const std::string l2 = workType("子1", 1, 1, "500") + workType("子2", 2, 1, "700");
    const std::string lines = line("a", "1", "500") + line("b", "1", "700");
    ASSERT_TRUE(convertSet(header("短", "長い名前"), l1, l2, lines, framework::FileKind::Estimate));
    const auto types =
        rows("SELECT Name1, UpperID, Order1 FROM EstItem WHERE LowerCode = 'Yes' AND Code <> '_Top'"
             " ORDER BY Order1");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0][0], "子1");
    EXPECT_EQ(types[1][0], "子2");
    EXPECT_EQ(rows("SELECT Name FROM EstData")[0][0], "長い名前");
    expectConsistentAfterOpen();
}

TEST_F(EstOldConvTest, ABlankLongNameFallsBackToTheShortName)
{
    ASSERT_TRUE(convertSet(header("短い名", "    "), "", "", "", framework::FileKind::Estimate));
    EXPECT_EQ(rows("SELECT Name, MKin FROM EstData")[0], (std::vector<std::string>{"短い名", "10000000"}));
}

TEST_F(EstOldConvTest, AMasterSetHasZeroAmountsAndQuantities)
{
    const std::string l1 = workType("A", 1, 1, "900") + workType("B", 2, 1, "900");
    const std::string l2 = workType("A1", 1, 1, "900") + workType("B1", 2, 1, "900");
    const std::string lines = line("a", "3", "100", ' ', "80") + line("b", "2", "50");
    ASSERT_TRUE(convertSet(header("原本", "   "), l1, l2, lines, framework::FileKind::Master));
    EXPECT_EQ(rows("SELECT count(*) FROM EstItem WHERE LowerCode = 'Yes' AND Code <> '_Top'")[0][0], "4");
    EXPECT_EQ(rows("SELECT count(*) FROM EstItem WHERE Kingaku1 <> 0 OR Kingaku2 <> 0")[0][0], "0");
    EXPECT_EQ(
        rows("SELECT count(*) FROM EstItem WHERE LowerCode = '0000' AND (Suryo1 <> 0 OR Suryo2 <> 0)")[0][0],
        "0");
    EXPECT_EQ(rows("SELECT Tanka1, Tanka2 FROM EstItem WHERE Name1 = 'a'")[0],
              (std::vector<std::string>{"1000000", "800000"}));
    EXPECT_EQ(rows("SELECT Name, MKin FROM EstData")[0], (std::vector<std::string>{"原本", "0"}));
}

// Every EstItem row of a file, every column, in ListID order ("NULL" for a NULL).
std::vector<std::string> itemRows(const fs::path& path)
{
    auto db = platform::db::Database::open(path, platform::db::OpenMode::ReadOnly);
    auto st = db->prepare("SELECT * FROM EstItem ORDER BY ListID");
    std::vector<std::string> out;
    while (st.step()) {
        std::string row;
        for (int c = 0; c < st.columnCount(); ++c)
            row += (st.isNull(c) ? std::string("NULL") : st.columnText(c)) + "|";
        out.push_back(row);
    }
    return out;
}

TEST_F(EstOldConvTest, AnEstimatesRangeMarksAreWhatTheEnginesMarkRoutineGivesTheSameLines)
{
    // Two work types' lines with every kind of remembered mark, placed where the mark setters decide
    // more than a position: a comment, a discount and sub-subtotal marks inside a unit-price range, a
    // sub-subtotal end with figures, an end without its start.
    struct Line
    {
        const char* name;
        const char* q;
        const char* p;
        char kind;
    };
    const std::vector<std::vector<Line>> nodes = {
        {{"a", "1", "10", 's'},
         {"b", "2", "20", ' '},
         {"c", "1", "5", 'F'},
         {"d", "2", "100", 'N'},
         {"f", "1", "7", 'S'},
         {"g", "3", "", 'e'},
         {"h", "1", "30", 'S'},
         {"i", "1", "40", ' '},
         {"k", "2", "50", 'E'},
         {"l", "2", "9", 'e'}},
        {{"m", "1", "3", 'S'},
         {"n", "1", "4", 's'},
         {"o", "1", "6", 'E'},
         {"p", "2", "8", ' '},
         {"r", "1", "", 'e'},
         {"t", "", "", 'E'}},
    };
    const auto isRangeMark = [](char kind) {
        return std::string_view("SEse").find(kind) != std::string_view::npos;
    };
    const auto convert = [&](bool withRangeMarks) {
        std::string l2, lines;
        int first = 1;
        for (const auto& node : nodes) {
            l2 += workType("中", first, static_cast<int>(node.size()));
            first += static_cast<int>(node.size());
            for (const Line& l : node)
                lines += line(l.name, l.q, l.p, withRangeMarks || !isRangeMark(l.kind) ? l.kind : ' ', l.p);
        }
        return convertSet(header("印"), workType("大1", 1, 1) + workType("大2", 2, 1), l2, lines,
                          framework::FileKind::Estimate);
    };

    // The converter as it is.
    ASSERT_TRUE(convert(true));
    const fs::path converted = m_dir.file("converted.QV1");
    fs::rename(m_dest, converted);
    settings::EstSetData est = m_settings.Est;
    est.WorkPath = converted.string();
    EXPECT_ESTIMATE_CONSISTENT(converted, est);

    // The same lines converted without their range marks, which the engine's mark routine then sets
    // node by node, as pasting lines sets them again.
    ASSERT_TRUE(convert(false));
    est.WorkPath = m_dest.string();
    {
        auto db = platform::db::Database::open(m_dest);
        CEstLineEngine engine(m_host.services(m_records), nullptr, est);
        CEstItemSet set(m_records);
        set.SetDefaultDBName(m_dest.string());
        set.m_strSort = "[UpperID],[Order1],[Order2]";
        set.Open();
        platform::db::Transaction transaction(*db);
        for (const auto& node : nodes) {
            const long upper = static_cast<long>(
                db->queryValue("SELECT UpperID FROM EstItem WHERE Name1 = ?1 AND LowerCode = '0000'",
                               {Value(node.front().name)})
                    ->toInt64());
            std::vector<CLineFlagData> marks;
            for (std::size_t n = 0; n < node.size(); ++n) {
                // S, E, s, e: marks 2, 3, 4, 5.
                const std::size_t mark = std::string_view("SEse").find(node[n].kind);
                if (mark != std::string_view::npos)
                    marks.push_back({static_cast<long>(n), static_cast<long>(mark) + 2, upper});
            }
            engine.ReapplyLineMarks(&set, upper, &marks);
        }
        transaction.commit();
        set.Close();
    }
    EXPECT_ESTIMATE_CONSISTENT(m_dest, est);

    const auto direct = itemRows(converted);
    const auto throughEngine = itemRows(m_dest);
    ASSERT_EQ(direct.size(), throughEngine.size());
    for (std::size_t i = 0; i < direct.size(); ++i)
        EXPECT_EQ(direct[i], throughEngine[i]) << "row " << i;
}

TEST_F(EstOldConvTest, CancelAndAMissingSetFileLeaveNoDestination)
{
    m_progress.m_cancelAfter = 3;
    std::string bytes = header("x");
    for (int i = 0; i < 10; ++i)
        bytes += line("l", "1", "1");
    EXPECT_FALSE(convertSingle(bytes));
    EXPECT_FALSE(fs::exists(m_dest));

    // A set whose line file is missing: message, no destination, no temporary.
    m_progress.m_cancelAfter = -1;
    const std::string chosen = m_dir.file("gone.QVO").string();
    for (int n = 0; n < 3; ++n)
        write(files::CEstOldConv::SetFilePath(chosen, n), header("x"));
    files::CEstOldConv conv(m_host.services(m_records), m_settings, &m_progress);
    EXPECT_FALSE(conv.ConvertFileSet(chosen, m_dest.string(), framework::FileKind::Estimate));
    EXPECT_FALSE(fs::exists(m_dest));
    ASSERT_FALSE(m_host.m_messages.empty());
    EXPECT_NE(m_host.m_messages.back().text.find("gone.QV3"), std::string::npos);
    for (const auto& entry : fs::directory_iterator(m_dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The user's trash: the test main points XDG_DATA_HOME at the test's own folder.
fs::path trashed(const std::string& name)
{
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files" / name;
}

std::vector<std::string> temporariesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

// The file a conversion replaces goes to the trash, and only once the new file is complete: a
// cancelled conversion leaves it where it was.
TEST_F(EstOldConvTest, AReplacedDestinationGoesToTheTrashOnlyWhenTheNewFileIsComplete)
{
    write(m_dest, "the estimate that was here");
    m_progress.m_cancelAfter = 3;
    std::string bytes = header("工事A");
    for (int i = 0; i < 10; ++i)
        bytes += line("l", "1", "1");
    EXPECT_FALSE(convertSingle(bytes));
    EXPECT_TRUE(readFile(m_dest) == "the estimate that was here");
    EXPECT_FALSE(fs::exists(trashed("new.QV1")));

    m_progress.m_cancelAfter = -1;
    ASSERT_TRUE(convertSingle(bytes));
    EXPECT_EQ(rows("SELECT Name FROM EstData"), (std::vector<std::vector<std::string>>{{"工事A"}}));
    EXPECT_EQ(readFile(trashed("new.QV1")), "the estimate that was here");
    EXPECT_TRUE(temporariesIn(m_dir.path()).empty());
}

// When the trash cannot take the old file, it stays, and the conversion fails (without a message, as
// the conversion command expects); the finished copy is not left behind.
TEST_F(EstOldConvTest, ADestinationTheTrashCannotTakeStays)
{
    const fs::path trash = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash";
    fs::remove_all(trash);
    write(trash, "a file where the trash folder belongs");
    write(m_dest, "the estimate that was here");
    EXPECT_FALSE(convertSingle(header("工事A")));
    EXPECT_TRUE(readFile(m_dest) == "the estimate that was here") << "the old file stays";
    EXPECT_TRUE(m_host.m_messages.empty());
    EXPECT_TRUE(temporariesIn(m_dir.path()).empty());
    fs::remove(trash);
}

// A destination the new file cannot take the place of (a folder of that name) stays; the message gives
// the error of the rename, and no temporary is left.
TEST_F(EstOldConvTest, ADestinationThatCannotBeReplacedIsReportedWithItsError)
{
    fs::create_directory(m_dest);
    EXPECT_FALSE(convertSingle(header("工事A")));
    EXPECT_TRUE(fs::is_directory(m_dest));
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_EQ(m_host.m_messages.back().text, "ファイル[" + m_dest.string() + "]\n" +
                                                 std::make_error_code(std::errc::is_a_directory).message());
    EXPECT_TRUE(temporariesIn(m_dir.path()).empty());
}

// A killed conversion leaves its temporary (and the temporary's journal) beside the destination: the
// next conversion to that destination removes them, and leaves those of a running process.
TEST_F(EstOldConvTest, TheNextConversionRemovesWhatAKilledOneLeftBesideTheDestination)
{
    const std::string dead = std::to_string(testsupport::DeadProcessId());
    const std::string running = ".new.QV1.tmp-" + std::to_string(::getppid()) + "-conv";
    for (const std::string& name :
         {".new.QV1.tmp-" + dead + "-conv", ".new.QV1.tmp-" + dead + "-conv-journal", running})
        write(m_dir.file(name), "half a file");
    ASSERT_TRUE(convertSingle(header("工事A")));
    EXPECT_EQ(temporariesIn(m_dir.path()), std::vector<std::string>{running});
}

} // namespace
