// CSV export end to end: the bytes of the file, the item groups, the substitution switch, and the
// file that is replaced only by a complete one.
#include "data/SeedFiles.h"
#include "export/model/CnvgrpSet.h"
#include "export/model/CsvPageWriter.h"
#include "export/model/ReplacingFile.h"
#include "export/model/tests/ExportFixture.h"
#include "framework/core/ProgressSink.h"
#include "platform/db/Database.h"
#include "platform/text/Cp932.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using estexport::ExportKind;
using estexport::ExportResult;
using namespace exporttest;

namespace {

// Runs whole CSV exports on small estimates and checks the bytes written, the messages shown and
// the files left in the folder. Each test builds an estimate database from text like this one, may
// change it by SQL, makes a request and passes it to ExportEstimate; the result is then read back
// from the request's target. The temporary folder, the item group database in it and the message
// list of m_host are shared within a test, so several runs in one test see each other's changes.
// Amounts expected in the tests are worked out from the quantities and prices here.
constexpr const char* kSmallEstimate = "W 基礎工事\n"
                                       "  L 掘削 q=10 p=1000\n"
                                       "  L 残土処分 q=5 p=2000 q2=5 p2=1500\n"
                                       "  L 値引 a=-500 m=6\n"
                                       "W 躯体工事\n"
                                       "  L 鉄筋 q=2 p=5000 q2=2 p2=4000\n";

// Cancels once `pages` pages of the output pass (the second text) are done.
class CancelAfter : public framework::ProgressSink
{
public:
    // Each new text sets the step count back to 0, so pages counts steps of the current pass only.
    explicit CancelAfter(int pages) : m_pages(pages) {}
    void setText(std::string_view text) override
    {
        texts.emplace_back(text);
        m_steps = 0;
    }
    // Keeps the upper bound of each pass in order, so that ranges[1] can be compared with the page
    // count of the output pass.
    void setRange(int, int upper) override { ranges.push_back(upper); }
    void addRange(int) override {}
    void step() override { ++m_steps; }
    // The first text belongs to the data check, so nothing is cancelled until a second text has
    // been set, whatever the first pass counted.
    bool isCancelled() override { return texts.size() > 1 && m_steps >= m_pages; }

    std::vector<std::string> texts;
    std::vector<int> ranges;

private:
    int m_pages;
    int m_steps = 0;
};

// Adds a ready item group database to the export fixture, so that a run shows only its own
// messages.
class CsvExportTest : public ExportFixture
{
protected:
    CsvExportTest()
    {
        // Without this database the export makes one itself and shows a note first, which would
        // upset the tests that count messages; AMissingGroupDatabaseIsMadeFromItsSeedWithANote
        // removes it for that very case.
        estdata::CreateFromSeed(m_dir.path() / estexport::kItemGroupDatabaseName,
                                estexport::kItemGroupDatabaseSeed);
    }

    // The small estimate with texts that need quoting, a character without a CP932 form and a name
    // with a comma and quotes.
    testsupport::BuiltEstimate smallEstimate()
    {
        // Built afresh on each call, then changed in the database; the golden file depends on
        // these values, so changing one means writing that file again.
        auto built = build(kSmallEstimate);
        auto db = platform::db::Database::open(built.path);
        db->execute("UPDATE EstData SET Name = ?1", {std::string("本社\"増築\",工事")});
        db->execute("UPDATE EstItem SET Name2 = '(手掘り)', Type1 = ?1, Tani1 = 'm3', Bikou1 = ?2 WHERE "
                    "Name1 = '掘削'",
                    {std::string("幅\"1m\""), std::string("𠮷野,手配")});
        // The blank Tani2 matters: the cost sheet test expects the unit of the cost side to be
        // taken from Tani1.
        db->execute("UPDATE EstItem SET Tani1 = '式', Tani2 = '  ' WHERE Name1 = '残土処分'");
        return built;
    }

    std::filesystem::path groupDb() const { return m_dir.path() / estexport::kItemGroupDatabaseName; }
};

TEST_F(CsvExportTest, WritesTheGoldenFileInCp932WithCrLf)
{
    auto built = smallEstimate();
    const auto r = request(built, ExportKind::Csv);
    const ExportResult result = estexport::ExportEstimate(m_host, r);
    ASSERT_EQ(result.status, ExportResult::Status::Written) << lastMessage();
    // Counted separately from the export, with the run mode for output without page separation.
    EXPECT_EQ(result.pages, countPages(r, print::RunMode::Csv(false)));
    // Only the remark of 掘削 holds such a character, and it holds it once.
    EXPECT_EQ(result.unrepresentable, 1u) << "𠮷 has no CP932 form";
    EXPECT_EQ(
        lastMessage(),
        "ＣＳＶ形式保存は正常終了しました\n\nシフトJIS(CP932)で表せない文字 1 文字は「?」で保存しました。");

    const std::string bytes = ReadBytes(r.target);
    const std::filesystem::path golden = std::filesystem::path(QVX_EXPORT_GOLDEN_DIR) / "small-estimate.csv";
    // Setting this variable, to whatever value, overwrites the golden file with the present
    // output. The comparison after it then passes by itself, so look at the changed file before
    // keeping it.
    if (std::getenv("QVX_WRITE_EXPORT_GOLDEN"))
        WriteBytes(golden, bytes);
    EXPECT_EQ(bytes, ReadBytes(golden)) << platform::cp932::toUtf8(bytes);
    EXPECT_TRUE(platform::cp932::fromUtf8Strict(platform::cp932::toUtf8(bytes))) << "valid CP932 throughout";
    // A line feed inside a quoted field would be caught too; the estimate has none, so each one
    // found is a line end.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "every line ends in CR LF";
        }
    }
}

// Exports the same estimate twice to the same target with the same pairs, so only the CSVStrCnv
// setting can explain the difference.
TEST_F(CsvExportTest, SubstitutionAppliesToEveryLineOnlyWhileSwitchedOn)
{
    auto built = smallEstimate();
    auto r = request(built, ExportKind::Csv);
    r.substitutions.emplace();
    // The pairs are chosen to show up in different kinds of line: 工事 in the title and work type
    // names, the minus sign in the separator line and a negative amount.
    r.substitutions->SetPairs({{"工事", "工"}, {"-", "="}});

    r.job.settings.Est.CSVStrCnv = 0;
    ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written);
    const std::string plain = platform::cp932::toUtf8(ReadBytes(r.target));
    EXPECT_NE(plain.find("基礎工事"), std::string::npos);

    r.job.settings.Est.CSVStrCnv = 1;
    ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written);
    const std::string substituted = platform::cp932::toUtf8(ReadBytes(r.target));
    EXPECT_EQ(substituted.find("工事"), std::string::npos) << "title, records and all";
    EXPECT_NE(substituted.find("\"本社\"\"増築\"\",工\"\r\n"), std::string::npos) << "the title line";
    // The default separator line is 25 minus signs, each of which the second pair turns into an
    // equals sign.
    EXPECT_NE(substituted.find("=========================\r\n"), std::string::npos) << "the separator line";
    // The discount line has a=-500, so its amount is written as "-500" before the substitution.
    EXPECT_NE(substituted.find("\"=500\""), std::string::npos) << "the discount's minus sign";
}

// Three exports in turn, each with the group database as the step before left it: the cost group,
// group 11 under another name, then a new group with the standard name. The later requests are not
// kept; r.target still finds their output because they use the same default file name.
TEST_F(CsvExportTest, CostSheetsUseTheCostGroupAndEveryOtherChoiceTheEstimateGroup)
{
    auto built = smallEstimate();
    settings::SysSetData settings = printtest::TestSettings();
    // Print type 2 selects the cost sheets, and with them the captions of the cost group.
    settings.Est.PrintParam.PrtType = 2;
    auto r = request(built, ExportKind::Csv, settings);
    ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written);
    std::string text = platform::cp932::toUtf8(ReadBytes(r.target));
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "No.,名　称,摘　要,原価数量,原価単位,原価単　価,原価金　額,備　考");
    // 残土処分 has q2=5 and p2=1500, so its cost amount is 7,500. Its cost unit is blank in the
    // database, and 式 comes from the estimate side.
    EXPECT_NE(text.find("\"5\",\"式\",\"1,500\",\"7,500\""), std::string::npos)
        << "the cost side, its blank unit taking the estimate's\n"
        << text;

    // Renamed standard group: group 11 stays in use.
    platform::db::Database::open(groupDb())->execute("UPDATE GRP SET GRPNAME = '見積' WHERE ID = 11");
    // Item 0 of group 11 becomes the blank item, whose caption is empty. The header line then
    // starts with a comma, which proves that group 11 was read although its name had changed.
    platform::db::Database::open(groupDb())->execute(
        "UPDATE MSTTBL SET DATANO = 103, DATANAME = '空白' WHERE ID = 11 AND \"NO\" = 0");
    ASSERT_EQ(estexport::ExportEstimate(m_host, request(built, ExportKind::Csv)).status,
              ExportResult::Status::Written);
    text = platform::cp932::toUtf8(ReadBytes(r.target));
    EXPECT_EQ(text.substr(0, text.find("\r\n")), ",名　称,摘　要,数量,単位,単　価,金　額,備　考");

    // A group named "標準見積" wins over group 11.
    estexport::CCnvgrpSet groups(m_host, groupDb());
    // From here two groups could serve, the renamed group 11 and this one; the lookup by name must
    // come first.
    const long id = groups.AddGroup(estexport::kEstimateGroupName);
    estexport::CsvItemGroup group;
    // With the blank item alone, a record is just "" and the caption line is empty, so the
    // expected file starts with a bare CR LF.
    group.items.SetItems({{103, "空白"}});
    group.options.PAGESPC = 0;
    // Turns on the page separation, for which the expected pages are counted with
    // RunMode::Csv(true) further down.
    group.options.UCHIWAKE_CNV = true;
    groups.SaveGroup(id, group);
    ASSERT_EQ(estexport::ExportEstimate(m_host, request(built, ExportKind::Csv)).status,
              ExportResult::Status::Written);
    text = platform::cp932::toUtf8(ReadBytes(r.target));
    const std::string header = "\r\n\"本社\"\"増築\"\",工事\"\r\n";
    ASSERT_EQ(text.substr(0, header.size()), header) << "the blank item has an empty caption";
    // Page separation: every page filled like paper and followed by the (empty) separator line.
    const std::size_t records = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) - 2;
    // The caption line and the title line were taken off the number of line feeds, so 15 lines per
    // page must remain. Four pages, for instance, would mean 62 line feeds: 62 - 2 = 60 = 4 * 15.
    const int pages = countPages(request(built, ExportKind::Csv), print::RunMode::Csv(true));
    EXPECT_EQ(records, static_cast<std::size_t>(pages) * 15)
        << "14 rows of a B5 landscape form and a separator";
    // A record of the blank item directly followed by the empty separator line.
    EXPECT_NE(text.find("\"\"\r\n\r\n"), std::string::npos);
}

// The export takes the firm edition's flag like print: the grand total closes the last work type.
TEST_F(CsvExportTest, TheFirmEditionsGrandTotalIsInTheCsvAsOnPaper)
{
    // The expected total is that of the four lines: 10 * 1,000 + 5 * 2,000 - 500 + 2 * 5,000 =
    // 29,500.
    auto built = smallEstimate();
    const std::string grandTotal =
        "\"" + std::string(settings::kTotalDefaults[14].Text) + "\",\"\",\"\",\"\",\"29,500\"";
    auto r = request(built, ExportKind::Csv);
    // Reads the file anew on each call and keeps only what follows the last heading of 躯体工事, so a
    // total written elsewhere cannot match. The heading must be there: substr throws when rfind
    // finds nothing.
    const auto lastWorkType = [&] {
        const std::string text = platform::cp932::toUtf8(ReadBytes(r.target));
        return text.substr(text.rfind("\"B\",\"躯体工事"));
    };
    ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written);
    // The same request is run without and then with the flag, so the total can only come from
    // customVariant.
    EXPECT_EQ(lastWorkType().find(grandTotal), std::string::npos);
    r.job.customVariant = true;
    ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written);
    EXPECT_NE(lastWorkType().find(grandTotal), std::string::npos) << lastWorkType();
}

// The title line and the captions are written as they are unless they would split the line into
// other cells or lines: then they are quoted like a record's field.
TEST_F(CsvExportTest, ATitleOrCaptionThatWouldSplitTheLineIsQuoted)
{
    struct Case
    {
        std::string name;
        std::string titleLine;
    } cases[] = {
        {"本社増築工事", "本社増築工事\r\n"},         // as it is
        {"本社,増築", "\"本社,増築\"\r\n"},           // a comma
        {"本社\"増築\"", "\"本社\"\"増築\"\"\"\r\n"}, // quotes, doubled
        {"本社\r\n増築", "\"本社\r\n増築\"\r\n"},     // a line end
        {"本社\n増築", "\"本社\n増築\"\r\n"},         // a bare line feed
    };
    auto built = build(kSmallEstimate);
    auto r = request(built, ExportKind::Csv);
    for (const Case& c : cases) {
        // Every case changes the name in the same estimate database, and every export replaces the
        // file of the case before.
        platform::db::Database::open(built.path)->execute("UPDATE EstData SET Name = ?1", {c.name});
        ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written) << c.name;
        const std::string text = platform::cp932::toUtf8(ReadBytes(r.target));
        // The title starts after the first CR LF, as the default captions contain no line end. It
        // is compared by length, not up to the next CR LF, because some of the titles contain a
        // line end themselves.
        const std::size_t title = text.find("\r\n") + 2;
        EXPECT_EQ(text.substr(title, c.titleLine.size()), c.titleLine) << c.name;
        // Every record starts with a quote, so this shows that nothing of the title was left over
        // behind its line end.
        EXPECT_EQ(text.substr(title + c.titleLine.size(), 1), "\"") << "the first record follows: " << c.name;
    }

    // Calls the header writer directly. The caption with a comma and the one with quotes are
    // quoted, the latter with its quotes doubled (単"位" becomes "単""位"""), while the other six stay
    // bare.
    std::array<std::string, 8> captions = {"No.",      "名称,品名", "摘要", "数量",
                                           "単\"位\"", "単価",      "金額", "備考"};
    EXPECT_EQ(estexport::CsvPageWriter::MakeHeaderLine(estexport::CsvItemTable::Defaults(), captions),
              "No.,\"名称,品名\",摘要,数量,\"単\"\"位\"\"\",単価,金額,備考\r\n");
}

// Needs no estimate or database, so it runs without the fixture and checks SeparatorLine alone.
TEST(CsvGroupOptionsTest, TheSeparatorIsAPrintableSingleByteCharacterOrNothing)
{
    struct Case
    {
        int code;
        std::string line;
    } cases[] = {
        {'-', std::string(25, '-')},
        {0, ""},
        {0x81, ""}, // the lead byte of a double-byte character, as older files may hold
        {0xB1,
         [] {
             // The code is one byte in CP932, but the character takes three bytes in UTF-8, so the
             // 25 characters (75 bytes) are joined one by one instead of with the repeating
             // constructor of std::string.
             std::string s;
             for (int i = 0; i < 25; ++i)
                 s += "ｱ";
             return s;
         }()},
    };
    for (const Case& c : cases) {
        estexport::CsvGroupOptions options;
        options.PAGESPC = c.code;
        EXPECT_EQ(options.SeparatorLine(), c.line) << c.code;
    }
}

TEST_F(CsvExportTest, NoPrintablePageWritesNothing)
{
    auto built = smallEstimate();
    settings::SysSetData settings = printtest::TestSettings();
    settings.Est.PrintParam.KosyuSelect = 1;
    auto r = request(built, ExportKind::Csv, settings);
    // The setting above limits the run to marked work types, and here every mark is taken away,
    // which leaves no page to write.
    r.job.selection.markAll(false);
    const ExportResult result = estexport::ExportEstimate(m_host, r);
    EXPECT_EQ(result.status, ExportResult::Status::NoPages);
    EXPECT_EQ(lastMessage(), "印刷出来るページが無いため、CSV形式で保存できません。");
    EXPECT_EQ(m_host.m_messages.back().caption, "CSV形式保存");
    // The target did not exist before, so it must not have been created, not even as an empty
    // file.
    EXPECT_FALSE(std::filesystem::exists(r.target));
}

TEST_F(CsvExportTest, AFileThatCannotBeCreatedShowsItsFullPath)
{
    auto built = smallEstimate();
    // The folder is not there, so already the temporary file beside the target cannot be created.
    // This failure has its own text and caption, different from those of a write that fails later.
    auto r = request(built, ExportKind::Csv, printtest::TestSettings(), "no-folder/out.csv");
    EXPECT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Failed);
    EXPECT_EQ(lastMessage(), "ﾌｧｲﾙ[" + r.target.string() + "]のｵｰﾌﾟﾝに失敗しました。");
    EXPECT_EQ(m_host.m_messages.back().caption, "ｴﾗｰ");
}

// The write fails part way (the process may write no file beyond a few kilobytes): the target keeps
// its old content and no temporary file is left behind.
TEST_F(CsvExportTest, AWriteFailureLeavesTheOldFileAndNoTemporaryFile)
{
    // The output must be larger than the limit set below. A record has eight quoted fields, so it
    // takes at least 25 bytes (16 quotes, 7 commas, CR LF), and 400 of them at least 10,000.
    std::string text = "W 大工事\n";
    for (int i = 0; i < 400; ++i)
        text += "  L 明細行" + std::to_string(i) + " q=1 p=100\n";
    // The estimate is built before the limit is set, since the limit holds for every file this
    // process writes, the database included.
    auto built = build(text);
    auto r = request(built, ExportKind::Csv);
    WriteBytes(r.target, "old contents\r\n");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // write fail with EFBIG, and the export sees an ordinary error.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered; the hard limit stays, so the saved value can be set again
    // without special rights.
    limited.rlim_cur = 8192;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // Nothing is checked until the limit and the signal handler are restored, as an ASSERT that
    // returned in between would leave both changed for the tests that follow.
    const ExportResult result = estexport::ExportEstimate(m_host, r);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(result.status, ExportResult::Status::Failed);
    EXPECT_EQ(ReadBytes(r.target), "old contents\r\n");
    EXPECT_EQ(m_host.m_messages.back().caption, "変換エラー");
    // Only the start of the message is compared, because the cause of the error follows the path.
    EXPECT_EQ(
        lastMessage().rfind("ＣＳＶ形式で保存中にエラーが発生しました\nﾌｧｲﾙ[" + r.target.string() + "]", 0),
        0u)
        << lastMessage();
    // Every temporary name contains ".tmp", so one look through the folder finds a leftover
    // whatever its random part.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// A killed export leaves its temporary beside the target. Its name carries the writer's process id,
// so the next export to that target can tell it is a leftover and remove it; the temporary of a
// process that is still writing stays.
TEST_F(CsvExportTest, TheNextExportRemovesWhatAKilledOneLeftBesideTheTarget)
{
    auto built = build(kSmallEstimate);
    auto r = request(built, ExportKind::Csv);
    // The id of a process that has ended marks the file as a leftover.
    const std::string dead = std::to_string(testsupport::DeadProcessId());
    const std::filesystem::path leftover = m_dir.file(".out.csv.tmp-" + dead + "-Ab12Cd34");
    // The parent process stands for another writer: it is running during the test and is not this
    // process.
    const std::filesystem::path writing =
        m_dir.file(".out.csv.tmp-" + std::to_string(::getppid()) + "-Ab12Cd34");
    WriteBytes(leftover, "half a file");
    WriteBytes(writing, "half a file");
    ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(writing));

    // Looks at the name a new temporary gets. After the process id it goes on with a dot, while
    // the two names planted above have the id alone; the cleanup has to understand that shorter
    // form as well. The file is never committed, so the destructor removes it.
    estexport::ReplacingFile file;
    ASSERT_TRUE(file.Open(r.target));
    EXPECT_EQ(file.temporaryPath().parent_path(), m_dir.path());
    EXPECT_EQ(
        file.temporaryPath().filename().string().rfind(".out.csv.tmp-" + std::to_string(::getpid()) + ".", 0),
        0u)
        << file.temporaryPath();
}

TEST_F(CsvExportTest, CancelWritesNothing)
{
    std::string text;
    // Several work types, so that the output pass has more to do than the one step after which
    // CancelAfter stops it.
    for (int w = 0; w < 3; ++w)
        text += "W 工種" + std::to_string(w) + "\n  L 行 q=1 p=100\n";
    auto built = build(text);
    auto r = request(built, ExportKind::Csv);
    CancelAfter progress(1);
    EXPECT_EQ(estexport::ExportEstimate(m_host, r, &progress).status, ExportResult::Status::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(r.target));
    // An ASSERT, because the lines below index into the texts; two texts mean that the run got as
    // far as the output pass.
    ASSERT_EQ(progress.texts.size(), 2u);
    EXPECT_EQ(progress.texts[0], "      データの確認中です");
    EXPECT_EQ(progress.texts[1], "      ＣＳＶ形式で保存中です。");
    // The progress range of the output pass is the number of pages, one step for each.
    EXPECT_EQ(progress.ranges[1], countPages(r, print::RunMode::Csv(false)));
    EXPECT_TRUE(m_host.m_messages.empty()) << "a cancel needs no message";
}

TEST_F(CsvExportTest, AMissingGroupDatabaseIsMadeFromItsSeedWithANote)
{
    std::filesystem::remove(groupDb());
    auto built = smallEstimate();
    ASSERT_EQ(estexport::ExportEstimate(m_host, request(built, ExportKind::Csv)).status,
              ExportResult::Status::Written);
    // The note about the new database comes first, the message of the finished export second.
    ASSERT_EQ(m_host.m_messages.size(), 2u);
    EXPECT_EQ(m_host.m_messages[0].text.rfind("Cnvfrm.mdbが見つからなかったため", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(groupDb()));
}

// The message that ends a run, whichever it is, comes after the progress has been told the run is
// over (the program's progress window then goes, instead of staying behind the box).
TEST_F(CsvExportTest, TheProgressEndsBeforeTheMessageThatEndsTheRun)
{
    // Notes how many messages had been shown at the moment finish was called. It holds a reference
    // to the host's own list, so it sees the state of that moment, not a copy from the start.
    struct Watch : framework::ProgressSink
    {
        explicit Watch(const std::vector<FakeRecordsetHost::Message>& messages) : messages(messages) {}
        void setText(std::string_view) override {}
        void setRange(int, int) override {}
        void addRange(int) override {}
        void step() override {}
        bool isCancelled() override { return false; }
        void finish() override { messagesAtFinish.push_back(messages.size()); }
        const std::vector<FakeRecordsetHost::Message>& messages;
        std::vector<std::size_t> messagesAtFinish;
    };
    // Covers both kinds of export and a run that ends without writing, since each ends with a
    // message of its own.
    const struct
    {
        ExportKind kind;
        bool printable;
        const char* message;
    } cases[] = {
        {ExportKind::Csv, true, "ＣＳＶ形式保存は正常終了しました"},
        {ExportKind::Pdf, true, "ＰＤＦ形式保存は正常終了しました"},
        {ExportKind::Csv, false, "印刷出来るページが無いため、CSV形式で保存できません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The host is shared by the cases, so the messages of the case before must go; otherwise
        // the count at finish would not start from 0.
        m_host.m_messages.clear();
        auto built = build("W 基礎工事\n  L 掘削 q=10 p=1000\n");
        auto r = request(built, c.kind);
        if (!c.printable) { // selected work types only, none marked
            r.job.settings.Est.PrintParam.KosyuSelect = 1;
            r.job.selection.markAll(false);
        }
        Watch progress(m_host.m_messages);
        estexport::ExportEstimate(m_host, r, &progress);
        // Exactly one message, the final one; together with the check below it shows that this
        // message came after finish.
        ASSERT_EQ(m_host.m_messages.size(), 1u);
        EXPECT_EQ(m_host.m_messages[0].text.rfind(c.message, 0), 0u) << m_host.m_messages[0].text;
        // One element of value 0: finish was called once and no message had been shown by then. A
        // second call would add another element and fail the comparison.
        EXPECT_EQ(progress.messagesAtFinish, std::vector<std::size_t>{0});
    }
}

} // namespace
